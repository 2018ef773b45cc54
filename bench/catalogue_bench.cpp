// The catalogue load: a 25,000-object catalogue reply (the sample catalogue, every object in
// orbit or not as generated) through the main screen's loadCatalogue: the streaming read, both
// screens' columns, the per-row state and the scheduling of the first positions. Reports wall
// time per load and the heap the load holds afterwards beyond the reply text, per row; the
// streaming read alone and the document reader are there for comparison.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <string>

#include "main_screen/ViewController.h"
#include "main_screen/catalogue/CatalogueJsonParser.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/json/Json.h"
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
    screen->loadCatalogue(reply);
    const bool loaded = screen->catalogue.sats > 0;
    wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    if (!loaded) {
      state.SkipWithError("not a catalogue");
      break;
    }
    rows = screen->catalogue.sats;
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
