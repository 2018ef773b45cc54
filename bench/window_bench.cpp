// Window frames of the main screen with 25,000 satellite spheres (one batch each, as the
// propagation chains add them, 400 replaced per frame as they step), the shipped imagery and an
// orbit track, at scale 1 and 2, with the camera still and with the camera moving.
//
// Counters per case (milliseconds): median and worst of
//   frame  - the whole frame drawn on one thread: the view tree, the globe and its composition
//   cpu    - the same frame in CPU time of the drawing thread (steady on a busy machine)
//   globe  - the globe renderer's part (in the window it runs on the globe's own thread)
//   main   - what the main thread does in the window: frame minus globe
// and the memory: rss_mb (the process) and held_mb (frames, kept Earth, tiles, images).
// Also: every icon drawn from its path data (per icon), and the Main scene fitted into desktop
// window sizes with the margin around it (per frame, no globe).
// ORB_BENCH_FRAMES=1 prints every frame's time (frame/globe/cpu, ms); ORB_BENCH_SNAPSHOTS=DIR keeps
// each case's last frame as a PNG there.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/files/Files.h"
#include "platform/globe/MbtilesSource.h"
#include "platform/system/Console.h"
#include "platform/ui/UIKit.h"
#include "platform/window/GlobeHostView.h"
#include "platform/window/PixelCanvas.h"
#include "platform/window/PngFile.h"
#include "platform/window/Symbols.h"
#include "platform/window/WindowRenderer.h"

namespace {

constexpr int kSpheres = 25000;
constexpr int kReplacedPerFrame = 400;
constexpr int kFrames = 40;

class MainLikeScreen : public ui::ScreenController {
 public:
  std::string sceneName() const override { return "Main"; }
};

double rssMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4096.0 / (1024.0 * 1024.0);
}

globe::Sphere randomSphere(std::mt19937& rng, int64_t row) {
  std::uniform_real_distribution<double> lon(-180, 180), u(0, 1);
  globe::Sphere s;
  s.longitude = lon(rng);
  s.latitude = std::asin(2 * u(rng) - 1) * 180 / 3.14159265;
  // Most in low orbits, some medium, some geostationary.
  const double pick = u(rng);
  s.height = pick < 0.8 ? 0.05 + 0.1 * u(rng) : pick < 0.9 ? 3.0 * u(rng) + 0.5 : 5.6;
  s.radius = u(rng) < 0.05 ? 0.015 : 0.006;
  if (u(rng) < 0.6)
    s.color = {0.5f, 0.5f, 0.5f, 0.8f};
  else
    s.color = {static_cast<float>(u(rng)), static_cast<float>(u(rng)), static_cast<float>(u(rng)),
               1.0f};
  s.selectable = true;
  s.tag = row;
  return s;
}

