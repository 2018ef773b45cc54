// Flat discs written straight into pixels: a disc too small to be shaded gets the pixels the
// shaded rasteriser gives it, a disc drawn strip by strip (its rows cut anywhere, through its
// edge or its inside) gets the pixels of one drawn whole, and a run of discs drawn together (the
// ones hidden under nearer opaque discs left out) gets the pixels of drawing each in turn, and a
// disc drawn four pixels at a time gets the pixels of one drawn one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "platform/window/BandWorkers.h"
#include "platform/window/DiscRasteriser.h"
#include "platform/window/PixelBuffer.h"

namespace {

constexpr int kSide = 40;

// A background of every kind of pixel a disc is blended over: opaque, translucent, clear.
window::PixelBuffer background() {
  window::PixelBuffer pixels(kSide, kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const uint32_t alpha = (x + y) % 3 == 0 ? 0xFFu : (x + y) % 3 == 1 ? 0x80u : 0u;
      const uint32_t c = static_cast<uint32_t>(x * 6 + y * 3) % (alpha + 1);
      pixels.row(y)[x] = alpha << 24 | c << 16 | (c / 2) << 8 | (alpha - c / 3);
    }
  return pixels;
}

std::vector<uint32_t> words(const window::PixelBuffer& pixels) {
  return {pixels.pixels.data(), pixels.pixels.data() + pixels.pixels.size()};
}

window::PixelSpan spanOver(window::PixelBuffer& pixels, int x0, int x1) {
  return {pixels.row(0), pixels.width, x0, 0, x1, pixels.height};
}

struct Case {
  float radius, x, y, alpha;
};

std::vector<Case> cases(const std::vector<float>& radii) {
  std::vector<Case> out;
  for (float radius : radii)
    for (float offset : {0.0f, 0.25f, 0.5f, 0.77f})
      for (float alpha : {1.0f, 0.6f}) out.push_back({radius, 20 + offset, 19.6f - offset, alpha});
  return out;
}

TEST(FlatDiscTest, AnUnshadedDiscGetsTheShadedRasterisersPixels) {
  for (const Case& c : cases({0.8f, 1.0f, 1.3f, 1.75f, 1.99f})) {
    SCOPED_TRACE(testing::Message()
                 << "radius " << c.radius << " at " << c.x << ", " << c.y << " alpha " << c.alpha);
    const window::Disc disc{c.x, c.y, c.radius, 0.9f, 0.4f, 0.1f, c.alpha};
    window::PixelBuffer flat = background(), shaded = background();
    window::drawFlatDisc(spanOver(flat, 0, kSide), disc);
    window::drawDisc(shaded, disc);
    ASSERT_EQ(words(flat), words(shaded));
  }
}

TEST(FlatDiscTest, ADiscDrawnStripByStripGetsThePixelsOfOneDrawnWhole) {
  for (const Case& c : cases({2.0f, 2.6f, 4.2f, 9.7f, 14.0f})) {
    SCOPED_TRACE(testing::Message()
                 << "radius " << c.radius << " at " << c.x << ", " << c.y << " alpha " << c.alpha);
    const window::Disc disc{c.x, c.y, c.radius, 0.2f, 0.7f, 1.0f, c.alpha};
    window::PixelBuffer whole = background();
    window::drawFlatDisc(spanOver(whole, 0, kSide), disc);
    EXPECT_NE(words(whole), words(background()));
    for (int width : {1, 3, 7}) {
      window::PixelBuffer strips = background();
      for (int x0 = 0; x0 < kSide; x0 += width)
        window::drawFlatDisc(spanOver(strips, x0, std::min(kSide, x0 + width)), disc);
      ASSERT_EQ(words(strips), words(whole)) << "strips " << width << " wide";
    }
  }
}

// drawFlatDiscWide against drawFlatDisc over backgrounds of every byte value, in clips that cut
// the disc anywhere (rows whose pixels do not fill four lanes, runs that end inside the four).
TEST(FlatDiscTest, ADiscDrawnFourPixelsAtATimeGetsThePixelsOfOneDrawnOneByOne) {
  constexpr int kWidth = 37, kHeight = 29;
  std::mt19937 rng(11);
  const auto expectSame = [&](const window::Disc& disc, int x0, int y0, int x1, int y1) {
    SCOPED_TRACE(testing::Message()
                 << "disc at " << disc.x << ", " << disc.y << " radius " << disc.radius << " alpha "
                 << disc.a << "; clip " << x0 << "," << y0 << " to " << x1 << "," << y1);
    std::vector<uint32_t> narrow(static_cast<size_t>(kWidth) * kHeight);
    for (uint32_t& pixel : narrow) pixel = rng();
    std::vector<uint32_t> wide = narrow;
    window::drawFlatDisc({narrow.data(), kWidth, x0, y0, x1, y1}, disc);
    window::drawFlatDiscWide({wide.data(), kWidth, x0, y0, x1, y1}, disc);
    ASSERT_EQ(wide, narrow);
  };
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float x, y, radius, alpha;
    int x0, y0, x1, y1;
  };
  const Case cases[] = {
      {18.5f, 14.5f, 1.5f, 1.0f, 0, 0, kWidth, kHeight},  // edges through pixel centres
      {18.0f, 14.0f, 2.5f, 0.8f, 0, 0, kWidth, kHeight},
      {18.5f, 14.0f, 3.0f, 1.0f, 0, 0, kWidth, kHeight},
      {17.0f, 13.0f, 12.5f, 1.0f, 0, 0, kWidth, kHeight},
      {18.25f, 14.75f, 4.25f, 0.6f, 0, 0, kWidth, kHeight},  // quarter pixels
      {18.5f, 14.5f, 0.74f, 0.5f, 0, 0, kWidth, kHeight},    // one pixel
      {18.5f, 14.5f, 0.75f, 0.5f, 0, 0, kWidth, kHeight},    // the smallest drawn in full
      {18.3f, 14.6f, 0.76f, 1.0f, 0, 0, kWidth, kHeight},
      {18.3f, 14.6f, 1.99f, 1.0f, 0, 0, kWidth, kHeight},
      {18.3f, 14.6f, 2.0f, 0.999f, 0, 0, kWidth, kHeight},  // just below opaque
      {18.3f, 14.6f, 2.01f, 0.998f, 0, 0, kWidth, kHeight},
      {18.0f, 14.0f, 7.0f, 0.0019f, 0, 0, kWidth, kHeight},       // alpha that rounds to nothing
      {18.0f, 14.0f, 7.0f, 1.0f, 16, 10, 19, 13},                 // a clip inside it
      {18.0f, 14.0f, 7.0f, 0.6f, 12, 0, 14, kHeight},             // a clip through its edge
      {18.0f, 14.0f, 7.0f, 1.0f, 0, 0, 3, 3},                     // a clip beside it
      {36.2f, 28.9f, 5.5f, 1.0f, 0, 0, kWidth, kHeight},          // over the right and bottom edges
      {-2.0f, -1.5f, 6.1f, 0.7f, 0, 0, kWidth, kHeight},          // over the left and top edges
      {12.0f, 12.0f, 30.0f, 0.9f, 0, 0, kWidth, kHeight},         // bigger than the buffer
      {12.0f, 12.0f, 1.0e9f, 1.0f, 0, 0, kWidth, kHeight},        // huge
      {std::nanf(""), 12.0f, 5.0f, 1.0f, 0, 0, kWidth, kHeight},  // not finite
      {12.0f, 12.0f, 5.0f, std::nanf(""), 0, 0, kWidth, kHeight},
      {12.0f, -inf, 5.0f, 1.0f, 0, 0, kWidth, kHeight},
  };
  for (const Case& c : cases) {
    expectSame({c.x, c.y, c.radius, 0.9f, 0.4f, 0.1f, c.alpha}, c.x0, c.y0, c.x1, c.y1);
    if (HasFatalFailure()) return;
  }
  std::uniform_real_distribution<float> place(-4.0f, 41.0f), size(0.3f, 16.0f), unit(0.0f, 1.0f);
  std::uniform_int_distribution<int> corner(0, 36);
  for (int i = 0; i < 4000; ++i) {
    window::Disc disc{place(rng),
                      place(rng),
                      size(rng),
                      unit(rng),
                      unit(rng),
                      unit(rng),
                      i % 4 == 0 ? 1.0f : unit(rng)};
    if (i % 3 == 0) {  // on halves and quarters of the grid
      disc.x = std::round(disc.x * 4) / 4;
      disc.y = std::round(disc.y * 2) / 2;
      disc.radius = std::round(disc.radius * 4) / 4;
    }
    int x0 = 0, y0 = 0, x1 = kWidth, y1 = kHeight;
    if (i % 2 == 1) {
      x0 = corner(rng), y0 = std::min(corner(rng), kHeight - 1);
      x1 = std::min(kWidth, x0 + 1 + i % 13), y1 = std::min(kHeight, y0 + 1 + i % 11);
    }
    expectSame(disc, x0, y0, x1, y1);
    if (HasFatalFailure()) return;
  }
}

