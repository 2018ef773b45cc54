// Pass reminders from the pass list: the confirmation's texts, the minutes before, the calendar
// trigger in the user's zone (also across a daylight-saving change), one pending reminder per
// satellite, refusal of a time already past, permission, delivery with the window's banner, and a
// reminder that fell due while the app was closed.
#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "platform/notifications/NotificationCentre.h"
#include "platform/settings/Settings.h"
#include "platform/window/NotificationBanner.h"
#include "satellite_list/ListScreenFixture.h"
#include "support/ScopedTimeZone.h"

namespace {

using platform::NotificationCentre;

// 2026-12-14 21:40:30 in Berlin (20:40:30 UTC).
constexpr double kEveningPass = 1797280830.0;

class RemindersTest : public orbtest::ListScreenTest {
 protected:
  void SetUp() override {
    ListScreenTest::SetUp();
    centre().resetForTests();
    presentAndSearch();
    loadCatalogue({.satID = {"25544", "48274"},
                   .satName = {"ISS (ZARYA)", "CSS (TIANHE)"},
                   .satTLE = {"", ""}});
    passesFor(0);
  }
  void TearDown() override {
    centre().setLateDeliveryRule({});
    centre().setDeliveredHandler({});
    centre().resetForTests();
    ListScreenTest::TearDown();
  }
  static NotificationCentre& centre() { return NotificationCentre::shared(); }
  static void allow(const char* answer) {
    platform::Settings::shared().setString(platform::kNotificationPermissionKey, answer);
  }
  // Lists one pass that can take a reminder and taps its row; the popup shows 0.25 s later.
  void tapPass(double start) {
    list_->passList.dateHoldBin = {{"9:40 PM", "FOR 5 MIN", start, 0}};
    list_->passList.NextPassTable->reloadData();
    list_->passList.NextPassTable->userSelectRow({0, 0});
    advance(0.25);
  }
  void choose(const std::shared_ptr<ui::Button>& minutes) { minutes->sendTouchUpInside(); }
  void yes() {
    list_->passList.NotificationConfirmYes->sendTouchUpInside();
    advance(0);
  }
  std::string body() { return list_->passList.NotificationConfirmBody->text(); }
  bool bodyIsRed() {
    return list_->passList.NotificationConfirmBody->textColor() == ui::Color::systemRed();
  }
  bool popupShown() {
    return !list_->passList.NotificationConfirmPopup->isHidden() &&
           list_->passList.NotificationConfirmPopup->alpha() == 1;
  }
  std::vector<platform::NotificationRequest> pendingFor(const std::string& id) {
    std::vector<platform::NotificationRequest> found;
    for (const auto& r : centre().pendingRequests())
      if (r.identifier == id) found.push_back(r);
    return found;
  }
};

TEST_F(RemindersTest, AReminderTenMinutesBeforeAPassAtTwentyOneFortyThirty) {
  orbtest::ScopedTimeZone zone("Europe/Berlin");
  allow("granted");
  tapPass(kEveningPass);
  ASSERT_TRUE(popupShown());
  EXPECT_EQ(list_->passList.ViewBlockThree->alpha(), 0.5);
  EXPECT_EQ(body(),
            "THIS WILL CREATE A REMINDER FOR DEC 14 9:40 PM, WHEN THE ISS (ZARYA) SATELLITE WILL "
            "BE OVER YOUR CURRENT LOCATION.");
  EXPECT_EQ(list_->passList.MinBefore0->imageName(), "0.circle.fill");

  choose(list_->passList.MinBefore10);
  EXPECT_EQ(list_->passList.notificationMinBefore, 10);
  EXPECT_EQ(list_->passList.MinBefore10->imageName(), "10.circle.fill");
  for (const auto& [button, name] : {std::pair{list_->passList.MinBefore0, "0.circle"},
                                     std::pair{list_->passList.MinBefore1, "1.circle"},
                                     std::pair{list_->passList.MinBefore5, "5.circle"},
                                     std::pair{list_->passList.MinBefore15, "15.circle"}})
    EXPECT_EQ(button->imageName(), name);

  yes();
  const auto pending = pendingFor("25544");
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].content.title, "ISS (ZARYA) OVERHEAD IN 10 MINUTES!");
  EXPECT_EQ(pending[0].content.body, "Start up augmented reality to spot it in the sky!");
  // 21:30:30 that day in Berlin.
  EXPECT_EQ(pending[0].triggerTime, kEveningPass - 600);
  EXPECT_EQ(platform::localTime(pending[0].triggerTime).hour, 21);
  EXPECT_EQ(platform::localTime(pending[0].triggerTime).minute, 30);
  EXPECT_EQ(platform::localTime(pending[0].triggerTime).second, 30);

  // The closing waiter: the popup fades, NotifyMe dims, the choice goes back to 0 minutes.
  advance(0.25);
  EXPECT_EQ(list_->passList.notifyHold, 1);
  advance(0.2);
  EXPECT_TRUE(list_->passList.NotificationConfirmPopup->isHidden());
  EXPECT_TRUE(list_->passList.ViewBlockThree->isHidden());
  EXPECT_EQ(list_->passList.NotifyMe->alpha(), 0.5);
  EXPECT_EQ(list_->passList.notificationMinBefore, 0);
  EXPECT_EQ(list_->passList.MinBefore0->imageName(), "0.circle.fill");
  // NotifyMe alone does nothing now.
  list_->passList.NotifyMe->sendTouchUpInside();
  advance(0.3);
  EXPECT_TRUE(list_->passList.NotificationConfirmPopup->isHidden());
}

