// Reminders on the desktop: a due reminder goes to a notification server on a bus of the test's
// own, with its title and body; the user opening it there raises the window and opens the
// satellite's card; with no server answering, the window's banner shows it, with one console line.
#include <gtest/gtest.h>

#include <memory>

#include "main_screen/RecordingViewController.h"
#include "platform/notifications/DesktopNotifications.h"
#include "platform/notifications/NotificationCentre.h"
#include "platform/settings/Settings.h"
#include "satellite_list/PassTexts.h"
#include "support/NotificationServerStandIn.h"
#include "support/PrivateBus.h"
#include "support/TestEnv.h"

namespace {

using orbtest::RecordingViewController;
using platform::DesktopNotifications;
using platform::NotificationCentre;
using Calls = std::vector<std::string>;

#define REQUIRE_BUS()                                                      \
  if (!orbtest::PrivateBus::available()) GTEST_SKIP() << "no dbus-daemon"; \
  orbtest::PrivateBus bus;                                                 \
  ASSERT_FALSE(bus.address().empty())

class DesktopReminderTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    centre().resetForTests();
    platform::Settings::shared().setString(platform::kNotificationPermissionKey, "granted");
    vc = std::make_shared<RecordingViewController>();
    vc->loadAndWatch();
    vc->loadSampleCatalogue();
  }
  void TearDown() override {
    centre().resetForTests();
    vc.reset();
    advance(10);
  }
  static NotificationCentre& centre() { return NotificationCentre::shared(); }
  // The pass reminder for satellite "5", due in 30 s, made as the list screen makes it.
  static platform::NotificationRequest reminder() {
    return {"5",
            {passes::reminderTitle("ISS (ZARYA)", 5), passes::kReminderBody,
             passes::reminderUserInfo("ISS (ZARYA)", orbtest::kTestEpoch + 330,
                                      orbtest::kTestEpoch + 690)},
            orbtest::kTestEpoch + 30};
  }
  DesktopNotifications::Handlers handlers() {
    return {[this](const platform::NotificationRequest& r) { fellBack.push_back(r.identifier); },
            [this] { ++raised; }};
  }
  std::shared_ptr<RecordingViewController> vc;
  Calls fellBack;
  int raised = 0;
};

TEST_F(DesktopReminderTest, ADueReminderIsShownByTheServerAndOpeningItOpensTheCard) {
  REQUIRE_BUS();
  orbtest::NotificationServerStandIn server(bus.address());
  ASSERT_TRUE(server.serving());
  DesktopNotifications desktop(bus.address(), handlers());
  desktop.attach();

  centre().add(reminder());
  advance(29);
  EXPECT_TRUE(server.shown().empty());
  advance(1);
  ASSERT_TRUE(waitUntil([&] { return server.shown().size() == 1; }));
  const auto shown = server.shown()[0];
  EXPECT_EQ(shown.summary, "ISS (ZARYA) OVERHEAD IN 5 MINUTES!");
  EXPECT_EQ(shown.body, "Start up augmented reality to spot it in the sky!");
  EXPECT_EQ(shown.appName, "Orbelune");
  EXPECT_EQ(shown.desktopEntry, "orbelune");
  EXPECT_EQ(shown.replacesId, 0u);
  EXPECT_EQ(shown.actions, (std::vector<std::string>{"default", "Open"}));
  EXPECT_TRUE(fellBack.empty());
  EXPECT_EQ(vc->calls, Calls{});

  // Another action than the default one opens nothing; a click on the notification does.
  server.invokeAction(shown.id, "snooze", /*closes=*/false);
  server.invokeAction(shown.id, "default");
  ASSERT_TRUE(waitUntil([&] { return !vc->calls.empty(); }));
  EXPECT_EQ(vc->calls, Calls{"popup 5"});
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(centre().deliveredNotifications().empty());
}

TEST_F(DesktopReminderTest, ActionsOfNotificationsItDidNotSendOrFromAnotherSenderOpenNothing) {
  REQUIRE_BUS();
  orbtest::NotificationServerStandIn server(bus.address());
  DesktopNotifications desktop(bus.address(), handlers());
  desktop.attach();
  centre().add(reminder());
  advance(30);
  ASSERT_TRUE(waitUntil([&] { return server.shown().size() == 1; }));
  // A program that is not the server sends the same signal for the same id.
  orbtest::NotificationServerStandIn impostor(bus.address());
  EXPECT_FALSE(impostor.serving());
  impostor.invokeAction(server.shown()[0].id, "default");
  server.invokeAction(server.shown()[0].id + 7, "default");
  // The server's own click comes after both: once it is seen, they have been too.
  server.invokeAction(server.shown()[0].id, "default");
  ASSERT_TRUE(waitUntil([&] { return !vc->calls.empty(); }));
  EXPECT_EQ(vc->calls, Calls{"popup 5"});
  EXPECT_EQ(raised, 1);
}

TEST_F(DesktopReminderTest, WithoutAServerTheBannerShowsItWithOneConsoleLine) {
  REQUIRE_BUS();
  struct Case {
    const char* what;
    std::string address;
  };
  const Case cases[] = {
      {"a bus without the service", bus.address()},
      {"no bus at all", "unix:path=/nonexistent/orbelune-session-bus"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fellBack.clear();
    platform::clearConsole();
    DesktopNotifications desktop(c.address, handlers());
    desktop.attach();
    centre().add(reminder());
    auto second = reminder();
    second.identifier = "7";
    centre().add(second);
    advance(30);
    ASSERT_TRUE(waitUntil([&] { return fellBack.size() == 2; }));
    EXPECT_EQ(fellBack, (Calls{"5", "7"}));
    size_t lines = 0;
    for (const auto& line : platform::consoleShownLines())
      lines += line.find("the desktop's notification service did not answer") != std::string::npos;
    EXPECT_EQ(lines, 1u);
  }
}

}  // namespace
