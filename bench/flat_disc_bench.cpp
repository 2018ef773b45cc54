// The sky view's flat discs straight into pixels, as a frame at 100,000 satellites has them: some
// 8,700 spheres r 4-16 px over the 390 x 844 view at scale 1, drawn far (small) to near (large),
// each a body and, from r 3, a lighter highlight at 60 % alpha: a saturated field where most of
// every disc is hidden under nearer ones. drawFlatDiscs on the caller alone (arg 0: the look-over
// pass and the drawing on one thread, the figure for instruction counts) and with three helpers
// drawing bands (arg 3: as the window draws it); BM_FlatDiscsInTurn draws each disc in turn with
// drawFlatDisc.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/window/BandWorkers.h"
#include "platform/window/DiscRasteriser.h"

namespace {

constexpr int kWidth = 390, kHeight = 844, kSpheres = 8700;

std::vector<window::Disc> skyField() {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> x(-10, kWidth + 10), y(-10, kHeight + 10), size(4, 16);
  std::uniform_int_distribution<int> colour(0, 3);
  const float colours[4][3] = {
      {0.9f, 0.9f, 0.9f}, {0.2f, 0.6f, 1.0f}, {1.0f, 0.4f, 0.1f}, {0.3f, 0.9f, 0.3f}};
  struct Sphere {
    float x, y, radius;
    int colour;
  };
  std::vector<Sphere> spheres;
  for (int i = 0; i < kSpheres; ++i) spheres.push_back({x(rng), y(rng), size(rng), colour(rng)});
  std::sort(spheres.begin(), spheres.end(),
            [](const Sphere& a, const Sphere& b) { return a.radius < b.radius; });
  std::vector<window::Disc> discs;
  for (const Sphere& s : spheres) {
    const float* c = colours[s.colour];
    discs.push_back({s.x, s.y, s.radius, c[0] * 0.85f, c[1] * 0.85f, c[2] * 0.85f, 1.0f});
    discs.push_back({s.x - s.radius * 0.3f, s.y - s.radius * 0.3f, s.radius * 0.45f,
                     std::min(1.0f, c[0] * 0.75f + 0.25f), std::min(1.0f, c[1] * 0.75f + 0.25f),
                     std::min(1.0f, c[2] * 0.75f + 0.25f), 0.6f});
  }
  return discs;
}

void BM_FlatDiscs(benchmark::State& state) {
  const std::vector<window::Disc> discs = skyField();
  window::BandWorkers workers(static_cast<int>(state.range(0)));
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  for (auto _ : state) {
    std::fill(pixels.begin(), pixels.end(), 0xFF101828u);
    window::drawFlatDiscs({pixels.data(), kWidth, 0, 0, kWidth, kHeight}, discs, workers);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["discs"] = static_cast<double>(discs.size());
}
BENCHMARK(BM_FlatDiscs)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_FlatDiscsInTurn(benchmark::State& state) {
  const std::vector<window::Disc> discs = skyField();
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  for (auto _ : state) {
    std::fill(pixels.begin(), pixels.end(), 0xFF101828u);
    for (const window::Disc& disc : discs)
      window::drawFlatDisc({pixels.data(), kWidth, 0, 0, kWidth, kHeight}, disc);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_FlatDiscsInTurn)->Unit(benchmark::kMillisecond);

}  // namespace