TEST_F(RemindersTest, TriggersAcrossTheSpringChangeKeepTheirInstant) {
  orbtest::ScopedTimeZone zone("Europe/Berlin");
  allow("granted");
  // The tests' clock is in December; move it to 2026-03-28 23:00 UTC, before the change.
  platform::useManualClock(1774738800.0);
  // A pass at 03:05:30 summer time (01:05:30 UTC), 10 and 15 minutes before: the reminders fall
  // on 01:55:30 and 01:50:30 winter time, one real hour and some minutes before the pass.
  struct Case {
    std::shared_ptr<ui::Button> button;
    int minutes, hour, minute;
  };
  const double pass = 1774746330.0;
  for (const Case& c :
       {Case{list_->passList.MinBefore10, 10, 1, 55}, Case{list_->passList.MinBefore15, 15, 1, 50},
        Case{list_->passList.MinBefore1, 1, 3, 4}}) {
    SCOPED_TRACE(c.minutes);
    list_->passList.notifyHold = 0;
    tapPass(pass);
    choose(c.button);
    yes();
    const auto pending = pendingFor("25544");
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].triggerTime, pass - 60 * c.minutes);
    const auto local = platform::localTime(pending[0].triggerTime);
    EXPECT_EQ(local.hour, c.hour);
    EXPECT_EQ(local.minute, c.minute);
    EXPECT_EQ(local.second, 30);
    advance(0.5);
  }
}

TEST_F(RemindersTest, ASecondReminderForTheSameSatelliteReplacesOnlyItsOwn) {
  allow("granted");
  platform::NotificationRequest other;
  other.identifier = "48274";
  other.content.title = "CSS (TIANHE) OVERHEAD NOW!";
  other.triggerTime = orbtest::kTestEpoch + 7200;
  centre().add(other);
  const double pass = orbtest::kTestEpoch + 3600;
  tapPass(pass);
  choose(list_->passList.MinBefore5);
  yes();
  advance(0.5);
  ASSERT_EQ(pendingFor("25544").size(), 1u);

  // The second time the confirmation warns, and the new reminder replaces the first.
  tapPass(pass);
  EXPECT_EQ(body(),
            "THIS WILL OVERWRITE YOUR OTHER REMINDER FOR THE ISS (ZARYA) SATELLITE, "
            "CREATING ONE AT " +
                passes::reminderTimeText(pass) + ".");
  choose(list_->passList.MinBefore1);
  yes();
  advance(0.5);
  const auto mine = pendingFor("25544");
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0].content.title, "ISS (ZARYA) OVERHEAD IN 1 MINUTE!");
  EXPECT_EQ(mine[0].triggerTime, pass - 60);
  EXPECT_EQ(pendingFor("48274").size(), 1u);

  // With 0 minutes: the title says now.
  tapPass(pass);
  yes();
  advance(0.5);
  EXPECT_EQ(pendingFor("25544").at(0).content.title, "ISS (ZARYA) OVERHEAD NOW!");
  EXPECT_EQ(pendingFor("25544").at(0).triggerTime, pass);
}

