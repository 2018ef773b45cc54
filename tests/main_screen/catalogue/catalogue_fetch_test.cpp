// On-demand fetches over real HTTP: each kind with its reply merged, keys fetched once per
// catalogue, the id list rule, unknown ids asked once, events fetched into an empty cache, every
// waiter woken, and failures that end the wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "main_screen/catalogue/CatalogueNetworkFixture.h"

namespace {

using localservice::SampleSatellite;
using FetchResult = ViewController::FetchResult;

class CatalogueFetchTest : public orbtest::CatalogueNetworkTest {
 protected:
  void SetUp() override {
    CatalogueNetworkTest::SetUp();
    sample = catalogue();
    for (const SampleSatellite& s : sample.satellites)
      if (s.purpose == "61") debris.push_back(s);
    ASSERT_GE(debris.size(), 2u);
    loadAllButDebris();
  }

  // A fresh screen with the service's catalogue of everything but debris.
  void loadAllButDebris() {
    newScreen();
    vc->feed().setRenderFilter("1>61");
    vc->feed().requestCatalogue();
    ASSERT_TRUE(waitForCatalogue());
    ASSERT_EQ(vc->feed().state().NetworkErrorBool, -1);
    ASSERT_GT(vc->catalogue().sats(), 0);
  }

  // A completion that keeps its result, and a wait for it.
  struct Outcome {
    std::shared_ptr<std::vector<FetchResult>> results =
        std::make_shared<std::vector<FetchResult>>();
    ViewController::FetchCompletion done() {
      return [results = results](const FetchResult& r) { results->push_back(r); };
    }
  };
  FetchResult wait(const Outcome& outcome) {
    EXPECT_TRUE(waitUntil([&] { return !outcome.results->empty(); }));
    EXPECT_EQ(outcome.results->size(), 1u);
    return outcome.results->empty() ? FetchResult{} : outcome.results->front();
  }
  bool isRow(const std::string& id) {
    return std::find(vc->catalogue().satID().begin(), vc->catalogue().satID().end(), id) !=
           vc->catalogue().satID().end();
  }
  std::string lastIdString() {
    auto requests = service.requestsFor("appFetchSatData4-29-2023.php");
    return requests.empty() ? "" : requests.back().field("IDstring");
  }

