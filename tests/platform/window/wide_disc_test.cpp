// drawDiscWide gives every pixel exactly what drawDisc gives it: shaded and unshaded discs, edges
// through every sub-pixel place, colours and opacities out of range, clips that cut a disc
// anywhere, discs over the buffer's edges (rows whose last pixels do not fill four lanes), over
// backgrounds of every byte value.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/window/DiscRasteriser.h"
#include "platform/window/PixelBuffer.h"

namespace {

constexpr int kWidth = 37, kHeight = 29;  // rows not a multiple of four pixels

window::PixelBuffer noise(std::mt19937& rng) {
  window::PixelBuffer pixels(kWidth, kHeight);
  for (size_t i = 0; i < pixels.pixels.size(); ++i) pixels.pixels.data()[i] = rng();
  return pixels;
}

std::vector<uint32_t> words(const window::PixelBuffer& pixels) {
  return {pixels.pixels.data(), pixels.pixels.data() + pixels.pixels.size()};
}

// Draws `disc` within `clip` both ways over the same background; the two must agree.
void expectSamePixels(std::mt19937& rng, const window::Disc& disc, const window::PixelRect& clip) {
  SCOPED_TRACE(testing::Message() << "disc at " << disc.x << ", " << disc.y << " radius "
                                  << disc.radius << " colour " << disc.r << " " << disc.g << " "
                                  << disc.b << " alpha " << disc.a << "; clip " << clip.x0 << ","
                                  << clip.y0 << " to " << clip.x1 << "," << clip.y1);
  const window::PixelBuffer before = noise(rng);
  window::PixelBuffer narrow = before, wide = before;
  window::drawDisc(narrow, disc, clip);
  window::drawDiscWide(wide, disc, clip);
  ASSERT_EQ(words(wide), words(narrow));
}

TEST(WideDiscTest, EdgeCasesGetTheNarrowRasterisersPixels) {
  const window::PixelRect all{0, 0, kWidth, kHeight};
  struct Case {
    window::Disc disc;
    window::PixelRect clip;
  };
  const std::vector<Case> cases = {
      {{18.3f, 14.6f, 1.99f, 0.9f, 0.4f, 0.1f, 1.0f}, all},   // the last unshaded size
      {{18.3f, 14.6f, 2.0f, 0.9f, 0.4f, 0.1f, 1.0f}, all},    // the first shaded one
      {{18.5f, 14.5f, 0.74f, 0.3f, 0.3f, 0.3f, 0.5f}, all},   // one pixel
      {{18.5f, 14.5f, 0.75f, 0.3f, 0.3f, 0.3f, 0.5f}, all},   // the smallest drawn in full
      {{36.2f, 28.9f, 5.5f, 1.0f, 1.0f, 1.0f, 1.0f}, all},    // over the right and bottom edges
      {{-2.0f, -1.5f, 6.1f, 0.0f, 0.5f, 1.0f, 0.7f}, all},    // over the left and top edges
      {{12.0f, 12.0f, 30.0f, 0.5f, 0.2f, 0.8f, 0.9f}, all},   // bigger than the buffer
      {{18.0f, 14.0f, 7.0f, 1.7f, -0.4f, 0.5f, 1.6f}, all},   // colour and opacity out of range
      {{18.0f, 14.0f, 7.0f, 1.0f, 1.0f, 1.0f, 0.001f}, all},  // alpha that rounds to nothing
      {{18.0f, 14.0f, 7.0f, 0.2f, 0.6f, 0.9f, 1.0f}, {16, 10, 19, 13}},  // a clip inside it
      {{18.0f, 14.0f, 7.0f, 0.2f, 0.6f, 0.9f, 1.0f}, {-5, -5, 3, 3}},    // a clip beside it
      // Edges through pixel centres: the pixels just outside get nothing.
      {{18.5f, 14.5f, 1.5f, 0.9f, 0.4f, 0.1f, 1.0f}, all},
      {{18.0f, 14.0f, 2.5f, 0.9f, 0.4f, 0.1f, 0.8f}, all},
      {{18.5f, 14.0f, 3.0f, 0.9f, 0.4f, 0.1f, 1.0f}, all},
      {{17.0f, 13.0f, 12.5f, 0.9f, 0.4f, 0.1f, 1.0f}, all},
  };
  std::mt19937 rng(7);
  for (const Case& c : cases) expectSamePixels(rng, c.disc, c.clip);
}

TEST(WideDiscTest, RandomDiscsAndClipsGetTheNarrowRasterisersPixels) {
  std::mt19937 rng(2024);
  std::uniform_real_distribution<float> place(-4.0f, 41.0f), size(0.3f, 16.0f), unit(0.0f, 1.0f);
  std::uniform_int_distribution<int> corner(-3, 40);
  for (int i = 0; i < 3000; ++i) {
    const window::Disc disc{place(rng),
                            place(rng),
                            size(rng),
                            unit(rng),
                            unit(rng),
                            unit(rng),
                            i % 4 == 0 ? 1.0f : unit(rng)};
    window::PixelRect clip{0, 0, kWidth, kHeight};
    if (i % 2 == 1) {
      const int x0 = corner(rng), y0 = corner(rng);
      clip = {x0, y0, x0 + 1 + i % 13, y0 + 1 + i % 11};
    }
    expectSamePixels(rng, disc, clip);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
