// The loopback service's catalogue scripts over real HTTP: reply forms the app reads, the
// selection rules of the catalogue request, validation and the on-demand fetches.
#include <memory>
#include <optional>
#include <set>

#include "main_screen/catalogue/CatalogueJsonParser.h"
#include "main_screen/catalogue/CatalogueRecords.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/net/UrlSession.h"
#include "support/LoopbackServiceTest.h"
#include "tools/local_service/CatalogueScripts.h"
#include "tools/local_service/LocalService.h"

namespace {

using localservice::CatalogueSelection;
using localservice::CatalogueWorld;
using localservice::SampleSatellite;
using net::Response;

// Fixture with a 400-object world and only the catalogue scripts registered.
class CatalogueScriptsTest : public orbtest::LoopbackServiceTest {
 protected:
  void SetUp() override {
    LoopbackServiceTest::SetUp();
    localservice::CatalogueWorldOptions options;
    options.catalogueSize = 400;
    world_ = localservice::registerCatalogueScripts(service_, options);
    ASSERT_TRUE(orbtest::startLoopbackService(service_));
  }

  // Posts a single form-encoded field to a script and returns the reply.
  Response form(const std::string& script, const std::string& name, const std::string& value) {
    net::Request request;
    request.method = "POST";
    request.url = service_.url(script);
    request.body = net::encodeQuery({{name, value}});
    request.headers.push_back("Content-Type: application/x-www-form-urlencoded");
    return exchange(std::move(request));
  }
  // Only builds the GET request; the caller passes it to exchange.
  net::Request get(const std::string& script) {
    net::Request request;
    request.url = service_.url(script);
    return request;
  }
  // Posts a JSON body with a JSON content type to the catalogue script, the form the app's
  // catalogue request takes.
  Response catalogue(const nlohmann::json& body) {
    net::Request request;
    request.method = "POST";
    request.url = service_.url("appSats8-19-2023.php");
    request.body = body.dump();
    request.headers.push_back("Content-Type: application/json");
    return exchange(std::move(request));
  }
  // Runs `read` on the world under the service's lock.
  template <class F>
  void withWorld(F read) {
    // update runs the callback under the service's lock, and ready() hands it the built world.
    service_.update([&](localservice::ServiceData&) { read(world_->ready()); });
  }

