// The AR view with 25,000 satellite nodes spread over the sky (as the catalogue's satellites in
// orbit would be) and a 61-segment path with six labels: per frame on the main thread, the
// snapshot (poses applied, constraints evaluated, the tree flattened) and the drawing of it into
// the 390 x 844 point view at scale 2; a whole frame at scale 1 (snapshot and drawing) while the
// satellites' nodes are replaced as their steps come in; a hit test at a view point; the tap
// fallback's work, projecting every node into the view; a snapshot taking in the steps noted
// between two frames (BM_ArNotedSteps), and a whole frame after them (BM_ArNotedFrame); and the
// view's render thread's CPU per wall minute with the session paused (the view off), running
// untouched and running continuously; and the first opening of a 100,000-satellite sky in a fresh
// process (BM_ArFirstOpening). The CPU column is the figure to read on a loaded machine; report
// `uptime` beside it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <thread>

#include "platform/ar/SceneView.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/SystemClock.h"
#include "platform/window/ArSceneDrawing.h"
#include "platform/window/PixelBuffer.h"
#include "platform/window/PixelCanvas.h"
#include "platform/window/TextPainter.h"

namespace {

using platform::ar::Colour;
using platform::ar::Constraint;
using platform::ar::Geometry;
using platform::ar::Node;
using platform::ar::SceneView;
using platform::ar::Vector3;

constexpr int kNodes = 25000;

Vector3 toward(double heading, double elevation, double distance) {
  const double h = heading * M_PI / 180, e = elevation * M_PI / 180;
  return Vector3{std::sin(h) * std::cos(e), std::sin(e), -std::cos(h) * std::cos(e)} * distance;
}

std::shared_ptr<SceneView> makeSky(std::vector<std::shared_ptr<Node>>* nodes = nullptr,
                                   bool withPath = true) {
  platform::useManualClock(1797249600.0);
  auto view = std::make_shared<SceneView>(ui::Rect{0, 0, 390, 844});
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> heading(0, 360), u(-1, 1), range(400, 13000);
  for (int i = 0; i < kNodes; ++i) {
    const double r = std::min(range(rng), 13000.0);
    auto node =
        Node::make("sat", Geometry::sphere((r / -13000 + 1) * 14 + 5, Colour{0.5, 0.5, 0.5, 1}));
    node->position = toward(heading(rng), std::asin(u(rng)) * 180 / M_PI, 1000);
    view->scene()->rootNode()->addChild(node);
    if (nodes) nodes->push_back(node);
  }
  for (int minute = 0; withPath && minute <= 60; ++minute) {
    const Vector3 a = toward(10 + minute, 20 + minute * 0.5, 1000);
    const Vector3 b = toward(11 + minute, 20.5 + minute * 0.5, 1000);
    auto segment =
        Node::make("segment", Geometry::cylinder(2, (a - b).length(), Colour{1, 0, 0, 1}));
    segment->position = (a + b) * 0.5;
    view->scene()->rootNode()->addChild(segment);
    segment->look(b, {0, 1, 0}, {0, 1, 0});
    if (minute % 10 == 0 && minute > 0) {
      auto label = Node::make("label", Geometry::textGeometry(std::to_string(minute) + " MIN", 2,
                                                              Colour{}, "Futura-Bold", 17));
      label->position = a * 0.5;
      label->scale = {0.8, 0.8, 0.8};
      label->constraints = {Constraint::billboard()};
      view->scene()->rootNode()->addChild(label);
    }
  }
  view->session().setAttitude({30, 30, 60});
  return view;
}

void BM_ArSnapshot(benchmark::State& state) {
  auto view = makeSky();
  size_t items = 0;
  for (auto _ : state) {
    auto snapshot = view->snapshot();
    items = snapshot->items.size();
    benchmark::DoNotOptimize(snapshot);
  }
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_ArSnapshot)->Unit(benchmark::kMillisecond);

void BM_ArDraw(benchmark::State& state) {
  auto view = makeSky();
  auto snapshot = view->snapshot();
  window::TextPainter text;
  window::PixelBuffer pixels(780, 1688);
  for (auto _ : state) {
    window::PixelCanvas canvas(pixels, 2.0);
    window::drawArScene(canvas.cr(), *snapshot, {0, 0, 390, 844}, text);
  }
}
BENCHMARK(BM_ArDraw)->Unit(benchmark::kMillisecond);

// One frame as the window makes it at scale 1: a hundred satellites' nodes replaced (each step
// puts a new node in place of the old, at the end of the root's children), then the snapshot
// and the drawing.
void BM_ArFrameScale1(benchmark::State& state) {
  std::vector<std::shared_ptr<Node>> nodes;
  auto view = makeSky(&nodes);
  window::TextPainter text;
  window::PixelBuffer pixels(390, 844);
  std::mt19937 rng(11);
  std::uniform_int_distribution<size_t> pick(0, nodes.size() - 1);
  std::uniform_real_distribution<double> nudge(-0.2, 0.2);
  size_t items = 0;
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) {
      auto& old = nodes[pick(rng)];
      auto node = Node::make("sat", old->geometry);
      node->position = old->position + Vector3{nudge(rng), nudge(rng), nudge(rng)};
      old->removeFromParent();
      view->scene()->rootNode()->addChild(node);
      old = node;
    }
    auto snapshot = view->snapshot();
    items = snapshot->items.size();
    window::PixelCanvas canvas(pixels, 1.0);
    window::drawArScene(canvas.cr(), *snapshot, {0, 0, 390, 844}, text);
  }
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_ArFrameScale1)->Unit(benchmark::kMillisecond);

