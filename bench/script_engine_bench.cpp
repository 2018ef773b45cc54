// Time per `tle2geo` call in the script engine: the hidden web view called by value
// (callFunction, the TLE handed over as a string value) against evaluating the call's source text
// and against its position entry (position(): the rows waiting answered in one call of
// `tle2geoRows`, each element set read once), and the same first two paths synchronously in a
// fresh context (the engine alone, no thread hand-off). BM_WebViewManySets/K/E/H runs the by-value
// call (E 0) or the position entry (E 1) over K distinct element sets of the sample sky, each
// asked for in turn, as the chains ask for every row once a minute: all 1000 calls of a batch
// issued at once (H 0), or H at a time, each group answered before the next is issued.
// Every call has seconds of its own (60.0, 60.25, 60.5, ...), as the chains' calls do, so no two
// call texts are alike and the engine's cache of compiled source cannot answer for the parser.
// The web-view figures are per batch of 1000 calls (real time, with the main queue draining the
// completions), plus the CPU time per call of the main thread and of the rest of the process (the
// engine thread and JavaScriptCore's helper threads).
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/js/FreshContext.h"
#include "platform/js/HiddenWebView.h"
#include "platform/js/PositionRows.h"
#include "platform/js/PropagationCall.h"
#include "platform/js/PropagationScript.h"
#include "platform/js/ScriptContext.h"
#include "tools/local_service/SampleCatalogue.h"

// Exported by the engine, not in its public headers: a full collection, done before it returns.
extern "C" JS_EXPORT void JSSynchronousGarbageCollectForDebugging(JSContextRef ctx);

