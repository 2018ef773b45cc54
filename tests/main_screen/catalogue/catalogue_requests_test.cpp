// The catalogue and categories requests over real HTTP: the day cache, failed and unusable
// replies, the network watcher on the manual clock, superseded replies, validation and the
// render-filter reload.
#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "main_screen/catalogue/CatalogueNetworkFixture.h"
#include "main_screen/catalogue/CatalogueRules.h"
#include "platform/net/TimeLimits.h"
#include "support/TimeLimits.h"
#include "tools/local_service/AccountScripts.h"

namespace {

using localservice::ServiceReply;
using localservice::ServiceRequest;
using orbtest::kCatalogueScript;
using orbtest::kCategoriesScript;
using orbtest::kValidateScript;

constexpr double kPoll = 0.25;

// A catalogue whose every record's element set fails the intake check: markup, control and
// bidi characters in the lines, and a line cut short.
std::string catalogueOfUnusableElementSets(int64_t created) {
  const std::string& line1 = orbtest::kTleLine1;
  const std::string& line2 = orbtest::kTleLine2;
  const std::vector<std::string> tles = {
      "<b>" + line1.substr(3) + "\r\n" + line2,
      line1.substr(0, 20) + "\x01" + line1.substr(21) + "\r\n" + line2,
      line1 + "\r\n" + line2.substr(0, 30) + "\u202e" + line2.substr(33),
      line1 + "\r\n" + line2.substr(0, 40),
  };
  std::string text = "{\"satellites\":[";
  for (size_t i = 0; i < tles.size(); ++i) {
    if (i) text += ",";
    text += orbtest::recordJson(std::to_string(i + 1), 1, tles[i]);
  }
  return text + "],\"cacheCreatedTime\":" + std::to_string(created) + "}";
}

class CatalogueRequestsTest : public orbtest::CatalogueNetworkTest {
 protected:
  // How many objects the service sends for the filter with the screen's other request fields.
  size_t rowsForFilter(const std::string& filter) {
    const auto body =
        catalogueRequestBody(filter, vc->SatListVC->favStore, vc->spheres().state().colorPref,
                             platform::Settings::shared());
    const auto selection = localservice::selectionFromRequest(nlohmann::json::parse(body.dump()));
    size_t rows = 0;
    withWorld([&](localservice::CatalogueWorld& w) {
      for (const auto& sat : w.catalogue.satellites)
        rows += localservice::catalogueIncludes(sat, selection, w, platform::now());
    });
    return rows;
  }
  void storeCache(int64_t created, const std::vector<int>& orbits = {1, 1, 0}) {
    Storage::save(orbtest::catalogueText(orbits, 1, created), "appSatsString2.txt");
    Storage::save("1>Stored>1>d> > >|1>Here>1>d>", "appCatsString.txt");
    Storage::save(json::formatDouble(platform::now()), "appSatsSaveTime.txt");
  }
  bool popupShown() {
    return !vc->tutorials().NetworkErrorPopup->isHidden() &&
           vc->tutorials().NetworkErrorPopup->alpha() == 1.0;
  }
  bool menuShown() {
    return vc->menu().SatList->alpha() == 1.0 && vc->menu().Contact->alpha() == 1.0;
  }
  void hideMenuAndPopup() {
    vc->tutorials().NetworkErrorPopup->setHidden(true);
    vc->tutorials().NetworkErrorPopup->setAlpha(0);
    vc->menu().SatList->setAlpha(0);
    vc->menu().Contact->setAlpha(0);
  }
};

TEST_F(CatalogueRequestsTest, DayCacheDecidesBetweenStoredCopyAndService) {
  const double now = platform::now();
  struct Case {
    const char* name;
    std::function<void()> store;
    bool cachePath;
  };
  const std::vector<Case> cases = {
      {"86399 s old", [&] { storeCache(static_cast<int64_t>(now) - 86399); }, true},
      {"86400 s old", [&] { storeCache(static_cast<int64_t>(now) - 86400); }, false},
      {"no cacheCreatedTime",
       [&] {
         storeCache(0);
         Storage::save("{\"satellites\":[]}", "appSatsString2.txt");
       },
       false},
      {"categories file missing",
       [&] {
         storeCache(static_cast<int64_t>(now));
         removeStored("appCatsString.txt");
       },
       false},
      {"catalogue file empty",
       [&] {
         storeCache(static_cast<int64_t>(now));
         Storage::save("", "appSatsString2.txt");
       },
       false},
      {"save time missing",
       [&] {
         storeCache(static_cast<int64_t>(now));
         removeStored("appSatsSaveTime.txt");
       },
       false},
      {"save time damaged",
       [&] {
         storeCache(static_cast<int64_t>(now));
         Storage::save("17650\x01x", "appSatsSaveTime.txt");
       },
       false},
      {"save time empty",
       [&] {
         storeCache(static_cast<int64_t>(now));
         Storage::save("", "appSatsSaveTime.txt");
       },
       false},
      {"stored catalogue without a usable element set",
       [&] {
         storeCache(static_cast<int64_t>(now));
         Storage::save(catalogueOfUnusableElementSets(static_cast<int64_t>(now)),
                       "appSatsString2.txt");
       },
       false},
      {"stored catalogue unreadable",
       [&] {
         storeCache(static_cast<int64_t>(now));
         Storage::save("{\"satellites\":[", "appSatsString2.txt");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newScreen();
    service.clearLog();
    c.store();
    // Held, so that the stale path's request is seen before its reply loads.
    if (!c.cachePath) service.hold(kCatalogueScript);
    ASSERT_TRUE(applyDayCacheRule());
    if (c.cachePath) {
      // Load, categories and watchers at once; then only the validation request.
      EXPECT_EQ(vc->catalogue().sats(), 3);
      EXPECT_EQ(vc->catalogue().purposes(), std::vector<std::string>{"Stored"});
      EXPECT_EQ(vc->feed().state().LoadingBarBool, -1);
      EXPECT_EQ(vc->feed().state().catalogueRequestCounter, 0);
      ASSERT_TRUE(waitUntil(
          [&] { return platform::consoleContains("catalogue: the stored copy stays in use"); }));
      EXPECT_EQ(service.requestCount(kCatalogueScript), 0u);
      platform::clearConsole();
    } else {
      EXPECT_EQ(vc->catalogue().sats(), -1);
      EXPECT_EQ(vc->feed().state().catalogueRequestCounter, 1);
      service.release(kCatalogueScript);
      ASSERT_TRUE(waitForCatalogue());
      EXPECT_EQ(vc->feed().state().NetworkErrorBool, -1);
      EXPECT_EQ(static_cast<size_t>(vc->catalogue().sats()), rowsForFilter("0"));
      EXPECT_GT(vc->catalogue().purposeID().size(), 1u);
      EXPECT_EQ(service.requestCount(kValidateScript), 0u);
    }
    removeStored("appSatsString2.txt");
    removeStored("appCatsString.txt");
    removeStored("appSatsSaveTime.txt");
  }
}

// A stored copy that reads as JSON but is no catalogue is named in one line with the reason, and
// the catalogue is fetched. A list longer than any reply may hold is given up at the first record
// beyond it.
TEST_F(CatalogueRequestsTest, AStoredCopyThatIsNoCatalogueIsNamedAndFetchedAgain) {
  const int64_t now = static_cast<int64_t>(platform::now());
  std::string flood = "{\"satellites\":[";
  for (int i = 0; i < 250001; ++i) flood += "1,";
  flood += "1],\"cacheCreatedTime\":" + std::to_string(now) + "}";
  const std::string notACatalogue =
      "Documents/appSatsString2.txt: not a catalogue (a \"satellites\" list of at most 250000 "
      "records); the catalogue is fetched again";
  struct Case {
    const char* name;
    std::string stored;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"an object without satellites", "{\"junk\":[1,2,3],\"cacheCreatedTime\":1}", notACatalogue},
      {"an array", "[[], {}, \"satellites\"]", notACatalogue},
      {"satellites that are no list", "{\"satellites\":{\"a\":1}}", notACatalogue},
      {"one record more than a reply may hold", flood, notACatalogue},
      {"records without a usable element set", catalogueOfUnusableElementSets(now),
       "Documents/appSatsString2.txt: no record holds a usable element set; the catalogue is "
       "fetched again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newScreen();
    service.clearLog();
    storeCache(now);
    Storage::save(c.stored, "appSatsString2.txt");
    platform::clearConsole();
    service.hold(kCatalogueScript);
    ASSERT_TRUE(applyDayCacheRule());
    EXPECT_EQ(vc->catalogue().sats(), -1);
    EXPECT_EQ(vc->feed().state().catalogueRequestCounter, 1);
    size_t named = 0;
    for (const std::string& line : platform::consoleLines())
      named += line.find("appSatsString2.txt") != std::string::npos;
    EXPECT_EQ(named, 1u);
    EXPECT_TRUE(platform::consoleContains("error: " + c.line));
    service.release(kCatalogueScript);
    ASSERT_TRUE(waitForCatalogue());
    EXPECT_GT(vc->catalogue().sats(), 0);
  }
  // Tables that are no tables are named too.
  newScreen();
  storeCache(now);
  Storage::save("no tables", "appCatsString.txt");
  platform::clearConsole();
  ASSERT_TRUE(applyDayCacheRule());
  EXPECT_EQ(vc->catalogue().sats(), -1);
  EXPECT_TRUE(platform::consoleContains(
      "error: Documents/appCatsString.txt: not a table of categories; they are fetched again"));
  ASSERT_TRUE(waitForCatalogue());
}

TEST_F(CatalogueRequestsTest, UnusableRepliesKeepTheStoredCopyAndShowTheFailure) {
  const int64_t old = static_cast<int64_t>(platform::now()) - 90000;
  storeCache(old);
  const auto storedCatalogue = Storage::load("appSatsString2.txt");
  const auto storedTime = Storage::load("appSatsSaveTime.txt");

  struct Case {
    const char* name;
    std::function<void()> fault;
  };
  const std::vector<Case> cases = {
      {"HTTP 500", [&] { service.failWith(kCatalogueScript, 500); }},
      {"not a catalogue",
       [&] {
         service.addScript(kCatalogueScript, [](const ServiceRequest&, localservice::ServiceData&) {
           return ServiceReply::text("<html>busy</html>");
         });
       }},
      {"transport error", [&] { service.dropConnection(kCatalogueScript); }},
      // A reply that keeps coming a byte at a time ends at the request's total limit (here
      // shortened to a fraction of a second) like one that never came.
      {"trickled",
       [&] {
         service.trickle(kCatalogueScript, 0.01);
         net::setTotalTimeoutScale(0.005);
       }},
      {"no usable element set",
       [&] {
         service.addScript(kCatalogueScript, [](const ServiceRequest&, localservice::ServiceData&) {
           return ServiceReply::text(catalogueOfUnusableElementSets(1));
         });
       }},
      // Catalogues that parse but would cost every later start its memory and time.
      {"over 250,000 records",
       [&] {
         service.addScript(kCatalogueScript, [](const ServiceRequest&, localservice::ServiceData&) {
           std::string body = "{\"satellites\":[{}";
           for (int i = 0; i < 250000; ++i) body += ",{}";
           return ServiceReply::text(body + "],\"cacheCreatedTime\":1}");
         });
       }},
      {"over 64 MB",
       [&] {
         service.addScript(kCatalogueScript, [](const ServiceRequest&, localservice::ServiceData&) {
           return ServiceReply::text("{\"padding\":\"" + std::string(64u << 20, 'x') + "\"," +
                                     orbtest::catalogueText({1, 1, 1}).substr(1));
         });
       }},
  };
  orbtest::ScopedTotalTimeoutScale restored(1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newScreen();
    vc->feed().loadCatalogue(orbtest::catalogueText({1, 1}));
    c.fault();
    ASSERT_TRUE(applyDayCacheRule());
    // A 64 MB reply takes a while over loopback on a busy machine: a longer bound.
    ASSERT_TRUE(waitUntil([&] { return vc->feed().state().NetworkErrorBool == 1; }, 60));
    // Rows and stored files as they were; the failure shows at the watcher's next poll.
    EXPECT_EQ(vc->catalogue().sats(), 2);
    EXPECT_EQ(Storage::load("appSatsString2.txt"), storedCatalogue);
    EXPECT_EQ(Storage::load("appSatsSaveTime.txt"), storedTime);
    EXPECT_TRUE(platform::consoleContains("Error Grabbing Satellite Data: "));
    platform::clearConsole();
    advance(kPoll);
    EXPECT_TRUE(popupShown());
    EXPECT_FALSE(menuShown());
    service.clearFaults(kCatalogueScript);
    net::setTotalTimeoutScale(1.0);
    restoreScripts();
  }
}

TEST_F(CatalogueRequestsTest, TheMenuStartsHiddenAndOutOfReach) {
  // As the scene loads: the menu and the check-in image wait for the catalogue.
  const auto menu = [&] {
    return std::vector<std::shared_ptr<ui::View>>{vc->menu().SatList, vc->menu().News,
                                                  vc->menu().Leaders, vc->menu().Contact,
                                                  vc->checkins().CheckInImage};
  };
  for (const auto& view : menu()) {
    EXPECT_EQ(view->alpha(), 0.0);
    const ui::Rect frame = view->frameInWindow();
    const auto hit = vc->view()->hitTest({frame.x + frame.width / 2, frame.y + frame.height / 2});
    EXPECT_NE(hit, view);
  }
  // A failed load keeps them so.
  service.failWith(kCatalogueScript, 500);
  vc->feed().requestCatalogue();
  ASSERT_TRUE(waitUntil([&] { return vc->feed().state().NetworkErrorBool == 1; }));
  advance(kPoll + 1);
  EXPECT_TRUE(popupShown());
  for (const auto& view : menu()) EXPECT_EQ(view->alpha(), 0.0);
  // A load that ends well fades them in.
  service.clearFaults(kCatalogueScript);
  newScreen();
  vc->feed().requestCatalogue();
  ASSERT_TRUE(waitForCatalogue());
  advance(kPoll + 1);
  for (const auto& view : menu()) EXPECT_EQ(view->alpha(), 1.0);
}

TEST_F(CatalogueRequestsTest, TheStoredCopyIsReadOffTheMainQueueAndANewerLoadWins) {
  storeCache(static_cast<int64_t>(platform::now()));
  // The rule returns before the copy is read: nothing is decided until its hop back.
  vc->feed().applyDayCacheRule();
  EXPECT_TRUE(vc->feed().storedCatalogueReading());
  EXPECT_EQ(vc->catalogue().sats(), -1);
  EXPECT_EQ(vc->feed().state().LoadingBarBool, 0);

  // Read twice (a start-up run again): only the later read applies, once.
  vc->feed().applyDayCacheRule();
  ASSERT_TRUE(waitUntil([&] { return !vc->feed().storedCatalogueReading(); }));
  EXPECT_EQ(vc->catalogue().sats(), 3);
  EXPECT_EQ(vc->catalogue().purposes(), std::vector<std::string>{"Stored"});
  ASSERT_TRUE(waitUntil(
      [&] { return platform::consoleContains("catalogue: the stored copy stays in use"); }));
  advance(1);
  EXPECT_EQ(service.requestCount(kValidateScript), 1u);

  // A catalogue asked for while the copy is read: the copy never replaces it.
  newScreen();
  platform::clearConsole();
  service.hold(kCatalogueScript);
  vc->feed().applyDayCacheRule();
  vc->feed().requestCatalogue();
  ASSERT_TRUE(waitUntil([&] {
    return platform::consoleContains("catalogue: the stored copy read is dropped for a newer load");
  }));
  EXPECT_EQ(vc->catalogue().sats(), -1);
  service.release(kCatalogueScript);
  ASSERT_TRUE(waitForCatalogue());
  EXPECT_EQ(static_cast<size_t>(vc->catalogue().sats()), rowsForFilter("0"));
  advance(1);
  EXPECT_EQ(service.requestCount(kValidateScript), 1u);
}

TEST_F(CatalogueRequestsTest, ACatchUpAnsweredWhileTheCopyIsReadCounts) {
  // A fresh copy: the catch-up's reply, in before the copy, still ends the loading state.
  storeCache(static_cast<int64_t>(platform::now()));
  vc->feed().applyDayCacheRule();
  vc->session().applyCatchUpReply("", "", 200);
  ASSERT_TRUE(waitUntil([&] { return !vc->feed().storedCatalogueReading(); }));
  EXPECT_EQ(vc->catalogue().sats(), 3);
  advance(kPoll + 0.2);
  EXPECT_TRUE(menuShown());
  advance(300 * kPoll);
  EXPECT_FALSE(popupShown());

  // A stale copy: its request waits for its own reply, as when the catch-up came after it.
  newScreen();
  storeCache(static_cast<int64_t>(platform::now()) - 90000);
  service.hold(kCatalogueScript);
  vc->feed().applyDayCacheRule();
  vc->session().applyCatchUpReply("", "", 200);
  ASSERT_TRUE(waitUntil([&] { return !vc->feed().storedCatalogueReading(); }));
  EXPECT_EQ(vc->feed().state().NetworkErrorBool, 0);
  advance(10 * kPoll);
  EXPECT_FALSE(menuShown());
  service.release(kCatalogueScript);
  ASSERT_TRUE(waitForCatalogue());
  advance(kPoll + 0.2);
  EXPECT_TRUE(menuShown());

  // A stale copy and a catch-up that could not reach the service: the failure stays reported.
  newScreen();
  service.hold(kCatalogueScript);
  vc->feed().applyDayCacheRule();
  vc->session().applyCatchUpReply("", "Could not connect", 0);
  ASSERT_TRUE(waitUntil([&] { return !vc->feed().storedCatalogueReading(); }));
  EXPECT_EQ(vc->feed().state().NetworkErrorBool, 1);
  advance(kPoll);
  EXPECT_TRUE(popupShown());
  service.release(kCatalogueScript);
}

TEST_F(CatalogueRequestsTest, TheCatchUpEndsTheWatcherOfAnEmptyStoredCatalogue) {
  localservice::registerAccountScripts(service);
  storeCache(static_cast<int64_t>(platform::now()) - 60, {});
  ASSERT_TRUE(applyDayCacheRule());
  ASSERT_EQ(vc->catalogue().sats(), 0);
  ASSERT_FALSE(vc->catalogue().purposeID().empty());
  vc->session().requestCatchUp();
  ASSERT_TRUE(waitUntil([&] { return service.requestCount("appCatchup2-18-2023.php") == 1; }));
  ASSERT_TRUE(waitUntil([&] { return vc->feed().state().NetworkErrorBool == -1; }));
  advance(kPoll + 0.2);
  EXPECT_TRUE(menuShown());
  EXPECT_TRUE(vc->feed().ActivityWheel->isHidden());
  // No network error on a working network, however long the screen stays.
  advance(300 * kPoll);
  EXPECT_FALSE(popupShown());
  // The stored copy stayed in force: the watcher ended on the catch-up, not on a new catalogue.
  EXPECT_EQ(service.requestCount(kCatalogueScript), 0u);
}

TEST_F(CatalogueRequestsTest, TheStoredCopyHoldsOnlyWhatTheReaderKeeps) {
  // A catalogue padded with members the client does not read, at the top and in each record.
  const std::string padding(1 << 20, 'p');
  service.addScript(kCatalogueScript, [&](const ServiceRequest&, localservice::ServiceData&) {
    std::string body = orbtest::catalogueText({1, 0, 1}, 1, 1234);
    body.insert(1, "\"padding\":\"" + padding + "\",");
    const std::string extra = "\"extra\":\"" + padding + "\",";
    for (size_t at = body.find("\"satID\""); at != std::string::npos;
         at = body.find("\"satID\"", at + extra.size() + 1))
      body.insert(at, extra);
    return ServiceReply::text(body);
  });
  vc->feed().requestCatalogue();
  ASSERT_TRUE(waitForCatalogue());
  ASSERT_EQ(vc->feed().state().NetworkErrorBool, -1);
  const std::string stored = Storage::load("appSatsString2.txt").value_or("");
  EXPECT_LT(stored.size(), 8000u);
  EXPECT_EQ(stored.find("ppp"), std::string::npos);
  // Read back, it gives the rows the reply gave.
  const auto again = parseCatalogueJson(stored);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->cacheCreatedTime, 1234);
  EXPECT_EQ(again->rows.satID, vc->catalogue().satID());
  EXPECT_EQ(again->rows.satTLE, vc->catalogue().satTLE());
  EXPECT_EQ(again->rows.orbit, vc->catalogue().orbit());
  EXPECT_EQ(again->rows.period, vc->catalogue().period());
  EXPECT_EQ(again->rows.satNorad, vc->catalogue().satNorad());
}

TEST_F(CatalogueRequestsTest, LongTextsAreCutBeforeTheyAreStored) {
  const std::string huge(1 << 20, 'n');
  const std::string kept = std::string(1024, 'n') + "\xE2\x80\xA6";
  service.addScript(kCatalogueScript, [&](const ServiceRequest&, localservice::ServiceData&) {
    auto reply = nlohmann::ordered_json::parse(orbtest::catalogueText({1, 1}, 1, 1234));
    reply["satellites"][0]["satName"] = huge;
    reply["satellites"][0]["intldes"] = huge;
    reply["satellites"][1]["purpose"] = huge;
    return ServiceReply::text(reply.dump());
  });
  service.addScript(kCategoriesScript, [&](const ServiceRequest&, localservice::ServiceData&) {
    return ServiceReply::text("5>" + huge + ">10>" + huge + "> > >|3>" + huge + ">1>d>");
  });
  vc->feed().requestCatalogue();
  ASSERT_TRUE(waitForCatalogue());
  ASSERT_EQ(vc->feed().state().NetworkErrorBool, -1);
  EXPECT_EQ(vc->catalogue().satName()[0], kept);
  EXPECT_EQ(vc->catalogue().intldes()[0], kept);
  EXPECT_EQ(vc->catalogue().satPurpose()[1], kept);
  EXPECT_EQ(vc->catalogue().purposes()[0], kept);
  EXPECT_EQ(vc->catalogue().countries()[0], kept);

  // The stored copies hold what the screens hold, and read back to it.
  const std::string catalogue = Storage::load("appSatsString2.txt").value_or("");
  const std::string categories = Storage::load("appCatsString.txt").value_or("");
  EXPECT_LT(catalogue.size(), 8000u);
  EXPECT_LT(categories.size(), 12000u);
  const auto rows = parseCatalogueJson(catalogue);
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->rows.satName, vc->catalogue().satName());
  const auto tables = parseCategoriesText(categories);
  ASSERT_TRUE(tables);
  EXPECT_EQ(tables->purposes, vc->catalogue().purposes());
  EXPECT_EQ(tables->purposeDesc[0], std::string(8192, 'n') + "\xE2\x80\xA6");
}

TEST_F(CatalogueRequestsTest, WatcherCountsPollsPerRequest) {
  // A reply after 200 polls ends the loading state normally.
  service.hold(kCatalogueScript);
  vc->feed().requestCatalogue();
  advance(199 * kPoll);
  EXPECT_EQ(vc->feed().state().errorCount, 200);
  service.release(kCatalogueScript);
  ASSERT_TRUE(waitForCatalogue());
  advance(kPoll);
  EXPECT_TRUE(menuShown());
  EXPECT_FALSE(popupShown());
  advance(0.2);
  EXPECT_TRUE(vc->feed().ActivityWheel->isHidden());

  // No reply within 240 polls: the popup; the late reply still loads.
  newScreen();
  service.hold(kCatalogueScript);
  vc->feed().requestCatalogue();
  advance(240 * kPoll);
  EXPECT_TRUE(popupShown());
  EXPECT_FALSE(menuShown());
  service.release(kCatalogueScript);
  ASSERT_TRUE(waitForCatalogue());
  EXPECT_EQ(vc->feed().state().NetworkErrorBool, -1);

  // The next request counts from 0: its reply ends the loading state normally.
  hideMenuAndPopup();
  vc->feed().requestCatalogue();
  EXPECT_EQ(vc->feed().state().errorCount, 1);
  ASSERT_TRUE(waitUntil([&] { return service.requestCount(kCatalogueScript) == 3; }));
  ASSERT_TRUE(waitUntil([&] {
    return vc->feed().state().catalogueRequestCounter == 2 &&
           vc->feed().state().NetworkErrorBool == -1;
  }));
  advance(kPoll);
  EXPECT_TRUE(menuShown());
  EXPECT_FALSE(popupShown());
}

TEST_F(CatalogueRequestsTest, MissingCategoriesEndInThePopupNotAnEndlessWait) {
  service.failWith(kCategoriesScript, 500);
  vc->feed().requestCatalogue();
  ASSERT_TRUE(waitUntil([&] { return vc->feed().state().NetworkErrorBool == -1; }));
  ASSERT_TRUE(waitUntil([&] { return platform::consoleContains("categories: HTTP status 500"); }));
  advance(239 * kPoll);
  EXPECT_FALSE(popupShown());
  advance(kPoll);
  EXPECT_TRUE(popupShown());
  advance(1);
  EXPECT_EQ(queue().pendingCount(), 0u);

  // An empty categories reply is neither applied nor stored.
  Storage::save("1>Kept>1>d> > >|1>Here>1>d>", "appCatsString.txt");
  service.clearFaults(kCategoriesScript);
  service.addScript(kCategoriesScript, [](const ServiceRequest&, localservice::ServiceData&) {
    return ServiceReply::text("");
  });
  vc->feed().requestCatalogue();
  ASSERT_TRUE(
      waitUntil([&] { return platform::consoleContains("categories: the reply is empty"); }));
  EXPECT_EQ(Storage::load("appCatsString.txt"), "1>Kept>1>d> > >|1>Here>1>d>");
  EXPECT_TRUE(vc->catalogue().purposeID().empty());
}

TEST_F(CatalogueRequestsTest, ASupersededReplyIsDropped) {
  service.hold(kCatalogueScript);
  vc->feed().setRenderFilter("0");
  vc->feed().requestCatalogue();
  vc->feed().setRenderFilter("1>61");
  vc->feed().requestCatalogue();
  ASSERT_TRUE(waitUntil([&] { return service.heldCount(kCatalogueScript) == 2; }));
  service.release(kCatalogueScript);
  ASSERT_TRUE(waitUntil([&] {
    return vc->feed().state().NetworkErrorBool == -1 &&
           platform::consoleContains("catalogue: a reply to an older request is dropped");
  }));
  EXPECT_EQ(static_cast<size_t>(vc->catalogue().sats()), rowsForFilter("1>61"));
  EXPECT_EQ(vc->feed().state().pastRenderFilterString, "1>61");
}

TEST_F(CatalogueRequestsTest, ValidationZeroReloadsAndClosesTheCard) {
  // Stored a day ago but built before the service's catalogue: validation answers "0".
  storeCache(static_cast<int64_t>(platform::now()) - 100);
  Storage::save(json::formatDouble(static_cast<double>(cacheCreatedTime()) - 50.5),
                "appSatsSaveTime.txt");
  int closes = 0;
  vc->card().ClosePopup->addAction([&] { ++closes; });
  ASSERT_TRUE(applyDayCacheRule());
  ASSERT_EQ(vc->catalogue().sats(), 3);
  vc->card().fillCard(1);
  ASSERT_TRUE(waitUntil([&] { return service.requestCount(kCatalogueScript) == 1; }));
  ASSERT_TRUE(waitUntil([&] { return vc->feed().state().NetworkErrorBool == -1; }));
  ASSERT_TRUE(waitForCatalogue());
  EXPECT_EQ(static_cast<size_t>(vc->catalogue().sats()), rowsForFilter("0"));
  EXPECT_EQ(closes, 1);
  EXPECT_NE(Storage::load("appSatsString2.txt")
                ->find("\"cacheCreatedTime\":" + std::to_string(cacheCreatedTime())),
            std::string::npos);

  // "0" followed by a line break keeps the stored copy.
  struct Case {
    const char* reply;
    bool saveTime;
    size_t validations;
  };
  for (const Case& c : {Case{"0\n", true, 1}, Case{"1", true, 1}}) {
    SCOPED_TRACE(c.reply);
    newScreen();
    service.clearLog();
    const std::string reply = c.reply;
    service.addScript(kValidateScript, [reply](const ServiceRequest&, localservice::ServiceData&) {
      return ServiceReply::text(reply);
    });
    storeCache(static_cast<int64_t>(platform::now()));
    if (!c.saveTime) Storage::save("", "appSatsSaveTime.txt");
    ASSERT_TRUE(applyDayCacheRule());
    if (c.validations) {
      ASSERT_TRUE(waitUntil(
          [&] { return platform::consoleContains("catalogue: the stored copy stays in use"); }));
    }
    EXPECT_EQ(service.requestCount(kValidateScript), c.validations);
    EXPECT_EQ(vc->feed().state().catalogueRequestCounter, 0);
    platform::clearConsole();
    EXPECT_EQ(service.requestCount(kCatalogueScript), 0u);
  }
  // Without a save time the stored copy could never be validated: a new catalogue is asked for.
  newScreen();
  service.clearLog();
  storeCache(static_cast<int64_t>(platform::now()));
  Storage::save("", "appSatsSaveTime.txt");
  ASSERT_TRUE(applyDayCacheRule());
  EXPECT_EQ(vc->feed().state().catalogueRequestCounter, 1);
  ASSERT_TRUE(waitForCatalogue());
  EXPECT_EQ(service.requestCount(kValidateScript), 0u);
}

TEST_F(CatalogueRequestsTest, RenderFilterReloadsOnlyOnAChange) {
  auto& settings = platform::Settings::shared();
  app::AppDelegate::registerDefaults();
  int closes = 0;
  vc->card().ClosePopup->addAction([&] { ++closes; });
  vc->card().fillCard(0);
  vc->feed().LoadingBar->setProgress(0.5);

  // No change, and a filter edited and edited back: nothing happens.
  vc->applyRenderFilters();
  vc->feed().setRenderFilter("1>61");
  vc->feed().setRenderFilter("0");
  vc->applyRenderFilters();
  EXPECT_EQ(vc->feed().state().catalogueRequestCounter, 0);
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(vc->chains().runToken(), 0);

  // Only "ShowAllEEO" changed: the card closes, the bar restarts, one reload; the catalogue in
  // force runs on until the new one is in.
  settings.setBool("ShowAllEEO", true);
  vc->applyRenderFilters();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(vc->chains().runToken(), 0);
  EXPECT_EQ(vc->feed().LoadingBar->progress(), 0.0);
  EXPECT_TRUE(vc->feed().state().ShowAllEEO);
  EXPECT_EQ(vc->feed().state().catalogueRequestCounter, 1);
  ASSERT_TRUE(waitForCatalogue());
  vc->applyRenderFilters();
  EXPECT_EQ(vc->feed().state().catalogueRequestCounter, 1);

  // A new filter: after its catalogue is in, the purpose fetch decides by it.
  vc->feed().setRenderFilter("1>61");
  vc->applyRenderFilters();
  EXPECT_EQ(vc->feed().state().previouslyAppliedRenderFilter, "1>61");
  EXPECT_EQ(vc->feed().state().pastRenderFilterString, "0");
  ASSERT_TRUE(waitUntil([&] { return vc->feed().state().pastRenderFilterString == "1>61"; }));
  EXPECT_EQ(static_cast<size_t>(vc->catalogue().sats()), rowsForFilter("1>61"));
  EXPECT_FALSE(vc->feed().fetchSatDataByPurpose("12", false, nullptr));
  EXPECT_TRUE(vc->feed().fetchSatDataByPurpose("61", false, nullptr));
}

TEST_F(CatalogueRequestsTest, AFailedFilterReloadKeepsTheGlobeAndCanBeRetried) {
  vc->feed().requestCatalogue();
  ASSERT_TRUE(waitForCatalogue());
  int64_t rows = vc->catalogue().sats();
  advance(5);
  int64_t token = vc->chains().runToken();
  ASSERT_FALSE(vc->starts.empty());
  for (const auto& start : vc->starts) ASSERT_EQ(start.token, token);

  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"a new filter", [&] { vc->feed().setRenderFilter("1>61"); }},
      {"a show-all setting", [&] { platform::Settings::shared().setBool("ShowAllEEO", true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    service.failWith(kCatalogueScript, 500);
    const int64_t before = vc->feed().state().catalogueRequestCounter;
    vc->applyRenderFilters();
    ASSERT_TRUE(waitUntil([&] { return vc->feed().state().NetworkErrorBool == 1; }));
    // The rows and their chains' run token are those of the catalogue in force.
    EXPECT_EQ(vc->catalogue().sats(), rows);
    EXPECT_EQ(vc->chains().runToken(), token);
    EXPECT_EQ(vc->feed().state().pastRenderFilterString, "0");
    // Coming back from the background does not take the failed filter for the one in force.
    vc->lifecycle().willEnterForeground();
    vc->lifecycle().willEnterForeground();
    EXPECT_EQ(vc->feed().state().pastRenderFilterString, "0");
    advance(5);

    // Pressing apply again sends the request again.
    service.clearFaults(kCatalogueScript);
    vc->applyRenderFilters();
    EXPECT_EQ(vc->feed().state().catalogueRequestCounter, before + 2);
    ASSERT_TRUE(waitForCatalogue());
    EXPECT_EQ(vc->feed().state().NetworkErrorBool, -1);
    EXPECT_EQ(vc->feed().state().pastRenderFilterString, vc->feed().state().renderFilterString);
    vc->applyRenderFilters();
    EXPECT_EQ(vc->feed().state().catalogueRequestCounter, before + 2);
    // The next case starts from this catalogue.
    vc->feed().setRenderFilter("0");
    vc->applyRenderFilters();
    ASSERT_TRUE(waitForCatalogue());
    advance(5);
    ASSERT_EQ(vc->feed().state().pastRenderFilterString, "0");
    ASSERT_EQ(vc->feed().state().NetworkErrorBool, -1);
    rows = vc->catalogue().sats();
    token = vc->chains().runToken();
  }
}

}  // namespace