  std::shared_ptr<CatalogueWorld> world_;
};

TEST_F(CatalogueScriptsTest, CatalogueReplyFollowsTheRenderFilterAndShowAllKeys) {
  // Every key here shows nothing: filter "0" with an empty list, no favourites or colours, every
  // flag off and an age limit of zero.
  const nlohmann::json none = {{"renderFilter", "0"},
                               {"favString", ""},
                               {"myColors", ""},
                               {"upcomingReentry", false},
                               {"upcomingConjunction", false},
                               {"activeRadio", false},
                               {"inactiveRadio", false},
                               {"leoEnabled", false},
                               {"meoEnabled", false},
                               {"geoEnabled", false},
                               {"eeoEnabled", false},
                               {"lessThanDaysOld", 0}};
  // Nothing listed and nothing shown by a key: an empty catalogue, still a catalogue.
  Response empty = catalogue(none);
  ASSERT_EQ(empty.status, 200);
  // Even an empty catalogue parses, and it carries the world's cacheCreatedTime.
  auto parsed = parseCatalogueJson(empty.data);
  ASSERT_TRUE(parsed);
  EXPECT_TRUE(parsed->rows.empty());
  int64_t created = 0;
  withWorld([&](CatalogueWorld& w) { created = w.cacheCreatedTime; });
  EXPECT_EQ(parsed->cacheCreatedTime, created);

  // "1>61": everything but debris; favourites and coloured ids come back whatever the filter.
  nlohmann::json allButDebris = none;
  // "1>61" takes everything except purpose "61". debrisId is the first purpose-61 object; it is
  // used below as a favourite and as a coloured id.
  allButDebris["renderFilter"] = "1>61";
  parsed = parseCatalogueJson(catalogue(allButDebris).data);
  ASSERT_TRUE(parsed);
  size_t expected = 0;
  std::string debrisId;
  withWorld([&](CatalogueWorld& w) {
    for (const SampleSatellite& s : w.catalogue.satellites) {
      if (s.purpose != "61")
        ++expected;
      else if (debrisId.empty())
        debrisId = s.satID;
    }
  });
  ASSERT_FALSE(debrisId.empty());
  EXPECT_EQ(parsed->rows.size(), expected);
  for (size_t row = 0; row < parsed->rows.size(); ++row) {
    EXPECT_NE(parsed->rows.satPurpose[row], "61");
    // Every returned row must have a usable element set, and the element text is printed on
    // failure.
    EXPECT_EQ(parsed->rows.tleUsable[row], 1) << parsed->rows.satTLE[row];
  }

  nlohmann::json favourite = none;
  // favString lists ids, each followed by ">". The debris object, which filter "0" excludes, still
  // comes back alone.
  favourite["favString"] = debrisId + ">";
  parsed = parseCatalogueJson(catalogue(favourite).data);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->rows.satID, std::vector<std::string>{debrisId});
  favourite["favString"] = "";
  // With favourites empty, a myColors list that contains debrisId brings back just that object.
  favourite["myColors"] = "0>3>0>2>" + debrisId + ">1";
  parsed = parseCatalogueJson(catalogue(favourite).data);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->rows.satID, std::vector<std::string>{debrisId});

  net::Request notJson;
  notJson.method = "POST";
  notJson.url = service_.url("appSats8-19-2023.php");
  notJson.body = "renderFilter=0";
  // A body that is not JSON, sent without a JSON content type, gets 400.
  EXPECT_EQ(exchange(std::move(notJson)).status, 400);
}

TEST_F(CatalogueScriptsTest, RepeatedCatalogueRequestsAnswerFromTheKeptRecordTexts) {
  // Selections that take objects by their events (the kept index of event times) and by their
  // fields; each reply, first and repeated, is the catalogue text written whole for the objects
  // that the events themselves select.
  const double now = platform::now();
  struct Case {
    const char* name;
    nlohmann::json body;
    bool reentry, conjunction;
  };
  // Each case names which events select objects. reentry takes decay events and conjunction takes
  // conjunction events. "everything" takes all objects by filter "1" alone.
  const std::vector<Case> cases = {
      {"re-entries", {{"renderFilter", "0"}, {"upcomingReentry", true}}, true, false},
      {"conjunctions", {{"renderFilter", "0"}, {"upcomingConjunction", true}}, false, true},
      {"both and GEO",
       {{"renderFilter", "0"},
        {"upcomingReentry", true},
        {"upcomingConjunction", true},
        {"geoEnabled", true}},
       true,
       true},
      {"everything", {{"renderFilter", "1"}}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string expected;
    size_t byEvent = 0;
    withWorld([&](CatalogueWorld& w) {
      std::set<std::string> upcoming;
      for (const nlohmann::json& e : w.events) {
        // typeid "0" marks a conjunction, and any other typeid counts as a decay.
        const bool decay = e.value("typeid", "") != "0";
        if (!(decay ? c.reentry : c.conjunction)) continue;
        // Events timed before now are past and select nothing.
        if (std::stod(e.value("Datetime", "0")) < now) continue;
        upcoming.insert(e.value("Sat1Id", ""));
        upcoming.insert(e.value("Sat2Id", ""));
      }
      const bool everything = c.body["renderFilter"] == "1";
      const bool geo = c.body.value("geoEnabled", false);
      // The expected text applies the reference rule. An object is chosen for filter "1", for an
      // upcoming event with orbit at least 1, or for GEO with orbit at least 1 when geoEnabled is
      // set. Objects whose orbit is below 1 are never picked by an event.
      expected = localservice::catalogueJson(
          w.catalogue, w.cacheCreatedTime, [&](const SampleSatellite& s) {
            const bool event = s.orbit >= 1 && upcoming.count(s.satID) > 0;
            byEvent += event;
            return everything || event ||
                   (geo && s.orbit >= 1 && s.orbitClass == localservice::OrbitClass::Geo);
          });
    });
    if (c.reentry || c.conjunction) {
      // Stops an event case from passing with nothing selected.
      EXPECT_GT(byEvent, 0u);
    }
    // The same body is sent twice. The repeat is answered from the kept record texts and must
    // match the first reply byte for byte.
    EXPECT_EQ(catalogue(c.body).data, expected);
    EXPECT_EQ(catalogue(c.body).data, expected);
  }
  // A rebuilt catalogue (a new cacheCreatedTime) is written anew.
  int64_t created = 0;
  // Raising cacheCreatedTime under the lock makes the world count as rebuilt. The next full reply
  // must carry the new time and all 400 rows, so the texts kept for the old time are not served.
  withWorld([&](CatalogueWorld& w) { created = ++w.cacheCreatedTime; });
  auto parsed = parseCatalogueJson(catalogue({{"renderFilter", "1"}}).data);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->cacheCreatedTime, created);
  EXPECT_EQ(parsed->rows.size(), 400u);
}

