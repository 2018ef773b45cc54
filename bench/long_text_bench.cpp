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

}  // namespace
