// The propagation chains at full size: 25,000 catalogue rows in orbit, loaded by the main screen's
// loadCatalogue, positioned by the real hidden web view (JavaScriptCore on its own thread) and
// drawn on a globe model.
//
// BM_PropagationManualClock runs several simulated minutes on the manual clock, so the figures do
// not depend on how fast this machine keeps up; after two minutes of warm-up (the first wave and
// the spread first segments) it measures the steady state: CPU seconds per simulated minute on the
// main thread, on the engine thread and on JavaScriptCore's helper threads, engine CPU per
// `tle2geo` call, the heap the chains hold and the peak resident size.
// BM_PropagationRealClock runs the program's own loop on the system clock, for 25,000, 50,000 and
// 100,000 rows: the time from the catalogue's load to the first completed wave, then a minute of
// steady state with CPU seconds per minute of the main thread, the engine thread and the other
// threads, the main loop's working wake-ups per second, `tle2geo` calls per second, engine CPU
// per call, the heap per satellite, and how late main-queue tasks ran (median, 99th percentile,
// worst).
// BM_Tle2geoCall is the engine alone: calls by value, issued at once and awaited.
//
// Run it alone for a clean peak: orbelune-bench --benchmark_filter=Propagation
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ThreadCpu.h"
#include "main_screen/ViewController.h"
#include "main_screen/propagation/PropagationSegment.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/js/PropagationScript.h"
#include "platform/system/Console.h"
#include "tools/local_service/SampleCatalogue.h"

namespace {

using bench::ThreadCpu;
using bench::threadCpu;

constexpr size_t kRows = 25000;
constexpr double kEpoch = 1797249600.0;  // 2026-12-14 12:00 UTC
constexpr double kWarmUpMinutes = 2.0;
constexpr double kMeasuredMinutes = 4.0;
constexpr double kTick = 1.0 / 64;  // manual-clock step between waits for the engine
constexpr double kRealClockSteadySeconds = 60.0;

// `rows` satellites in orbit from the sample catalogue, as the catalogue reply sends them.
const std::string& catalogueReply(size_t rows = kRows) {
  static std::map<size_t, std::string> replies;
  auto it = replies.find(rows);
  if (it != replies.end()) return it->second;
  auto catalogue = localservice::generateCatalogue(rows + rows / 5, kEpoch, 11);
  std::vector<localservice::SampleSatellite> inOrbit;
  for (auto& sat : catalogue.satellites) {
    if (sat.orbit == 1 && inOrbit.size() < rows) inOrbit.push_back(std::move(sat));
  }
  catalogue.satellites = std::move(inOrbit);
  return replies[rows] = localservice::catalogueJson(catalogue, static_cast<int64_t>(kEpoch));
}

// Context switches of a thread of this process (voluntary: it slept; involuntary: it was put off
// the processor), from /proc.
struct Switches {
  long long voluntary = 0, involuntary = 0;
};
Switches threadSwitches(int tid) {
  Switches out;
  std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
      out.voluntary = std::atoll(line.c_str() + line.find(':') + 1);
    if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
      out.involuntary = std::atoll(line.c_str() + line.find(':') + 1);
  }
  return out;
}

double threadSecondsNow() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