// The program prepares the whole catalogue's reply before it listens: an app's request for every
// object then gets that very reply, without compressing it again.
TEST_F(CatalogueScriptsTest, PreparedReplyIsTheWholeCatalogueTheFirstRequestGets) {
  // Preparing the full reply answers 200 and compresses exactly once.
  EXPECT_EQ(localservice::prepareCatalogueReply(service_), 200);
  EXPECT_EQ(service_.compressionCount(), 1u);
  std::string expected;
  withWorld([&](CatalogueWorld& w) {
    expected = localservice::catalogueJson(w.catalogue, w.cacheCreatedTime,
                                           [](const SampleSatellite&) { return true; });
  });
  // This body adds keys that select nothing more than filter "1" already does. It still gets the
  // prepared reply: the compression count stays at one, and the script saw exactly one request.
  EXPECT_EQ(catalogue({{"renderFilter", "1"}, {"favString", ""}, {"leoEnabled", false}}).data,
            expected);
  EXPECT_EQ(service_.compressionCount(), 1u);
  EXPECT_EQ(service_.requestCount("appSats8-19-2023.php"), 1u);
}

TEST(CatalogueSelectionRule, ExceptionsAndShowAllKeys) {
  // Checks the selection rule on one satellite with no service. It has id "10", purpose "12",
  // country "3" and a GEO orbit, and it was launched on day 1000. With now on day 1010 it is ten
  // days old, and the world is empty, so no event selects it.
  CatalogueWorld world;
  SampleSatellite sat;
  sat.satID = "10";
  sat.purpose = "12";
  sat.country = "3";
  sat.orbit = 1;
  sat.orbitClass = localservice::OrbitClass::Geo;
  sat.launchUnix = 1000.0 * 86400;
  // Builds a CatalogueSelection from a request body: the given renderFilter plus any extra keys.
  auto selection = [](const std::string& filter, nlohmann::json extra = nlohmann::json::object()) {
    extra["renderFilter"] = filter;
    return localservice::selectionFromRequest(extra);
  };
  const double now = 1010.0 * 86400;
  struct Case {
    CatalogueSelection selection;
    int orbit;
    bool included;
  };
  // Filter "0" includes only the listed entries, and "1" includes all except them. "12" matches by
  // purpose and "-3" by country "3". geoEnabled includes GEO objects only when orbit is at least
  // 1. lessThanDaysOld 11 keeps the ten-day-old object and 10 drops it, so the bound is strict. A
  // favourite is included even at orbit -1 under a filter that excludes it.
  const std::vector<Case> cases = {
      {selection("0"), 1, false},
      {selection("0>12"), 1, true},
      {selection("0>-3"), 1, true},
      {selection("1"), 1, true},
      {selection("1>12"), 1, false},
      {selection("1>-3"), 1, false},
      {selection("0", {{"geoEnabled", true}}), 1, true},
      {selection("0", {{"geoEnabled", true}}), -1, false},
      {selection("0", {{"leoEnabled", true}}), 1, false},
      {selection("0", {{"lessThanDaysOld", 11}}), 1, true},
      {selection("0", {{"lessThanDaysOld", 10}}), 1, false},
      {selection("1>12", {{"favString", "9>10>"}}), -1, true},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    // Only the orbit changes between cases; the satellite, the world and now stay the same.
    sat.orbit = cases[i].orbit;
    EXPECT_EQ(localservice::catalogueIncludes(sat, cases[i].selection, world, now),
              cases[i].included);
  }
}

