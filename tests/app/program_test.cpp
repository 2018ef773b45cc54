// The programs as a person starts them: unusable command lines, help texts, a lifecycle signal
// at once after the start, what a start does with the data directory and the location, a
// window wanted where no display can be opened, and a window opened where there is no session
// bus.
#include "support/Program.h"

#include <signal.h>
#include <sys/prctl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/window/WindowHost.h"
#include "support/PrivateBus.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

class ProgramTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    app_ = orbtest::builtProgram("orbelune");
    service_ = orbtest::builtProgram("orbelune-local-service");
    home_ = dataDir_ + "/home";
    fs::create_directories(home_);
  }
  // The environment of a person whose data would live under home_; nothing outside is reached.
  std::vector<std::string> personEnvironment() const {
    return {"HOME=" + home_, "XDG_DATA_HOME=", "ORB_SERVICE_URL=http://127.0.0.1:9/",
            "DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/orbelune-bus"};
  }
  bool isEmptyDirectory(const std::string& path) const {
    return fs::is_directory(path) && fs::directory_iterator(path) == fs::directory_iterator();
  }
  std::string app_;
  std::string service_;
  std::string home_;
};

#define REQUIRE_PROGRAM(path) \
  if (!fs::exists(path)) GTEST_SKIP() << "the program is not built"

TEST_F(ProgramTest, AnUnusableCommandLinePrintsTheUsageLineAndTouchesNoDataDirectory) {
  REQUIRE_PROGRAM(app_);
  const std::string dataDir = dataDir_ + "/given";
  struct Case {
    std::vector<std::string> args;
    std::string variable;  // "NAME=value" added to the environment, or ""
  };
  const std::vector<Case> cases = {
      {{"--frobnicate"}, ""},
      {{"-x", "orbelune://open?norad=25544"}, ""},
      {{"--data-dir", ""}, ""},
      {{"--data-dir="}, ""},
      {{"--data-dir"}, ""},
      {{"--service", "ftp://x"}, ""},
      {{"--service=file:///etc/passwd"}, ""},
      {{"--news-service", "gopher://x"}, ""},
      {{"--service"}, ""},
      {{"--data-dir", dataDir, "--bogus"}, ""},
      {{"--data-dir", dataDir, "--maker-site", "javascript:alert(1)"}, ""},
      // A run time the stop's clock cannot hold, or none at all, stops nothing: it is refused.
      {{"--data-dir", dataDir, "--run-for", "1e10"}, ""},
      {{"--data-dir", dataDir, "--run-for", "-5"}, ""},
      {{"--data-dir", dataDir, "--run-for", "nan"}, ""},
      {{"--data-dir", dataDir, "--run-for", "ten"}, ""},
      {{"--data-dir", dataDir, "--run-for"}, ""},
      // An address from the environment is held to the options' rule.
      {{"--data-dir", dataDir}, "ORB_SERVICE_URL=file:///etc/passwd"},
      {{"--data-dir", dataDir}, "ORB_NEWS_SERVICE_URL=ftp://x"},
      {{"--data-dir", dataDir}, "ORB_STREET_TILES=https://tiles.example/"},
  };
  for (const auto& c : cases) {
    const auto& args = c.args;
    SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : "") + " " + c.variable);
    auto environment = personEnvironment();
    if (!c.variable.empty()) {
      const std::string name = c.variable.substr(0, c.variable.find('=') + 1);
      std::erase_if(environment, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
      environment.push_back(c.variable);
    }
    const auto run = orbtest::runProgram(app_, args, environment);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("usage: orbelune "), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_TRUE(isEmptyDirectory(home_)) << "the default data directory was touched";
    EXPECT_FALSE(fs::exists(dataDir)) << "the given data directory was touched";
  }
}

TEST_F(ProgramTest, HelpTextsListTheOptionsAndExitWithZero) {
  REQUIRE_PROGRAM(app_);
  REQUIRE_PROGRAM(service_);
  const auto app = orbtest::runProgram(app_, {"--help"}, personEnvironment());
  EXPECT_EQ(app.status, 0);
  for (const char* option :
       {"usage: orbelune", "--location", "--data-dir", "--service", "--run-for", "orbelune://"})
    EXPECT_NE(app.out.find(option), std::string::npos) << option;
  EXPECT_TRUE(isEmptyDirectory(home_));

  const auto service = orbtest::runProgram(service_, {"--help"});
  EXPECT_EQ(service.status, 0);
  EXPECT_EQ(service.out.rfind("usage: orbelune-local-service [--port N] [--catalogue-size N]", 0),
            0u)
      << service.out;
  EXPECT_EQ(orbtest::runProgram(service_, {"--frobnicate"}).status, 2);
}

// Reads the mask of caught signals from the process's status (a hexadecimal bit set).
bool catches(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    return (mask >> (signal - 1)) & 1;
  }
  return false;
}

TEST_F(ProgramTest, ALifecycleSignalRightAfterTheStartIsNotFatal) {
  REQUIRE_PROGRAM(app_);
  bool sent = false;
  const auto run = orbtest::runProgram(
      app_, {"--no-window", "--run-for", "2", "--data-dir", dataDir_ + "/data"},
      personEnvironment(), [&](pid_t pid) {
        // The moment the program takes Ctrl-C, long before its main screen is up.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!catches(pid, SIGINT) && std::chrono::steady_clock::now() < limit)
          std::this_thread::yield();
        sent = ::kill(pid, SIGUSR1) == 0;
      });
  ASSERT_TRUE(sent);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("orbelune: in the background"), std::string::npos) << run.err;
}

