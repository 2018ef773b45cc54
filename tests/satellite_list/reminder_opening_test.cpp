// A pass reminder from the list screen, delivered while the window is open and opened from its
// banner, opens its satellite on the main screen: also one outside the loaded catalogue, which is
// fetched first (once), and one the service does not know, which ends with a message.
#include <gtest/gtest.h>

#include "main_screen/card/CardFixture.h"
#include "platform/notifications/NotificationCentre.h"
#include "platform/settings/Settings.h"
#include "platform/window/NotificationBanner.h"

namespace orbtest {
namespace {

constexpr const char* kFetchScript = "appFetchSatData4-29-2023.php";

class ReminderOpeningTest : public CardTest {
 protected:
  void SetUp() override {
    platform::NotificationCentre::shared().resetForTests();
    CardTest::SetUp();
    platform::Settings::shared().setString(platform::kNotificationPermissionKey, "granted");
    banner.attach();
    addSatellite(sample().satellites.at(0));
    // The entry points open the card itself: its openings are recorded too, and go on.
    vc->card().setRoleWatchForTest([this](const std::string& call) {
      if (call.rfind("popup ", 0) == 0) vc->calls.push_back(call);
      return true;
    });
  }
  void TearDown() override {
    CardTest::TearDown();
    platform::NotificationCentre::shared().resetForTests();
  }
  // Sets a reminder 10 minutes before a pass 20 minutes away through the list screen, lets it
  // fall due and clicks its banner. A satellite the catalogue lacks is in it when the reminder is
  // set and gone when it falls due (a later catalogue came without it).
  void remindAndOpen(const localservice::SampleSatellite& sat) {
    const std::string& id = sat.satID;
    const std::string& name = sat.satName;
    auto list = vc->SatListVC;
    list->loadViewIfNeeded();
    const bool leaves = vc->catalogue().rowOf(id) < 0;
    if (leaves) addSatellite(sat);
    list->preparePassesFor(vc->catalogue().rowOf(id));
    list->stayOnList();
    list->passList.dateHold = platform::now() + 1200;
    list->passList.notifyHold = 0;
    list->passList.confirmReminder();
    advance(0.25);
    list->passList.MinBefore10->sendTouchUpInside();
    list->passList.NotificationConfirmYes->sendTouchUpInside();
    advance(0.5);
    if (leaves) {
      CatalogueRows kept;
      CatalogueRows held = vc->catalogue().rows();
      for (size_t row = 0; row < held.size(); ++row)
        if (held.satID[row] != id) kept.moveRowFrom(held, row);
      vc->catalogue().replace(std::move(kept), list.get());
      ASSERT_LT(vc->catalogue().rowOf(id), 0);
    }
    ASSERT_EQ(platform::NotificationCentre::shared().pendingRequests().size(), 1u);
    advance(600);
    const double now = platform::clock().monotonic();
    const window::BannerItem* shown = banner.current(now);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->identifier, id);
    EXPECT_EQ(shown->title, name + " OVERHEAD IN 10 MINUTES!");
    const ui::Rect frame = banner.frame(now + 1);
    ASSERT_TRUE(banner.click({frame.x + 40, frame.y + 30}, now + 1));
    advance(0);
  }
  window::NotificationBanner banner;
};

TEST_F(ReminderOpeningTest, ASatelliteOutsideTheCatalogueIsFetchedOnceThenOpened) {
  const auto& sat = sample().satellites.at(5);
  ASSERT_LT(vc->catalogue().rowOf(sat.satID), 0);
  remindAndOpen(sat);
  EXPECT_TRUE(vc->called("popup " + sat.satID));
  ASSERT_TRUE(waitUntil([&] { return vc->catalogue().rowOf(sat.satID) >= 0; }));
  const int64_t row = vc->catalogue().rowOf(sat.satID);
  // The card asks for the first position of the new row and opens when the chain has it.
  ASSERT_TRUE(waitUntil([&] { return vc->called("position " + std::to_string(row) + " 1 1"); }));
  vc->catalogue().setPositionTexts(row, {"0.1", "0.2", "550"});
  vc->showSatellitePopup(sat.satID);
  EXPECT_EQ(vc->card().state().AltitudeOnPopupRenderID, row);
  EXPECT_EQ(requestsFor(kFetchScript), 1u);
}

TEST_F(ReminderOpeningTest, ASatelliteInTheCatalogueOpensAtOnce) {
  const auto& sat = sample().satellites.at(0);
  remindAndOpen(sat);
  EXPECT_TRUE(vc->called("popup " + sat.satID));
  EXPECT_EQ(vc->card().state().AltitudeOnPopupRenderID, vc->catalogue().rowOf(sat.satID));
  EXPECT_EQ(requestsFor(kFetchScript), 0u);
}

TEST_F(ReminderOpeningTest, AnIdTheServiceDoesNotKnowEndsWithAMessage) {
  localservice::SampleSatellite gone = sample().satellites.at(5);
  gone.satID = "987654";
  gone.satName = "GONE";
  remindAndOpen(gone);
  ASSERT_TRUE(
      waitUntil([&] { return vc->text(vc->banner().WaitLabelText) == "SATELLITE NOT FOUND"; }));
  EXPECT_EQ(requestsFor(kFetchScript), 1u);
  EXPECT_EQ(vc->card().state().AltitudeOnPopupRenderID, -1);
  // Nothing keeps waiting or asking.
  advance(120);
  EXPECT_EQ(requestsFor(kFetchScript), 1u);
}

}  // namespace
}  // namespace orbtest
