// Main queue throughput: 100,000 delayed tasks with random delays posted on the manual clock,
// then run in deadline order by one advance(). BM_MainLoopSteps runs the program's loop on the
// system clock with 25,000 self-repeating steps spread evenly (each every 3.75 s, as a chain's
// interpolation steps come) and reports the loop's working wake-ups per second, the tasks run per
// wake-up and the main thread's CPU seconds per minute. BM_TimetableSteps does both with the
// steps as keys of one timetable, without a task object each.
#include <benchmark/benchmark.h>
#include <time.h>

#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "platform/dispatch/Dispatch.h"

namespace {

constexpr int kTasks = 100000;

void BM_MainQueueDelayedTasks(benchmark::State& state) {
  std::mt19937 rng(42);
  std::uniform_real_distribution<double> delay(0.0, 60.0);
  std::vector<double> delays(kTasks);
  for (auto& d : delays) d = delay(rng);

  size_t ran = 0;
  for (auto _ : state) {
    state.PauseTiming();
    platform::useManualClock(1797249600.0);
    auto& queue = platform::mainQueue();
    state.ResumeTiming();
    for (double d : delays) queue.asyncAfter(d, [&ran] { ++ran; });
    queue.advance(61.0);
  }
  if (ran != static_cast<size_t>(kTasks) * state.iterations())
    state.SkipWithError("not every task ran");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTasks);
}
BENCHMARK(BM_MainQueueDelayedTasks)->Unit(benchmark::kMillisecond);

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_MainLoopSteps(benchmark::State& state) {
  constexpr int kSteps = 25000;
  constexpr double kInterval = 60.0 / 16;
  constexpr double kSeconds = 10.0;
  for (auto _ : state) {
    platform::useSystemClock();
    auto& queue = platform::mainQueue();
    size_t ran = 0;
    auto step = std::make_shared<std::function<void()>>();
    *step = [&queue, &ran, weak = std::weak_ptr(step)] {
      ++ran;
      if (auto self = weak.lock()) queue.asyncAfter(kInterval, [self] { (*self)(); });
    };
    for (int i = 0; i < kSteps; ++i)
      queue.asyncAfter(kInterval * i / kSteps, [step] { (*step)(); });
    queue.asyncAfter(kSeconds, [&queue] { queue.stop(); });
    const double cpuBefore = threadSeconds();
    queue.runLoop();
    const double cpu = threadSeconds() - cpuBefore;
    const double rounds = static_cast<double>(queue.workingRounds());
    state.counters["wakeups_per_s"] = rounds / kSeconds;
    state.counters["tasks_per_wakeup"] = rounds > 0 ? static_cast<double>(ran) / rounds : 0;
    state.counters["main_cpu_s_per_min"] = cpu / kSeconds * 60;
    step.reset();
    platform::useSystemClock();
  }
}
BENCHMARK(BM_MainLoopSteps)->Unit(benchmark::kSecond)->Iterations(1);

// The same steps as BM_MainQueueDelayedTasks and BM_MainLoopSteps, each a key in one timetable
// (as the chains post their interpolation steps): state.range(0) 0 gives random delays on the
// manual clock, 1 the program's loop with steady 3.75 s steps, reported as above.
void BM_TimetableSteps(benchmark::State& state) {
  if (state.range(0) == 0) {
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> delay(0.0, 60.0);
    std::vector<double> delays(kTasks);
    for (auto& d : delays) d = delay(rng);
    size_t ran = 0;
    for (auto _ : state) {
      state.PauseTiming();
      platform::useManualClock(1797249600.0);
      auto& queue = platform::mainQueue();
      const auto table = queue.addTimetable([&ran](uint64_t) { ++ran; });
      state.ResumeTiming();
      for (size_t i = 0; i < delays.size(); ++i) queue.postStep(table, delays[i], i);
      queue.advance(61.0);
    }
    if (ran != static_cast<size_t>(kTasks) * state.iterations())
      state.SkipWithError("not every step ran");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTasks);
    platform::useSystemClock();
    return;
  }
  constexpr int kSteps = 25000;
  constexpr double kInterval = 60.0 / 16;
  constexpr double kSeconds = 10.0;
  for (auto _ : state) {
    platform::useSystemClock();
    auto& queue = platform::mainQueue();
    size_t ran = 0;
    platform::MainQueue::Timetable table = 0;
    table = queue.addTimetable([&](uint64_t key) {
      ++ran;
      queue.postStep(table, kInterval, key);
    });
    for (int i = 0; i < kSteps; ++i)
      queue.postStep(table, kInterval * i / kSteps, static_cast<uint64_t>(i));
    queue.asyncAfter(kSeconds, [&queue] { queue.stop(); });
    const double cpuBefore = threadSeconds();
    queue.runLoop();
    const double cpu = threadSeconds() - cpuBefore;
    const double rounds = static_cast<double>(queue.workingRounds());
    state.counters["wakeups_per_s"] = rounds / kSeconds;
    state.counters["tasks_per_wakeup"] = rounds > 0 ? static_cast<double>(ran) / rounds : 0;
    state.counters["main_cpu_s_per_min"] = cpu / kSeconds * 60;
    platform::useSystemClock();
  }
}
BENCHMARK(BM_TimetableSteps)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimetableSteps)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
