// The loopback service's event search over real HTTP: paging through a kept result set by its
// cache id, a new result set for an unknown id, and the filter keys and orders it honours.
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "support/LoopbackServiceTest.h"
#include "tools/local_service/CatalogueScripts.h"
#include "tools/local_service/EventSearchScripts.h"

namespace {

using nlohmann::json;

// Reads a field the service sends as a decimal string of seconds; at() throws when the key is
// absent and std::stoll throws when the text holds no number, so a malformed row fails the test
// loudly.
long long secondsOf(const json& event, const char* key) {
  return std::stoll(event.at(key).get<std::string>());
}

class EventSearchScriptsTest : public orbtest::LoopbackServiceTest {
 protected:
  // Catalogue scripts are registered first because the event search is built on the world they
  // return; both must exist before the service starts listening.
  void SetUp() override {
    LoopbackServiceTest::SetUp();
    world_ = localservice::registerCatalogueScripts(service_);
    state_ = localservice::registerEventSearchScripts(service_, world_);
    ASSERT_TRUE(orbtest::startLoopbackService(service_));
    // The world is read inside update, under the service's data lock, so the copy cannot race a
    // handler; names are lower-cased here once so that named() can match lower-case search text.
    service_.update([&](localservice::ServiceData&) {
      events_ = world_->ready().events;
      for (const auto& sat : world_->catalogue.satellites) {
        std::string name = sat.satName;
        std::transform(name.begin(), name.end(), name.begin(), ::tolower);
        names_[sat.satID] = name;
      }
    });
  }
  // Whether a satellite of the event has `text` (lower case) in its name.
  bool named(const json& e, const std::string& text) {
    // operator[] gives an empty name for an id not in the catalogue, and a non-empty text is never
    // found in it, so such an id simply counts as unnamed.
    for (const char* key : {"Sat1Id", "Sat2Id"})
      if (names_[e[key].get<std::string>()].find(text) != std::string::npos) return true;
    return false;
  }
  // Whether a search for `text` (an id) finds the event: by its id, a satellite id or a name.
  bool found(const json& e, const std::string& text) {
    // Ids must match exactly, while names match on any substring, mirroring the expectation for a
    // search text.
    return e["EventID"] == text || e["Sat1Id"] == text || e["Sat2Id"] == text || named(e, text);
  }
  json search(const json& body) {
    net::Request request;
    request.method = "POST";
    request.url = service_.url(localservice::kEventSearchScript);
    request.body = body.dump();
    request.headers.push_back("Content-Type: application/json");
    const net::Response reply = exchange(std::move(request));
    EXPECT_EQ(reply.status, 200);
    return json::parse(reply.data, nullptr, false);
  }
  // Every page of one search, following its cache id.
  std::vector<json> allPages(json body, std::string* cacheId = nullptr) {
    // An empty oldCacheId on page 1 asks for a new result set; every later page reuses the id that
    // first reply gave.
    body["oldCacheId"] = "";
    body["pageNumber"] = 1;
    json reply = search(body);
    std::vector<json> events = reply["cacheList"].get<std::vector<json>>();
    const size_t total = reply["totalCount"].get<size_t>();
    const std::string id = reply["cacheId"].get<std::string>();
    // Pages are requested until the rows reach totalCount; the cap of 49 pages keeps a service
    // that under-fills its pages from looping forever, and the check after the loop then fails.
    for (int page = 2; events.size() < total && page < 50; ++page) {
      body["oldCacheId"] = id;
      body["pageNumber"] = page;
      reply = search(body);
      EXPECT_EQ(reply["cacheId"], id);
      for (const json& e : reply["cacheList"]) events.push_back(e);
    }
    EXPECT_EQ(events.size(), total);
    if (cacheId) *cacheId = id;
    return events;
  }
  std::shared_ptr<localservice::CatalogueWorld> world_;
  std::shared_ptr<localservice::EventSearchState> state_;
  std::vector<json> events_;
  std::map<std::string, std::string> names_;
};

TEST_F(EventSearchScriptsTest, PagesFollowTheCacheIdAndAnUnknownIdStartsAnewSet) {
  // More than two pages of events means page 2 is full and page 3 exists, so paging by cache id is
  // really exercised.
  ASSERT_GT(events_.size(), 2 * localservice::kEventPageSize) << "enough events for three pages";
  const json first = search({{"searchText", ""}, {"pageNumber", 1}, {"oldCacheId", ""}});
  EXPECT_EQ(first["cacheList"].size(), localservice::kEventPageSize);
  EXPECT_EQ(first["totalCount"], events_.size());
  const std::string id = first["cacheId"];
  EXPECT_FALSE(id.empty());

  std::string pagedId;
  const std::vector<json> all = allPages(json::object(), &pagedId);
  // allPages starts with an empty oldCacheId, so it must get an id other than the first search's.
  EXPECT_NE(pagedId, id) << "every new search is a result set of its own";
  std::set<std::string> ids;
  for (const json& e : all) ids.insert(e["EventID"].get<std::string>());
  EXPECT_EQ(ids.size(), events_.size()) << "no event twice, none left out";
  // Soonest first, and every row carries its satellites' names.
  for (size_t i = 1; i < all.size(); ++i)
    EXPECT_LE(secondsOf(all[i - 1], "Datetime"), secondsOf(all[i], "Datetime"));
  for (const json& e : all) {
    EXPECT_FALSE(e.value("Sat1Name", "").empty()) << e.dump();
    EXPECT_FALSE(e.value("Sat1Country", "").empty()) << e.dump();
    // Only a conjunction (typeid "0") has a second satellite whose name must be present.
    if (e["typeid"] == "0") {
      EXPECT_FALSE(e.value("Sat2Name", "").empty()) << e.dump();
    }
  }

  // A page past the end is empty; a forgotten set gives a new id.
  const json past = search({{"pageNumber", 40}, {"oldCacheId", id}});
  // A page past the end keeps the set's id and returns no rows rather than starting over.
  EXPECT_EQ(past["cacheId"], id);
  EXPECT_TRUE(past["cacheList"].empty());
  // forgetResultSets runs under the data lock, like any handler, so the next request finds no kept
  // set.
  service_.update([&](localservice::ServiceData&) { state_->forgetResultSets(); });
  const json renewed = search({{"pageNumber", 2}, {"oldCacheId", id}});
  EXPECT_NE(renewed["cacheId"], id);
  // The renewed set is built in the same soonest-first order, so its page 2 starts at index
  // kEventPageSize of the full list, e.g. all[20] for a page size of 20.
  EXPECT_EQ(renewed["cacheList"][0]["EventID"], all[localservice::kEventPageSize]["EventID"]);
}

TEST_F(EventSearchScriptsTest, FilterKeysNarrowAndOrder) {
  // Pick a decay event with a version below its latest, and a conjunction, from the world.
  const json* decay = nullptr;
  const json* conjunction = nullptr;
  // The first conjunction and the first other event in the world's order are kept; pointers stay
  // valid because events_ does not change during the test.
  for (const json& e : events_) {
    if (e["typeid"] == "0" && !conjunction) conjunction = &e;
    if (e["typeid"] != "0" && !decay) decay = &e;
  }
  ASSERT_TRUE(decay && conjunction);
  // The event at the middle index gives a time bound splitting the events into those before it and
  // those at or after it; the cases treat a bound of 0 as no bound.
  const long long middle = secondsOf(events_[events_.size() / 2], "Datetime");

  struct Case {
    const char* name;
    json body;
    std::function<bool(const json&)> keeps;  // over the world's events
  };
  // Each case sends one filter key alone; the event id case pads the text with spaces, so the
  // service must trim it.
  const std::vector<Case> cases = {
      {"conjunctions", {{"eventTypes", {0}}}, [](const json& e) { return e["typeid"] == "0"; }},
      {"decays", {{"eventTypes", {1}}}, [](const json& e) { return e["typeid"] != "0"; }},
      {"both when empty", {{"eventTypes", json::array()}}, [](const json&) { return true; }},
      {"level 4 only",
       {{"allowedPrecedence", {4}}},
       [](const json& e) {
         // The precedence filter narrows decays only; every conjunction passes.
         if (e["typeid"] == "0") return true;
         for (const json& v : e["Precedence"])
           if (v["precedence"] == 4) return true;
         return false;
       }},
      {"no level",
       {{"allowedPrecedence", json::array()}},
       [](const json& e) { return e["typeid"] == "0"; }},
      {"from the middle on",
       {{"minDate", middle}, {"maxDate", 0}},
       [&](const json& e) { return secondsOf(e, "Datetime") >= middle; }},
      {"before the middle",
       {{"minDate", 0}, {"maxDate", middle}},
       [&](const json& e) { return secondsOf(e, "Datetime") < middle; }},
      {"by event id",
       {{"searchText", " " + decay->at("EventID").get<std::string>() + " "}},
       [&](const json& e) { return found(e, decay->at("EventID")); }},
      {"by satellite id",
       {{"searchText", conjunction->at("Sat2Id")}},
       [&](const json& e) { return found(e, conjunction->at("Sat2Id")); }},
  };
  // Each case compares the ids over all pages with the ids the predicate keeps, and must not be
  // empty, so a filter that matched nothing cannot pass vacuously.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::set<std::string> expected, got;
    for (const json& e : events_)
      if (c.keeps(e)) expected.insert(e["EventID"].get<std::string>());
    for (const json& e : allPages(c.body)) got.insert(e["EventID"].get<std::string>());
    EXPECT_EQ(got, expected);
    EXPECT_FALSE(got.empty());
  }