  localservice::SampleCatalogue sample;
  std::vector<SampleSatellite> debris;
};

TEST_F(CatalogueFetchTest, EachKindAppendsItsReply) {
  const SampleSatellite& piece = debris.front();
  nlohmann::json event;
  for (const auto& e : events())
    if (e["typeid"] == "0") {
      event = e;
      break;
    }
  ASSERT_FALSE(event.is_null());
  struct Case {
    const char* name;
    std::function<bool(ViewController::FetchCompletion)> fetch;
    std::vector<std::string> expectedRows;
    std::vector<std::string> FeedState::*keys;
    std::string key;
    bool forList;
  };
  std::vector<std::string> allDebris, ofCountry;
  for (const auto& s : debris) allDebris.push_back(s.satID);
  for (const auto& s : sample.satellites)
    if (s.country == piece.country) ofCountry.push_back(s.satID);
  const std::vector<Case> cases = {
      {"purpose", [&](auto done) { return vc->feed().fetchSatDataByPurpose("61", true, done); },
       allDebris, &FeedState::satCachePurposeKey, "61", true},
      {"country",
       [&](auto done) { return vc->feed().fetchSatDataByCountry(piece.country, false, done); },
       ofCountry, &FeedState::satCacheCountryKey, piece.country, false},
      {"designator",
       [&](auto done) { return vc->feed().fetchSatDataByIntldes(piece.intldes, true, done); },
       {piece.satID},
       &FeedState::satCacheIntldesKey,
       piece.intldes,
       true},
      {"norad",
       [&](auto done) { return vc->feed().fetchSatDataByNorad(piece.norad, false, done); },
       {piece.satID},
       nullptr,
       "",
       false},
      {"ids",
       [&](auto done) {
         return !vc->feed()
                     .fetchSatDataByIds({piece.satID, "-" + event["EventID"].get<std::string>()},
                                        true, done)
                     .empty();
       },
       {piece.satID, event["Sat1Id"].get<std::string>(), event["Sat2Id"].get<std::string>()},
       nullptr,
       "",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    loadAllButDebris();
    const int64_t before = vc->catalogue().sats();
    Outcome outcome;
    ASSERT_TRUE(c.fetch(outcome.done()));
    EXPECT_EQ(c.forList ? vc->SatListVC->state().checkIfSatDataNeededBool
                        : vc->feed().state().checkIfSatDataNeededBool,
              0);
    const FetchResult result = wait(outcome);
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.missing.empty());
    EXPECT_GT(vc->catalogue().sats(), before);
    for (const std::string& id : c.expectedRows) EXPECT_TRUE(isRow(id)) << id;
    orbtest::expectRowListsMatch(*vc);
    EXPECT_EQ(vc->SatListVC->state().checkIfSatDataNeededBool, c.forList ? 1 : 0);
    EXPECT_EQ(vc->feed().state().checkIfSatDataNeededBool, c.forList ? 0 : 1);
    if (c.keys) {
      EXPECT_EQ(vc->feed().state().*c.keys, std::vector<std::string>{c.key});
    }
  }
  // The id reply's event is in the cache and on the news screen.
  EXPECT_EQ(vc->events().state().eventCache.size(), 1u);
  EXPECT_EQ(vc->NewsPageVC->state().eventCache, vc->events().state().eventCache);
}

TEST_F(CatalogueFetchTest, KeysAreFetchedOncePerCatalogue) {
  Outcome outcome;
  ASSERT_TRUE(vc->feed().fetchSatDataByPurpose("61", false, outcome.done()));
  wait(outcome);
  EXPECT_FALSE(vc->feed().fetchSatDataByPurpose("61", false, outcome.done()));
  // Shown by the catalogue in force ("1>61" shows every purpose but 61): never fetched.
  EXPECT_FALSE(vc->feed().fetchSatDataByPurpose(sample.satellites.front().purpose, false, nullptr));
  vc->feed().requestCatalogue();
  EXPECT_TRUE(vc->feed().state().satCachePurposeKey.empty());
  ASSERT_TRUE(waitForCatalogue());
  Outcome again;
  EXPECT_TRUE(vc->feed().fetchSatDataByPurpose("61", false, again.done()));
  wait(again);
  EXPECT_EQ(service.requestCount("appFetchSatDataByPurpose.php"), 2u);
}

TEST_F(CatalogueFetchTest, IdListAsksOnlyForWhatIsMissing) {
  const std::string row = vc->catalogue().satID().front();
  const std::string other = vc->catalogue().satID().back();
  const std::string absent = debris.front().satID;
  vc->mergeConjunctionEvents({
      {{"EventID", "17"}, {"typeid", "0"}, {"Sat1Id", row}, {"Sat2Id", other}},
      {{"EventID", 18}, {"typeid", "1"}, {"Sat1Id", row}, {"Sat2Id", absent}},
      {{"EventID", "19"}, {"typeid", "0"}, {"Sat1Id", row}, {"Sat2Id", absent}},
      {{"EventID", "20"}, {"typeid", "2"}, {"Sat1Id", row}, {"Sat2Id", other}},
  });
  struct Case {
    std::vector<std::string> ids;
    std::string sent;
  };
  const std::vector<Case> cases = {
      {{row, "99999", "-17"}, "99999,"},
      {{"-18"}, ""},
      {{"-19"}, "-19,"},
      {{"-20"}, "-20,"},
      {{"-77", row}, "-77,"},
      {{"abc", "0", "", "1.5", "-0"}, ""},
      {{row, other}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    // A fetch for a NORAD number that is none raises the main screen's flag at once.
    vc->feed().fetchSatDataByNorad("none", false, nullptr);
    ASSERT_EQ(vc->feed().state().checkIfSatDataNeededBool, 1);
    vc->SatListVC->setSatDataAwaited(true);
    Outcome outcome;
    EXPECT_EQ(vc->feed().fetchSatDataByIds(c.ids, false, outcome.done()), c.sent);
    if (c.sent.empty()) {
      // Nothing sent: no flag lowered, no completion.
      EXPECT_EQ(vc->feed().state().checkIfSatDataNeededBool, 1);
      queue().drain();
      EXPECT_TRUE(outcome.results->empty());
    } else {
      EXPECT_EQ(vc->feed().state().checkIfSatDataNeededBool, 0);
      wait(outcome);
      EXPECT_EQ(lastIdString(), c.sent);
    }
    EXPECT_EQ(vc->SatListVC->state().checkIfSatDataNeededBool, 1);
  }

  // Before the catalogue exists no satellite is asked for; an event still is.
  newScreen();
  EXPECT_EQ(vc->feed().fetchSatDataByIds({"5"}, false, nullptr), "");
  Outcome outcome;
  EXPECT_EQ(vc->feed().fetchSatDataByIds({"-77"}, false, outcome.done()), "-77,");
  wait(outcome);
}

// A link may name thousands of ids (5,000 fit in a link): they go in pieces the service reads
// whole (it reads at most 1,000 entries of a request), and the completion runs once, after the
// last piece.
TEST_F(CatalogueFetchTest, ThousandsOfIdsGoInPiecesAndCompleteOnce) {
  struct Case {
    size_t unknown;  // ids the service does not have, before the debris ids
    size_t requests;
  };
  const Case cases[] = {
      {5000 - debris.size(), 10}, {500 - debris.size(), 1}, {501 - debris.size(), 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.unknown + debris.size()) + " ids");
    loadAllButDebris();
    const size_t before = service.requestCount("appFetchSatData4-29-2023.php");
    std::vector<std::string> ids;
    for (size_t i = 0; i < c.unknown; ++i) ids.push_back(std::to_string(700000000 + i));
    for (const SampleSatellite& s : debris) ids.push_back(s.satID);
    Outcome outcome;
    std::string expected;
    for (const auto& id : ids) expected += id + ",";
    EXPECT_EQ(vc->feed().fetchSatDataByIds(ids, false, outcome.done()), expected);
    const FetchResult result = wait(outcome);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(vc->feed().state().checkIfSatDataNeededBool, 1);
    // Every id went out once, in pieces of at most 500 (the pieces travel side by side, so the
    // service may see them in any order).
    const auto requests = service.requestsFor("appFetchSatData4-29-2023.php");
    ASSERT_EQ(requests.size() - before, c.requests);
    std::vector<std::string> sent;
    for (size_t r = before; r < requests.size(); ++r) {
      const std::string piece = requests[r].field("IDstring");
      EXPECT_LE(std::count(piece.begin(), piece.end(), ','), 500);
      for (size_t start = 0, end; (end = piece.find(',', start)) != std::string::npos;
           start = end + 1)
        sent.push_back(piece.substr(start, end - start));
    }
    std::vector<std::string> all = ids;
    std::sort(all.begin(), all.end());
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, all);
    // The debris at the end of the list arrived; the unknown ids are the missing ones.
    for (const SampleSatellite& s : debris) EXPECT_TRUE(isRow(s.satID)) << s.satID;
    EXPECT_EQ(result.missing.size(), c.unknown);
    EXPECT_EQ(vc->feed().state().satUnknownIdKey.size(), c.unknown);
  }
}

