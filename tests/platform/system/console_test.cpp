// The console: a repeated error or warning is shown once and counted, every other line each
// time; tests still see every line.
#include "platform/system/Console.h"

#include <functional>
#include <thread>

#include "platform/system/ConsoleWarning.h"
#include "support/TestEnv.h"

namespace {

using ConsoleTest = orbtest::ManualTimeTest;

// Ten rounds write the same warning ten times and alternate two errors by i % 2. Counting the
// closing plain line, that is 21 writes, but only four shown lines: each distinct warning or error
// appears once, and consoleError adds the "error: " prefix.
TEST_F(ConsoleTest, RepeatedErrorsAndWarningsAreShownOnceAndCountedAtTheEnd) {
  for (int i = 0; i < 10; ++i) {
    platform::consoleWarning("Could not create URL for specified directory!");
    platform::consoleError("step " + std::to_string(i % 2));
  }
  platform::console("once");
  // consoleLines keeps every write, repeats included: 10 warnings, 10 errors and "once" make 21.
  EXPECT_EQ(platform::consoleLines().size(), 21u);
  EXPECT_EQ(platform::consoleShownLines(),
            (std::vector<std::string>{"Could not create URL for specified directory!",
                                      "error: step 0", "error: step 1", "once"}));
  // The report adds one summary line for each collapsed line that was written more than once. That
  // is three here, so the shown lines grow from 4 to 7, after the lines already shown.
  EXPECT_EQ(platform::consoleReportRepeats(), 3u);
  const auto shown = platform::consoleShownLines();
  ASSERT_EQ(shown.size(), 7u);
  EXPECT_EQ(shown[4], "Could not create URL for specified directory! (10 times in all)");
  // The two errors alternate, so each of them gets 5 of the 10 rounds.
  EXPECT_EQ(shown[5], "error: step 0 (5 times in all)");
  EXPECT_EQ(shown[6], "error: step 1 (5 times in all)");
  // Counted once: a second report has nothing new to say.
  EXPECT_EQ(platform::consoleReportRepeats(), 0u);
}

TEST_F(ConsoleTest, WhichRepeatsAreCollapsed) {
  // Each case gives a writer, the line it writes, the text expected on screen and whether three
  // writes of it collapse into one.
  struct Case {
    std::function<void(const std::string&)> write;
    std::string line;
    std::string shownAs;
    bool collapsed;
  };
  const Case cases[] = {
      // What happened in the run: every time.
      {platform::console, "orbelune: in the background", "orbelune: in the background", false},
      {platform::console, "link hand-over: received a link from another start",
       "link hand-over: received a link from another start", false},
      {platform::console, "propagation: wave complete, 300 rows",
       "propagation: wave complete, 300 rows", false},
      // Failures: once, then counted.
      {platform::consoleError, "the request timed out", "error: the request timed out", true},
      {platform::consoleWarning, "nearby: the reply is not a nearby reply",
       "nearby: the reply is not a nearby reply", true},
      {platform::console, "Error Grabbing Satellite Data: HTTP status 500",
       "Error Grabbing Satellite Data: HTTP status 500", true},
      {platform::console, "error: written by hand", "error: written by hand", true},
      {platform::console, "warning: written by hand", "warning: written by hand", true},
  };
  for (const Case& c : cases) {
    // Each case starts from a cleared console, so lines and counts from earlier cases can't change
    // the expected sizes.
    platform::clearConsole();
    for (int i = 0; i < 3; ++i) c.write(c.line);
    const auto shown = platform::consoleShownLines();
    // The table shows that lines written through plain console also collapse when they start with
    // "error:" or "warning:", or match the satellite-data error form.
    EXPECT_EQ(shown.size(), c.collapsed ? 1u : 3u) << c.line;
    for (const auto& line : shown) EXPECT_EQ(line, c.shownAs);
    EXPECT_EQ(platform::consoleLines().size(), 3u) << c.line;
    // Three writes of a collapsed line give one summary line, and a line that is never collapsed
    // gives none.
    EXPECT_EQ(platform::consoleReportRepeats(), c.collapsed ? 1u : 0u) << c.line;
  }
}

TEST_F(ConsoleTest, LinesFromSeveralThreadsAreAllCounted) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      // Four threads each write 250 times, so the counter must reach 1000 with no lost updates and
      // keep a single shown line.
      for (int i = 0; i < 250; ++i) platform::consoleError("same");
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(platform::consoleShownLines(), (std::vector<std::string>{"error: same"}));
  // Its count is ignored here; the call is made for the summary line it appends.
  platform::consoleReportRepeats();
  EXPECT_EQ(platform::consoleShownLines().back(), "error: same (1000 times in all)");
}

}  // namespace