namespace {

using platform::js::FreshContext;
using platform::js::HiddenWebView;
using platform::js::ScriptResult;

constexpr double kEpoch = 1797249600.0;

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

// The n-th call: an element set and seconds of its own.
struct Call {
  const std::string& tle;
  double seconds;
};
Call nthCall(uint64_t n) {
  return {elementSets()[n % elementSets().size()], 60.0 + 0.25 * static_cast<double>(n % 400000)};
}
std::string callText(const Call& call) {
  return *platform::js::tle2geoCallText(call.tle, platform::js::doubleText(call.seconds));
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

enum class Path { byValue, byText, positionEntry };

const std::vector<std::string>& sampleSets(size_t count) {
  static std::vector<std::string> sets;
  if (sets.size() != count) {
    sets.clear();
    for (const auto& sat : localservice::generateCatalogue(count, kEpoch, 5).satellites)
      sets.push_back(sat.tle);
  }
  return sets;
}

// `perHandOff` > 0 issues that many calls and waits for their answers before the next ones, as
// the chains' rounds do (a few rows each at 25,000 objects); 0 issues the whole batch at once.
void webView(benchmark::State& state, Path path, size_t distinctSets = 0, int perHandOff = 0) {
  platform::useManualClock(kEpoch);
  HiddenWebView view;
  view.load(scriptOrExit(true));
  uint64_t n = 0;
  size_t failures = 0;
  double mainCpu = 0, otherCpu = 0;
  if (distinctSets > 0) {
    // Every set asked for once before the figures: the entry has read and kept them all, as in
    // the chains' steady state.
    size_t warmed = 0;
    for (const std::string& tle : sampleSets(distinctSets)) {
      auto done = [&warmed](const ScriptResult&) { ++warmed; };
      if (path == Path::positionEntry)
        view.position(tle, 0.0, done);
      else
        view.callFunction("tle2geo", {tle, 0.0}, done);
    }
    platform::mainQueue().waitUntil([&] { return warmed == distinctSets; }, 600.0);
  }
  for (auto _ : state) {
    const double main0 = threadCpuSeconds(), process0 = processCpuSeconds();
    int done = 0;
    auto completion = [&](const ScriptResult& result) {
      if (!result.ok) ++failures;
      ++done;
    };
    for (int i = 0; i < kBatch; ++i, ++n) {
      const Call call =
          distinctSets > 0 ? Call{sampleSets(distinctSets)[n % distinctSets], 60.0} : nthCall(n);
      if (path == Path::byValue)
        view.callFunction("tle2geo", {call.tle, call.seconds}, completion);
      else if (path == Path::byText)
        view.evaluate(callText(call), completion);
      else
        view.position(call.tle, call.seconds, completion);
      if (perHandOff > 0 && (i + 1) % perHandOff == 0)
        platform::mainQueue().waitUntil([&] { return done == i + 1; }, 120.0);
    }
    platform::mainQueue().waitUntil([&] { return done == kBatch; }, 120.0);
    const double mainUsed = threadCpuSeconds() - main0;
    mainCpu += mainUsed;
    otherCpu += processCpuSeconds() - process0 - mainUsed;
  }
  const double calls = static_cast<double>(state.iterations()) * kBatch;
  state.SetItemsProcessed(static_cast<int64_t>(calls));
  state.counters["main_cpu_us_per_call"] = mainCpu / calls * 1e6;
  state.counters["engine_cpu_us_per_call"] = otherCpu / calls * 1e6;
  state.counters["failures"] = static_cast<double>(failures);
}

// Both paths in alternating rounds of one fresh context, so that a busy machine slows them alike:
// the calling thread's CPU time per call for each.
void freshContext(benchmark::State& state) {
  platform::useManualClock(kEpoch);
  FreshContext context;
  context.evaluate(scriptOrExit(false));
  uint64_t n = 0;
  double byValue = 0, byText = 0;
  const int kRound = 200;
  for (auto _ : state) {
    const double t0 = threadCpuSeconds();
    for (int i = 0; i < kRound; ++i, ++n) {
      const Call call = nthCall(n);
      benchmark::DoNotOptimize(context.callFunction("tle2geo", {call.tle, call.seconds}));
    }
    const double t1 = threadCpuSeconds();
    for (int i = 0; i < kRound; ++i, ++n)
      benchmark::DoNotOptimize(context.evaluate(callText(nthCall(n))));
    const double t2 = threadCpuSeconds();
    byValue += t1 - t0;
    byText += t2 - t1;
  }
  const double calls = static_cast<double>(state.iterations()) * kRound;
  state.counters["value_us_per_call"] = byValue / calls * 1e6;
  state.counters["text_us_per_call"] = byText / calls * 1e6;
}

void BM_WebViewTle2geoByValue(benchmark::State& state) {
  webView(state, Path::byValue);
}
void BM_WebViewTle2geoByCallText(benchmark::State& state) {
  webView(state, Path::byText);
}
void BM_WebViewPositionEntry(benchmark::State& state) {
  webView(state, Path::positionEntry);
}
void BM_WebViewManySets(benchmark::State& state) {
  webView(state, state.range(1) == 1 ? Path::positionEntry : Path::byValue,
          static_cast<size_t>(state.range(0)), static_cast<int>(state.range(2)));
}
void BM_FreshContextTle2geoValueAgainstText(benchmark::State& state) {
  freshContext(state);
}

void BM_FreshContextCreateAndLoadShortCopy(benchmark::State& state) {
  platform::useManualClock(kEpoch);
  const std::string script = scriptOrExit(false);
  for (auto _ : state) {
    FreshContext context;
    benchmark::DoNotOptimize(context.evaluate(script));
  }
}

// The engine's heap that N kept element sets hold (BM_KeptSetsHeap/N): every set of an N-object
// sample sky in orbit read and propagated once through PositionRows, then a full collection;
// bytes per kept set in the collector's heap, outside it (typed arrays' numbers), and reserved.
void BM_KeptSetsHeap(benchmark::State& state) {
  const size_t objects = static_cast<size_t>(state.range(0));
  std::vector<std::string> sets;
  for (const auto& sat : localservice::generateCatalogue(objects, kEpoch, 11).satellites)
    if (sat.orbit == 1) sets.push_back(sat.tle);
  for (auto _ : state) {
    platform::js::ScriptContext context([] { return kEpoch * 1000.0; });
    if (!context.evaluate(scriptOrExit(true)).ok) std::abort();
    JSSynchronousGarbageCollectForDebugging(context.engineContext());
    const auto empty = context.heapFigures();
    platform::js::PositionRows rows(context);
    std::vector<platform::js::PositionRows::Request> requests;
    std::vector<ScriptResult> results(platform::js::PositionRows::kMaxRowsPerCall);
    for (size_t from = 0; from < sets.size(); from += requests.size()) {
      requests.clear();
      for (size_t i = from;
           i < sets.size() && requests.size() < platform::js::PositionRows::kMaxRowsPerCall; ++i)
        requests.push_back({&sets[i], kEpoch * 1000.0, 60.0});
      rows.answer(requests.data(), requests.size(), results.data());
    }
    JSSynchronousGarbageCollectForDebugging(context.engineContext());
    const auto full = context.heapFigures();
    const double kept = static_cast<double>(rows.keptCount());
    state.counters["sets_kept"] = kept;
    state.counters["heap_B_per_set"] = (full.size - empty.size) / kept;
    state.counters["outside_B_per_set"] = (full.outside - empty.outside) / kept;
    state.counters["reserved_B_per_set"] = (full.capacity - empty.capacity) / kept;
  }
}

}  // namespace

BENCHMARK(BM_KeptSetsHeap)->Arg(25000)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_WebViewTle2geoByValue)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WebViewTle2geoByCallText)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WebViewPositionEntry)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WebViewManySets)
    ->Args({25000, 0, 0})
    ->Args({25000, 1, 0})
    ->Args({25000, 0, 3})
    ->Args({25000, 1, 3})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(4.0);
BENCHMARK(BM_FreshContextTle2geoValueAgainstText)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_FreshContextCreateAndLoadShortCopy)->Unit(benchmark::kMillisecond);
