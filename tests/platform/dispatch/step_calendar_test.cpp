// The calendar of a timetable's early steps gives them back in (deadline, seq) order, wherever
// their deadlines fall: in one bucket, across buckets, before its first bucket, beyond its span,
// or not finite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "platform/dispatch/StepCalendar.h"

namespace {

using platform::StepCalendar;
using platform::TimedStep;

bool before(const TimedStep& a, const TimedStep& b) {
  return a.deadline != b.deadline ? a.deadline < b.deadline : a.seq < b.seq;
}

// Pushes and pops interleaved as `pushesPerPop` says, each pop checked against the smallest step
// held (a sorted copy), then everything left drained in order.
void checkAgainstSort(const std::vector<double>& deadlines, int pushesPerPop) {
  StepCalendar calendar;
  std::vector<TimedStep> held;
  uint64_t seq = 0;
  const auto popAndCheck = [&] {
    ASSERT_FALSE(calendar.empty());
    const auto first = std::min_element(held.begin(), held.end(), before);
    const TimedStep top = calendar.top();
    EXPECT_EQ(top.seq, first->seq) << "deadline " << first->deadline;
    EXPECT_EQ(top.key, first->key);
    held.erase(first);
    calendar.pop();
    EXPECT_EQ(calendar.size(), held.size());
  };
  for (double deadline : deadlines) {
    const TimedStep step{deadline, seq, seq * 7};
    ++seq;
    calendar.push(step);
    held.push_back(step);
    if (pushesPerPop > 0 && seq % static_cast<uint64_t>(pushesPerPop) == 0) popAndCheck();
  }
  while (!held.empty()) popAndCheck();
  EXPECT_TRUE(calendar.empty());
}

TEST(StepCalendarTest, GivesStepsBackInDeadlineThenPostingOrder) {
  const double inf = std::numeric_limits<double>::infinity();
  const double bucket = StepCalendar::kBucketSeconds;
  const double span = bucket * StepCalendar::kSpanBuckets;
  struct Case {
    const char* name;
    std::vector<double> deadlines;
  };
  const std::vector<Case> cases = {
      {"ties in one bucket", {5.0, 5.0, 5.0 + bucket / 4, 5.0, 5.0 + bucket / 2}},
      {"a bucket's two edges", {1.0 - 1e-12, 1.0, 1.0 + 1e-12, 1.0 - bucket, 1.0 + bucket}},
      {"before the first bucket", {10.0, 9.0, 3.0, 9.5, 0.0}},
      {"beyond the span and back",
       {100.0, 100.0 + span * 2, 100.0 + span - bucket, 100.0 - span, 100.0 + span, 100.0}},
      {"not finite and huge", {2.0, inf, 1e300, -inf, 2.0, 4.0e18, -1e300}},
      {"negative clock", {-3.0, -3.5, -0.001, 0.0, -3.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    checkAgainstSort(c.deadlines, 0);
    checkAgainstSort(c.deadlines, 2);
  }
}

// As chains post them: steps a few seconds ahead of a clock that moves on, popped while more
// come, now and then one far ahead or one due at once.
TEST(StepCalendarTest, KeepsOrderUnderAMovingClock) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> delay(0.0, 3.75);
  std::uniform_int_distribution<int> odd(0, 49);
  std::vector<double> deadlines;
  double now = 1000.0;
  for (int i = 0; i < 20000; ++i) {
    now += 0.0005;
    const int o = odd(rng);
    deadlines.push_back(o == 0 ? now + 300.0 : o == 1 ? now : now + delay(rng));
  }
  checkAgainstSort(deadlines, 3);
}

}  // namespace
