// The entry points on the manual clock: what each waits for, what it hands over and in which
// order, and that nothing is fetched or polled without bound.
#include <gtest/gtest.h>

#include <memory>

#include "main_screen/RecordingViewController.h"
#include "platform/notifications/NotificationCentre.h"
#include "support/TestEnv.h"

namespace {

using orbtest::RecordingViewController;
using Calls = std::vector<std::string>;

class EntryPointsTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    vc = std::make_shared<RecordingViewController>();
    vc->loadAndWatch();
  }
  // Screen transitions still queued hold the screens: let them finish while the test runs.
  void TearDown() override {
    vc.reset();
    advance(10);
  }
  // An on-demand fetch for the main screen raises the shared arrival flag: one for a NORAD number
  // that is none raises it at once, as an applied reply does.
  void raiseSatDataFlag() {
    ASSERT_FALSE(vc->feed().fetchSatDataByNorad("none", false, {}));
    ASSERT_EQ(vc->feed().state().checkIfSatDataNeededBool, 1);
  }

  std::shared_ptr<RecordingViewController> vc;
};

TEST_F(EntryPointsTest, ColdStartWaitsForTheCatalogueAndTheCategories) {
  vc->openByNorad("25544");
  vc->openByIdLink("12,45");
  vc->openByIntldes("2023-001");
  advance(5);
  EXPECT_EQ(vc->calls, Calls{});

  // The catalogue alone is not enough: the card needs the categories too.
  vc->addRow("5", "25544", 1, "1998-067A");
  vc->addRow("12", "55001", 1, "2023-001A");
  advance(5);
  EXPECT_EQ(vc->calls, Calls{});

  vc->loadCategories();
  advance(EntryPoints::kEntryRecheckSeconds);
  EXPECT_EQ(vc->calls,
            (Calls{"popup 5", "goto 12,45 0 1", "fetch intldes 2023-001 main", "goto 12, 0 1"}));
  // Each link opened once; nothing keeps polling.
  advance(60);
  EXPECT_EQ(vc->calls.size(), 4u);
  EXPECT_EQ(queue().pendingCount(), 0u);
}

TEST_F(EntryPointsTest, NoradOpensTheCardOrTheListScreensDetails) {
  vc->loadSampleCatalogue();
  vc->openByNorad("25544");
  EXPECT_EQ(vc->calls, Calls{"popup 5"});

  // Not drawn on the globe: the list screen opens and shows the details.
  vc->calls.clear();
  vc->openByNorad("11111");
  EXPECT_EQ(vc->calls, (Calls{"press SatList", "details 7"}));

  // The number must match exactly.
  vc->calls.clear();
  vc->openByNorad("2554");
  EXPECT_EQ(vc->calls, Calls{"fetch norad 2554 main"});
}

TEST_F(EntryPointsTest, UnknownNoradIsFetchedOnceAndThenGivenUp) {
  vc->loadSampleCatalogue();
  vc->openByNorad("99999");
  EXPECT_EQ(vc->calls, Calls{"fetch norad 99999 main"});

  // The reply is applied without such a row: the link ends without a second request, and the
  // user is told on screen, with the number the link gave.
  advance(1);
  vc->finishFetch(0);
  ASSERT_TRUE(vc->banner().WaitLabelText);
  EXPECT_EQ(vc->banner().WaitLabelText->text(), "NO SATELLITE WITH NORAD NUMBER 99999");
  advance(120);
  EXPECT_EQ(vc->calls, Calls{"fetch norad 99999 main"});
  EXPECT_TRUE(platform::consoleContains("no satellite with NORAD number 99999"));
  EXPECT_EQ(queue().pendingCount(), 0u);
}

TEST_F(EntryPointsTest, FetchedNoradOpensOnceItsRowArrives) {
  vc->loadSampleCatalogue();
  vc->openByNorad("43013");
  advance(2);
  vc->addRow("88", "43013", 1, "2017-073A");
  // Another request raising the shared flag does not wake this link.
  raiseSatDataFlag();
  advance(EntryPoints::kSatDataRecheckSeconds);
  EXPECT_EQ(vc->calls, (Calls{"fetch norad 43013 main"}));
  vc->finishFetch(0);
  EXPECT_EQ(vc->calls, (Calls{"fetch norad 43013 main", "popup 88"}));
}

