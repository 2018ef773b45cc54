// Outside links, the notices of links no browser opened, the share sheet record and the session
// bus (none launched where there is none).
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "platform/files/Files.h"
#include "platform/system/Links.h"
#include "platform/system/Notices.h"
#include "platform/system/SessionBus.h"
#include "platform/system/ShareSheet.h"
#include "support/TestEnv.h"

namespace {

// Each test swaps in an opener that records the URL and reports success, so no real browser
// starts. TearDown restores the default with an empty function.
class SystemTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    platform::setUrlOpener([this](const std::string& url) {
      opened_.push_back(url);
      return true;
    });
  }
  void TearDown() override { platform::setUrlOpener({}); }
  std::vector<std::string> opened_;
};

// Accepted links use http or https in any letter case, and may carry user info, a port, a query or
// a fragment. Refused ones include other schemes, a missing or hyphen-led host, a missing "//",
// spaces, control characters, an option-like string and the empty string.
TEST_F(SystemTest, OnlyWebLinksAreOpened) {
  const std::vector<std::string> accepted = {"https://orbelune.example/?ID=25544,-12",
                                             "http://example.com", "HTTPS://Example.com/a#b",
                                             "https://user@example.com:8443/path?q=1"};
  const std::vector<std::string> refused = {
      "file:///etc/passwd",
      "javascript:alert(1)",
      "JavaScript://example.com/%0aalert(1)",
      "orbelune://open?norad=25544",
      "mailto:someone@example.com",
      "https://",
      "https:///path",
      "https://-oops.example.com",
      "http:example.com",
      "https://example.com/a b",
      "https://example.com/\nrm -rf",
      "--help",
      "",
  };
  for (const auto& url : accepted) EXPECT_TRUE(platform::openUrl(url)) << url;
  for (const auto& url : refused) EXPECT_FALSE(platform::openUrl(url)) << url;
  // The opener sees only the accepted links, unchanged and in the order they were given.
  EXPECT_EQ(opened_, accepted);
  // A refused link is logged as an error that names the address.
  EXPECT_TRUE(platform::consoleContains("error: refused to open the link file:///etc/passwd"));
  // Control characters never reach the console.
  for (const auto& line : platform::consoleLines()) EXPECT_EQ(line.find('\n'), std::string::npos);
}

TEST_F(SystemTest, ALinkNoBrowserOpensIsSaidWithItsAddress) {
  // xdg-open itself, from a PATH of our own: one that fails as it does without a browser, and
  // none at all.
  const std::string failing = platform::files::makeTemporaryDirectory("orbelune-xdg");
  // The script exits with status 3, which gives a launch that starts and then fails.
  const std::string script = failing + "/xdg-open";
  ASSERT_FALSE(platform::files::writeFileAtomically(script, "#!/bin/sh\nexit 3\n"));
  // Mode 0755 makes the script executable, so a PATH lookup can run it.
  ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
  const std::string empty = platform::files::makeTemporaryDirectory("orbelune-nopath");
  const char* path = std::getenv("PATH");
  // An unset PATH is saved as empty; PATH is restored right after each openUrl call.
  const std::string savedPath = path ? path : "";
  // An empty opener makes openUrl launch xdg-open through PATH rather than record the link.
  platform::setUrlOpener({});
  std::vector<std::pair<std::string, std::string>> notices;
  platform::setNoticePresenter([&](const std::string& title, const std::string& body) {
    notices.emplace_back(title, body);
  });
  struct Case {
    std::string pathDir, url;
    bool handedOver;
  };
  const Case cases[] = {
      {failing, "https://orbelune.example/faq", true},   // started, then failed
      {empty, "https://orbelune.example/store", false},  // not even started
  };
  // handedOver is true when xdg-open started, even if it then failed, and false when it could not
  // be started at all. In both cases exactly one notice must follow.
  for (const Case& c : cases) {
    notices.clear();
    ::setenv("PATH", c.pathDir.c_str(), 1);
    EXPECT_EQ(platform::openUrl(c.url), c.handedOver) << c.url;
    ::setenv("PATH", savedPath.c_str(), 1);
    // The notice can arrive after openUrl returns, so the test waits for it.
    ASSERT_TRUE(waitUntil([&] { return !notices.empty(); })) << c.url;
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].first, platform::kLinkNotOpenedTitle);
    // The body is upper case and ends with the link that failed.
    EXPECT_EQ(notices[0].second, "NO WEB BROWSER COULD BE STARTED FOR " + c.url);
  }
  platform::setNoticePresenter({});
}

