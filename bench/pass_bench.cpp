// A whole three-pass prediction as the pass list runs it on its worker thread: up to three
// searches back to back over the 15 s steps of the 72-hour window (17281 steps at most per
// search). Three satellites over Berlin at 20 degrees: a low orbit (three short passes, the batch
// stops after the third), a geostationary one high in the sky (in view all window long: one search
// over every step) and a geostationary one on the far side of the Earth (never rises: one search
// over every step).
// BM_PassBatch* are the plain way, kept to compare: each search in a fresh script context with
// one `tle2geo` call per step (PassPropagator); the time per step is the batch's time divided by
// the steps it evaluated. BM_PassPrediction* run as the screen does (PassSteps: the run's one
// script context, many steps per call) and report the prediction's CPU time on its thread
// (cpu_ms) and in the whole process (process_cpu_ms, the engine's compiler threads included;
// context_cpu_ms of it making the first search's propagator, the context and script the first
// time), the wall time to the first and to the third pass found (first_ms, third_ms) and the
// machine's one-minute load. The first iteration pays for compiling the script; the figures are
// means over the iterations.
// Run: build/orbelune-bench --benchmark_filter=Pass
#include <benchmark/benchmark.h>
#include <time.h>

#include <fstream>
#include <string>

#include "platform/dispatch/Dispatch.h"
#include "satellite_list/PassSearch.h"
#include "satellite_list/PassSteps.h"

namespace {

constexpr double kEpoch = 1797249600.0;  // 2026-12-14 12:00:00 UTC
constexpr double kLatitude = 52.52, kLongitude = 13.405, kAngle = 20.0;

const char* kLowOrbit =
    "1 25544U 98067A   26348.50000000  .00016717  00000-0  10270-3 0  9993\r\n"
    "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.50103472 12347";
const char* kGeoOverhead =
    "1 40000U 14001A   26348.50000000  .00000000  00000-0  00000-0 0  9998\r\n"
    "2 40000   0.0500  90.0000 0002000   0.0000 180.0000  1.00270000 12341";
const char* kGeoFarSide =
    "1 40001U 14001B   26348.50000000  .00000000  00000-0  00000-0 0  9999\r\n"
    "2 40001   0.0500  90.0000 0002000   0.0000   0.0000  1.00270000 12343";

void runBatch(benchmark::State& state, const char* tle) {
  platform::useManualClock(kEpoch);
  long long steps = 0;
  for (auto _ : state) {
    int start = 0;
    for (int search = 0; search < 3; ++search) {
      passes::PassPropagator propagator(tle, kEpoch);
      if (!propagator.ready()) {
        state.SkipWithError("the propagation script could not be loaded");
        return;
      }
      const auto result = passes::searchPass(
          [&](int step) {
            ++steps;
            return propagator.zenithAt(step, kLatitude, kLongitude);
          },
          kAngle, start);
      if (result.outcome != passes::PassOutcome::pass || result.atLeast) break;
      start = result.endStep;
    }
  }
  state.counters["steps"] = benchmark::Counter(static_cast<double>(steps) / state.iterations());
  // Seconds per step (shown with an SI prefix: "35u" is 35 microseconds).
  state.counters["per_step"] = benchmark::Counter(
      static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU seconds of the whole process (the engine's compiler threads included).
double processSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wallSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double load1() {
  std::ifstream in("/proc/loadavg");
  double load = 0;
  in >> load;
  return load;
}

void runPrediction(benchmark::State& state, const char* tle) {
  platform::useManualClock(kEpoch);
  long long steps = 0;
  double cpu = 0, processCpu = 0, contextCpu = 0, first = 0, third = 0;
  for (auto _ : state) {
    const double cpuStart = threadSeconds(), wallStart = wallSeconds();
    const double processStart = processSeconds();
    int start = 0;
    for (int search = 0; search < 3; ++search) {
      const double contextStart = processSeconds();
      passes::PassSteps propagator(tle, kEpoch);
      if (search == 0) contextCpu += processSeconds() - contextStart;
      if (!propagator.ready()) {
        state.SkipWithError("the propagation script could not be loaded");
        return;
      }
      const auto result = passes::searchPass(
          [&](int step) {
            ++steps;
            return propagator.zenithAt(step, kLatitude, kLongitude);
          },
          kAngle, start);
      if (search == 0) first += wallSeconds() - wallStart;
      if (result.outcome != passes::PassOutcome::pass || result.atLeast) break;
      start = result.endStep;
    }
    third += wallSeconds() - wallStart;
    cpu += threadSeconds() - cpuStart;
    processCpu += processSeconds() - processStart;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["steps"] = benchmark::Counter(static_cast<double>(steps) / n);
  state.counters["cpu_ms"] = cpu / n * 1000.0;
  state.counters["process_cpu_ms"] = processCpu / n * 1000.0;
  state.counters["context_cpu_ms"] = contextCpu / n * 1000.0;
  state.counters["first_ms"] = first / n * 1000.0;
  state.counters["third_ms"] = third / n * 1000.0;
  state.counters["load1"] = load1();
}

void BM_PassPredictionLowOrbit(benchmark::State& state) {
  runPrediction(state, kLowOrbit);
}
void BM_PassPredictionGeostationaryOverhead(benchmark::State& state) {
  runPrediction(state, kGeoOverhead);
}
void BM_PassPredictionNeverRises(benchmark::State& state) {
  runPrediction(state, kGeoFarSide);
}

void BM_PassBatchLowOrbit(benchmark::State& state) {
  runBatch(state, kLowOrbit);
}
void BM_PassBatchGeostationaryOverhead(benchmark::State& state) {
  runBatch(state, kGeoOverhead);
}
void BM_PassBatchNeverRises(benchmark::State& state) {
  runBatch(state, kGeoFarSide);
}

BENCHMARK(BM_PassBatchLowOrbit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PassBatchGeostationaryOverhead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PassBatchNeverRises)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PassPredictionLowOrbit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PassPredictionGeostationaryOverhead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PassPredictionNeverRises)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
