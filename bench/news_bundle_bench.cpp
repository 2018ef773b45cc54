// The start-up news bundle at 60 MB: what its reply's completion thread does (parse and take the
// bundle apart, each screen's copy made there) and what the main queue does (move the pieces into
// the screens). The main queue's part should stay under a frame (16 ms) at any size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "main_screen/ViewController.h"
#include "main_screen/session/NewsBundleReply.h"
#include "platform/dispatch/Dispatch.h"

namespace {

constexpr double kEpoch = 1797249600.0;

// A bundle of about 60 MB: a fifth in the filter pages, a fifth in the article rules, the rest in
// the satellites' descriptions and tags.
const std::string& bundleText() {
  static const std::string text = [] {
    using nlohmann::json;
    const std::string words(90, 'w');
    json pages = json::object();
    for (int page = 0; page < 40; ++page) {
      json rows = json::array();
      for (int i = 0; i < 3000; ++i) rows.push_back({{"name", words}, {"id", i}});
      pages["presetListData" + std::to_string(page)] = rows;
    }
    pages["defaultNewsFilterString"] = {{"sort", "0"}};
    pages["defaultSatListFilterString"] = {{"sort", "0"}};
    json rules = json::array();
    for (int i = 0; i < 100000; ++i) rules.push_back({{"titleReplace", words}, {"id", i}});
    json descriptions = json::array();
    json tags = json::array();
    for (int i = 0; i < 150000; ++i) {
      descriptions.push_back({{"satid", std::to_string(i)}, {"description", words + words}});
      tags.push_back({{"satid", std::to_string(i)}, {"tag", std::to_string(i % 50)}});
    }
    json bundle = {{"notificationCache", {{"id", "-1"}}},
                   {"FilterObjectsCache", pages},
                   {"newsCache", rules},
                   {"TitleCache", json::array({{{"title", "CADET"}, {"startMark", 0}}})},
                   {"SatDescriptionJsonCache", descriptions},
                   {"TagSatsJsonCache", tags}};
    return bundle.dump();
  }();
  return text;
}

double msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

void BM_NewsBundle60MB(benchmark::State& state) {
  net::Response response;
  response.status = 200;
  response.data = bundleText();
  double readMs = 0;
  double applyMs = 0;
  for (auto _ : state) {
    platform::useManualClock(kEpoch);
    auto screen = std::make_shared<ViewController>();
    screen->startUpHostForTest().startUpMakeChildScreens();
    auto start = std::chrono::steady_clock::now();
    NewsBundleReply reply = readNewsBundleReply(response);
    readMs = msSince(start);
    start = std::chrono::steady_clock::now();
    screen->session().applyNewsBootstrapReply(std::move(reply));
    applyMs = msSince(start);
  }
  state.counters["bundle_MB"] = static_cast<double>(response.data.size()) / 1e6;
  state.counters["read_ms_completion_thread"] = readMs;
  state.counters["apply_ms_main_queue"] = applyMs;
}
BENCHMARK(BM_NewsBundle60MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
