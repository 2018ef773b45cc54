// Time of one slider relabelling step of the filter popup: checking a server expression, and
// evaluating it in a fresh JavaScriptCore context of its own (made and dropped per evaluation),
// as every change of the slider's whole-number position does once per expression.
#include <benchmark/benchmark.h>

#include <string>

#include "common/filter/SliderScript.h"
#include "platform/dispatch/Dispatch.h"

namespace {

void BM_SliderExpressionCheck(benchmark::State& state) {
  const std::string expression = "Math.round(3650 * Math.pow(57 / 100, 2))";
  for (auto _ : state) benchmark::DoNotOptimize(filterscript::isArithmetic(expression));
}
BENCHMARK(BM_SliderExpressionCheck);

void BM_SliderExpressionInFreshContext(benchmark::State& state) {
  platform::useManualClock(1797249600.0);
  int position = 0;
  for (auto _ : state) {
    const std::string expression =
        "Math.round(3650 * Math.pow(" + std::to_string(position++ % 100) + " / 100, 2))";
    benchmark::DoNotOptimize(
        filterscript::evaluateArithmetic(filterscript::roundingSource(expression, 0)));
  }
}
BENCHMARK(BM_SliderExpressionInFreshContext)->Unit(benchmark::kMicrosecond);

}  // namespace