TEST_F(CatalogueFetchTest, APieceThatFailsFailsTheFetchOnceWithItsIds) {
  // The service refuses the second piece only.
  std::vector<std::string> ids;
  for (size_t i = 0; i < 600; ++i) ids.push_back(std::to_string(700000000 + i));
  service.addScript("appFetchSatData4-29-2023.php",
                    [](const localservice::ServiceRequest& request, localservice::ServiceData&) {
                      if (request.field("IDstring").rfind("700000500,", 0) == 0)
                        return localservice::ServiceReply::error(413, "too large");
                      return localservice::ServiceReply::text(R"({"satData":[],"eventData":[]})");
                    });
  Outcome outcome;
  vc->feed().fetchSatDataByIds(ids, false, outcome.done());
  const FetchResult result = wait(outcome);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.missing.size(), 600u);
  // Only the answered piece's ids are remembered as unknown to the service.
  EXPECT_EQ(vc->feed().state().satUnknownIdKey.size(), 500u);
  EXPECT_TRUE(platform::consoleContains("appFetchSatData4-29-2023.php: HTTP status 413"));
}

TEST_F(CatalogueFetchTest, WhatTheServiceLacksIsAskedForOnce) {
  const std::string row = vc->catalogue().satID().front();
  vc->mergeConjunctionEvents(
      {{{"EventID", "19"}, {"typeid", "0"}, {"Sat1Id", row}, {"Sat2Id", "88888888"}}});
  Outcome outcome;
  EXPECT_EQ(vc->feed().fetchSatDataByIds({"99999999", "-19", row}, false, outcome.done()),
            "99999999,-19,");
  const FetchResult result = wait(outcome);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.missing, (std::vector<std::string>{"99999999", "-19"}));
  EXPECT_EQ(vc->feed().state().checkIfSatDataNeededBool, 1);
  EXPECT_EQ(vc->feed().fetchSatDataByIds({"99999999", "-19"}, false, nullptr), "");
  EXPECT_EQ(service.requestCount("appFetchSatData4-29-2023.php"), 1u);

  // A new catalogue gives them another chance.
  vc->feed().requestCatalogue();
  ASSERT_TRUE(waitForCatalogue());
  Outcome again;
  EXPECT_EQ(vc->feed().fetchSatDataByIds({"99999999"}, false, again.done()), "99999999,");
  wait(again);
}

