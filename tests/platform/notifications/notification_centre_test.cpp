// The local notification centre: permission, persistence, replacement, removal, delivery on the
// app's clock and the response when the user opens a notification.
#include <filesystem>

#include "platform/notifications/NotificationCentre.h"
#include "platform/settings/Settings.h"
#include "support/TestEnv.h"

namespace {

using platform::NotificationAuthorization;
using platform::NotificationCentre;
using platform::NotificationRequest;

// Records each response in arrival order, so tests can check the identifier and user info after
// the main queue runs.
class RecordingDelegate : public platform::NotificationCenterDelegate {
 public:
  void didReceiveResponse(const std::string& identifier,
                          const platform::NotificationUserInfo& userInfo) override {
    responses.emplace_back(identifier, userInfo);
  }
  std::vector<std::pair<std::string, platform::NotificationUserInfo>> responses;
};

// Each test starts from an emptied shared centre with permission already stored as "granted".
// Every delivery appends its identifier to delivered_. TearDown empties the centre again so
// requests cannot leak into the next test.
class NotificationCentreTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    centre().resetForTests();
    platform::Settings::shared().setString(platform::kNotificationPermissionKey, "granted");
    centre().setDeliveredHandler(
        [this](const NotificationRequest& r) { delivered_.push_back(r.identifier); });
  }
  void TearDown() override { centre().resetForTests(); }
  NotificationCentre& centre() { return NotificationCentre::shared(); }
  // A pass reminder for `id`, due `seconds` from now.
  static NotificationRequest reminder(const std::string& id, double seconds,
                                      const std::string& title = "ISS OVERHEAD IN 5 MINUTES!") {
    // The trigger time is absolute, read from the clock at the call, so a negative `seconds` makes
    // a request that is already due. userInfo carries satID equal to the id.
    return {id,
            {title, "Start up augmented reality to spot it in the sky!", {{"satID", id}}},
            platform::now() + seconds};
  }
  std::vector<std::string> pendingIds() {
    std::vector<std::string> ids;
    for (const auto& request : centre().pendingRequests()) ids.push_back(request.identifier);
    return ids;
  }
  std::vector<std::string> delivered_;
};

// With the key removed the status is notDetermined. The answer is stored in the settings as
// "granted", but the callback runs only when the main queue runs, here at advance(0).
TEST_F(NotificationCentreTest, PermissionIsAskedOnceAndFollowsTheSetting) {
  auto& settings = platform::Settings::shared();
  settings.remove(platform::kNotificationPermissionKey);
  EXPECT_EQ(centre().authorizationStatus(), NotificationAuthorization::notDetermined);
  std::optional<bool> granted;
  centre().requestAuthorization([&](bool answer) { granted = answer; });
  EXPECT_FALSE(granted.has_value());  // the answer comes later, on the main queue
  advance(0);
  EXPECT_EQ(granted, true);
  EXPECT_EQ(centre().authorizationStatus(), NotificationAuthorization::authorized);
  EXPECT_EQ(settings.string(platform::kNotificationPermissionKey), "granted");
}

// A stored "refused" makes every answer negative: requestAuthorization gives false, the settings
// report denied, and add reports an error text instead of queueing. All three callbacks wait for
// advance(0).
TEST_F(NotificationCentreTest, RefusedPermissionRefusesRequests) {
  platform::Settings::shared().setString(platform::kNotificationPermissionKey, "refused");
  std::optional<bool> granted;
  centre().requestAuthorization([&](bool answer) { granted = answer; });
  std::optional<NotificationAuthorization> status;
  centre().getNotificationSettings([&](NotificationAuthorization s) { status = s; });
  std::optional<std::optional<std::string>> added;
  centre().add(reminder("25544", 60), [&](std::optional<std::string> error) { added = error; });
  advance(0);
  EXPECT_EQ(granted, false);
  EXPECT_EQ(status, NotificationAuthorization::denied);
  ASSERT_TRUE(added.has_value());
  EXPECT_EQ(*added, "Notifications are not allowed for this application");
  EXPECT_TRUE(centre().pendingRequests().empty());
}

// The add callback gets nullopt on success. Delivery happens exactly at the trigger time: after
// 299.9 s nothing is delivered, after 0.1 s more it is. Each delivery logs title and body, leaves
// the pending list and records deliveredAt. A request never fires twice.
TEST_F(NotificationCentreTest, ADueRequestIsDeliveredAtItsTriggerTime) {
  std::optional<std::optional<std::string>> added;
  centre().add(reminder("25544", 300), [&](std::optional<std::string> error) { added = error; });
  centre().add(reminder("2401", 600, "NOAA 19 OVERHEAD NOW!"));
  advance(0);
  ASSERT_TRUE(added.has_value());
  EXPECT_FALSE(added->has_value());

  advance(299.9);
  EXPECT_TRUE(delivered_.empty());
  advance(0.1);
  EXPECT_EQ(delivered_, (std::vector<std::string>{"25544"}));
  EXPECT_TRUE(platform::consoleContains(
      "notification: ISS OVERHEAD IN 5 MINUTES! \u2014 Start up augmented reality to spot it in "
      "the sky!"));
  EXPECT_EQ(pendingIds(), (std::vector<std::string>{"2401"}));
  ASSERT_EQ(centre().deliveredNotifications().size(), 1u);
  EXPECT_DOUBLE_EQ(centre().deliveredNotifications()[0].deliveredAt, orbtest::kTestEpoch + 300);

  advance(300);
  EXPECT_EQ(delivered_, (std::vector<std::string>{"25544", "2401"}));
  advance(3600);
  EXPECT_EQ(delivered_.size(), 2u);
}