TEST_F(CatalogueScriptsTest, CategoriesAndValidation) {
  Response cats = exchange(get("appCats11-14-2021.php"));
  ASSERT_EQ(cats.status, 200);
  auto tables = parseCategoriesText(cats.data);
  ASSERT_TRUE(tables);
  // A non-negative debrisIndex means the parser found the debris category.
  EXPECT_GE(tables->debrisIndex, 0);
  EXPECT_FALSE(tables->countryID.empty());

  int64_t created = 0;
  withWorld([&](CatalogueWorld& w) { created = w.cacheCreatedTime; });
  // A time in the same second as cacheCreatedTime ("created.5") validates as "1". One from the
  // second before validates as "0". Text that is not a number gets "-1".
  EXPECT_EQ(form("appValidateSatCat.php", "time", std::to_string(created) + ".5").data, "1");
  EXPECT_EQ(form("appValidateSatCat.php", "time", std::to_string(created - 1) + ".25").data, "0");
  EXPECT_EQ(form("appValidateSatCat.php", "time", "soon").data, "-1");
}

TEST_F(CatalogueScriptsTest, FetchesAnswerInTheRecordForms) {
  SampleSatellite first;
  std::string purpose = "61", country;
  size_t debris = 0, ofCountry = 0;
  nlohmann::json conjunction;
  withWorld([&](CatalogueWorld& w) {
    // Under the lock, this takes the first satellite, the counts the fetches must match and the
    // first conjunction event.
    first = w.catalogue.satellites.front();
    country = first.country;
    for (const auto& s : w.catalogue.satellites) {
      debris += s.purpose == "61";
      ofCountry += s.country == country;
    }
    for (const auto& e : w.events)
      if (e.value("typeid", "") == "0") {
        conjunction = e;
        break;
      }
  });
  // Fetching purpose "61" returns one record per debris object, and fetching the first satellite's
  // country returns one per object of that country.
  EXPECT_EQ(
      parseSatelliteRecordText(form("appFetchSatDataByPurpose.php", "PurpID", purpose).data).size(),
      debris);
  EXPECT_EQ(
      parseSatelliteRecordText(form("appFetchSatDataByCountry.php", "CounID", country).data).size(),
      ofCountry);
  CatalogueRows byNorad =
      parseSatelliteRecordText(form("appFetchSatDataByNorad.php", "Norad", first.norad).data);
  ASSERT_EQ(byNorad.size(), 1u);
  EXPECT_EQ(byNorad.satTLE[0], first.tle);
  EXPECT_EQ(byNorad.tleUsable[0], 1);
  CatalogueRows byDesignator =
      parseSatelliteRecordText(form("appFetchSatDataByIntldes.php", "Intldes", first.intldes).data);
  EXPECT_EQ(byDesignator.satID, std::vector<std::string>{first.satID});
  // A partial designator and an empty Norad number each answer an empty body.
  EXPECT_EQ(form("appFetchSatDataByIntldes.php", "Intldes", "1998-").data, "");
  EXPECT_EQ(form("appFetchSatDataByNorad.php", "Norad", "").data, "");

  // Ids: a satellite, an unknown id, junk and an event (whose satellites come with it).
  ASSERT_FALSE(conjunction.is_null());
  const std::string eventId = conjunction["EventID"];
  // IDstring is comma-separated. It holds a known id, an unknown id, junk, "0", and "-" followed
  // by an event id, and it ends with a trailing comma. Only the known satellite and the event's
  // two satellites come back, together with that single event.
  Response ids = form("appFetchSatData4-29-2023.php", "IDstring",
                      first.satID + ",99999999,abc,0,-" + eventId + ",");
  json::Reader reply = json::Reader::parse(ids.data);
  std::set<std::string> satIds;
  for (const auto& record : reply["satData"].array()) satIds.insert(record["satID"].text());
  EXPECT_EQ(satIds, (std::set<std::string>{first.satID, conjunction["Sat1Id"].get<std::string>(),
                                           conjunction["Sat2Id"].get<std::string>()}));
  ASSERT_EQ(reply["eventData"].size(), 1u);
  EXPECT_EQ(reply["eventData"][0]["EventID"].text(), eventId);
}

}  // namespace

