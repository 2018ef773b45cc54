// The catalogue load: a 25,000-object catalogue reply (the sample catalogue, every object in
// orbit or not as generated) through the main screen's loadCatalogue: the streaming read, both
// screens' columns, the per-row state and the scheduling of the first positions. Reports wall
// time per load and the heap the load holds afterwards beyond the reply text, per row; the
// streaming read alone and the document reader are there for comparison. Also the longest single
// main-queue step at start-up on the network and day-cache paths.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "common/Storage.h"
#include "main_screen/ViewController.h"
#include "main_screen/catalogue/CatalogueJsonParser.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/files/Files.h"
#include "platform/json/Json.h"
#include "platform/system/Config.h"
#include "tools/local_service/CatalogueScripts.h"
#include "tools/local_service/LocalService.h"
#include "tools/local_service/SampleCatalogue.h"

namespace {

constexpr size_t kObjects = 25000;
constexpr double kEpoch = 1797249600.0;

const std::string& catalogueReply() {
  static const std::string reply = [] {
    auto catalogue = localservice::generateCatalogue(kObjects, kEpoch, 7);
    return localservice::catalogueJson(catalogue, static_cast<int64_t>(kEpoch));
  }();
  return reply;
}

// CPU time of the calling thread, in milliseconds: a step's own cost, whatever else the machine
// runs meanwhile.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

size_t heapInUse() {
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void BM_LoadCatalogue(benchmark::State& state) {
  const std::string& reply = catalogueReply();
  double bytesPerRow = 0;
  int64_t rows = 0;
  size_t scheduled = 0;
  double wallMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    platform::useManualClock(kEpoch);
    auto screen = std::make_shared<ViewController>();
    const size_t before = heapInUse();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    screen->feed().loadCatalogue(reply);
    const bool loaded = screen->catalogue().sats() > 0;
    wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    if (!loaded) {
      state.SkipWithError("not a catalogue");
      break;
    }
    rows = screen->catalogue().sats();
    scheduled = platform::mainQueue().pendingCount();
    bytesPerRow = static_cast<double>(heapInUse() - before) / static_cast<double>(rows);
    screen.reset();
    platform::useManualClock(kEpoch);
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["starts_scheduled"] = static_cast<double>(scheduled);
  state.counters["heap_B_per_row"] = bytesPerRow;
  state.counters["last_load_ms"] = wallMs;
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_LoadCatalogue)->Unit(benchmark::kMillisecond);

void BM_CatalogueStreamingParse(benchmark::State& state) {
  const std::string& reply = catalogueReply();
  size_t rows = 0;
  double bytesPerRow = 0;
  for (auto _ : state) {
    const size_t before = heapInUse();
    auto parsed = parseCatalogueJson(reply);
    if (!parsed) {
      state.SkipWithError("not a catalogue");
      break;
    }
    rows = parsed->rows.size();
    bytesPerRow = static_cast<double>(heapInUse() - before) / static_cast<double>(rows);
    benchmark::DoNotOptimize(parsed);
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["reply_MB"] = static_cast<double>(reply.size()) / 1e6;
  state.counters["heap_B_per_row"] = bytesPerRow;
}
BENCHMARK(BM_CatalogueStreamingParse)->Unit(benchmark::kMillisecond);

// A screen whose chains are not started: the steps measured are the catalogue's own.
class CatalogueOnlyScreen : public ViewController {
 public:
  CatalogueOnlyScreen() {
    chains().setStartWatchForTest([](const PropagationChains::StartRequest&) { return false; });
  }
};

// The longest single main-queue step at start-up with a 25,000-object catalogue, on both paths:
// the network path (the reply's step, with the stored copy written off the main thread) and the
// day-cache path (the start-up's own step, then the step that loads the rows once a worker has
// read and parsed the stored copy). Wall time and, for a loaded machine, the main thread's CPU time
// of the longest step (_cpu_ms). stored_read_ms and stored_parse_ms (CPU time) are the worker's
// two parts alone, the whole of the step before they moved off the main queue;
// day_cache_load_ms is the wall time from the start-up's step until the rows are in.
void BM_StartUpLongestMainQueueStep(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  platform::useManualClock(kEpoch);
  platform::files::setDataDirectory(platform::files::makeTemporaryDirectory("orbelune-bench"));
  localservice::LocalService service;
  localservice::CatalogueWorldOptions options;
  options.catalogueSize = kObjects;
  localservice::registerCatalogueScripts(service, options);
  if (!service.start(0)) {
    state.SkipWithError("no loopback service");
    return;
  }
  platform::Config::values().service = service.baseUrl();
  double networkStepMs = 0, dayCacheStepMs = 0, dayCacheLoadMs = 0, networkStepCpuMs = 0,
         dayCacheStepCpuMs = 0, storedReadMs = 0, storedParseMs = 0, storedMB = 0;
  int64_t rows = 0;
  for (auto _ : state) {
    // Network path: every main-queue round from the request until the copy is stored.
    auto screen = std::make_shared<CatalogueOnlyScreen>();
    screen->feed().setRenderFilter(std::string("1"));  // (g++ 12 warns of a false overlap)
    screen->feed().requestCatalogue();
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    double longest = 0, longestCpu = 0;
    while (!(screen->feed().state().NetworkErrorBool != 0 &&
             !screen->catalogue().purposeID().empty() &&
             screen->feed().state().catalogueSavesPending == 0) &&
           Clock::now() < deadline) {
      const auto start = Clock::now();
      const double cpuStart = threadCpuMs();
      const size_t ran = platform::mainQueue().drain();
      if (ran > 0) {
        longest = std::max(longest, ms(Clock::now() - start));
        longestCpu = std::max(longestCpu, threadCpuMs() - cpuStart);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    if (screen->feed().state().NetworkErrorBool != -1) {
      state.SkipWithError("the catalogue did not load");
      break;
    }
    networkStepMs = longest;
    networkStepCpuMs = longestCpu;
    rows = screen->catalogue().sats();

    // Day-cache path: the stored copy just written, read back by a new screen's start-up step.
    // Its two parts alone: reading the stored text back, and the one parse of it.
    {
      const double readStart = threadCpuMs();
      const std::string text = Storage::load("appSatsString2.txt").value_or("");
      const double parseStart = threadCpuMs();
      benchmark::DoNotOptimize(parseCatalogueJson(text));
      storedReadMs = parseStart - readStart;
      storedParseMs = threadCpuMs() - parseStart;
      storedMB = static_cast<double>(text.size()) / 1e6;
    }
    // The start-up's own step, then every main-queue round until the rule has decided (the copy
    // is read and parsed on a worker meanwhile).
    auto next = std::make_shared<CatalogueOnlyScreen>();
    const auto start = Clock::now();
    double cpuStart = threadCpuMs();
    next->feed().applyDayCacheRule();
    dayCacheStepMs = ms(Clock::now() - start);
    dayCacheStepCpuMs = threadCpuMs() - cpuStart;
    const auto readDeadline = Clock::now() + std::chrono::seconds(60);
    while (next->feed().storedCatalogueReading() && Clock::now() < readDeadline) {
      const auto roundStart = Clock::now();
      cpuStart = threadCpuMs();
      const size_t ran = platform::mainQueue().drain();
      if (ran > 0) {
        dayCacheStepMs = std::max(dayCacheStepMs, ms(Clock::now() - roundStart));
        dayCacheStepCpuMs = std::max(dayCacheStepCpuMs, threadCpuMs() - cpuStart);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    dayCacheLoadMs = ms(Clock::now() - start);
    if (next->catalogue().sats() != rows) {
      state.SkipWithError("the stored copy did not load");
      break;
    }
    screen.reset();
    next.reset();
    platform::useManualClock(kEpoch);
  }
  service.stop();
  platform::Config::reset();
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["network_longest_step_ms"] = networkStepMs;
  state.counters["day_cache_step_ms"] = dayCacheStepMs;
  state.counters["day_cache_load_ms"] = dayCacheLoadMs;
  state.counters["network_longest_step_cpu_ms"] = networkStepCpuMs;
  state.counters["day_cache_step_cpu_ms"] = dayCacheStepCpuMs;
  state.counters["stored_read_ms"] = storedReadMs;
  state.counters["stored_parse_ms"] = storedParseMs;
  state.counters["stored_MB"] = storedMB;
}
BENCHMARK(BM_StartUpLongestMainQueueStep)->Unit(benchmark::kMillisecond)->Iterations(3);

// A stored catalogue copy of 250 MB that is JSON but no catalogue, read at start-up: wall time
// from the start-up's step until the catalogue request goes out (the fetch no longer waits on the
// junk). Arg 0: a JSON object in the file's place (not a stored text); 1: a stored text holding an
// object without "satellites"; 2: a stored text listing 125 million records of no catalogue.
void BM_StoredJunkCatalogueUntilFetch(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr size_t kJunkBytes = 250u << 20;
  platform::useManualClock(kEpoch);
  platform::files::setDataDirectory(platform::files::makeTemporaryDirectory("orbelune-bench"));
  // Nothing listens there: the request fails at once, after it went out.
  platform::Config::values().service = "http://127.0.0.1:9/";
  {
    std::string junk;
    junk.reserve(kJunkBytes + 64);
    if (state.range(0) == 2) {
      junk = "{\"satellites\":[";
      while (junk.size() < kJunkBytes) junk += "1,";
      junk += "1]}";
    } else {
      junk = "{\"junk\":\"";
      junk.append(kJunkBytes, 'j');
      junk += "\"}";
    }
    if (state.range(0) == 0)
      platform::files::writeFileAtomically(
          platform::files::documentsDirectory() + "/appSatsString2.txt", junk);
    else
      Storage::save(junk, "appSatsString2.txt");
  }
  Storage::save("1>Stored>1>d> > >|1>Here>1>d>", "appCatsString.txt");
  Storage::save(std::to_string(static_cast<int64_t>(kEpoch)), "appSatsSaveTime.txt");
  double untilFetchMs = 0;
  for (auto _ : state) {
    auto screen = std::make_shared<CatalogueOnlyScreen>();
    const auto start = Clock::now();
    screen->feed().applyDayCacheRule();
    const auto deadline = start + std::chrono::seconds(120);
    while (screen->feed().state().catalogueRequestCounter == 0 && Clock::now() < deadline) {
      if (platform::mainQueue().drain() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    untilFetchMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (screen->feed().state().catalogueRequestCounter == 0) {
      state.SkipWithError("the catalogue was not fetched");
      break;
    }
    screen.reset();
    platform::useManualClock(kEpoch);
  }
  platform::Config::reset();
  std::error_code ignored;
  std::filesystem::remove_all(platform::files::dataDirectory(), ignored);
  state.counters["until_fetch_ms"] = untilFetchMs;
}
BENCHMARK(BM_StoredJunkCatalogueUntilFetch)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2);

// The document reader on the same reply, for comparison.
void BM_CatalogueDocumentParse(benchmark::State& state) {
  const std::string& reply = catalogueReply();
  for (auto _ : state) {
    json::Reader doc = json::Reader::parse(reply);
    benchmark::DoNotOptimize(doc["satellites"].size());
  }
}
BENCHMARK(BM_CatalogueDocumentParse)->Unit(benchmark::kMillisecond);

}  // namespace