// A trigger time already past is not delivered inside add. It waits for the next main-queue run.
TEST_F(NotificationCentreTest, ARequestAlreadyDueIsDeliveredOnTheNextRun) {
  centre().add(reminder("25544", -30));
  EXPECT_TRUE(delivered_.empty());  // never inside the call
  advance(0);
  EXPECT_EQ(delivered_, (std::vector<std::string>{"25544"}));
}

// Re-adding an identifier replaces the earlier request's time and title, and puts it after the
// others in pending order. So 2401 fires at 900 s and 25544 at 1200 s, and the old 600 s passes
// silently.
TEST_F(NotificationCentreTest, ASameIdentifierReplacesThePendingRequest) {
  centre().add(reminder("25544", 600, "ISS OVERHEAD IN 10 MINUTES!"));
  centre().add(reminder("2401", 900));
  centre().add(reminder("25544", 1200, "ISS OVERHEAD IN 1 MINUTE!"));
  const auto pending = centre().pendingRequests();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[1].identifier, "25544");
  EXPECT_EQ(pending[1].content.title, "ISS OVERHEAD IN 1 MINUTE!");

  advance(600);  // the replaced request's time passes without a delivery
  EXPECT_TRUE(delivered_.empty());
  advance(600);
  EXPECT_EQ(delivered_, (std::vector<std::string>{"2401", "25544"}));
  EXPECT_EQ(centre().deliveredNotifications()[1].request.content.title,
            "ISS OVERHEAD IN 1 MINUTE!");
}

// Unknown identifiers are ignored by removal. Removing all delivered notifications only clears
// that list.
TEST_F(NotificationCentreTest, RemovedRequestsAreNeverDelivered) {
  centre().add(reminder("25544", 60));
  centre().add(reminder("2401", 60));
  centre().add(reminder("89668", 60));
  centre().removePendingNotificationRequests({"2401", "unknown"});
  EXPECT_EQ(pendingIds(), (std::vector<std::string>{"25544", "89668"}));
  centre().removeAllPendingNotificationRequests();
  advance(120);
  EXPECT_TRUE(delivered_.empty());

  centre().add(reminder("25544", 10));
  advance(10);
  EXPECT_EQ(centre().deliveredNotifications().size(), 1u);
  centre().removeAllDeliveredNotifications();
  EXPECT_TRUE(centre().deliveredNotifications().empty());
}

// reload rereads the stored file. The request delivered at 60 s comes back as delivered, and the
// other keeps its title, body, user info and absolute trigger time.
TEST_F(NotificationCentreTest, RequestsAreKeptAcrossARestart) {
  centre().add(reminder("25544", 60));
  centre().add(reminder("2401", 7200, "NOAA 19 OVERHEAD NOW!"));
  advance(60);
  centre().reload();
  const auto pending = centre().pendingRequests();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].identifier, "2401");
  EXPECT_EQ(pending[0].content.title, "NOAA 19 OVERHEAD NOW!");
  EXPECT_EQ(pending[0].content.body, "Start up augmented reality to spot it in the sky!");
  EXPECT_EQ(pending[0].content.userInfo.at("satID"), "2401");
  EXPECT_DOUBLE_EQ(pending[0].triggerTime, orbtest::kTestEpoch + 7200);
  ASSERT_EQ(centre().deliveredNotifications().size(), 1u);
  EXPECT_EQ(centre().deliveredNotifications()[0].request.identifier, "25544");

  // The reloaded request is delivered once, though the check armed before the reload also runs.
  advance(7200);
  // The second check finds 2401 no longer pending, so it fires once.
  EXPECT_EQ(delivered_, (std::vector<std::string>{"25544", "2401"}));
}

// Replacing the clock stands for a new launch. A trigger time that passed in between is delivered
// on the first run after reload.
TEST_F(NotificationCentreTest, ARequestThatFellDueWhileTheAppWasClosedIsDeliveredAtLoad) {
  centre().add(reminder("25544", 60));
  // The app stops and starts again two minutes later, on a new main queue.
  clock_ = &platform::useManualClock(orbtest::kTestEpoch + 120);
  centre().reload();
  advance(0);
  EXPECT_EQ(delivered_, (std::vector<std::string>{"25544"}));
}

