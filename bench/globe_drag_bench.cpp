// The globe's frames while the user drags it: 25,000 and 100,000 satellite spheres (one batch
// each, as the propagation chains add them), the shipped imagery, scale 1 on the 390 x 844 view;
// between frames the camera turns a little and as many spheres step as the chains move in a
// thirtieth of a second at that size (every row once a minute). The globe renderer alone, as its
// thread runs it in the window: it has to keep up with 30 frames a second.
//
// Counters (milliseconds per frame): frame_ms (median wall time), worst_ms, cpu_ms (the drawing
// thread's CPU time, steady on a busy machine), spheres (discs drawn in the last frame).
// The second argument is the number of bands drawn side by side (GlobeRenderer::setBands).
// BM_GlobeStillFrame: the globe left alone, its still frames (below).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <random>
#include <vector>

#include "platform/files/Files.h"
#include "platform/globe/GlobeView.h"
#include "platform/globe/MbtilesSource.h"
#include "platform/window/GlobeRenderer.h"

namespace {

globe::Sphere satelliteSphere(std::mt19937& rng, int64_t row) {
  std::uniform_real_distribution<double> lon(-180, 180), u(0, 1);
  globe::Sphere s;
  s.longitude = lon(rng);
  s.latitude = std::asin(2 * u(rng) - 1) * 180 / 3.14159265;
  // Most in low orbits, some medium, some geostationary.
  const double pick = u(rng);
  s.height = pick < 0.8 ? 0.05 + 0.1 * u(rng) : pick < 0.9 ? 3.0 * u(rng) + 0.5 : 5.6;
  s.radius = u(rng) < 0.05 ? 0.015 : 0.006;
  s.color = u(rng) < 0.6 ? globe::Color{0.5f, 0.5f, 0.5f, 0.8f}
                         : globe::Color{static_cast<float>(u(rng)), static_cast<float>(u(rng)),
                                        static_cast<float>(u(rng)), 1.0f};
  s.selectable = true;
  s.tag = row;
  return s;
}

// The globe of both benchmarks: the shipped imagery on the 390 x 844 view and `spheres`
// satellites, one batch each, as the propagation chains add them.
struct SatelliteGlobe {
  explicit SatelliteGlobe(int spheres) : view(390, 844) {
    view.addLayer(
        globe::MbtilesSource::open(platform::files::resourcePath("satellite-lowres-v1.2-z0-z5")));
    std::mt19937 rng(42);
    for (int i = 0; i < spheres; ++i) {
      placed.push_back(satelliteSphere(rng, i));
      handles.push_back(view.add({placed.back()}));
    }
  }
  // Moves the next `count` satellites (going round them all) `degrees` of longitude on.
  void step(int count, double degrees) {
    for (int k = 0; k < count; ++k, next = (next + 1) % static_cast<int>(placed.size())) {
      placed[next].longitude += degrees;
      view.moveSphere(handles[next], 0, placed[next]);
    }
  }

  globe::GlobeView view;
  std::vector<globe::Handle> handles;
  std::vector<globe::Sphere> placed;
  int next = 0;
};

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

double wallSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

void BM_GlobeDragFrame(benchmark::State& state) {
  const int spheres = static_cast<int>(state.range(0));
  SatelliteGlobe globe(spheres);
  globe::GlobeView& view = globe.view;
  window::GlobeRenderer renderer;
  renderer.setBands(static_cast<int>(state.range(1)));
  globe::CameraState camera = view.camera();
  renderer.render(*view.snapshot(), 1.0);  // the first frame: tiles decoded
  const int stepsPerFrame = std::max(1, spheres / 1800);
  std::vector<double> wall;
  double cpu = 0;
  size_t drawn = 0;
  for (auto _ : state) {
    camera.longitude += 0.01;
    camera.latitude = 0.3 * std::sin(camera.longitude);
    view.setCamera(camera);
    globe.step(stepsPerFrame, 0.25);
    const auto snapshot = view.snapshot();
    const double c0 = threadCpuSeconds(), w0 = wallSeconds();
    const auto frame = renderer.render(*snapshot, 1.0);
    wall.push_back(wallSeconds() - w0);
    cpu += threadCpuSeconds() - c0;
    drawn = frame->spheresDrawn;
  }
  std::sort(wall.begin(), wall.end());
  state.counters["frame_ms"] = wall.empty() ? 0 : wall[wall.size() / 2] * 1000;
  state.counters["worst_ms"] = wall.empty() ? 0 : wall.back() * 1000;
  state.counters["cpu_ms"] = wall.empty() ? 0 : cpu / wall.size() * 1000;
  state.counters["spheres"] = static_cast<double>(drawn);
}
BENCHMARK(BM_GlobeDragFrame)
    ->ArgsProduct({{25000, 100000}, {1, 4}})
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

// The globe left alone: the camera still, each satellite stepping along its orbit every 3.75 s
// (16 steps a minute, as the propagation chains move it), a frame every 0.75 s (a fifth of the
// spheres stepped since the last), drawn on 4 threads as in the window (or on 1). cpu_ms: the
// process's CPU per still frame (every thread's); cells: the 32-pixel cells drawn again. The second
// argument is the number of bands (1: every instruction on the calling thread, for callgrind's
// counts).
void BM_GlobeStillFrame(benchmark::State& state) {
  const int spheres = static_cast<int>(state.range(0));
  SatelliteGlobe globe(spheres);
  globe::GlobeView& view = globe.view;
  window::GlobeRenderer renderer;
  renderer.setBands(static_cast<int>(state.range(1)));
  renderer.render(*view.snapshot(), 1.0);  // the first frame: tiles decoded
  std::vector<double> cpu;
  double cells = 0;
  for (auto _ : state) {
    // 7.5 km/s for 3.75 s, in degrees of a low orbit's longitude.
    globe.step(spheres / 5, 0.24);
    const auto snapshot = view.snapshot();
    const double c0 = processCpuSeconds();
    const auto frame = renderer.renderIfChanged(*snapshot, 1.0);
    cpu.push_back(processCpuSeconds() - c0);
    if (frame) cells += static_cast<double>(frame->cellsRedrawn);
  }
  std::sort(cpu.begin(), cpu.end());
  state.counters["cpu_ms"] = cpu.empty() ? 0 : cpu[cpu.size() / 2] * 1000;
  state.counters["cells"] = cpu.empty() ? 0 : cells / static_cast<double>(cpu.size());
}
BENCHMARK(BM_GlobeStillFrame)
    ->ArgsProduct({{25000, 100000}, {1, 4}})
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

// The main thread's side of the same still frames: a fifth of the satellites stepped, then the
// snapshot handed to the globe's thread (their moves put into the shared list of batches), as the
// window takes it once the globe's thread is ready (no other snapshot held). snapshot_ms: the
// calling thread's CPU per snapshot.
void BM_GlobeSnapshot(benchmark::State& state) {
  const int spheres = static_cast<int>(state.range(0));
  SatelliteGlobe globe(spheres);
  globe.view.snapshot();
  std::vector<double> cpu;
  for (auto _ : state) {
    globe.step(spheres / 5, 0.24);
    const double c0 = threadCpuSeconds();
    auto snapshot = globe.view.snapshot();
    cpu.push_back(threadCpuSeconds() - c0);
    benchmark::DoNotOptimize(snapshot);
  }
  std::sort(cpu.begin(), cpu.end());
  state.counters["snapshot_ms"] = cpu.empty() ? 0 : cpu[cpu.size() / 2] * 1000;
}
BENCHMARK(BM_GlobeSnapshot)->Arg(25000)->Arg(100000)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