TEST_F(RemindersTest, AReminderTimeAlreadyPastIsRefused) {
  allow("granted");
  // A pass three minutes away with five minutes chosen.
  tapPass(orbtest::kTestEpoch + 180);
  choose(list_->passList.MinBefore5);
  yes();
  advance(1);
  EXPECT_TRUE(centre().pendingRequests().empty());
  EXPECT_TRUE(popupShown());
  EXPECT_EQ(body(), passes::kReminderInPastText);
  EXPECT_TRUE(bodyIsRed());
  EXPECT_EQ(list_->passList.notifyHold, 0);
  EXPECT_EQ(list_->passList.NotifyMe->alpha(), 1.0);
  // One minute still fits: the body turns white again and the reminder is set.
  choose(list_->passList.MinBefore1);
  yes();
  EXPECT_FALSE(bodyIsRed());
  advance(0.5);
  ASSERT_EQ(pendingFor("25544").size(), 1u);
  EXPECT_EQ(pendingFor("25544")[0].triggerTime, orbtest::kTestEpoch + 120);
  EXPECT_TRUE(list_->passList.NotificationConfirmPopup->isHidden());
}

TEST_F(RemindersTest, PermissionIsAskedFirstAndARefusalShowsTheRedText) {
  // Not asked yet: the first Yes asks and, once granted, sets the reminder it was given for.
  tapPass(orbtest::kTestEpoch + 3600);
  EXPECT_EQ(list_->passList.MinBefore0->imageName(), "0.circle.fill");
  yes();
  advance(0.5);
  EXPECT_EQ(centre().authorizationStatus(), platform::NotificationAuthorization::authorized);
  ASSERT_EQ(pendingFor("25544").size(), 1u);
  EXPECT_EQ(pendingFor("25544")[0].triggerTime, orbtest::kTestEpoch + 3600);
  EXPECT_FALSE(popupShown());

  // Refused: the red text, the popup stays; No closes it.
  allow("refused");
  centre().removeAllPendingNotificationRequests();
  list_->passList.notifyHold = 0;
  tapPass(orbtest::kTestEpoch + 3600);
  choose(list_->passList.MinBefore15);
  yes();
  advance(0);
  EXPECT_EQ(body(), "NOTIFICAITONS DISABLED, CHANGE THIS IN YOUR SETTINGS FOR UPDATES!");
  EXPECT_TRUE(bodyIsRed());
  EXPECT_TRUE(platform::consoleContains("User has declined notifications"));
  advance(1);
  EXPECT_TRUE(popupShown());
  EXPECT_TRUE(centre().pendingRequests().empty());
  list_->passList.NotificationConfirmNo->sendTouchUpInside();
  advance(0.2);
  EXPECT_TRUE(list_->passList.NotificationConfirmPopup->isHidden());
  EXPECT_TRUE(list_->passList.ViewBlockThree->isHidden());
  EXPECT_EQ(list_->passList.notificationMinBefore, 0);
}

TEST_F(RemindersTest, ThePassHoldingTheReminderShowsItsAlarmDimmed) {
  allow("granted");
  const double first = orbtest::kTestEpoch + 3600, second = orbtest::kTestEpoch + 7200;
  const auto alarmAlpha = [&](int row) {
    auto cell = std::dynamic_pointer_cast<LaunchedWithCell>(
        list_->passList.makePassCell(*list_->passList.NextPassTable, row));
    return cell && cell->GoToSat ? cell->GoToSat->alpha() : -1.0;
  };
  list_->passList.dateHoldBin = {{"9:40 PM", "FOR 5 MIN", first, 0},
                                 {"11:15 PM", "FOR 4 MIN", second, 0}};
  list_->passList.NextPassTable->reloadData();
  EXPECT_EQ(alarmAlpha(0), 1.0);
  EXPECT_EQ(alarmAlpha(1), 1.0);
  // A reminder for the second pass: its row dims, the other stays.
  list_->passList.NextPassTable->userSelectRow({0, 1});
  advance(0.25);
  yes();
  advance(1);
  ASSERT_EQ(pendingFor("25544").size(), 1u);
  EXPECT_EQ(alarmAlpha(0), 1.0);
  EXPECT_EQ(alarmAlpha(1), 0.5);
  // The row can still be tapped: moving the reminder to the first pass moves the mark.
  list_->passList.NextPassTable->userSelectRow({0, 0});
  advance(0.25);
  ASSERT_TRUE(popupShown());
  yes();
  advance(1);
  EXPECT_EQ(alarmAlpha(0), 0.5);
  EXPECT_EQ(alarmAlpha(1), 1.0);
  // Another satellite's list marks none of these; a reminder gone from the centre marks nothing.
  passesFor(1);
  EXPECT_EQ(alarmAlpha(0), 1.0);
  passesFor(0);
  centre().removeAllPendingNotificationRequests();
  EXPECT_EQ(alarmAlpha(0), 1.0);
}