TEST_F(NotificationCentreTest, ANewMainQueueGetsAFreshCheck) {
  centre().add(reminder("25544", 60));
  clock_ = &platform::useManualClock(orbtest::kTestEpoch + 30);
  // The swapped clock dropped the armed check. This call re-arms it for the remaining 30 s, so
  // delivery comes at kTestEpoch + 60 (30 + 29 + 1).
  EXPECT_EQ(pendingIds().size(), 1u);  // any call notices the dropped check
  advance(29);
  EXPECT_TRUE(delivered_.empty());
  advance(1);
  EXPECT_EQ(delivered_, (std::vector<std::string>{"25544"}));
}

// The 13-byte file ends inside its array, so the error points at byte 13, the end of input. The
// file is moved aside under a ".damaged-" name. With only one earlier save there is no previous
// copy, so the centre starts empty.
TEST_F(NotificationCentreTest, ADamagedFileIsMovedAside) {
  centre().add(reminder("25544", 60));
  platform::files::writeFileAtomically(dataDir_ + "/notifications.json", "{\"pending\": [");
  centre().reload();
  // The first save had no earlier file to keep.
  EXPECT_TRUE(centre().pendingRequests().empty());
  EXPECT_TRUE(platform::consoleContains(
      "error: notifications.json: damaged at byte 13; moved it to notifications.json.damaged-"));
}

// Each save keeps the file it replaces as notifications.json.previous. After two adds, that copy
// holds only the first reminder, which is restored and still fires at 60 s.
TEST_F(NotificationCentreTest, ADamagedFileBringsBackThePreviousGoodCopy) {
  centre().add(reminder("25544", 60));
  centre().add(reminder("20580", 90));
  platform::files::writeFileAtomically(dataDir_ + "/notifications.json", "{\"pending\": [");
  centre().reload();
  // The copy kept by the second save holds the first reminder.
  std::vector<std::string> ids;
  for (const auto& request : centre().pendingRequests()) ids.push_back(request.identifier);
  EXPECT_EQ(ids, (std::vector<std::string>{"25544"}));
  EXPECT_TRUE(platform::consoleContains(
      "went back to the previous notifications (notifications.json.previous)"));
  advance(60);
  EXPECT_EQ(delivered_, (std::vector<std::string>{"25544"}));
}

// A directory where the previous copy goes does not stop the saves: a delivered reminder is
// stored as delivered, so it does not fire again at the next start.
TEST_F(NotificationCentreTest, ADirectoryInThePreviousCopysPlaceDoesNotKeepADeliveredOnePending) {
  // The directory is moved aside when the delivery save needs its place. The error names only that
  // path, and the save still succeeds, so a reload finds nothing pending.
  centre().add(reminder("25544", 60));
  std::filesystem::create_directories(dataDir_ + "/notifications.json.previous/kept");
  advance(60);
  ASSERT_EQ(delivered_, (std::vector<std::string>{"25544"}));
  EXPECT_TRUE(
      platform::consoleContains("error: notifications.json.previous: Is a directory; moved it to "
                                "notifications.json.previous.damaged-"));
  EXPECT_FALSE(platform::consoleContains("error: notifications.json: "));

  centre().reload();
  EXPECT_TRUE(centre().pendingRequests().empty());
  advance(3600);
  EXPECT_EQ(delivered_, (std::vector<std::string>{"25544"}));
}

// open succeeds only for a delivered notification, and only once. It removes it from the delivered
// list and queues the response for the delegate on the main queue. The delegate is cleared at the
// end because the shared centre outlives this local.
TEST_F(NotificationCentreTest, OpeningANotificationSendsTheDelegateTheResponse) {
  RecordingDelegate delegate;
  centre().setDelegate(&delegate);
  centre().add(reminder("25544", 5));
  EXPECT_FALSE(centre().open("25544"));  // still pending: nothing to open
  advance(5);

  EXPECT_TRUE(centre().open("25544"));
  EXPECT_TRUE(delegate.responses.empty());  // the response comes on the main queue
  advance(0);
  ASSERT_EQ(delegate.responses.size(), 1u);
  EXPECT_EQ(delegate.responses[0].first, "25544");
  EXPECT_EQ(delegate.responses[0].second.at("satID"), "25544");
  EXPECT_TRUE(centre().deliveredNotifications().empty());
  EXPECT_FALSE(centre().open("25544"));  // opened once
  centre().setDelegate(nullptr);
}

// A response opened with no delegate is held. It is handed over on the first main-queue run after
// a delegate is set.
TEST_F(NotificationCentreTest, AResponseWithoutADelegateWaitsForOne) {
  centre().add(reminder("2401", 0));
  advance(0);
  EXPECT_TRUE(centre().open("2401"));
  advance(0);
  RecordingDelegate delegate;
  centre().setDelegate(&delegate);
  advance(0);
  ASSERT_EQ(delegate.responses.size(), 1u);
  EXPECT_EQ(delegate.responses[0].first, "2401");
  centre().setDelegate(nullptr);
}

}  // namespace
