// The catalogue feed on its own, with a fake host: what a reload asks of the screen and in which
// order, the first positions of the latest load only, steps that outlive the host, and when a
// render filter is asked for again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main_screen/InertRoles.h"
#include "main_screen/catalogue/CatalogueTestSupport.h"
#include "main_screen/feed/CatalogueFeed.h"
#include "main_screen/propagation/QuietChainHost.h"
#include "platform/settings/Settings.h"
#include "support/LoopbackServiceTest.h"
#include "support/TestEnv.h"
#include "tools/local_service/LocalService.h"

namespace {

using orbtest::catalogueText;
using orbtest::QuietChainHost;

// Records each call as a line, with the rows the catalogue held at that moment.
class FakeFeedHost final : public FeedHost, public orbtest::InertRoles {
 public:
  FakeFeedHost(SatelliteCatalogue& catalogue, PropagationChains& chains)
      : catalogue_(catalogue), chains_(chains) {}

  std::vector<std::string> calls;
  struct Start {
    int64_t row;
    int64_t token;
  };
  std::vector<Start> starts;

  void feedCloseRowHolders() override { note("close holders"); }
  void feedRemoveDrawnRows() override { note("remove drawn"); }
  void feedReplaceRows(CatalogueRows&& rows) override {
    catalogue_.replace(std::move(rows), nullptr);
    note("replaced");
  }
  size_t feedAppendRows(CatalogueRows&& rows) override {
    return catalogue_.append(std::move(rows), nullptr);
  }
  void feedCategoriesChanged(const CategoryTables&) override { note("categories"); }
  std::vector<std::string> feedFavourites() const override { return {}; }
  void feedListDataFlag(bool raised) override { note(raised ? "list raised" : "list lowered"); }
  void feedLoadingEnded(bool failed) override { note(failed ? "loading failed" : "loading done"); }
  void pressClosePopup() override { note("close card"); }

  // The roles the feed uses: the starts are recorded, the loads go to the chains.
  void positionSatellite(int64_t row, int64_t, const std::string&, const std::string&,
                         const std::string&, int64_t token, int64_t) override {
    starts.push_back({row, token});
  }
  NewLoad beginLoad(size_t rows, double rowsPerSecond) override {
    return chains_.beginLoad(rows, rowsPerSecond);
  }
  int64_t runToken() const override { return chains_.runToken(); }
  bool waveRunning() const override { return chains_.waveRunning(); }
  void mergeConjunctionEvents(const std::vector<CdmEvent>&) override { note("events"); }

 private:
  void note(const std::string& call) {
    calls.push_back(call + " " + std::to_string(catalogue_.satID().size()));
  }
  SatelliteCatalogue& catalogue_;
  PropagationChains& chains_;
};

class CatalogueFeedTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    host = std::make_unique<FakeFeedHost>(catalogue, chains);
    host->rules = defaultColorRules();
    feed = std::make_unique<CatalogueFeed>(catalogue, FeedRoles{*host, *host, *host, *host}, *host);
  }
  void TearDown() override {
    // Replies still on their way find the feed gone.
    feed.reset();
    advance(10);
    orbtest::stopLoopbackService(service);
  }

  SatelliteCatalogue catalogue;
  // Chains that are never asked anything here: the fake host records the starts instead.
  QuietChainHost chainHost;
  orbtest::QuietChainRoles chainRoles;
  PropagationChains chains{catalogue, chainRoles.chainRoles(), chainHost};
  std::unique_ptr<FakeFeedHost> host;
  std::unique_ptr<CatalogueFeed> feed;
  // Started by the tests that send requests.
  localservice::LocalService service;
};

// Regression guard: whatever holds a row index (the card, the list screen's details) must close
// while the old rows are still there, and the old spheres go before the new rows come in.
TEST_F(CatalogueFeedTest, AReloadClosesWhatHoldsRowsWhileTheOldRowsAreThere) {
  feed->loadCatalogue(catalogueText({1, 1}));
  EXPECT_EQ(host->calls, (std::vector<std::string>{"remove drawn 0", "replaced 2"}));
  host->calls.clear();
  feed->loadCatalogue(catalogueText({1, 0, 1}, 10));
  EXPECT_EQ(host->calls,
            (std::vector<std::string>{"close holders 2", "remove drawn 2", "replaced 3"}));
  EXPECT_EQ(feed->state().LoadingBarBool, -1);
  // Not a catalogue: nothing is asked of the screen and the rows stay.
  host->calls.clear();
  feed->loadCatalogue("{\"satellites\":7}");
  EXPECT_TRUE(host->calls.empty());
  EXPECT_EQ(catalogue.satID().size(), 3u);
}

