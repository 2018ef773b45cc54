// What long texts from a hostile reply cost: a 24 MB leaderboard reply whose names are 1 MB each,
// read into rows; a label drawn with a 1 MB name and with a 10 MB title (the window's text
// painter), next to the same text laid out whole with Pango as a label once was. Each reports the
// time per step and the peak resident memory the step added (peak_rss_mb, from VmHWM after
// clearing it), against the reply's size.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "news/ArticleReply.h"
#include "news/NewsViewController.h"
#include "platform/ui/TextBounds.h"
#include "platform/window/TextPainter.h"
#include "social/LeaderEntries.h"

namespace {

// Resident set high-water mark of this process, MB.
double peakRssMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}
double rssMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}
// Sets the high-water mark back to the present resident size.
void resetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// A points section of `entries` members whose names are `nameBytes` long.
std::string leaderSection(size_t entries, size_t nameBytes) {
  std::string section;
  for (size_t i = 0; i < entries; ++i) {
    section += std::string(nameBytes, static_cast<char>('a' + i % 26));
    section += ">statement>" + std::to_string(1000 - i) + ">" + std::to_string(i) + ">" +
               std::to_string(i + 1) + ">";
  }
  return section;
}

void BM_LeaderReplyWithMegabyteNames(benchmark::State& state) {
  // Three sections of 8 names of 1 MB: 24 MB.
  const std::string section = leaderSection(8, 1u << 20);
  const std::string reply = section + "|" + section + "|" + section;
  double added = 0;
  for (auto _ : state) {
    resetPeak();
    const double before = rssMb();
    size_t rows = 0;
    for (const auto& piece : cutKeepingEmpty(reply, '|')) {
      auto entries = globalSection(piece, true);
      rows += entries ? entries->size() : 0;
      benchmark::DoNotOptimize(entries);
    }
    added = peakRssMb() - before;
    benchmark::DoNotOptimize(rows);
  }
  state.counters["reply_mb"] = static_cast<double>(reply.size()) / (1u << 20);
  state.counters["peak_rss_mb"] = added;
}
BENCHMARK(BM_LeaderReplyWithMegabyteNames)->Unit(benchmark::kMillisecond)->Iterations(3);

// One label (a leaderboard row's name, a news row's title) drawn with the window's painter.
void drawLabel(benchmark::State& state, size_t textBytes) {
  const std::string text(textBytes, 'n');
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 780, 88);
  cairo_t* cr = cairo_create(surface);
  double added = 0;
  for (auto _ : state) {
    // A new painter each time: no layout cached from the step before.
    window::TextPainter painter;
    resetPeak();
    const double before = rssMb();
    painter.draw(cr, window::plainRuns(text, ui::Font{"Futura-Medium", 15}, ui::Color::black()),
                 {10, 10, 250, 30}, window::TextStyle{});
    added = peakRssMb() - before;
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  state.counters["text_mb"] = static_cast<double>(textBytes) / (1u << 20);
  state.counters["peak_rss_mb"] = added;
}
void BM_LabelWithMegabyteName(benchmark::State& state) {
  drawLabel(state, 1u << 20);
}
void BM_LabelWithTenMegabyteTitle(benchmark::State& state) {
  drawLabel(state, 10u << 20);
}
BENCHMARK(BM_LabelWithMegabyteName)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LabelWithTenMegabyteTitle)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same megabyte laid out whole, as a label was drawn before its text was bounded.
void BM_WholeLayoutOfMegabyteName(benchmark::State& state) {
  const std::string text(1u << 20, 'n');
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 780, 88);
  cairo_t* cr = cairo_create(surface);
  double added = 0;
  for (auto _ : state) {
    resetPeak();
    const double before = rssMb();
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    pango_layout_set_width(layout, 250 * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_cairo_show_layout(cr, layout);
    added = peakRssMb() - before;
    g_object_unref(layout);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  state.counters["peak_rss_mb"] = added;
}
BENCHMARK(BM_WholeLayoutOfMegabyteName)->Unit(benchmark::kMillisecond)->Iterations(2);

// An article feed page of ten articles, the first with a 10 MB title.
std::string articleFeedWithTenMegabyteTitle() {
  json::Document results = json::Document::array();
  for (int i = 0; i < 10; ++i) {
    results.push_back({{"id", 24001 + i},
                       {"title", i == 0 ? std::string(10u << 20, 't') : "A short title"},
                       {"url", "https://news.example/" + std::to_string(i)},
                       {"image_url", "https://news.example/" + std::to_string(i) + ".jpg"},
                       {"news_site", "Orbit Daily"},
                       {"published_at", "2026-12-14T12:00:00Z"}});
  }
  return json::Document{{"count", 10}, {"results", results}}.dump();
}

// The article page as the main queue once read it: the whole reply parsed there, then each title
// bounded as its row was made.
void BM_ArticleFeedWholeReadOnTheMainQueue(benchmark::State& state) {
  const std::string reply = articleFeedWithTenMegabyteTitle();
  double added = 0;
  for (auto _ : state) {
    resetPeak();
    const double before = rssMb();
    std::vector<std::string> titles;
    for (const auto& article : json::Reader::parse(reply)["results"].array())
      titles.push_back(ui::boundedText(article["title"].text(), ui::kMaxNameBytes));
    added = peakRssMb() - before;
    benchmark::DoNotOptimize(titles);
  }
  state.counters["reply_mb"] = static_cast<double>(reply.size()) / (1u << 20);
  state.counters["peak_rss_mb"] = added;
}
BENCHMARK(BM_ArticleFeedWholeReadOnTheMainQueue)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same page now: a worker reads it with its texts bounded (the first step), then the main
// queue's step applies the page read (the second).
void BM_ArticleFeedReadByAWorker(benchmark::State& state) {
  const std::string reply = articleFeedWithTenMegabyteTitle();
  double added = 0;
  for (auto _ : state) {
    resetPeak();
    const double before = rssMb();
    json::Reader read = readArticleReply(reply);
    added = peakRssMb() - before;
    benchmark::DoNotOptimize(read);
  }
  state.counters["reply_mb"] = static_cast<double>(reply.size()) / (1u << 20);
  state.counters["peak_rss_mb"] = added;
}
BENCHMARK(BM_ArticleFeedReadByAWorker)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ArticleFeedMainQueueStep(benchmark::State& state) {
  net::Response reply;
  reply.status = 200;
  reply.data = articleFeedWithTenMegabyteTitle();
  const std::optional<json::Reader> read = readArticleReply(reply.data);
  auto screen = std::make_shared<NewsViewController>();
  for (auto _ : state) {
    screen->stateForTest().NewsRequestNum = 1;
    screen->applyNewsReply(1, reply, read);
    size_t rows = screen->state().Titles.size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = static_cast<double>(screen->state().Titles.size());
}
BENCHMARK(BM_ArticleFeedMainQueueStep)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
