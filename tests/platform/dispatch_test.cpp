// Main queue ordering, manual time, the inbox and repeating timers.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <thread>

#include "support/TestEnv.h"

namespace {

using orbtest::ManualTimeTest;

class DispatchTest : public ManualTimeTest {};

TEST_F(DispatchTest, TasksNeverRunInsideAsyncAndKeepPostingOrder) {
  std::vector<int> order;
  queue().async([&] { order.push_back(1); });
  queue().asyncAfter(0.0, [&] { order.push_back(2); });
  queue().async([&] { order.push_back(3); });
  EXPECT_TRUE(order.empty());
  advance(0);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// A task another thread posts into an empty inbox calls the waker (the window's wait on the
// display ends for it); tasks behind it in the inbox and tasks posted on the main thread do not,
// and a stop does (the loop ends without waiting out the window's wait).
TEST_F(DispatchTest, TheWakerIsCalledWhenAnotherThreadFillsTheEmptyInboxAndAtAStop) {
  std::atomic<int> wakes{0};
  queue().setWaker([&] { ++wakes; });
  std::thread([&] {
    queue().async([] {});
    queue().async([] {});
  }).join();
  EXPECT_EQ(wakes, 1);
  EXPECT_TRUE(queue().hasInboxTasks());
  queue().drain();
  EXPECT_FALSE(queue().hasInboxTasks());
  std::thread([&] { queue().async([] {}); }).join();
  EXPECT_EQ(wakes, 2);
  queue().drain();
  queue().async([] {});
  EXPECT_EQ(wakes, 2);
  queue().stop();
  EXPECT_EQ(wakes, 3);
  queue().setWaker({});
  std::thread([&] { queue().async([] {}); }).join();
  EXPECT_EQ(wakes, 3);
}

TEST_F(DispatchTest, TenThousandDelayedTasksRunInDeadlineOrder) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> delayMs(0, 60000);
  std::vector<std::pair<int, int>> ran;  // (deadline ms, posting index)
  for (int i = 0; i < 10000; ++i) {
    int d = delayMs(rng);
    queue().asyncAfter(d / 1000.0, [&, d, i] {
      ran.emplace_back(d, i);
      EXPECT_NEAR(platform::now(), orbtest::kTestEpoch + d / 1000.0, 1e-6);
    });
  }
  advance(30.0);
  const size_t firstHalf = ran.size();
  EXPECT_GT(firstHalf, 0u);
  EXPECT_LT(firstHalf, 10000u);
  advance(30.0);
  ASSERT_EQ(ran.size(), 10000u);
  EXPECT_TRUE(std::is_sorted(ran.begin(), ran.end()));
}

TEST_F(DispatchTest, TaskPostedFromTaskCountsFromItsDeadline) {
  double at = 0;
  queue().asyncAfter(10, [&] { queue().asyncAfter(5, [&] { at = platform::now(); }); });
  advance(14.9);
  EXPECT_EQ(at, 0);
  advance(0.2);
  EXPECT_DOUBLE_EQ(at, orbtest::kTestEpoch + 15);
}

TEST_F(DispatchTest, OtherThreadsPostThroughTheInbox) {
  std::atomic<bool> onMain{false};
  int value = 0;
  std::thread worker([&] {
    platform::mainQueue().async([&] {
      onMain = platform::mainQueue().isMainThread();
      value = 42;
    });
  });
  worker.join();
  ASSERT_TRUE(waitUntil([&] { return value == 42; }));
  EXPECT_TRUE(onMain);
}

// On the system clock, tasks due within the coalescing window of the earliest one run in the same
// wake-up of the loop, in deadline order and, on equal deadlines, in posting order; none runs
// before its deadline. Nothing here waits on a fixed time: the loop itself stops. Without a
// window (no idle) the loop takes the wider window: the tasks spread over three quarters of it
// lie beyond the window a frame's grid allows.
TEST_F(DispatchTest, TheLoopRunsTasksDueCloseTogetherInOneWakeUp) {
  platform::useSystemClock();
  auto& loop = platform::mainQueue();
  const double posted = platform::clock().monotonic();
  const double window = platform::kHeadlessCoalescingWindow;
  ASSERT_GT(0.75 * window, platform::kCoalescingWindow);
  std::vector<std::pair<int, double>> ran;  // (task, monotonic time it ran)
  auto task = [&](int id) {
    return [&, id] { ran.emplace_back(id, platform::clock().monotonic()); };
  };
  const double first = 0.010;
  loop.asyncAfter(first + 0.5 * window, task(3));
  loop.asyncAfter(first, task(1));
  loop.asyncAfter(first + 0.25 * window, task(2));
  loop.asyncAfter(first + 0.5 * window, task(4));  // same deadline as 3: after it
  loop.asyncAfter(first + 0.75 * window, [&] {
    task(5)();
    loop.stop();
  });
  loop.runLoop();
  ASSERT_EQ(ran.size(), 5u);
  for (size_t i = 0; i < ran.size(); ++i) EXPECT_EQ(ran[i].first, static_cast<int>(i) + 1);
  EXPECT_GE(ran[0].second - posted, first);  // late, never early
  EXPECT_EQ(loop.workingRounds(), 1u) << "the five tasks took more than one wake-up";
  platform::useManualClock(orbtest::kTestEpoch);
}

// Tasks due faster than the loop can run them: the loop's idle (the window's frame) still gets
// its turns between rounds, and the tasks keep their order. Each task holds the thread for a
// millisecond of real time, so the rounds' real-time budget ends a round long before the tasks.
TEST_F(DispatchTest, TheLoopLetsItsIdleRunWhileTasksAreBehind) {
  platform::useSystemClock();
  auto& loop = platform::mainQueue();
  constexpr int kTasks = 120;
  std::vector<int> ran;
  std::vector<size_t> ranAtIdle;
  for (int i = 0; i < kTasks; ++i)
    loop.async([&, i] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
      while (std::chrono::steady_clock::now() < until) {
      }
      ran.push_back(i);
      if (i == kTasks - 1) loop.stop();
    });
  loop.runLoop([&](double) { ranAtIdle.push_back(ran.size()); });
  ASSERT_EQ(ran.size(), static_cast<size_t>(kTasks));
  for (int i = 0; i < kTasks; ++i) EXPECT_EQ(ran[static_cast<size_t>(i)], i);
  ASSERT_FALSE(ranAtIdle.empty());
  EXPECT_LT(ranAtIdle.front(), static_cast<size_t>(kTasks)) << "the idle waited for every task";
  EXPECT_GT(ranAtIdle.front(), 0u);
  platform::useManualClock(orbtest::kTestEpoch);
}