namespace {

// The demo service (the program) makes its catalogue for the day: a restart later the same day
// serves the same ids and element sets, a start the next day a new catalogue.
class CatalogueDayTest : public orbtest::ManualTimeTest {
 protected:
  // Starts a service as the program does, at the app clock's present time, and takes its whole
  // catalogue over HTTP.
  std::string catalogueAtStart() {
    // Each call builds and starts a fresh service with sameAllDay set, then stops it after the
    // reply, so every call is a new start.
    localservice::LocalService service;
    localservice::CatalogueWorldOptions options;
    options.catalogueSize = 300;
    options.sameAllDay = true;
    localservice::registerCatalogueScripts(service, options);
    EXPECT_TRUE(orbtest::startLoopbackService(service));
    net::Request request;
    request.method = "POST";
    request.url = service.url("appSats8-19-2023.php");
    request.body = nlohmann::json{{"renderFilter", "1"}}.dump();
    request.headers.push_back("Content-Type: application/json");
    // The reply arrives on the session's thread and is moved to the main queue into a shared
    // optional, which waitUntil polls. The shared_ptr keeps that slot alive for the callback.
    auto result = std::make_shared<std::optional<net::Response>>();
    net::UrlSession::shared().send(std::move(request), [result](net::Response r) {
      platform::mainQueue().async([result, r = std::move(r)] { *result = r; });
    });
    EXPECT_TRUE(waitUntil([&] { return result->has_value(); }));
    orbtest::stopLoopbackService(service);
    // If the wait timed out, value_or yields an empty Response, so the status check fails instead
    // of throwing.
    const net::Response response = result->value_or(net::Response{});
    EXPECT_EQ(response.status, 200);
    return response.data;
  }
};

TEST_F(CatalogueDayTest, ARestartOnTheSameDayServesTheSameCatalogue) {
  // The day start is a multiple of 86400 seconds, no later than now and less than a day before it.
  const double dayStart = localservice::sampleDayStart(platform::now());
  EXPECT_EQ(std::fmod(dayStart, 86400.0), 0.0);
  EXPECT_LE(dayStart, platform::now());
  EXPECT_GT(dayStart + 86400, platform::now());
  const std::string first = catalogueAtStart();
  const auto firstRows = parseCatalogueJson(first);
  ASSERT_TRUE(firstRows);
  ASSERT_EQ(firstRows->rows.size(), 300u);
  // Restarted twenty minutes later and again near the day's end: the same ids and orbits.
  advance(20 * 60);
  EXPECT_EQ(catalogueAtStart(), first);
  // Moves to one minute before the next day start. After the earlier 1200 seconds, the step is
  // 86400 - 60 - 1200 = 85140 seconds past the day start's offset. The 120 seconds that follow
  // cross into the next day.
  advance(dayStart + 86400 - 60 - platform::now());
  EXPECT_EQ(catalogueAtStart(), first);
  // The next day has a catalogue of its own.
  advance(120);
  EXPECT_NE(catalogueAtStart(), first);
}

}  // namespace