TEST_F(CatalogueFeedTest, OnlyTheLatestLoadStartsItsRows) {
  // 3000 rows spread their starts over a second; a second load comes in meanwhile.
  feed->loadCatalogue(catalogueText(std::vector<int>(3000, 1)));
  advance(0.5);
  const size_t early = host->starts.size();
  EXPECT_GT(early, 0u);
  EXPECT_LT(early, 3000u);
  feed->loadCatalogue(catalogueText({0, 1, 1}, 5000));
  const int64_t token = chains.runToken();
  advance(2);
  ASSERT_EQ(host->starts.size(), early + 2);
  for (size_t i = early; i < host->starts.size(); ++i) EXPECT_EQ(host->starts[i].token, token);
  EXPECT_EQ(host->starts[early].row, 1);
  EXPECT_EQ(host->starts[early + 1].row, 2);
}

TEST_F(CatalogueFeedTest, StepsPendingWhenTheFeedEndsDoNothing) {
  feed->loadCatalogue(catalogueText({1, 1, 1}));
  feed->watchNetworkState();
  feed.reset();
  advance(120);
  EXPECT_TRUE(host->starts.empty());
  EXPECT_EQ(host->calls.size(), 2u);  // the load's own two calls
}

// The feed goes while its host stays (the screen builds a new one): the starts it had scheduled
// go with it, and a new feed's load starts its own rows at their times, in row order.
TEST_F(CatalogueFeedTest, StartsOfAFeedThatWentNeverRun) {
  feed->loadCatalogue(catalogueText(std::vector<int>(300, 1)));
  advance(0.05);
  const size_t early = host->starts.size();
  EXPECT_GT(early, 0u);
  feed.reset();
  advance(1);
  EXPECT_EQ(host->starts.size(), early);

  feed = std::make_unique<CatalogueFeed>(catalogue, FeedRoles{*host, *host, *host, *host}, *host);
  feed->loadCatalogue(catalogueText({1, 0, 1, 1}, 700));
  const int64_t token = chains.runToken();
  advance(0.0005);
  ASSERT_EQ(host->starts.size(), early + 2);  // three starts a thousandth of a second apart
  advance(0.001);
  ASSERT_EQ(host->starts.size(), early + 3);
  const int64_t rows[] = {0, 2, 3};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(host->starts[early + i].row, rows[i]);
    EXPECT_EQ(host->starts[early + i].token, token);
  }
}

TEST_F(CatalogueFeedTest, TheRenderFilterIsAskedForOnlyWhenSomethingChanged) {
  // The catalogue requests go to a loopback service that answers with an error page.
  service.addScript("appSats8-19-2023.php",
                    [](const localservice::ServiceRequest&, localservice::ServiceData&) {
                      return localservice::ServiceReply::error(500);
                    });
  ASSERT_TRUE(orbtest::startLoopbackService(service));
  auto& settings = platform::Settings::shared();
  feed->readShowAllSettings();
  struct Case {
    const char* name;
    std::function<void()> change;
    bool asks;
  };
  const std::vector<Case> cases = {
      {"nothing changed", [] {}, false},
      {"a new filter", [&] { feed->setRenderFilter("1>61"); }, true},
      {"the same filter again", [] {}, false},
      {"a show-all setting",
       [&] { settings.setBool("ShowAllGEO", !settings.boolean("ShowAllGEO")); }, true},
      {"the last request failed",
       [&] { ASSERT_TRUE(waitUntil([&] { return feed->state().renderFilterUnapplied; })); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    host->calls.clear();
    const int64_t requests = feed->state().catalogueRequestCounter;
    feed->applyRenderFilters();
    EXPECT_EQ(feed->state().catalogueRequestCounter, requests + (c.asks ? 1 : 0));
    EXPECT_EQ(host->calls,
              c.asks ? std::vector<std::string>{"close card 0"} : std::vector<std::string>{});
    EXPECT_EQ(feed->state().previouslyAppliedRenderFilter, feed->state().renderFilterString);
    EXPECT_FALSE(feed->state().renderFilterUnapplied);
  }
}

}  // namespace
