// The console: a repeated line is shown once and counted; tests still see every line.
#include "platform/system/Console.h"

#include <thread>

#include "support/TestEnv.h"

namespace {

using ConsoleTest = orbtest::ManualTimeTest;

TEST_F(ConsoleTest, RepeatedLinesAreShownOnceAndCountedAtTheEnd) {
  for (int i = 0; i < 10; ++i) {
    platform::console("Could not create URL for specified directory!");
    platform::console("step " + std::to_string(i % 2));
  }
  platform::console("once");
  EXPECT_EQ(platform::consoleLines().size(), 21u);
  EXPECT_EQ(platform::consoleShownLines(),
            (std::vector<std::string>{"Could not create URL for specified directory!", "step 0",
                                      "step 1", "once"}));
  EXPECT_EQ(platform::consoleReportRepeats(), 3u);
  const auto shown = platform::consoleShownLines();
  ASSERT_EQ(shown.size(), 7u);
  EXPECT_EQ(shown[4], "Could not create URL for specified directory! (10 times in all)");
  EXPECT_EQ(shown[5], "step 0 (5 times in all)");
  EXPECT_EQ(shown[6], "step 1 (5 times in all)");
  // Counted once: a second report has nothing new to say.
  EXPECT_EQ(platform::consoleReportRepeats(), 0u);
}

TEST_F(ConsoleTest, LinesFromSeveralThreadsAreAllCounted) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 250; ++i) platform::console("same");
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(platform::consoleShownLines(), (std::vector<std::string>{"same"}));
  platform::consoleReportRepeats();
  EXPECT_EQ(platform::consoleShownLines().back(), "same (1000 times in all)");
}

}  // namespace
