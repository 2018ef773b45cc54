// Launch: the registered settings defaults, the scene configuration, the command line and the
// stop signals.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

#include "app/AppDelegate.h"
#include "app/ProgramOptions.h"
#include "app/StopSignals.h"
#include "platform/files/Files.h"
#include "platform/settings/Settings.h"
#include "platform/system/Config.h"
#include "support/TestEnv.h"

namespace {

// The shared settings are reset so that registered defaults and writes from earlier tests do not
// carry over.
class LaunchTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    platform::Settings::shared().resetForTests();
  }
};

// Launching must report success and register the ShowAll defaults, so reads return them before
// anything is written.
TEST_F(LaunchTest, RegistersTheShowAllDefaultsWithoutStoringThem) {
  app::AppDelegate delegate;
  EXPECT_TRUE(delegate.didFinishLaunchingWithOptions());
  auto& settings = platform::Settings::shared();
  EXPECT_EQ(settings.integer("ShowAllUnderDaysOld"), 60);
  const std::vector<std::pair<std::string, bool>> flags = {
      {"ShowAllWithReEntryEvent", true},
      {"ShowAllWithConjunctionEvent", true},
      {"ShowAllWithActiveRadio", true},
      {"ShowAllWithInactiveRadio", false},
      {"ShowAllLEO", false},
      {"ShowAllMEO", false},
      {"ShowAllGEO", true},
      {"ShowAllEEO", false},
  };
  for (const auto& [key, value] : flags) EXPECT_EQ(settings.boolean(key), value) << key;
  EXPECT_TRUE(settings.isSet("ShowAllGEO"));
  EXPECT_FALSE(settings.isSet("ShowAllEEO"));
  // Registered values answer reads but are not written to the store.
  const auto stored = platform::files::readFile(settings.filePath());
  // Either nothing was stored yet, so no file exists, or the stored file has no ShowAll key.
  EXPECT_TRUE(!stored || stored->find("ShowAll") == std::string::npos);
  // A written value wins over the registered one.
  settings.setBool("ShowAllGEO", false);
  settings.setInteger("ShowAllUnderDaysOld", 7);
  EXPECT_FALSE(settings.boolean("ShowAllGEO"));
  EXPECT_EQ(settings.integer("ShowAllUnderDaysOld"), 7);

  const auto configuration = delegate.configurationForConnectingSceneSession("windowApplication");
  EXPECT_EQ(configuration.name, "Default Configuration");
  EXPECT_EQ(configuration.role, "windowApplication");
}