TEST_F(RemindersTest, ARejectedRequestKeepsThePopupOpenAndStopsItsWaiter) {
  allow("granted");
  loaded_.satID[0] = "";  // the centre refuses a request without an identifier
  loadCatalogue(loaded_);
  tapPass(orbtest::kTestEpoch + 3600);
  yes();
  advance(0);
  EXPECT_TRUE(bodyIsRed());
  EXPECT_EQ(body().rfind("THE REMINDER COULD NOT BE SET: ", 0), 0u) << body();
  EXPECT_TRUE(platform::consoleContains("Error "));
  advance(2);
  EXPECT_TRUE(popupShown());
  EXPECT_EQ(list_->passList.notifyHold, 0);
  EXPECT_EQ(queue().pendingCount(), 0u);
}

TEST_F(RemindersTest, OpeningTheConfirmationClearsDeliveredNotificationsAndFlaggedRowsOpenNothing) {
  allow("granted");
  platform::NotificationRequest earlier;
  earlier.identifier = "48274";
  earlier.triggerTime = orbtest::kTestEpoch + 1;
  centre().add(earlier);
  advance(2);
  ASSERT_EQ(centre().deliveredNotifications().size(), 1u);

  list_->passList.dateHoldBin = {{"NOW", "FOR THE NEXT 6 MIN", orbtest::kTestEpoch, 1}};
  list_->passList.NextPassTable->reloadData();
  list_->passList.NextPassTable->userSelectRow({0, 0});
  advance(0.5);
  EXPECT_TRUE(list_->passList.NotificationConfirmPopup->isHidden());
  EXPECT_EQ(centre().deliveredNotifications().size(), 1u);

  tapPass(orbtest::kTestEpoch + 3600);
  EXPECT_TRUE(popupShown());
  EXPECT_TRUE(centre().deliveredNotifications().empty());
}

TEST_F(RemindersTest, APendingCheckAnsweringLateLeavesThePlainText) {
  allow("granted");
  tapPass(orbtest::kTestEpoch + 3600);
  const std::string plain = body();
  platform::NotificationRequest mine;
  mine.identifier = "25544";
  list_->passList.applyPendingCheck(list_->passList.reminderConfirmNumber, {mine});
  advance(1);
  EXPECT_EQ(body(), plain);
  EXPECT_EQ(list_->passList.notifyHelperBool, 0);
}

TEST_F(RemindersTest, ADueReminderShowsItsBannerAndAClickOpensItsSatellite) {
  struct Opened : platform::NotificationCenterDelegate {
    std::vector<std::string> ids;
    void didReceiveResponse(const std::string& id, const platform::NotificationUserInfo&) override {
      ids.push_back(id);
    }
  } opened;
  allow("granted");
  centre().setDelegate(&opened);
  window::NotificationBanner banner;
  banner.attach();
  tapPass(orbtest::kTestEpoch + 1200);
  choose(list_->passList.MinBefore10);
  yes();
  advance(0.5);
  advance(600 - 0.5 - 0.25 - 1);
  EXPECT_EQ(banner.queued(), 0u);
  advance(1.5);
  ASSERT_EQ(banner.queued(), 1u);
  const double now = platform::clock().monotonic();
  const auto* shown = banner.current(now);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->identifier, "25544");
  EXPECT_EQ(shown->title, "ISS (ZARYA) OVERHEAD IN 10 MINUTES!");
  const ui::Rect frame = banner.frame(now + 1);
  EXPECT_TRUE(banner.click({frame.x + 20, frame.y + 20}, now + 1));
  advance(0);
  EXPECT_EQ(opened.ids, std::vector<std::string>{"25544"});
  centre().setDelegate(nullptr);
}