TEST_F(ProgramTest, AStartCleansUpKilledSavesAndExplainsAMissingLocation) {
  REQUIRE_PROGRAM(app_);
  if (!orbtest::PrivateBus::available()) GTEST_SKIP() << "no dbus-daemon";
  // A bus without the location service stands for the desktop's system bus.
  orbtest::PrivateBus bus;
  ASSERT_FALSE(bus.address().empty());
  const std::string dataDir = dataDir_ + "/data";
  fs::create_directories(dataDir + "/Documents");
  // A finished tutorial: the main screen asks for the location at its start.
  std::ofstream(dataDir + "/settings.json") << "{\"tutorialComplete\": true}";
  const std::vector<std::string> leftovers = {"settings.json.tmp-8812",
                                              "Documents/myLoc.txt.tmp-77"};
  for (const auto& name : leftovers) std::ofstream(dataDir + "/" + name) << "half";

  auto environment = personEnvironment();
  environment.push_back("DBUS_SYSTEM_BUS_ADDRESS=" + bus.address());
  const auto run = orbtest::runProgram(
      app_, {"--no-window", "--run-for", "3", "--data-dir", dataDir}, environment);
  EXPECT_EQ(run.status, 0) << run.err;
  for (const auto& name : leftovers) EXPECT_FALSE(fs::exists(dataDir + "/" + name)) << name;
  EXPECT_TRUE(fs::exists(dataDir + "/settings.json"));
  const std::string hint = "orbelune: no position from the desktop's location service (";
  const size_t at = run.err.find(hint);
  ASSERT_NE(at, std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(hint, at + 1), std::string::npos) << "shown more than once";
  EXPECT_NE(run.err.find("--location LAT,LON", at), std::string::npos);
}

TEST_F(ProgramTest, AWindowWithoutADisplayStopsWithAPlainMessageAndStoresNoPlace) {
  REQUIRE_PROGRAM(app_);
  struct Case {
    const char* what;
    std::vector<std::string> environment;
    const char* says;
  };
  const Case cases[] = {
      {"no display named",
       {"DISPLAY=", "WAYLAND_DISPLAY="},
       "neither $DISPLAY nor $WAYLAND_DISPLAY"},
      {"a display that does not answer",
       {"DISPLAY=:7391", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=" + dataDir_ + "/no-runtime"},
       "the display could not be opened ("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dataDir = dataDir_ + "/display";
    auto environment = personEnvironment();
    environment.insert(environment.end(), c.environment.begin(), c.environment.end());
    const auto run =
        orbtest::runProgram(app_, {"--run-for", "20", "--data-dir", dataDir}, environment);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("orbelune: the display could not be opened"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("start with --no-window"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dataDir + "/windowPlace.txt"));
  }
  // Asked to run without a window, the same start runs.
  auto environment = personEnvironment();
  environment.insert(environment.end(), {"DISPLAY=", "WAYLAND_DISPLAY="});
  const auto run = orbtest::runProgram(
      app_, {"--no-window", "--run-for", "1", "--data-dir", dataDir_ + "/headless"}, environment);
  EXPECT_EQ(run.status, 0) << run.err;
}

// The processes whose parent is `parent`.
std::vector<pid_t> childrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string line;
    if (!std::getline(in, line)) continue;
    // "pid (command) state ppid ...": the command may hold blanks and parentheses.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    std::string state;
    long ppid = 0;
    if (rest >> state >> ppid && ppid == parent) children.push_back(std::stoi(name));
  }
  return children;
}

// Without a session bus, libdbus (asked by SDL's video start) would launch one for the X display
// with dbus-launch, which leaves it and a dbus-daemon running after the app. Here a dbus-launch
// on the PATH stands in for the system's (and this process takes in every orphan of the run, so
// the system's own would show too): it leaves a process behind, as the real one does.
TEST_F(ProgramTest, AWindowedStartWithoutASessionBusLaunchesNoneAndLeavesNoProcessBehind) {
  REQUIRE_PROGRAM(app_);
  if (!window::displayAvailable()) GTEST_SKIP() << "no display (run under Xvfb to test it)";
  const std::string bin = dataDir_ + "/bin", called = dataDir_ + "/dbus-launch-called";
  fs::create_directories(bin);
  {
    std::ofstream script(bin + "/dbus-launch");
    script << "#!/bin/sh\necho \"$@\" >> '" << called << "'\n"
           << "sleep 300 </dev/null >/dev/null 2>&1 &\nexit 1\n";
  }
  fs::permissions(bin + "/dbus-launch", fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  auto environment = personEnvironment();
  environment.insert(environment.end(),
                     {"DBUS_SESSION_BUS_ADDRESS=", "XDG_RUNTIME_DIR=" + dataDir_ + "/no-runtime",
                      "PATH=" + bin + ":" + (path ? path : "/usr/bin:/bin")});
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  // Long enough for the window to open on a loaded machine.
  const auto run = orbtest::runProgram(
      app_, {"--run-for", "10", "--location", "48.85,2.35", "--data-dir", dataDir_ + "/data"},
      environment, {}, 120);
  const std::vector<pid_t> left = childrenOf(getpid());
  for (pid_t pid : left) ::kill(pid, SIGKILL);
  for (pid_t pid : left) ::waitpid(pid, nullptr, 0);
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("window: open"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(called)) << platform::files::readFile(called).value_or("");
  EXPECT_TRUE(left.empty()) << left.size() << " processes left behind";
}

}  // namespace
