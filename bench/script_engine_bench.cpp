// Time per `tle2geo` call in the script engine: the hidden web view called by value
// (callFunction, the TLE handed over as a string value) against evaluating the call's source text,
// and the same two paths synchronously in a fresh context (the engine alone, no thread hand-off).
// The web-view figures are per batch of 1000 calls (real time, with the main queue draining the
// completions), plus the CPU time per call of the main thread and of the rest of the process (the
// engine thread and JavaScriptCore's helper threads). The fresh-context figures count the CPU time
// of the whole process too.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/js/FreshContext.h"
#include "platform/js/HiddenWebView.h"
#include "platform/js/PropagationCall.h"
#include "platform/js/PropagationScript.h"

namespace {

using platform::js::FreshContext;
using platform::js::HiddenWebView;
using platform::js::ScriptResult;

const std::vector<std::string>& elementSets() {
  static const std::vector<std::string> sets = {
      "1 25544U 98067A   26347.91667824  .00012000  00000+0  21000-3 0  9993\r\n"
      "2 25544  51.6390 123.4567 0005123  80.1234 280.0123 15.50123456 48766",
      "1 33591U 09005A   26347.25000000  .00000120  00000+0  85000-4 0  9997\r\n"
      "2 33591  98.9876 300.1234 0013456 150.5678 209.6543 14.12512345 90014",
      "1 41866U 16071A   26347.50000000 -.00000093  00000+0  00000+0 0  9993\r\n"
      "2 41866   0.0312 265.1234 0001234 200.5678 170.4321  1.00271234 37001",
      "1 40296U 14069A   26346.25000000  .00000123  00000+0  10000-3 0  9992\r\n"
      "2 40296  62.8000 280.1234 6900000 269.5000  15.0000  2.00612345 15003",
  };
  return sets;
}

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

std::string scriptOrExit(bool full) {
  auto text = full ? platform::js::fullPropagationScript() : platform::js::shortPropagationScript();
  if (!text) std::abort();
  return *text;
}

constexpr int kBatch = 1000;

void webView(benchmark::State& state, bool byValue) {
  platform::useManualClock(1797249600.0);
  HiddenWebView view;
  view.load(scriptOrExit(true));
  const auto& sets = elementSets();
  std::vector<std::string> calls;
  for (const auto& tle : sets)
    calls.push_back(*platform::js::tle2geoCallText(tle, platform::js::doubleText(60.0)));
  size_t failures = 0;
  double mainCpu = 0, processCpu = 0;
  for (auto _ : state) {
    const double main0 = threadCpuSeconds(), process0 = processCpuSeconds();
    int done = 0;
    auto completion = [&](const ScriptResult& result) {
      if (!result.ok) ++failures;
      ++done;
    };
    for (int i = 0; i < kBatch; ++i) {
      if (byValue)
        view.callFunction("tle2geo", {sets[i % sets.size()], 60.0}, completion);
      else
        view.evaluate(calls[i % calls.size()], completion);
    }
    platform::mainQueue().waitUntil([&] { return done == kBatch; }, 120.0);
    const double mainUsed = threadCpuSeconds() - main0;
    mainCpu += mainUsed;
    processCpu += processCpuSeconds() - process0 - mainUsed;
  }
  const double calls_ = static_cast<double>(state.iterations()) * kBatch;
  state.SetItemsProcessed(static_cast<int64_t>(calls_));
  state.counters["main_cpu_us_per_call"] = mainCpu / calls_ * 1e6;
  state.counters["engine_cpu_us_per_call"] = processCpu / calls_ * 1e6;
  state.counters["failures"] = static_cast<double>(failures);
}

void freshContext(benchmark::State& state, bool byValue) {
  platform::useManualClock(1797249600.0);
  FreshContext context;
  context.evaluate(scriptOrExit(false));
  const auto& sets = elementSets();
  std::vector<std::string> calls;
  for (const auto& tle : sets)
    calls.push_back(*platform::js::tle2geoCallText(tle, platform::js::doubleText(60.0)));
  size_t i = 0;
  for (auto _ : state) {
    std::string text = byValue ? context.callFunction("tle2geo", {sets[i % sets.size()], 60.0})
                               : context.evaluate(calls[i % calls.size()]);
    benchmark::DoNotOptimize(text);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_WebViewTle2geoByValue(benchmark::State& state) {
  webView(state, true);
}
void BM_WebViewTle2geoByCallText(benchmark::State& state) {
  webView(state, false);
}
void BM_FreshContextTle2geoByValue(benchmark::State& state) {
  freshContext(state, true);
}
void BM_FreshContextTle2geoByCallText(benchmark::State& state) {
  freshContext(state, false);
}

void BM_FreshContextCreateAndLoadShortCopy(benchmark::State& state) {
  platform::useManualClock(1797249600.0);
  const std::string script = scriptOrExit(false);
  for (auto _ : state) {
    FreshContext context;
    benchmark::DoNotOptimize(context.evaluate(script));
  }
}

}  // namespace

BENCHMARK(BM_WebViewTle2geoByValue)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WebViewTle2geoByCallText)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FreshContextTle2geoByValue)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);
BENCHMARK(BM_FreshContextTle2geoByCallText)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);
BENCHMARK(BM_FreshContextCreateAndLoadShortCopy)->Unit(benchmark::kMillisecond);