TEST_F(RemindersTest, AReminderThatFellDueWhileTheAppWasClosedShowsOnlyWhileItsPassLasts) {
  // A pass from 20 minutes after now for 6 minutes, reminded 5 minutes before.
  const double passStart = orbtest::kTestEpoch + 1200;
  const double passEnd = passStart + 360;
  struct Case {
    const char* what;
    double startsAgainAt;  // the app's next start
    const char* title;     // what shows; null: dropped
  };
  const Case cases[] = {
      {"a minute after it fell due", passStart - 240, "ISS (ZARYA) OVERHEAD IN 4 MINUTES!"},
      {"half a minute before the pass", passStart - 30, "ISS (ZARYA) OVERHEAD IN 1 MINUTE!"},
      {"during the pass", passStart + 100, "ISS (ZARYA) OVERHEAD NOW!"},
      {"as the pass ends", passEnd, nullptr},
      {"a day later", passStart + 86400, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::useManualClock(orbtest::kTestEpoch);
    centre().resetForTests();
    centre().removeAllPendingNotificationRequests();
    centre().removeAllDeliveredNotifications();
    platform::clearConsole();
    allow("granted");
    list_->passList.notifyHold = 0;
    list_->passList.dateHoldBin = {{"IN 20 MIN", "FOR 6 MIN", passStart, 0, passEnd}};
    list_->passList.NextPassTable->reloadData();
    list_->passList.NextPassTable->userSelectRow({0, 0});
    advance(0.25);
    choose(list_->passList.MinBefore5);
    yes();
    ASSERT_EQ(pendingFor("25544").size(), 1u);

    // The app stops before the reminder is due and starts again later, on a new main queue.
    platform::useManualClock(c.startsAgainAt);
    app::AppDelegate().didFinishLaunchingWithOptions();
    std::vector<platform::NotificationRequest> shown;
    centre().setDeliveredHandler(
        [&](const platform::NotificationRequest& request) { shown.push_back(request); });
    centre().reload();
    advance(0);
    EXPECT_TRUE(centre().pendingRequests().empty());
    if (c.title) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].content.title, c.title);
      EXPECT_EQ(shown[0].content.body, "Start up augmented reality to spot it in the sky!");
      ASSERT_EQ(centre().deliveredNotifications().size(), 1u);
      EXPECT_EQ(centre().deliveredNotifications()[0].request.content.title, c.title);
    } else {
      EXPECT_TRUE(shown.empty());
      EXPECT_TRUE(centre().deliveredNotifications().empty());
      size_t lines = 0;
      for (const auto& line : platform::consoleLines())
        lines +=
            line == "notification dropped: ISS (ZARYA) OVERHEAD IN 5 MINUTES! (the pass is over)";
      EXPECT_EQ(lines, 1u);
    }
    centre().setDeliveredHandler({});
  }
}

TEST_F(RemindersTest, AReminderOnTimeOrWithoutItsPassIsShownAsSet) {
  app::AppDelegate().didFinishLaunchingWithOptions();
  std::vector<std::string> titles;
  centre().setDeliveredHandler([&](const platform::NotificationRequest& request) {
    titles.push_back(request.content.title);
  });
  allow("granted");
  // One set before reminders kept their pass (no details), found two hours late at a start.
  centre().add({"48274",
                {"CSS (TIANHE) OVERHEAD IN 5 MINUTES!",
                 "Start up augmented reality to spot it in the sky!",
                 {}},
                orbtest::kTestEpoch - 7200});
  advance(0);
  // One on time.
  tapPass(orbtest::kTestEpoch + 900);
  choose(list_->passList.MinBefore10);
  yes();
  advance(300);
  EXPECT_EQ(titles, (std::vector<std::string>{"CSS (TIANHE) OVERHEAD IN 5 MINUTES!",
                                              "ISS (ZARYA) OVERHEAD IN 10 MINUTES!"}));
}

}  // namespace