TEST_F(EntryPointsTest, EachLinkWaitsForItsOwnReply) {
  vc->loadSampleCatalogue();
  vc->intldesFetchStarts = true;
  vc->openByNorad("43013");
  vc->openByIntldes("2024-002");
  // The second reply comes first: only its own link goes on.
  vc->addRow("90", "60001", 1, "2024-002A");
  vc->finishFetch(1);
  EXPECT_EQ(vc->calls,
            (Calls{"fetch norad 43013 main", "fetch intldes 2024-002 main", "goto 90, 0 1"}));
  vc->addRow("88", "43013", 1, "2017-073A");
  vc->finishFetch(0);
  EXPECT_EQ(vc->calls.back(), "popup 88");
  EXPECT_FALSE(platform::consoleContains("no satellite with NORAD number"));
}

TEST_F(EntryPointsTest, WhenSatDataArrivedClearsTheFlagFirstAndWaitsBoundedly) {
  int runs = 0;
  int64_t flagSeen = -1;
  vc->entryPoints().whenSatDataArrived([&] {
    ++runs;
    flagSeen = vc->feed().state().checkIfSatDataNeededBool;
  });
  advance(1);
  EXPECT_EQ(runs, 0);
  raiseSatDataFlag();
  advance(EntryPoints::kSatDataRecheckSeconds);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(flagSeen, 0);

  // A continuation that waits again does not consume the same reply twice.
  int nested = 0;
  raiseSatDataFlag();
  vc->entryPoints().whenSatDataArrived(
      [&] { vc->entryPoints().whenSatDataArrived([&] { ++nested; }); });
  advance(1);
  EXPECT_EQ(nested, 0);

  // A reply that never comes: the waiter gives up instead of polling for ever.
  advance(EntryPoints::kSatDataWaitSeconds + 1);
  EXPECT_EQ(queue().pendingCount(), 0u);
  raiseSatDataFlag();
  advance(1);
  EXPECT_EQ(nested, 0);
}

TEST_F(EntryPointsTest, IdLinksOpenWithoutWaitingForTheEventCache) {
  vc->loadSampleCatalogue();
  ASSERT_TRUE(vc->events().state().eventCache.empty());
  vc->openByIdLink("12,45");
  vc->openByIdLink("123,-456");
  EXPECT_EQ(vc->calls, (Calls{"goto 12,45 0 1", "goto 123,-456 0 1"}));
}

TEST_F(EntryPointsTest, IntldesListsEveryMatchingRowInRowOrderAfterOneFetch) {
  vc->loadSampleCatalogue();
  vc->intldesFetchStarts = true;
  vc->openByIntldes("2023-001");
  EXPECT_EQ(vc->calls, Calls{"fetch intldes 2023-001 main"});
  advance(3);
  vc->addRow("15", "55004", 0, "2023-001D");
  vc->finishFetch(0);
  // The continuation does not fetch again, even though the stand-in would start another request.
  EXPECT_EQ(vc->calls, (Calls{"fetch intldes 2023-001 main", "goto 12,13,14,15, 0 1"}));

  vc->calls.clear();
  vc->intldesFetchStarts = false;
  vc->openByIntldes("1999-999");
  // No row has it: nothing opens and the user is told why.
  EXPECT_EQ(vc->calls, (Calls{"fetch intldes 1999-999 main"}));
  ASSERT_TRUE(vc->banner().WaitLabelText);
  EXPECT_EQ(vc->banner().WaitLabelText->text(), "NO SATELLITE WITH DESIGNATOR 1999-999");
}

