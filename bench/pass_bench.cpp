// A whole three-pass prediction as the pass list runs it on its worker thread: up to three
// searches back to back, each in a fresh script context, one `tle2geo` call per 15 s step of the
// 72-hour window (17281 steps at most per search). Three satellites over Berlin at 20 degrees:
// a low orbit (three short passes, the batch stops after the third), a geostationary one high in
// the sky (in view all window long: one search over every step) and a geostationary one on the
// far side of the Earth (never rises: one search over every step). The time per step is the
// batch's time divided by the steps it evaluated.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/dispatch/Dispatch.h"
#include "satellite_list/PassSearch.h"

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

}  // namespace