// A snapshot after the steps between two sky frames, noted as the sky view notes them: half the
// nodes (as many as step in half a second at 100,000 satellites, 13,000) move in place and are
// noted, then the snapshot takes them into the last one's items (the idle sky: no path, whose
// turned labels would make every snapshot walk). The snapshot alone is timed.
void BM_ArNotedSteps(benchmark::State& state) {
  std::vector<std::shared_ptr<Node>> nodes;
  auto view = makeSky(&nodes, false);
  view->setChangesNoted(true);
  auto first = view->snapshot();
  first.reset();
  std::mt19937 rng(13);
  std::uniform_real_distribution<double> nudge(-0.2, 0.2);
  size_t at = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 13000; ++i, at = (at + 7) % nodes.size()) {
      Node& node = *nodes[at];
      node.position = node.position + Vector3{nudge(rng), nudge(rng), nudge(rng)};
      view->nodeChanged(node);
    }
    state.ResumeTiming();
    auto snapshot = view->snapshot();
    benchmark::DoNotOptimize(snapshot);
  }
}
BENCHMARK(BM_ArNotedSteps)->Unit(benchmark::kMillisecond);

// A whole idle sky frame at scale 1 after the steps between two frames: as many nodes as step in
// half a second (13 % of them: 13,000 at 100,000 satellites) move in place and are noted, then
// the snapshot and its drawing are timed. The drawing places again only the nodes noted.
void BM_ArNotedFrame(benchmark::State& state) {
  std::vector<std::shared_ptr<Node>> nodes;
  auto view = makeSky(&nodes, false);
  view->setChangesNoted(true);
  window::TextPainter text;
  window::PixelBuffer pixels(390, 844);
  const auto draw = [&] {
    window::PixelCanvas canvas(pixels, 1.0);
    return window::drawArScene(canvas.cr(), *view->snapshot(), {0, 0, 390, 844}, text);
  };
  draw();
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> nudge(-0.2, 0.2);
  const int moved = static_cast<int>(nodes.size() * 13 / 100);
  size_t at = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < moved; ++i, at = (at + 7) % nodes.size()) {
      Node& node = *nodes[at];
      node.position = node.position + Vector3{nudge(rng), nudge(rng), nudge(rng)};
      view->nodeChanged(node);
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(draw());
  }
  state.counters["moved"] = moved;
}
BENCHMARK(BM_ArNotedFrame)->Unit(benchmark::kMillisecond);

// The render thread on the system clock for three seconds of wall time, its session paused
// (arg 0: the view off), running untouched (arg 1: frames on demand, none while nothing changes)
// or running continuously (arg 2: 60 frames a second, as before frames came on demand): CPU
// seconds per wall minute of the threads other than this one (the render thread is the only
// other), and the loop's passes a second.
void BM_ArRenderThread(benchmark::State& state) {
  platform::useSystemClock();
  const bool running = state.range(0) != 0;
  auto view = std::make_shared<SceneView>(ui::Rect{0, 0, 390, 844});
  view->setRendererUpdate([](double) {});
  if (state.range(0) == 2) view->setContinuousRendering(true);
  if (running) view->session().run({});
  const auto cpu = [](int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  };
  double others = 0, wall = 0;
  uint64_t passes = 0;
  for (auto _ : state) {
    const double process0 = cpu(RUSAGE_SELF), self0 = cpu(RUSAGE_THREAD);
    const uint64_t passes0 = view->renderLoopPasses();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    others += (cpu(RUSAGE_SELF) - process0) - (cpu(RUSAGE_THREAD) - self0);
    passes += view->renderLoopPasses() - passes0;
  }
  state.counters["render_cpu_s_per_min"] = others / wall * 60;
  state.counters["loop_passes_per_s"] = static_cast<double>(passes) / wall;
  view.reset();
  platform::useManualClock(1797249600.0);
}
BENCHMARK(BM_ArRenderThread)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