TEST_F(DispatchTest, WaitUntilGivesUpAfterItsBound) {
  EXPECT_FALSE(waitUntil([] { return false; }, 0.05));
}

// A condition another thread makes true without posting to the main queue (a count it lowers after
// handing over its answer) ends the wait when it changes, not when the bound runs out. The thread
// starts once the first look has found the condition false.
TEST_F(DispatchTest, WaitUntilSeesAConditionChangedWithoutAPost) {
  std::atomic<bool> flag{false};
  std::thread worker;
  const auto began = std::chrono::steady_clock::now();
  const double bound = 60.0;
  EXPECT_TRUE(queue().waitUntil(
      [&] {
        if (!worker.joinable()) worker = std::thread([&] { flag.store(true); });
        return flag.load();
      },
      bound));
  worker.join();
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(),
            bound / 2);
}

TEST_F(DispatchTest, RepeatingTimerTicksUntilCancelled) {
  int ticks = 0;
  auto id = queue().scheduleRepeating(0.1, [&] { ++ticks; });
  advance(1.0);
  EXPECT_EQ(ticks, 10);
  queue().cancelRepeating(id);
  advance(1.0);
  EXPECT_EQ(ticks, 10);
}

// Timetable steps and tasks posted in one mixed sequence, with delays drawn from a few values so
// that deadlines tie across both kinds and a timetable's deadlines come out of order, some posted
// from inside steps and tasks: everything runs by (deadline, posting order), as a sort of the
// posts gives it, each at its own deadline.
TEST_F(DispatchTest, TimetableStepsTakeTheirTurnsAmongTasks) {
  std::mt19937 rng(11);
  const double delays[] = {0.0, 0.5, 1.0, 1.0, 2.5, 3.75, 7.0};
  std::uniform_int_distribution<size_t> pick(0, std::size(delays) - 1);
  std::uniform_int_distribution<int> kind(0, 2);  // 0: task, 1: timetable a, 2: timetable b
  struct Post {
    double deadline;
    int index;
  };
  std::vector<Post> posts;
  std::vector<int> ran;
  std::vector<double> ranAt;
  std::vector<platform::MainQueue::Timetable> tables(2);
  std::function<void(int)> post;
  const auto reached = [&](uint64_t index) {
    ran.push_back(static_cast<int>(index));
    ranAt.push_back(platform::clock().monotonic());
    // Every third one posts one more, counted from its own deadline.
    if (index % 3 == 0 && posts.size() < 3000) post(static_cast<int>(posts.size()));
  };
  for (auto& table : tables) table = queue().addTimetable(reached);
  EXPECT_NE(tables[0], tables[1]);
  post = [&](int index) {
    const double delay = delays[pick(rng)];
    posts.push_back({platform::clock().monotonic() + delay, index});
    const int k = kind(rng);
    if (k == 0) {
      queue().asyncAfter(delay, [&reached, index] { reached(static_cast<uint64_t>(index)); });
    } else {
      queue().postStep(tables[static_cast<size_t>(k - 1)], delay, static_cast<uint64_t>(index));
    }
  };
  for (int i = 0; i < 1000; ++i) post(i);
  EXPECT_EQ(queue().pendingCount(), 1000u);
  while (queue().pendingCount() > 0) advance(10.0);

  ASSERT_EQ(ran.size(), posts.size());
  std::vector<Post> expected = posts;
  std::stable_sort(expected.begin(), expected.end(),
                   [](const Post& a, const Post& b) { return a.deadline < b.deadline; });
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(ran[i], expected[i].index) << i;
    EXPECT_EQ(ranAt[i], expected[i].deadline) << i;
  }
}

