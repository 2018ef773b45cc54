// The band workers: every piece of a job runs exactly once per run, whatever the number of
// threads and pieces, and run() returns only after the last piece has finished; discs drawn in
// bands on them give the pixels of one pass.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/window/BandWorkers.h"
#include "platform/window/DiscRasteriser.h"

namespace {

TEST(BandWorkersTest, EveryPieceRunsOnceAndIsDoneWhenRunReturns) {
  struct Case {
    int helpers, pieces;
  };
  const Case cases[] = {{0, 1}, {0, 7}, {1, 1}, {3, 2}, {3, 8}, {3, 61}, {7, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.helpers << " helpers, " << c.pieces << " pieces");
    window::BandWorkers workers(c.helpers);
    EXPECT_EQ(workers.helpers(), c.helpers);
    // Many runs in a row: a helper that wakes late for one run must not take a piece of the next.
    for (int round = 0; round < 200; ++round) {
      std::vector<int> runs(static_cast<size_t>(c.pieces), 0);  // written by the pieces
      std::atomic<int> busy{0};
      workers.run(c.pieces, [&](int piece) {
        busy.fetch_add(1);
        if (piece % 3 == 0) std::this_thread::yield();
        ++runs[static_cast<size_t>(piece)];
        busy.fetch_sub(1);
      });
      EXPECT_EQ(busy.load(), 0);
      for (int piece = 0; piece < c.pieces; ++piece)
        ASSERT_EQ(runs[static_cast<size_t>(piece)], 1) << "piece " << piece << ", round " << round;
    }
  }
}

}  // namespace

namespace {

// Discs drawn in bands on several threads give the pixels of drawing them one after the other:
// thousands over each other (opaque and translucent, below a pixel, large, across the clip's and
// the bands' edges, a non-finite one), into a clip inside a larger picture, which stays untouched
// outside the clip.
TEST(BandWorkersTest, DiscsDrawnInBandsGiveThePixelsOfOnePass) {
  constexpr int kWidth = 300, kHeight = 500;
  std::vector<window::Disc> discs;
  for (int i = 0; i < 6000; ++i) {
    const float radius = i % 11 == 0 ? 0.4f : i % 17 == 0 ? 14.0f : 1.0f + 0.37f * (i % 7);
    discs.push_back(window::Disc{static_cast<float>((i * 37) % 320) - 10.0f + 0.13f * (i % 5),
                                 static_cast<float>((i * 53) % 520) - 10.0f + 0.29f * (i % 3),
                                 radius, static_cast<float>(i % 3) / 2,
                                 static_cast<float>(i % 5) / 4, static_cast<float>(i % 4) / 3,
                                 i % 4 == 0 ? 0.45f : 1.0f});
  }
  discs[100].y = std::nanf("");
  const auto draw = [&](int helpers) {
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight, 0xFF102030u);
    window::BandWorkers workers(helpers);
    window::PixelSpan span{pixels.data(), kWidth, 6, 9, 290, 488};
    window::drawFlatDiscs(span, discs, workers);
    return pixels;
  };
  const auto one = draw(0);
  const auto bands = draw(3);
  size_t differing = 0, drawn = 0;
  for (size_t i = 0; i < one.size(); ++i) {
    if (one[i] != bands[i]) ++differing;
    if (one[i] != 0xFF102030u) ++drawn;
    const int x = static_cast<int>(i % kWidth), y = static_cast<int>(i / kWidth);
    if (x < 6 || y < 9 || x >= 290 || y >= 488) {
      ASSERT_EQ(bands[i], 0xFF102030u) << x << "," << y;
    }
  }
  EXPECT_EQ(differing, 0u);
  EXPECT_GT(drawn, one.size() / 2);
}

}  // namespace