TEST_F(CatalogueFetchTest, WhatTheServiceLacksIsAskedForAgainInTheNextOpening) {
  // The day-cache path: no catalogue request follows that would clear the memory.
  newScreen();
  Storage::save(orbtest::catalogueText({1, 1}, 1, static_cast<int64_t>(platform::now())),
                "appSatsString2.txt");
  Storage::save("1>Stored>1>d> > >|1>Here>1>d>", "appCatsString.txt");
  Storage::save(json::formatDouble(platform::now()), "appSatsSaveTime.txt");
  ASSERT_TRUE(applyDayCacheRule());
  ASSERT_EQ(vc->catalogue().sats(), 2);
  ASSERT_EQ(vc->feed().state().catalogueRequestCounter, 0);

  struct Case {
    const char* name;
    std::function<void()> open;
  };
  const std::vector<Case> cases = {
      {"a link", [&] { vc->openByIdLink("1"); }},
      {"a reminder", [&] { vc->openNotifiedSatellite("1"); }},
      {"a tap on the globe", [&] { vc->globeCamera().onGlobeObjectSelected(globe::Selection{}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    Outcome first;
    EXPECT_EQ(vc->feed().fetchSatDataByIds({"99999999"}, false, first.done()), "99999999,");
    EXPECT_EQ(wait(first).missing, std::vector<std::string>{"99999999"});
    // Within the same opening (its retry after the reply): not asked again.
    EXPECT_EQ(vc->feed().fetchSatDataByIds({"99999999"}, false, nullptr), "");
  }
  EXPECT_EQ(service.requestCount("appFetchSatData4-29-2023.php"), cases.size());
  EXPECT_EQ(vc->feed().state().catalogueRequestCounter, 0);
}

TEST_F(CatalogueFetchTest, AnEventIsFetchedIntoAnEmptyCache) {
  ASSERT_TRUE(vc->events().state().eventCache.empty());
  const nlohmann::json event = events().back();
  const std::string id = "-" + event["EventID"].get<std::string>();
  Outcome outcome;
  EXPECT_EQ(vc->feed().fetchSatDataByIds({id}, false, outcome.done()), id + ",");
  const FetchResult result = wait(outcome);
  EXPECT_TRUE(result.missing.empty());
  ASSERT_EQ(vc->events().state().eventCache.size(), 1u);
  EXPECT_EQ(vc->events().state().eventCache[0]["EventID"], event["EventID"]);
  EXPECT_EQ(vc->NewsPageVC->state().eventCache.size(), 1u);
  EXPECT_TRUE(isRow(event["Sat1Id"].get<std::string>()));
  EXPECT_EQ(vc->feed().fetchSatDataByIds({id}, false, nullptr), "");
}

TEST_F(CatalogueFetchTest, EveryWaiterWakesOnce) {
  // Two fetches for the main screen in flight: each completion runs once, whatever the order.
  Outcome byNorad, byIds;
  ASSERT_TRUE(vc->feed().fetchSatDataByNorad(debris[0].norad, false, byNorad.done()));
  ASSERT_FALSE(vc->feed().fetchSatDataByIds({debris[1].satID}, false, byIds.done()).empty());
  EXPECT_TRUE(wait(byNorad).ok);
  EXPECT_TRUE(wait(byIds).ok);
  EXPECT_EQ(vc->feed().state().checkIfSatDataNeededBool, 1);
  // A fetch that has nothing to ask leaves a raised flag for its waiter.
  EXPECT_EQ(vc->feed().fetchSatDataByIds({debris[0].satID}, false, nullptr), "");
  EXPECT_EQ(vc->feed().state().checkIfSatDataNeededBool, 1);
  advance(1);
  EXPECT_EQ(byNorad.results->size(), 1u);
  EXPECT_EQ(byIds.results->size(), 1u);

  // A NORAD number the service does not know: the reply is applied and names it missing.
  Outcome unknown;
  ASSERT_TRUE(vc->feed().fetchSatDataByNorad("999999999", false, unknown.done()));
  EXPECT_EQ(wait(unknown).missing, std::vector<std::string>{"999999999"});
  // Not a number: nothing is sent, the waiter wakes at once.
  vc->feed().takeSatDataArrival();
  ASSERT_EQ(vc->feed().state().checkIfSatDataNeededBool, 0);
  EXPECT_FALSE(vc->feed().fetchSatDataByNorad("12a&Norad=5", false, nullptr));
  EXPECT_EQ(vc->feed().state().checkIfSatDataNeededBool, 1);
}

// Two links in flight over real HTTP, the first one's reply held back: each opens on its own
// reply, never on the other's.
TEST_F(CatalogueFetchTest, TwoLinksInFlightEachOpenOnTheirOwnReply) {
  class LinkScreen : public orbtest::CatalogueViewController {
   public:
    std::vector<std::string> opened;
    LinkScreen() {
      setDetailsWatchForTest([this](const std::string& id) {
        opened.push_back("card " + id);
        return false;
      });
      // Openings and go-to lists are recorded, not made.
      card().setRoleWatchForTest([this](const std::string& call) {
        if (call.rfind("popup ", 0) == 0) {
          opened.push_back("card " + call.substr(6));
          return false;
        }
        if (call.rfind("goto ", 0) == 0) {
          opened.push_back("list " + call.substr(5, call.find(' ', 5) - 5));
          return false;
        }
        return true;
      });
    }
  };
  const SampleSatellite& byNorad = debris[0];
  const SampleSatellite* launchPiece = nullptr;
  for (const SampleSatellite& s : debris)
    if (s.intldes.size() >= 8 && s.intldes[4] == '-' &&
        s.intldes.substr(0, 8) != byNorad.intldes.substr(0, 8)) {
      launchPiece = &s;
      break;
    }
  ASSERT_TRUE(launchPiece);
  const std::string launch = launchPiece->intldes.substr(0, 8);
  struct Case {
    const char* name;
    const char* heldScript;
    bool noradFirst;
  };
  const std::vector<Case> cases = {
      {"NORAD link held", "appFetchSatDataByNorad.php", true},
      {"designator link held", "appFetchSatDataByIntldes.php", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = std::make_shared<LinkScreen>();
    screen->loadViewIfNeeded();
    screen->feed().setRenderFilter("1>61");
    screen->feed().requestCatalogue();
    ASSERT_TRUE(waitUntil([&] {
      return screen->feed().state().NetworkErrorBool == -1 &&
             !screen->catalogue().purposeID().empty();
    }));
    platform::clearConsole();
    service.hold(c.heldScript);
    auto openNorad = [&] { screen->openByNorad(byNorad.norad); };
    auto openLaunch = [&] { screen->openByIntldes(launch); };
    if (c.noradFirst) {
      openNorad();
      ASSERT_TRUE(waitUntil([&] { return service.heldCount(c.heldScript) == 1; }));
      openLaunch();
    } else {
      openLaunch();
      ASSERT_TRUE(waitUntil([&] { return service.heldCount(c.heldScript) == 1; }));
      openNorad();
    }
    // The other link's reply is applied and its link opens; the held one still waits.
    const std::string other = c.noradFirst ? launchPiece->satID : byNorad.satID;
    ASSERT_TRUE(waitUntil([&] {
      return std::find(screen->catalogue().satID().begin(), screen->catalogue().satID().end(),
                       other) != screen->catalogue().satID().end();
    }));
    advance(2);
    ASSERT_EQ(screen->opened.size(), 1u);
    EXPECT_EQ(screen->opened[0].substr(0, 4), c.noradFirst ? "list" : "card");
    service.release(c.heldScript);
    ASSERT_TRUE(waitUntil([&] { return screen->opened.size() == 2; }));
    advance(2);
    // The NORAD link opened its satellite; the launch list holds the launch's pieces, this one too.
    EXPECT_NE(std::find(screen->opened.begin(), screen->opened.end(), "card " + byNorad.satID),
              screen->opened.end());
    for (const std::string& entry : screen->opened) {
      if (entry.substr(0, 4) == "list") {
        EXPECT_NE(entry.find(launchPiece->satID + ","), std::string::npos) << entry;
      }
    }
    EXPECT_FALSE(platform::consoleContains("no satellite with NORAD number"));
    EXPECT_EQ(screen->opened.size(), 2u);
  }
}

TEST_F(CatalogueFetchTest, AFailedFetchEndsTheWaitAndIsTriedAgainNextTime) {
  struct Case {
    const char* name;
    std::function<void()> fault;
  };
  const std::vector<Case> cases = {
      {"HTTP 500", [&] { service.failWith("appFetchSatDataByPurpose.php", 500); }},
      {"transport error", [&] { service.dropConnection("appFetchSatDataByPurpose.php"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.fault();
    vc->SatListVC->setSatDataAwaited(true);
    Outcome outcome;
    ASSERT_TRUE(vc->feed().fetchSatDataByPurpose("61", true, outcome.done()));
    EXPECT_EQ(vc->SatListVC->state().checkIfSatDataNeededBool, 0);
    EXPECT_FALSE(wait(outcome).ok);
    EXPECT_EQ(vc->SatListVC->state().checkIfSatDataNeededBool, 1);
    EXPECT_TRUE(vc->feed().state().satCachePurposeKey.empty());
    service.clearFaults("appFetchSatDataByPurpose.php");
  }
  const int64_t before = vc->catalogue().sats();
  Outcome outcome;
  ASSERT_TRUE(vc->feed().fetchSatDataByPurpose("61", true, outcome.done()));
  EXPECT_TRUE(wait(outcome).ok);
  EXPECT_EQ(vc->catalogue().sats(), before + static_cast<int64_t>(debris.size()));

  // A failed id fetch names everything missing but does not mark it unknown.
  service.dropConnection("appFetchSatData4-29-2023.php");
  Outcome ids;
  ASSERT_EQ(vc->feed().fetchSatDataByIds({"99999999"}, false, ids.done()), "99999999,");
  const FetchResult failed = wait(ids);
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.missing, std::vector<std::string>{"99999999"});
  EXPECT_TRUE(vc->feed().state().satUnknownIdKey.empty());
}

}  // namespace