// Runs of discs over each other, drawn together alone and in bands, into a clip inside a larger
// picture: every pixel as drawing the discs one after the other gives it. The runs pile opaque
// discs on hidden ones at every offset against the pixel grid, with opacities just below whole,
// discs below a pixel, huge and non-finite ones, across the clip's edges.
TEST(FlatDiscTest, ARunDrawnTogetherGetsThePixelsOfEachDrawnInTurn) {
  constexpr int kWidth = 300, kHeight = 260;
  uint32_t seed = 12345;
  const auto next = [&seed](float low, float high) {
    seed = seed * 1664525u + 1013904223u;
    return low + (high - low) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  const float alphas[] = {1.0f, 1.0f, 0.999f, 0.997f, 0.6f};
  const auto colour = [&](float x, float y, float radius, float alpha) {
    return window::Disc{x, y, radius, next(0, 1), next(0, 1), next(0, 1), alpha};
  };
  struct Run {
    const char* name;
    std::function<std::vector<window::Disc>()> make;
  };
  const Run runs[] = {
      {"the same disc again and again",
       [&] {
         std::vector<window::Disc> discs;
         for (int i = 0; i < 3000; ++i)
           discs.push_back(
               colour(150.25f, 130.5f, 9.5f + 0.5f * static_cast<float>(i % 3), alphas[i % 5]));
         return discs;
       }},
      {"a dense field",
       [&] {
         std::vector<window::Disc> discs;
         for (int i = 0; i < 4000; ++i) {
           const float radius = i % 13 == 0 ? next(0.1f, 0.74f) : next(0.75f, 22.0f);
           discs.push_back(colour(next(-25, 325), next(-25, 285), radius, alphas[(i * 7 / 3) % 5]));
         }
         discs[17].x = std::nanf("");
         discs[18].radius = 1.0e9f;
         discs[19].radius = 0;
         return discs;
       }},
      {"discs on the grid's halves and quarters",
       [&] {
         std::vector<window::Disc> discs;
         for (int i = 0; i < 2600; ++i) {
           const float x = 20.0f + static_cast<float>((i * 7) % 260) + 0.25f * (i % 4);
           const float y = 20.0f + static_cast<float>((i * 11) % 220) + 0.25f * (i % 3);
           const float radii[] = {0.75f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 6.5f, 12.0f};
           discs.push_back(colour(x, y, radii[i % 8], alphas[i % 3 == 0 ? 4 : i % 2]));
         }
         return discs;
       }},
      {"edges through pixel centres, radii about 0.75 and 2",
       [&] {
         std::vector<window::Disc> discs;
         const float radii[] = {0.74f, 0.75f, 0.76f, 1.5f, 1.99f, 2.0f, 2.01f, 2.5f, 3.5f, 7.5f};
         const float nearlyWhole[] = {1.0f, 0.999f, 0.998f, 0.6f, 1.0f};
         for (int i = 0; i < 3000; ++i) {
           const float x = 10.5f + static_cast<float>((i * 13) % 280) + 0.5f * (i % 2);
           const float y = 10.5f + static_cast<float>((i * 17) % 240) + 0.25f * (i % 3);
           discs.push_back(colour(x, y, radii[i % 10], nearlyWhole[i % 5]));
         }
         return discs;
       }},
      {"a few large discs over many small ones and back",
       [&] {
         std::vector<window::Disc> discs;
         for (int i = 0; i < 2400; ++i) {
           const bool large = i % 300 == 299;
           discs.push_back(colour(next(0, 300), next(0, 260),
                                  large ? next(30, 90) : next(0.3f, 4.0f), alphas[i % 4]));
         }
         return discs;
       }},
  };
  struct Clip {
    int x0, y0, x1, y1;
  };
  const Clip clips[] = {{0, 0, kWidth, kHeight}, {7, 9, 291, 250}, {140, 3, 141, 257}};
  for (const Run& run : runs)
    for (const Clip& clip : clips) {
      SCOPED_TRACE(testing::Message() << run.name << ", clip " << clip.x0 << "," << clip.y0 << " "
                                      << clip.x1 << "," << clip.y1);
      seed = 12345;
      const std::vector<window::Disc> discs = run.make();
      const auto picture = [&](const std::function<void(const window::PixelSpan&)>& draw) {
        std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
        for (size_t i = 0; i < pixels.size(); ++i)
          pixels[i] = i % 3 == 0 ? 0xFF204060u : i % 3 == 1 ? 0x80402010u : 0u;
        draw({pixels.data(), kWidth, clip.x0, clip.y0, clip.x1, clip.y1});
        return pixels;
      };
      const auto inTurn = picture([&](const window::PixelSpan& span) {
        for (const window::Disc& disc : discs) window::drawFlatDisc(span, disc);
      });
      for (int helpers : {0, 3}) {
        window::BandWorkers workers(helpers);
        const auto together = picture(
            [&](const window::PixelSpan& span) { window::drawFlatDiscs(span, discs, workers); });
        size_t differing = 0;
        for (size_t i = 0; i < inTurn.size(); ++i) differing += inTurn[i] != together[i];
        EXPECT_EQ(differing, 0u) << helpers << " helpers";
      }
    }
}

}  // namespace
