// The program's stop while the web service leaves its requests open: the end of --run-for,
// SIGTERM and SIGINT each end the process with status 0, whatever is still in flight.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackServiceTest.h"
#include "support/Program.h"
#include "support/SpinLoad.h"
#include "support/TestEnv.h"
#include "tools/local_service/LocalService.h"
#include "tools/local_service/Scripts.h"

namespace {

namespace fs = std::filesystem;

// What a first start asks the service for, none of which is answered here.
const std::vector<std::string> kStartScripts = {
    "appSats8-19-2023.php",     "appCats11-14-2021.php",
    "appCatchup2-18-2023.php",  "appNews3-3-2023.php",
    "appLeaders11-15-2021.php", "appFetchNearbySats.php",
    "appValidateSatCat.php",    "appPals.php",
    "news/v4/articles"};

class StopTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    app_ = orbtest::builtProgram("orbelune");
    if (!fs::exists(app_)) GTEST_SKIP() << "the program is not built";
    localservice::registerScripts(service_);
    for (const auto& script : kStartScripts) service_.hold(script);
    ASSERT_TRUE(orbtest::startLoopbackService(service_));
    home_ = dataDir_ + "/home";
    fs::create_directories(home_);
  }
  void TearDown() override {
    orbtest::stopLoopbackService(service_);
    ManualTimeTest::TearDown();
  }
  std::vector<std::string> environment() const {
    return {"HOME=" + home_, "XDG_DATA_HOME=", "ORB_SERVICE_URL=" + service_.baseUrl(),
            "DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/orbelune-bus"};
  }
  // Requests of this start that reached the service, where they wait in its holds (a start
  // before it left its own there too).
  std::vector<size_t> arrivals() const {
    return {service_.requestCount("appCatchup2-18-2023.php"),
            service_.requestCount("appSats8-19-2023.php"),
            service_.requestCount("appNews3-3-2023.php")};
  }
  bool startRequestsHeld(const std::vector<size_t>& before) const {
    const auto now = arrivals();
    for (size_t i = 0; i < now.size(); ++i)
      if (now[i] <= before[i]) return false;
    return true;
  }

  std::string app_;
  std::string home_;
  localservice::LocalService service_;
};

TEST_F(StopTest, EveryKindOfStopEndsTheProgramWhileRequestsAreHeldOpen) {
  struct Case {
    const char* name;
    int signal;  // 0: the end of --run-for
  };
  const Case cases[] = {{"end of --run-for", 0}, {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dataDir = dataDir_ + "/data-" + std::to_string(c.signal);
    const std::vector<size_t> before = arrivals();
    bool held = false;
    std::chrono::steady_clock::time_point stopAt;
    bool sent = c.signal == 0;
    // --run-for counts from the start of the main loop; a signal case never reaches it.
    const std::string runFor = c.signal == 0 ? "4" : "600";
    const auto run = orbtest::runProgram(
        app_,
        {"--no-window", "--location", "48.85,2.35", "--run-for", runFor, "--data-dir", dataDir},
        environment(),
        [&](pid_t pid) {
          // Until the start's requests hang in the service (bounded; a busy machine is slow).
          held = waitUntil([&] { return startRequestsHeld(before); });
          stopAt = std::chrono::steady_clock::now();
          if (c.signal != 0 && held) sent = ::kill(pid, c.signal) == 0;
        },
        orbtest::kWaitBound);
    // For the record (a busy machine stretches it): from the signal, or from the moment the
    // start's requests were all held, to the end of the process.
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - stopAt).count();
    std::printf("%s: the process ended %.2f s after %s\n", c.name, took,
                c.signal ? "the signal" : "its requests were held");
    EXPECT_TRUE(held);
    EXPECT_TRUE(sent);
    // Ended by itself (not killed at the bound, not by the signal's default action).
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("orbelune: stopped"), std::string::npos) << run.err;
  }
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// On a loaded machine, with the start's requests held open: once the program has said it stopped,
// nothing else of it runs (no teardown of static objects that the stop's time limit would have
// to cut off); the process ends by itself with status 0. The load (every core) runs from the
// moment the requests are held to the end of the process, kLoadSeconds at most: the stop is
// what it is about. (The time the stop takes is measured in bench/app_process_bench.cpp,
// BM_StopUnderLoad.)
TEST_F(StopTest, UnderLoadTheProcessEndsRightAfterItsStopLine) {
  // The end of --run-for (5 s from the start of the main loop) lies within it.
  constexpr double kLoadSeconds = 8;
  struct Case {
    const char* name;
    int signal;  // 0: the end of --run-for
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"end of --run-for", 0, {"orbelune: running", "orbelune: stopped"}},
      {"SIGTERM", SIGTERM, {"orbelune: running", "orbelune: stopping", "orbelune: stopped"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dataDir = dataDir_ + "/loaded-" + std::to_string(c.signal);
    const std::vector<size_t> before = arrivals();
    bool held = false;
    orbtest::ProgramRun run;
    {
      std::unique_ptr<orbtest::SpinLoad> load;
      run = orbtest::runProgram(
          app_,
          {"--no-window", "--location", "48.85,2.35", "--run-for", c.signal ? "600" : "5",
           "--data-dir", dataDir},
          environment(),
          [&](pid_t pid) {
            held = waitUntil([&] { return startRequestsHeld(before); });
            load = std::make_unique<orbtest::SpinLoad>(
                std::max(2u, std::thread::hardware_concurrency()), kLoadSeconds);
            if (c.signal != 0 && held) ::kill(pid, c.signal);
          },
          orbtest::kWaitBound);
    }
    EXPECT_TRUE(held);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("cut off at the stop's time limit"), std::string::npos) << run.err;
    // The lines come in order, and the stop line is the last one.
    const auto lines = linesOf(run.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "orbelune: stopped") << run.err;
    size_t at = 0;
    for (const std::string& expected : c.order) {
      const auto found =
          std::find(lines.begin() + static_cast<std::ptrdiff_t>(at), lines.end(), expected);
      ASSERT_NE(found, lines.end()) << expected << " in order in\n" << run.err;
      at = static_cast<size_t>(found - lines.begin()) + 1;
    }
  }
}

}  // namespace
