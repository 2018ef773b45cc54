// Flat discs written straight into pixels: a disc too small to be shaded gets the pixels the
// shaded rasteriser gives it, and a disc drawn strip by strip (its rows cut anywhere, through its
// edge or its inside) gets the pixels of one drawn whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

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

}  // namespace