  // A name, in another letter case, finds the events of that satellite.
  const std::vector<json> named = allPages({{"searchText", "zzz-no-such-name"}});
  EXPECT_TRUE(named.empty());
  const json firstPage = search({{"eventTypes", {0}}});
  // The name comes from the service's own first conjunction row, then is lower-cased to test that
  // the match ignores letter case.
  std::string name = firstPage["cacheList"][0]["Sat1Name"];
  std::transform(name.begin(), name.end(), name.begin(), ::tolower);
  for (const json& e : allPages({{"searchText", name}})) {
    std::string both = e.value("Sat1Name", "") + "|" + e.value("Sat2Name", "");
    std::transform(both.begin(), both.end(), both.begin(), ::tolower);
    EXPECT_NE(both.find(name), std::string::npos);
  }

  // Orders.
  const std::vector<json> latest = allPages({{"sortBy", "latest"}});
  // "latest" orders by event time, newest first.
  for (size_t i = 1; i < latest.size(); ++i)
    EXPECT_GE(secondsOf(latest[i - 1], "Datetime"), secondsOf(latest[i], "Datetime"));
  const std::vector<json> created = allPages({{"sortBy", "created"}});
  // "created" orders by the created field, newest first.
  for (size_t i = 1; i < created.size(); ++i)
    EXPECT_GE(secondsOf(created[i - 1], "created"), secondsOf(created[i], "created"));
}

TEST_F(EventSearchScriptsTest, ABodyThatIsNotAnObjectSearchesEverything) {
  net::Request request;
  request.method = "POST";
  request.url = service_.url(localservice::kEventSearchScript);
  // The body is cut-off JSON that parses to no object, so the service must fall back to a search
  // with no filters.
  request.body = "[1, 2";
  request.headers.push_back("Content-Type: application/json");
  // parse with exceptions off yields a discarded value instead of throwing when the reply is not
  // JSON.
  const json reply = json::parse(exchange(std::move(request)).data, nullptr, false);
  EXPECT_EQ(reply["totalCount"], events_.size());
  // The fallback is still paged: only the first page's rows come back.
  EXPECT_EQ(reply["cacheList"].size(), localservice::kEventPageSize);
}

}  // namespace