// The sky view's first opening at 100,000 satellites, in a process that has not shown it before:
// the nodes made one by one and added to the scene, then the first snapshot and its drawing at
// scale 1. CPU milliseconds of this thread for each part (the drawing's band workers aside) and
// the bytes of fresh pages the process touched for it, per node: the first opening's cost is mostly
// the kernel handing out those pages, so they are the figure to read on a loaded machine. Run it
// alone (--benchmark_filter=BM_ArFirstOpening): memory that earlier benchmarks gave back would be
// reused instead.
void BM_ArFirstOpening(benchmark::State& state) {
  constexpr int kSatellites = 100000;
  platform::useManualClock(1797249600.0);
  const auto usage = [] {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
  };
  const auto cpu = [] {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
  };
  window::TextPainter text;
  window::PixelBuffer pixels(390, 844);
  double makeMs = 0, snapshotMs = 0, drawMs = 0;
  long makeFaults = 0, snapshotFaults = 0;
  for (auto _ : state) {
    auto view = std::make_shared<SceneView>(ui::Rect{0, 0, 390, 844});
    view->setChangesNoted(true);
    view->session().setAttitude({30, 30, 60});
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> heading(0, 360), u(-1, 1), range(400, 13000);
    const auto& root = view->scene()->rootNode();
    const long faults0 = usage();
    const double cpu0 = cpu();
    root->reserveChildren(kSatellites);
    for (int i = 0; i < kSatellites; ++i) {
      const double r = range(rng);
      auto node = Node::make();
      node->name = "satellite";
      node->geometry = Geometry::sphere((r / -13000 + 1) * 14 + 5, Colour{0.5, 0.5, 0.5, 1});
      node->position = toward(heading(rng), std::asin(u(rng)) * 180 / M_PI, 1000);
      node->fastestTurn = 11.7 / r;
      root->addChild(node);
    }
    const long faults1 = usage();
    const double cpu1 = cpu();
    auto snapshot = view->snapshot();
    const long faults2 = usage();
    const double cpu2 = cpu();
    {
      window::PixelCanvas canvas(pixels, 1.0);
      window::drawArScene(canvas.cr(), *snapshot, {0, 0, 390, 844}, text);
    }
    const double cpu3 = cpu();
    makeMs += cpu1 - cpu0;
    snapshotMs += cpu2 - cpu1;
    drawMs += cpu3 - cpu2;
    makeFaults += faults1 - faults0;
    snapshotFaults += faults2 - faults1;
    state.PauseTiming();
    snapshot.reset();
    view.reset();
    state.ResumeTiming();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["make_cpu_ms"] = makeMs / runs;
  state.counters["snapshot_cpu_ms"] = snapshotMs / runs;
  state.counters["draw_cpu_ms"] = drawMs / runs;
  const double pageBytes = static_cast<double>(sysconf(_SC_PAGESIZE));
  state.counters["make_fresh_bytes_per_node"] =
      static_cast<double>(makeFaults) * pageBytes / runs / kSatellites;
  state.counters["snapshot_fresh_bytes_per_node"] =
      static_cast<double>(snapshotFaults) * pageBytes / runs / kSatellites;
}
BENCHMARK(BM_ArFirstOpening)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ArHitTest(benchmark::State& state) {
  auto view = makeSky();
  for (auto _ : state) benchmark::DoNotOptimize(view->hitTest({195, 422}));
}
BENCHMARK(BM_ArHitTest)->Unit(benchmark::kMillisecond);

void BM_ArProjectEveryNode(benchmark::State& state) {
  std::vector<std::shared_ptr<Node>> nodes;
  auto view = makeSky(&nodes);
  for (auto _ : state) {
    double best = 1e300;
    for (const auto& node : nodes) {
      const Vector3 p = view->projectPoint(node->worldPosition());
      if (p.z < 1) best = std::min(best, std::hypot(p.x - 195, p.y - 422));
    }
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_ArProjectEveryNode)->Unit(benchmark::kMillisecond);

}  // namespace