// A removed timetable's steps never run and leave the count; its handler may remove it while it
// runs; its number names no later timetable, even one that takes its place.
TEST_F(DispatchTest, ARemovedTimetableRunsNothingMore) {
  std::vector<std::pair<int, uint64_t>> ran;  // (timetable, key)
  platform::MainQueue::Timetable first = 0;
  first = queue().addTimetable([&](uint64_t key) {
    ran.emplace_back(1, key);
    if (key == 2) queue().removeTimetable(first);
  });
  for (uint64_t key = 1; key <= 4; ++key) queue().postStep(first, static_cast<double>(key), key);
  queue().asyncAfter(10, [] {});
  EXPECT_EQ(queue().pendingCount(), 5u);
  advance(2.0);
  EXPECT_EQ(ran, (std::vector<std::pair<int, uint64_t>>{{1, 1}, {1, 2}}));
  EXPECT_EQ(queue().pendingCount(), 1u);  // steps 3 and 4 went with it
  advance(5.0);
  EXPECT_EQ(ran.size(), 2u);

  const auto second = queue().addTimetable([&](uint64_t key) { ran.emplace_back(2, key); });
  EXPECT_NE(second, first);
  queue().postStep(first, 1.0, 7);  // ignored
  queue().removeTimetable(first);   // ignored: the second stays
  queue().postStep(second, 1.0, 8);
  EXPECT_EQ(queue().pendingCount(), 2u);
  advance(1.0);
  EXPECT_EQ(ran.back(), (std::pair<int, uint64_t>{2, 8}));
  EXPECT_EQ(ran.size(), 3u);

  // A new queue has a serial of its own and none of the old queue's timetables.
  const uint64_t serial = queue().serial();
  EXPECT_EQ(platform::currentMainQueueSerial(), serial);
  platform::useManualClock(orbtest::kTestEpoch);
  EXPECT_NE(platform::currentMainQueueSerial(), serial);
  EXPECT_EQ(platform::currentMainQueueSerial(), queue().serial());
  queue().postStep(second, 1.0, 9);
  EXPECT_EQ(queue().pendingCount(), 0u);
}

TEST_F(DispatchTest, ObserversRunInOrderAndCanBeRemoved) {
  auto& center = platform::observerCenter();
  std::vector<int> seen;
  auto a = center.addObserver(platform::kWillEnterForeground, [&] { seen.push_back(1); });
  center.addObserver(platform::kWillEnterForeground, [&] { seen.push_back(2); });
  center.post(platform::kWillEnterForeground);
  center.removeObserver(a);
  center.post(platform::kWillEnterForeground);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 2}));
}

// A task still waiting at exit is destroyed with the main queue; what it holds may use the
// observer centre from its destructor (a screen removing its observers), which must still stand.
TEST(ObserverCenterAtExitTest, ATaskLeftInTheQueueMayRemoveItsObserverAsTheProcessEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        struct Holder {
          platform::ObserverCenter::Token token = platform::observerCenter().addObserver(
              "exit-probe", [] { std::fprintf(stderr, "probe ran\n"); });
          ~Holder() {
            platform::observerCenter().post("exit-probe");
            platform::observerCenter().removeObserver(token);
          }
        };
        auto holder = std::make_shared<Holder>();
        platform::mainQueue().asyncAfter(3600, [holder] {});
        holder.reset();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "probe ran");
}

TEST(LocalTimeTest, UtcFieldsOfAKnownInstant) {
  auto t = platform::utcTime(orbtest::kTestEpoch + 3661);
  EXPECT_EQ(t.year, 2026);
  EXPECT_EQ(t.month, 12);
  EXPECT_EQ(t.day, 14);
  EXPECT_EQ(t.hour, 13);
  EXPECT_EQ(t.minute, 1);
  EXPECT_EQ(t.second, 1);
}

}  // namespace
