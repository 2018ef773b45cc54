// The loopback service's list search over real HTTP against the rules it states, worked out here
// from the catalogue: the matches of a text, favourites first, each order, page by page.
#include <algorithm>
#include <string>
#include <vector>

#include "support/LoopbackServiceTest.h"
#include "tools/local_service/CatalogueScripts.h"
#include "tools/local_service/ListScripts.h"

namespace {

using nlohmann::json;

std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class ListSearchScriptsTest : public orbtest::LoopbackServiceTest {
 protected:
  void SetUp() override {
    LoopbackServiceTest::SetUp();
    world_ = localservice::registerCatalogueScripts(service_);
    localservice::registerListScripts(service_, world_);
    ASSERT_TRUE(orbtest::startLoopbackService(service_));
    service_.update(
        [&](localservice::ServiceData&) { satellites_ = world_->ready().catalogue.satellites; });
  }

  json search(const json& body) {
    net::Request request;
    request.method = "POST";
    request.url = service_.url("appSatlistSearch.php");
    request.body = body.dump();
    request.headers.push_back("Content-Type: application/json");
    const net::Response reply = exchange(std::move(request));
    EXPECT_EQ(reply.status, 200);
    return json::parse(reply.data, nullptr, false);
  }

  // The ids the rules give, in order: a name holding the text (letter case ignored) or an id,
  // NORAD number or designator equal to it; favourites first, then the order, ties in catalogue
  // order.
  std::vector<std::string> expected(const std::string& text, const std::string& sortBy,
                                    const std::vector<std::string>& favourites) {
    std::vector<const localservice::SampleSatellite*> matches;
    for (const auto& sat : satellites_)
      if (text.empty() || lowered(sat.satName).find(text) != std::string::npos ||
          sat.satID == text || sat.norad == text || lowered(sat.intldes) == text)
        matches.push_back(&sat);
    const auto favourite = [&](const localservice::SampleSatellite* s) {
      return std::find(favourites.begin(), favourites.end(), s->satID) != favourites.end();
    };
    std::stable_sort(matches.begin(), matches.end(), [&](auto* a, auto* b) {
      if (favourite(a) != favourite(b)) return favourite(a);
      if (sortBy == "oldest") return a->launchUnix < b->launchUnix;
      if (sortBy == "name") return a->satName < b->satName;
      if (sortBy == "norad") return std::stol(a->norad) < std::stol(b->norad);
      return a->launchUnix > b->launchUnix;
    });
    std::vector<std::string> ids;
    for (auto* sat : matches) ids.push_back(sat->satID);
    return ids;
  }

  std::shared_ptr<localservice::CatalogueWorld> world_;
  std::vector<localservice::SampleSatellite> satellites_;
};

// Every order with and without a text, favourites among the matches and beyond them, every
// page: the ids come in the order the rules give, and the total counts every match.
TEST_F(ListSearchScriptsTest, EveryPageFollowsTheRules) {
  ASSERT_GT(satellites_.size(), 3 * localservice::kSearchPageSize);
  // Favourites spread over the catalogue, one repeated and one that is no satellite.
  std::vector<std::string> favourites = {"no such id"};
  for (size_t i = 3; i < satellites_.size(); i += satellites_.size() / 9)
    favourites.push_back(satellites_[i].satID);
  favourites.push_back(favourites[1]);
  // Launch days and names repeat among the sample's objects (debris of one launch), so ties
  // occur in every order.
  const std::string name = lowered(satellites_[5].satName.substr(0, 3));
  struct Case {
    std::string text, sortBy;
  };
  const Case cases[] = {{"", ""},
                        {"", "newest"},
                        {"", "oldest"},
                        {"", "name"},
                        {"", "norad"},
                        {"", "unknown"},
                        {name, "name"},
                        {name, "oldest"},
                        {"a", "norad"},
                        {" A ", ""},
                        {satellites_[7].norad, ""},
                        {lowered(satellites_[9].intldes), "name"},
                        {"zzzz no match", "name"}};
  for (const Case& c : cases) {
    const std::vector<std::string> want =
        expected(lowered(c.text == " A " ? "a" : c.text), c.sortBy, favourites);
    std::vector<std::string> got;
    for (long page = 1;; ++page) {
      const json reply = search({{"searchText", c.text},
                                 {"sortBy", c.sortBy},
                                 {"pageNumber", page},
                                 {"favorites", favourites}});
      ASSERT_TRUE(reply.is_object()) << c.text << " " << c.sortBy;
      EXPECT_EQ(reply["totalCount"], want.size()) << c.text << " " << c.sortBy;
      for (const json& row : reply["cacheList"]) got.push_back(row["satID"]);
      if (reply["cacheList"].size() < localservice::kSearchPageSize) break;
    }
    EXPECT_EQ(got, want) << "text \"" << c.text << "\", order \"" << c.sortBy << "\"";
  }
  // A page past the last is empty and still counts the matches.
  const json beyond = search({{"searchText", ""}, {"pageNumber", 100000}});
  EXPECT_TRUE(beyond["cacheList"].empty());
  EXPECT_EQ(beyond["totalCount"], satellites_.size());
}

}  // namespace
