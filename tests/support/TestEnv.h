// Shared test set-up: a manual clock with a fresh main queue, a fresh data directory and a quiet
// console, so every test starts from the same state and time passes only when it advances.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/dispatch/Dispatch.h"
#include "platform/files/Files.h"
#include "platform/system/Console.h"
#include "platform/ui/Window.h"

namespace orbtest {

// 2026-12-14 12:00:00 UTC.
inline constexpr double kTestEpoch = 1797249600.0;

// How long a test waits, at most, for work other threads do (real seconds). Generous: on a
// loaded machine a test run at a low priority may get a small share of a core for a while, and a
// wait ends as soon as its condition holds, so the bound costs nothing when things go well.
inline constexpr double kWaitBound = 120.0;

class ManualTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = &platform::useManualClock(kTestEpoch);
    dataDir_ = platform::files::makeTemporaryDirectory("orbelune-test");
    platform::files::setDataDirectory(dataDir_);
    platform::observerCenter().reset();
    platform::clearConsole();
    ui::window().reset();
  }
  platform::MainQueue& queue() { return platform::mainQueue(); }
  // Runs every task due within `seconds` of manual time.
  size_t advance(double seconds) { return platform::mainQueue().advance(seconds); }
  // Waits (real time, bounded) for work other threads hand to the main queue.
  bool waitUntil(const std::function<bool()>& done, double realSeconds = kWaitBound) {
    return platform::mainQueue().waitUntil(done, realSeconds);
  }

  platform::ManualClock* clock_ = nullptr;
  std::string dataDir_;
};

}  // namespace orbtest