TEST_F(EntryPointsTest, NotifiedSatelliteWaitsForItsFirstPosition) {
  vc->loadSampleCatalogue();
  vc->addRow("40", "40000", 1, "2014-001A", /*positioned=*/false);
  vc->openNotifiedSatellite("40");
  advance(2);
  EXPECT_EQ(vc->calls, Calls{});
  vc->catalogue().setPositionTexts(vc->catalogue().posList().size() - 1, {"0.1", "0.2", "550"});
  advance(EntryPoints::kEntryRecheckSeconds);
  EXPECT_EQ(vc->calls, Calls{"popup 40"});

  // "null" (decayed, or no position could be computed) is no position either, and the wait ends.
  vc->calls.clear();
  vc->addRow("41", "40001", 1, "2014-001B", false);
  vc->catalogue().setPositionTexts(vc->catalogue().posList().size() - 1, {"null", "null", "null"});
  vc->openNotifiedSatellite("41");
  advance(EntryPoints::kPositionWaitSeconds - 1);
  EXPECT_EQ(vc->calls, Calls{});
  advance(2);
  EXPECT_EQ(vc->calls, Calls{"popup 41"});
  EXPECT_EQ(queue().pendingCount(), 0u);
}

TEST_F(EntryPointsTest, NotifiedSatelliteOutsideTheCatalogueGoesToTheCard) {
  vc->openNotifiedSatellite("777");
  advance(3);
  EXPECT_EQ(vc->calls, Calls{});
  vc->loadSampleCatalogue();
  advance(EntryPoints::kEntryRecheckSeconds);
  EXPECT_EQ(vc->calls, Calls{"popup 777"});
  EXPECT_EQ(queue().pendingCount(), 0u);
}

TEST_F(EntryPointsTest, ALinkDismissesAPresentedChildScreenFirst) {
  vc->loadSampleCatalogue();
  for (const std::string norad : {"25544", "11111"}) {
    SCOPED_TRACE(norad);
    auto child = std::make_shared<ui::ScreenController>();
    vc->present(child, false);
    advance(1);
    ASSERT_EQ(vc->presentedViewController(), child);
    vc->openByNorad(norad);
    // A satellite without an orbit opens in the list screen, which the SatList press presents.
    const std::shared_ptr<ui::ScreenController> shown =
        norad == "11111" ? std::shared_ptr<ui::ScreenController>(vc->SatListVC) : nullptr;
    EXPECT_EQ(vc->presentedViewController(), shown);
    vc->dismiss(false);
    advance(1);
  }
  EXPECT_EQ(vc->calls, (Calls{"popup 5", "press SatList", "details 7"}));

  vc->calls.clear();
  auto child = std::make_shared<ui::ScreenController>();
  vc->present(child, false);
  advance(1);
  vc->openByIdLink("5");
  EXPECT_EQ(vc->presentedViewController(), nullptr);
  EXPECT_EQ(vc->calls, Calls{"goto 5 0 1"});

  // The list screen already up stays for a satellite it shows the details of.
  vc->calls.clear();
  vc->present(vc->SatListVC, false);
  advance(1);
  vc->openByNorad("11111");
  EXPECT_EQ(vc->presentedViewController(), vc->SatListVC);
  EXPECT_EQ(vc->calls, Calls{"details 7"});
}

TEST_F(EntryPointsTest, EntryStepsOfAScreenThatIsGoneDoNothing) {
  vc->openByNorad("25544");
  vc->openNotifiedSatellite("5");
  std::weak_ptr<RecordingViewController> weak = vc;
  vc.reset();
  EXPECT_TRUE(weak.expired());
  advance(5);
  EXPECT_EQ(queue().pendingCount(), 0u);
}

TEST_F(EntryPointsTest, OpeningADeliveredReminderOpensItsSatellite) {
  auto& centre = platform::NotificationCentre::shared();
  vc->loadSampleCatalogue();
  // The main screen became the centre's delegate when its view loaded.
  centre.requestAuthorization([](bool) {});
  advance(0);
  platform::NotificationRequest request;
  request.identifier = "5";
  request.content.title = "ISS";
  request.content.body = "Passing over in 10 minutes";
  request.triggerTime = orbtest::kTestEpoch + 30;
  centre.add(request);
  advance(31);
  ASSERT_TRUE(centre.open("5"));
  advance(0);
  EXPECT_EQ(vc->calls, Calls{"popup 5"});
  centre.resetForTests();
}

}  // namespace