size_t heapInUse() {
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

double peakRssMb() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The main screen without its view: a globe model and the hidden web view with the script.
class BenchScreen : public ViewController, public PositionSource {
 public:
  BenchScreen() { chains().setPositionSource(this); }
  size_t calls = 0;
  void requestPosition(int64_t row, double seconds,
                       std::function<void(const platform::js::ScriptResult&)> done) override {
    ++calls;
    chains().evaluatePosition(row, seconds, std::move(done));
  }
};

std::shared_ptr<BenchScreen> makeScreen() {
  auto screen = std::make_shared<BenchScreen>();
  screen->globeCamera().setGlobe(std::make_shared<globe::GlobeView>());
  screen->chains().scriptView().load(*platform::js::fullPropagationScript());
  return screen;
}

// Moves the manual clock by `seconds`, letting the engine answer after every tick.
void runManual(BenchScreen& screen, double seconds) {
  const int ticks = static_cast<int>(seconds / kTick + 0.5);
  for (int i = 0; i < ticks; ++i) {
    platform::mainQueue().advance(kTick);
    platform::mainQueue().waitUntil(
        [&] { return screen.chains().scriptViewIfMade()->pendingCount() == 0; }, 60);
  }
}

void BM_PropagationManualClock(benchmark::State& state) {
  const std::string& reply = catalogueReply();
  platform::setConsoleEcho(false);
  for (auto _ : state) {
    platform::useManualClock(kEpoch);
    const size_t heapBefore = heapInUse();
    auto screen = makeScreen();
    screen->feed().loadCatalogue(reply);
    if (screen->catalogue().sats() <= 0) {
      state.SkipWithError("not a catalogue");
      break;
    }
    const int mainTid = static_cast<int>(gettid());
    runManual(*screen, kWarmUpMinutes * 60);
    if (screen->chains().wavesDone() != 1) {
      state.SkipWithError("the first wave did not complete");
      break;
    }

    const auto threadsBefore = threadCpu();
    const double mainBefore = threadSecondsNow();
    const size_t callsBefore = screen->calls;
    runManual(*screen, kMeasuredMinutes * 60);
    const double mainSeconds = threadSecondsNow() - mainBefore;
    const auto threadsAfter = threadCpu();
    const size_t calls = screen->calls - callsBefore;

    // The engine thread: the busiest thread without a name of its own besides the main thread;
    // JavaScriptCore names its helpers (collector, heap helpers, JIT workers).
    double engineSeconds = 0, helperSeconds = 0;
    const std::string processName =
        threadsAfter.count(mainTid) ? threadsAfter.at(mainTid).name : "";
    for (const auto& [tid, after] : threadsAfter) {
      if (tid == mainTid) continue;
      const auto before = threadsBefore.find(tid);
      const double used =
          after.seconds - (before == threadsBefore.end() ? 0 : before->second.seconds);
      if (after.name == processName) {
        engineSeconds = std::max(engineSeconds, used);
      } else {
        helperSeconds += used;
      }
    }
    size_t drawn = screen->globeCamera().globe()->counts().visibleSpheres;

    state.counters["rows_in_orbit"] = static_cast<double>(screen->catalogue().sats());
    state.counters["wave_positioned"] = static_cast<double>(screen->chains().lastWaveCount());
    state.counters["spheres_visible"] = static_cast<double>(drawn);
    state.counters["calls_per_sim_min"] = static_cast<double>(calls) / kMeasuredMinutes;
    state.counters["main_cpu_s_per_sim_min"] = mainSeconds / kMeasuredMinutes;
    state.counters["engine_cpu_s_per_sim_min"] = engineSeconds / kMeasuredMinutes;
    state.counters["jsc_helpers_cpu_s_per_sim_min"] = helperSeconds / kMeasuredMinutes;
    state.counters["total_cpu_s_per_sim_min"] =
        (mainSeconds + engineSeconds + helperSeconds) / kMeasuredMinutes;
    state.counters["engine_us_per_call"] =
        calls ? engineSeconds / static_cast<double>(calls) * 1e6 : 0;
    state.counters["heap_MB"] = static_cast<double>(heapInUse() - heapBefore) / 1048576.0;
    state.counters["peak_rss_MB"] = peakRssMb();
    screen.reset();
    platform::useManualClock(kEpoch);
  }
  platform::setConsoleEcho(true);
}
BENCHMARK(BM_PropagationManualClock)->Unit(benchmark::kSecond)->Iterations(1);

// Lateness figures of one window, in milliseconds.
void reportLateness(benchmark::State& state, const std::string& prefix,
                    std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  auto at = [&](double q) {
    return samples.empty() ? 0.0 : samples[static_cast<size_t>(q * (samples.size() - 1))] * 1e3;
  };
  state.counters[prefix + "tasks"] = static_cast<double>(samples.size());
  state.counters[prefix + "late_median_ms"] = at(0.5);
  state.counters[prefix + "late_p99_ms"] = at(0.99);
  state.counters[prefix + "late_worst_ms"] = samples.empty() ? 0 : samples.back() * 1e3;
}

void BM_PropagationRealClock(benchmark::State& state) {
  const size_t rows = static_cast<size_t>(state.range(0));
  const std::string& reply = catalogueReply(rows);
  platform::setConsoleEcho(false);
  for (auto _ : state) {
    platform::useSystemClock();
    const size_t heapBefore = heapInUse();
    auto screen = makeScreen();
    // The load and the first wave, then the steady state, each with its own lateness record.
    platform::MainQueue::Lateness start, steady;
    double mainAtSteady = 0, loaded = 0, firstWave = -1, steadyStart = 0;
    uint64_t roundsAtSteady = 0;
    size_t callsAtSteady = 0, heapAtSteady = 0;
    std::map<int, ThreadCpu> threadsAtSteady;
    std::map<int, Switches> switchesAtSteady;
    platform::mainQueue().recordLateness(&start);
    platform::mainQueue().async([&, screen] {
      loaded = platform::clock().monotonic();
      screen->feed().loadCatalogue(reply);
    });
    // Notes when the first wave completes, looking every 50 ms.
    const uint64_t watch = platform::mainQueue().scheduleRepeating(0.05, [&, screen] {
      if (firstWave < 0 && screen->chains().wavesDone() >= 1)
        firstWave = platform::clock().monotonic() - loaded;
    });
    platform::mainQueue().asyncAfter(kWarmUpMinutes * 60, [&] {
      platform::mainQueue().recordLateness(&steady);
      mainAtSteady = threadSecondsNow();
      threadsAtSteady = threadCpu();
      for (const auto& [tid, cpu] : threadsAtSteady) switchesAtSteady[tid] = threadSwitches(tid);
      roundsAtSteady = platform::mainQueue().workingRounds();
      callsAtSteady = screen->calls;
      heapAtSteady = heapInUse();
      steadyStart = platform::clock().monotonic();
    });
    platform::mainQueue().asyncAfter(kWarmUpMinutes * 60 + kRealClockSteadySeconds,
                                     [] { platform::mainQueue().stop(); });
    const int mainTid = static_cast<int>(gettid());
    platform::mainQueue().runLoop();
    const double seconds = platform::clock().monotonic() - steadyStart;
    const double mainSeconds = threadSecondsNow() - mainAtSteady;
    const auto threadsAfter = threadCpu();
    const uint64_t rounds = platform::mainQueue().workingRounds() - roundsAtSteady;
    const size_t calls = screen->calls - callsAtSteady;
    platform::mainQueue().cancelRepeating(watch);
    platform::mainQueue().recordLateness(nullptr);

    // The engine thread: the busiest thread named as the process is besides the main thread;
    // JavaScriptCore names its helpers (collector, heap helpers, JIT workers).
    double engineSeconds = 0, otherSeconds = 0;
    int engineTid = 0;
    const std::string processName =
        threadsAfter.count(mainTid) ? threadsAfter.at(mainTid).name : "";
    for (const auto& [tid, after] : threadsAfter) {
      if (tid == mainTid) continue;
      const auto before = threadsAtSteady.find(tid);
      const double used =
          after.seconds - (before == threadsAtSteady.end() ? 0 : before->second.seconds);
      if (after.name == processName && used > engineSeconds) {
        otherSeconds += engineSeconds;
        engineSeconds = used;
        engineTid = tid;
      } else {
        otherSeconds += used;
      }
    }
    // Sleeps (voluntary switches) of the main and engine threads per second: their wake-ups.
    auto switchesPerSecond = [&](int tid, bool voluntary) {
      const Switches after = threadSwitches(tid), before = switchesAtSteady[tid];
      return static_cast<double>(voluntary ? after.voluntary - before.voluntary
                                           : after.involuntary - before.involuntary) /
             seconds;
    };
    state.counters["steady_main_sleeps_per_s"] = switchesPerSecond(mainTid, true);
    state.counters["steady_engine_sleeps_per_s"] = switchesPerSecond(engineTid, true);
    state.counters["steady_engine_preempted_per_s"] = switchesPerSecond(engineTid, false);
    reportLateness(state, "start_", start.samples);
    reportLateness(state, "steady_", steady.samples);
    const double minutes = seconds / 60;
    state.counters["rows"] = static_cast<double>(screen->catalogue().sats());
    state.counters["first_wave_s"] = firstWave;
    state.counters["steady_main_cpu_s_per_min"] = mainSeconds / minutes;
    state.counters["steady_engine_cpu_s_per_min"] = engineSeconds / minutes;
    state.counters["steady_other_threads_cpu_s_per_min"] = otherSeconds / minutes;
    state.counters["steady_total_cpu_s_per_min"] =
        (mainSeconds + engineSeconds + otherSeconds) / minutes;
    state.counters["steady_wakeups_per_s"] = static_cast<double>(rounds) / seconds;
    state.counters["steady_calls_per_s"] = static_cast<double>(calls) / seconds;
    state.counters["steady_engine_us_per_call"] =
        calls ? engineSeconds / static_cast<double>(calls) * 1e6 : 0;
    state.counters["steady_main_us_per_step"] =
        calls ? mainSeconds / static_cast<double>(calls * kInterpolationSteps) * 1e6 : 0;
    state.counters["heap_bytes_per_sat"] = static_cast<double>(heapAtSteady - heapBefore) /
                                           static_cast<double>(screen->catalogue().sats());
    state.counters["peak_rss_MB"] = peakRssMb();
    state.counters["waves"] = static_cast<double>(screen->chains().wavesDone());
    screen.reset();
    platform::useSystemClock();
  }
  platform::setConsoleEcho(true);
}
BENCHMARK(BM_PropagationRealClock)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

void BM_Tle2geoCall(benchmark::State& state) {
  static const std::vector<std::string> tles = [] {
    std::vector<std::string> out;
    for (const auto& sat : localservice::generateCatalogue(2000, kEpoch, 11).satellites)
      if (sat.orbit == 1) out.push_back(sat.tle);
    return out;
  }();
  platform::useManualClock(kEpoch);
  platform::js::HiddenWebView view;
  view.load(*platform::js::fullPropagationScript());
  const size_t batch = 10000;
  double wallSeconds = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    size_t answered = 0;
    for (size_t i = 0; i < batch; ++i) {
      view.callFunction("tle2geo", {tles[i % tles.size()], 60.0},
                        [&answered](const platform::js::ScriptResult&) { ++answered; });
    }
    platform::mainQueue().waitUntil([&] { return answered == batch; }, 120);
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  // The engine works while the main thread waits: the wall time is the engine's time.
  state.counters["wall_us_per_call"] =
      wallSeconds / static_cast<double>(state.iterations() * batch) * 1e6;
}
BENCHMARK(BM_Tle2geoCall)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