// Each case lists the arguments after the program name and the expected run time, data directory,
// link, console fragment and usage error. The first bare argument becomes the link, and a later
// one is dropped with a message. Seconds must be a finite decimal from 0 to 1e9, optionally with
// "+". Both "--data-dir x" and "--data-dir=x" are accepted, but never with an empty value. An
// unknown option sets the usage error, yet the bare "x" after it is still taken as the link.
TEST_F(LaunchTest, CommandLine) {
  struct Case {
    std::vector<const char*> args;
    std::optional<double> runFor;
    std::optional<std::string> dataDirectory;
    std::optional<std::string> link;
    std::string consoleLine;
    bool usageError = false;
  };
  const std::vector<Case> cases = {
      {{}, std::nullopt, std::nullopt, std::nullopt, ""},
      {{"--run-for", "150", "--data-dir", "/tmp/orb"}, 150.0, "/tmp/orb", std::nullopt, ""},
      {{"orbelune://open?norad=25544"},
       std::nullopt,
       std::nullopt,
       "orbelune://open?norad=25544",
       ""},
      {{"--run-for", "2.5", "https://x.example/?ID=5,7", "orbelune://open?ID=1"},
       2.5,
       std::nullopt,
       "https://x.example/?ID=5,7",
       "one link per start"},
      {{"--run-for", "soon"}, std::nullopt, std::nullopt, std::nullopt, "not a number", true},
      {{"--run-for", "-3"}, std::nullopt, std::nullopt, std::nullopt, "not a number", true},
      {{"--run-for", "-0.5"}, std::nullopt, std::nullopt, std::nullopt, "not a number", true},
      {{"--run-for", "nan"}, std::nullopt, std::nullopt, std::nullopt, "not a number", true},
      {{"--run-for", "inf"}, std::nullopt, std::nullopt, std::nullopt, "not a number", true},
      // Seconds are written in decimal, nothing around them.
      {{"--run-for", " 5"}, std::nullopt, std::nullopt, std::nullopt, "not a number", true},
      {{"--run-for", "0x10"}, std::nullopt, std::nullopt, std::nullopt, "not a number", true},
      {{"--run-for", "+2.5"}, 2.5, std::nullopt, std::nullopt, ""},
      // Past what the stop's nanosecond clock holds (9.2e9 s), and just past the longest run.
      {{"--run-for", "9.3e9"}, std::nullopt, std::nullopt, std::nullopt, "not a number", true},
      {{"--run-for", "1000000001"}, std::nullopt, std::nullopt, std::nullopt, "not a number", true},
      {{"--run-for", "1e9"}, 1e9, std::nullopt, std::nullopt, ""},
      {{"--run-for", "0"}, 0.0, std::nullopt, std::nullopt, ""},
      {{"--run-for", ""}, std::nullopt, std::nullopt, std::nullopt, "not a number", true},
      {{"--run-for"}, std::nullopt, std::nullopt, std::nullopt, "needs a number", true},
      {{"--data-dir"}, std::nullopt, std::nullopt, std::nullopt, "needs a directory", true},
      {{"--data-dir", ""}, std::nullopt, std::nullopt, std::nullopt, "needs a directory", true},
      {{"--data-dir="}, std::nullopt, std::nullopt, std::nullopt, "needs a directory", true},
      {{"--data-dir=/tmp/orb2"}, std::nullopt, "/tmp/orb2", std::nullopt, ""},
      {{"--frobnicate", "x"}, std::nullopt, std::nullopt, "x", "unknown option --frobnicate", true},
      {{"--service", "ftp://x"},
       std::nullopt,
       std::nullopt,
       std::nullopt,
       "not a usable address",
       true},
      {{"--imagery-tiles"}, std::nullopt, std::nullopt, std::nullopt, "needs an address", true},
      {{"--service", "http://127.0.0.1:9999/", "orbelune://open?ID=3"},
       std::nullopt,
       std::nullopt,
       "orbelune://open?ID=3",
       ""},
  };
  for (const auto& c : cases) {
    platform::clearConsole();
    // The program name comes first, so the parser sees the same shape as a real argc and argv.
    std::vector<const char*> argv = {"orbelune"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(argv.size() > 1 ? argv[1] : "(none)");
    const auto options = app::parseProgramOptions(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(options.runFor, c.runFor);
    EXPECT_EQ(options.dataDirectory, c.dataDirectory);
    EXPECT_EQ(options.link, c.link);
    EXPECT_EQ(options.usageError, c.usageError);
    if (!c.consoleLine.empty()) {
      EXPECT_TRUE(platform::consoleContains(c.consoleLine));
    }
  }
  // The address options went to the configuration.
  EXPECT_EQ(platform::Config::values().service, "http://127.0.0.1:9999/");
  platform::Config::reset();
}

// Address variables are read while the command line is parsed, so a refused one sets the usage
// error even though "--run-for 5" is valid on its own.
TEST_F(LaunchTest, AnAddressFromTheEnvironmentThatIsRefusedMakesTheCommandLineUnusable) {
  struct Case {
    const char* variable;
    const char* value;
    bool usageError;
  };
  const Case cases[] = {
      {"ORB_SERVICE_URL", "file:///etc/passwd", true},
      {"ORB_NEWS_SERVICE_URL", "gopher://x", true},
      {"ORB_IMAGERY_TILES", "https://tiles.example/no-placeholders", true},
      {"ORB_MAKER_SITE", "javascript:alert(1)", true},
      {"ORB_PLACEHOLDER_IMAGE", "/etc/passwd", true},
      {"ORB_SERVICE_URL", "http://127.0.0.1:9999/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
    platform::clearConsole();
    // The third argument overwrites any value already set. The variable is unset right after
    // parsing, so no later case or test sees it.
    ASSERT_EQ(::setenv(c.variable, c.value, 1), 0);
    const char* argv[] = {"orbelune", "--run-for", "5"};
    const auto options = app::parseProgramOptions(3, argv);
    ::unsetenv(c.variable);
    EXPECT_EQ(options.usageError, c.usageError);
    if (c.usageError) {
      // The line names the variable, and the refused value never becomes the address.
      EXPECT_TRUE(platform::consoleContains(c.variable));
      EXPECT_NE(platform::Config::values().service, c.value);
    }
    // Reset for each case, so an accepted address cannot hide a later refusal.
    platform::Config::reset();
  }
}

// A stop signal only sets a flag. The main loop looks at it before each round of tasks, so on a
// main thread that has fallen behind (here two seconds of tasks already due) the stop ends the
// loop at once, not after every task due before a check's turn.
TEST_F(LaunchTest, AStopSignalEndsTheMainLoopAtItsNextRoundHoweverFarBehindItsTasksAre) {
  // A request left by another test is cleared first. std::raise returns only after the handler has
  // run, so the flags can be checked straight away.
  app::clearStopRequest();
  app::installStopSignalHandlers();
  std::raise(SIGINT);
  EXPECT_TRUE(app::stopRequested());
  EXPECT_TRUE(app::stopWanted());
  // Nothing happens inside the handler.
  EXPECT_FALSE(queue().stopped());

  // The tasks busy-wait on the steady clock, so the system clock is used. Two thousand tasks of
  // one millisecond each make about two seconds of work already due.
  platform::useSystemClock();
  constexpr int kTasks = 2000;
  int ran = 0;
  for (int i = 0; i < kTasks; ++i)
    queue().async([&ran] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
      while (std::chrono::steady_clock::now() < until) {
      }
      ++ran;
    });
  // The stop is already requested, so the loop ends before it reaches the tasks. Fewer than a
  // tenth of them may run.
  app::runUntilStopped({});
  EXPECT_TRUE(queue().stopped());
  EXPECT_LT(ran, kTasks / 10) << "the stop waited for the tasks due before it";
  EXPECT_TRUE(platform::consoleContains("orbelune: stopping"));

  // The manual clock, the stop flag and the default actions for both signals are restored for the
  // tests that follow.
  platform::useManualClock(orbtest::kTestEpoch);
  app::clearStopRequest();
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

}  // namespace