TEST_F(SystemTest, TheShareSheetRecordsWhatItIsGiven) {
  // The sheet is shared across tests, so it is cleared before use.
  auto& sheet = platform::ShareSheet::shared();
  sheet.clear();
  std::vector<size_t> shown;
  sheet.setPresenter(
      [&](const platform::ShareRecord& record) { shown.push_back(record.items.size()); });
  // A record holds the items shared and the activities excluded from the sheet.
  sheet.present({{platform::ShareItem::text("Look up!\n"),
                  platform::ShareItem::url("https://orbelune.example/?ID=25544")},
                 {"AirDrop", "AddToReadingList"}});
  // The presenter captures the local vector by reference, so it is removed before that vector goes
  // out of scope.
  sheet.setPresenter({});
  ASSERT_TRUE(sheet.last().has_value());
  EXPECT_EQ(sheet.last()->items[1].value, "https://orbelune.example/?ID=25544");
  EXPECT_EQ(sheet.last()->excludedActivities.size(), 2u);
  EXPECT_EQ(shown, (std::vector<size_t>{2}));
  // In the logged line, the text's newline has become a space ahead of the space that joins the
  // items.
  EXPECT_TRUE(platform::consoleContains("share: Look up!  https://orbelune.example/?ID=25544"));
}

// The session bus is the one named, else the user's bus socket. Without either, the variable
// names a stand-in for which no library launches a bus: it counts as no bus, and a program the
// app starts (the browser, through xdg-open) gets the environment without it.
TEST_F(SystemTest, WithoutASessionBusNoneIsLaunchedAndProgramsStartedNeverSeeTheStandIn) {
  // XDG_RUNTIME_DIR is saved here and restored at the end, since the cases overwrite it.
  const char* savedRuntime = std::getenv("XDG_RUNTIME_DIR");
  const std::string restoreRuntime = savedRuntime ? savedRuntime : "";
  const std::string runtime = platform::files::makeTemporaryDirectory("orbelune-runtime");
  // This directory is never created, so no bus socket can be found under it.
  const std::string noRuntime = runtime + "/none";
  struct Case {
    const char* what;
    const char* named;  // null: unset
    std::string runtime;
    std::string address;   // sessionBusAddress()
    std::string variable;  // $DBUS_SESSION_BUS_ADDRESS after startNoSessionBus()
  };
  // A plain file named bus is enough for the case that finds the user's bus socket.
  std::ofstream(runtime + "/bus").put('\n');
  // A named bus wins. Without one, runtime/bus is used and the variable stays unset. With neither,
  // the address is empty and startNoSessionBus sets kNoSessionBus. An empty name counts as no
  // name.
  const Case cases[] = {
      {"a bus named", "unix:path=/run/named-bus", noRuntime, "unix:path=/run/named-bus",
       "unix:path=/run/named-bus"},
      {"the user's bus socket", nullptr, runtime, "unix:path=" + runtime + "/bus", ""},
      {"no bus", nullptr, noRuntime, "", platform::kNoSessionBus},
      {"an empty name, no bus", "", noRuntime, "", platform::kNoSessionBus},
  };
  // Order matters: the last case leaves kNoSessionBus in this process's environment, and the
  // launch below relies on that.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.named)
      ::setenv("DBUS_SESSION_BUS_ADDRESS", c.named, 1);
    else
      ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", c.runtime.c_str(), 1);
    platform::startNoSessionBus();
    const char* variable = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // An unset variable is compared as the empty string.
    EXPECT_EQ(variable ? variable : "", c.variable);
    EXPECT_EQ(platform::sessionBusAddress(), c.address);
  }

  // With the stand-in in place (the last case), xdg-open gets the environment without it.
  const std::string bin = platform::files::makeTemporaryDirectory("orbelune-xdg");
  const std::string seen = bin + "/seen";
  // The script writes the variable, or "unset", to a .part file and then renames it, so the test
  // never reads a half-written file.
  ASSERT_FALSE(platform::files::writeFileAtomically(
      bin + "/xdg-open", "#!/bin/sh\necho \"${DBUS_SESSION_BUS_ADDRESS-unset}\" > '" + seen +
                             ".part'\n/bin/mv '" + seen + ".part' '" + seen + "'\n"));
  ASSERT_EQ(::chmod((bin + "/xdg-open").c_str(), 0755), 0);
  const char* path = std::getenv("PATH");
  const std::string savedPath = path ? path : "";
  platform::setUrlOpener({});
  ::setenv("PATH", bin.c_str(), 1);
  // This process still holds kNoSessionBus here, so "unset" from the script shows the launched
  // program's environment lacked it.
  EXPECT_TRUE(platform::openUrl("https://orbelune.example/faq"));
  ::setenv("PATH", savedPath.c_str(), 1);
  // The script runs apart from this process, so the test waits until the file exists.
  ASSERT_TRUE(waitUntil([&] { return platform::files::readFile(seen).has_value(); }));
  EXPECT_EQ(platform::files::readFile(seen).value_or(""), "unset\n");
  if (savedRuntime)
    ::setenv("XDG_RUNTIME_DIR", restoreRuntime.c_str(), 1);
  else
    ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
