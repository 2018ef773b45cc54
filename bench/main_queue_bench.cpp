// Main queue throughput: 100,000 delayed tasks with random delays posted on the manual clock,
// then run in deadline order by one advance().
#include <benchmark/benchmark.h>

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

}  // namespace
