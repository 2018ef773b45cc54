// The catalogue download from the loopback service through the app's URL session, for 25,000,
// 50,000 and 100,000 objects with every object asked for (render filter "1"): the first request
// (the service builds the reply and gzips it), a repeat (the kept gzip form goes out) and the
// reply's size. The session asks for gzip only and decodes it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <future>
#include <string>

#include "platform/dispatch/Dispatch.h"
#include "platform/net/UrlSession.h"
#include "platform/system/Config.h"
#include "tools/local_service/CatalogueScripts.h"
#include "tools/local_service/LocalService.h"

namespace {

constexpr double kEpoch = 1797249600.0;  // 2026-12-14 12:00 UTC

// Seconds until the catalogue reply is in; its decoded size in `bytes`.
double timedCatalogueRequest(const localservice::LocalService& service, size_t& bytes) {
  std::promise<net::Response> done;
  auto reply = done.get_future();
  const auto begin = std::chrono::steady_clock::now();
  net::UrlSession::shared().postJson(service.url("appSats8-19-2023.php"), R"({"renderFilter":"1"})",
                                     [&done](net::Response r) { done.set_value(std::move(r)); });
  const net::Response response = reply.get();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  bytes = response.status == 200 ? response.data.size() : 0;
  return seconds;
}

void BM_CatalogueDownload(benchmark::State& state) {
  const size_t objects = static_cast<size_t>(state.range(0));
  platform::useManualClock(kEpoch);
  for (auto _ : state) {
    localservice::LocalService service;
    service.setWakesMainQueue(false);
    localservice::CatalogueWorldOptions options;
    options.catalogueSize = objects;
    auto world = localservice::registerCatalogueScripts(service, options);
    world->ready();  // the sample catalogue is made before the clock starts
    if (!service.start(0)) {
      state.SkipWithError("the service did not start");
      break;
    }
    size_t bytes = 0;
    const double first = timedCatalogueRequest(service, bytes);
    const double repeat = timedCatalogueRequest(service, bytes);
    if (bytes == 0) {
      state.SkipWithError("no catalogue reply");
      break;
    }
    state.counters["first_request_s"] = first;
    state.counters["repeat_request_s"] = repeat;
    state.counters["reply_MB"] = static_cast<double>(bytes) / 1048576.0;
    state.counters["gzip_runs"] = static_cast<double>(service.compressionCount());
  }
}
BENCHMARK(BM_CatalogueDownload)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