// CPU time of this thread: steady under a busy machine, where wall time is not.
double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_MainScreenFrame(benchmark::State& state) {
  const double scale = static_cast<double>(state.range(0));
  const bool moving = state.range(1) != 0;
  platform::setConsoleEcho(false);
  platform::useManualClock(1797249600.0);
  ui::window().reset();
  auto screen = std::make_shared<MainLikeScreen>();
  ui::window().setRootViewController(screen);
  std::shared_ptr<ui::View> box = screen->scene().view("GlobeBox");
  if (!box) box = screen->view();
  auto host = std::make_shared<window::GlobeHostView>(box->bounds());
  box->insertSubview(host, 0);
  auto imagery =
      globe::MbtilesSource::open(platform::files::resourcePath("satellite-lowres-v1.2-z0-z5"));
  if (!imagery) {
    state.SkipWithError("the shipped imagery is missing");
    return;
  }
  auto& globe = *host->globe();
  globe.addLayer(imagery);
  globe::CameraState camera;
  camera.longitude = -1.2;
  camera.latitude = 0.7;
  camera.height = 2.5;
  globe.setCamera(camera);

  std::mt19937 rng(7);
  std::vector<globe::Handle> handles;
  handles.reserve(kSpheres);
  for (int i = 0; i < kSpheres; ++i) handles.push_back(globe.add({randomSphere(rng, i)}));
  globe::Polyline track;
  for (int i = 0; i <= 360; ++i)
    track.points.push_back({(i - 180) * globe::kDegreesToRadians,
                            0.9 * std::sin(i * globe::kDegreesToRadians), 0.065});
  track.color = {1, 1, 0, 1};
  track.width = 2;
  globe.add({track});

  // Drawn inline to time each part, with the tiles decoded in the background as in the window.
  window::WindowRenderer renderer(window::GlobeDrawing::Inline);
  renderer.setAsyncTiles(true);
  // The first frames decode the tiles and warm the allocator and the text layouts: not counted.
  for (int i = 0; i < 4; ++i) {
    globe.remove(handles[i]);
    handles[i] = globe.add({randomSphere(rng, i)});
    renderer.render(scale, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the first tiles arrive
  }

  std::vector<double> frames, globes, cpu;
  size_t next = 0;
  for (auto _ : state) {
    for (int i = 0; i < kReplacedPerFrame; ++i) {
      const size_t row = next++ % handles.size();
      globe.remove(handles[row]);
      handles[row] = globe.add({randomSphere(rng, static_cast<int64_t>(row))});
    }
    if (moving) {
      camera.longitude += 0.02;
      camera.height = 2.5 + 0.3 * std::sin(camera.longitude * 3);
      globe.setCamera(camera);
    }
    const double started = window::steadySeconds();
    const double cpuStarted = threadCpuSeconds();
    auto pixels = renderer.render(scale, 0);
    const double took = window::steadySeconds() - started;
    cpu.push_back((threadCpuSeconds() - cpuStarted) * 1000);
    benchmark::DoNotOptimize(pixels.pixels.data());
    state.SetIterationTime(took);
    frames.push_back(took * 1000);
    auto frame = renderer.lastGlobeFrame(&globe);
    globes.push_back(frame ? frame->renderSeconds * 1000 : 0);
  }
  if (std::getenv("ORB_BENCH_FRAMES")) {
    for (size_t i = 0; i < frames.size(); ++i)
      std::fprintf(stderr, "%.1f/%.1f/%.1f ", frames[i], globes[i], cpu[i]);
    std::fprintf(stderr, "\n");
  }
  std::vector<double> mains(frames.size());
  for (size_t i = 0; i < frames.size(); ++i) mains[i] = frames[i] - globes[i];
  state.counters["frame_median_ms"] = median(frames);
  state.counters["frame_worst_ms"] = *std::max_element(frames.begin(), frames.end());
  state.counters["cpu_median_ms"] = median(cpu);
  state.counters["cpu_worst_ms"] = *std::max_element(cpu.begin(), cpu.end());
  state.counters["globe_median_ms"] = median(globes);
  state.counters["globe_worst_ms"] = *std::max_element(globes.begin(), globes.end());
  state.counters["main_median_ms"] = median(mains);
  state.counters["main_worst_ms"] = *std::max_element(mains.begin(), mains.end());
  if (const char* dir = std::getenv("ORB_BENCH_SNAPSHOTS")) {
    char name[64];
    std::snprintf(name, sizeof name, "/main_screen_s%d_m%d.png", static_cast<int>(scale), moving);
    window::writePng(renderer.render(scale, 0), dir + std::string(name));
  }
  state.counters["rss_mb"] = rssMegabytes();
  state.counters["held_mb"] = renderer.memoryBytes() / (1024.0 * 1024.0);
  state.counters["spheres_drawn"] =
      renderer.lastGlobeFrame(&globe) ? renderer.lastGlobeFrame(&globe)->spheresDrawn : 0;
  ui::window().reset();
}
BENCHMARK(BM_MainScreenFrame)
    ->ArgNames({"scale", "moving"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_AllSymbols(benchmark::State& state) {
  const auto names = window::knownSymbols();
  window::PixelBuffer pixels(96, 96);
  window::PixelCanvas canvas(pixels, 2.0);
  for (auto _ : state)
    for (const auto& name : names)
      window::drawSymbol(canvas.cr(), name, {12, 12, 24, 24}, ui::Color::black());
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}
BENCHMARK(BM_AllSymbols)->Unit(benchmark::kMicrosecond);

void BM_FittedWindowFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  platform::setConsoleEcho(false);
  platform::useManualClock(1797249600.0);
  ui::window().reset();
  ui::window().setRootViewController(std::make_shared<MainLikeScreen>());
  window::WindowRenderer renderer(window::GlobeDrawing::Inline);
  renderer.renderFitted(width, height, 0);
  for (auto _ : state) {
    auto pixels = renderer.renderFitted(width, height, 0);
    benchmark::DoNotOptimize(pixels.pixels.data());
  }
  ui::window().reset();
}
BENCHMARK(BM_FittedWindowFrame)
    ->ArgNames({"width", "height"})
    ->Args({780, 1688})
    ->Args({1920, 1080})
    ->Args({1200, 1900})
    ->Unit(benchmark::kMillisecond);

}  // namespace
