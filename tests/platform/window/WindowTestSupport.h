// Helpers for the window tests: a plain root screen with the renderer that draws the window,
// pixel checks and keeping snapshots for a person to look at (set ORB_WINDOW_SNAPSHOTS to a
// folder).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/globe/Shapes.h"
#include "platform/window/PixelBuffer.h"
#include "platform/window/PngFile.h"
#include "platform/window/WindowRenderer.h"
#include "support/ScreenTest.h"

namespace orbtest {

// The root screen on a white background, and an inline renderer of the window.
class WindowTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    root()->setBackgroundColor(ui::Color::white());
  }
  std::shared_ptr<ui::View> root() { return root_->view(); }

  window::WindowRenderer renderer_;
};

// A satellite's sphere 0.1 Earth radii up at (longitude, latitude) degrees: red unless told.
inline globe::Sphere satelliteSphere(double longitude, double latitude, double radius,
                                     globe::Color color = {1, 0, 0, 1}) {
  globe::Sphere s;
  s.longitude = longitude;
  s.latitude = latitude;
  s.height = 0.1;
  s.radius = radius;
  s.color = color;
  return s;
}

inline void keepSnapshot(const window::PixelBuffer& pixels, const std::string& name) {
  if (const char* dir = std::getenv("ORB_WINDOW_SNAPSHOTS"))
    window::writePng(pixels, std::string(dir) + "/" + name + ".png");
}

// Pixels in the rectangle (pixel coordinates, clipped) whose alpha is above `minAlpha`.
inline int inkCount(const window::PixelBuffer& pixels, int x0, int y0, int x1, int y1,
                    int minAlpha = 0) {
  int count = 0;
  for (int y = std::max(0, y0); y < std::min(pixels.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(pixels.width, x1); ++x)
      if (static_cast<int>(pixels.at(x, y) >> 24) > minAlpha) ++count;
  return count;
}

// Pixels in the rectangle that differ from `background` by more than `tolerance` per channel.
inline int differingCount(const window::PixelBuffer& pixels, int x0, int y0, int x1, int y1,
                          uint32_t background, int tolerance = 8) {
  int count = 0;
  for (int y = std::max(0, y0); y < std::min(pixels.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(pixels.width, x1); ++x) {
      const uint32_t p = pixels.at(x, y);
      for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((p >> shift) & 255u);
        const int b = static_cast<int>((background >> shift) & 255u);
        if (std::abs(a - b) > tolerance) {
          ++count;
          break;
        }
      }
    }
  return count;
}

// Where a system-blue control is drawn: the centre of its blue pixels (window pixels), or none
// when fewer than `minPixels` are blue.
inline std::optional<ui::Point> blueCentre(const window::PixelBuffer& pixels, int minPixels = 200) {
  double sx = 0, sy = 0;
  int n = 0;
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x) {
      const auto c = window::unpremultiplied(pixels.at(x, y));
      if (c.b > 200 && c.r < 40 && c.g > 90 && c.g < 150) {
        sx += x;
        sy += y;
        ++n;
      }
    }
  if (n < minPixels) return std::nullopt;
  return ui::Point{sx / n, sy / n};
}

// Relative luminance (sRGB) of a pixel, its alpha taken as drawn over black.
inline double luminance(uint32_t pixel) {
  const auto channel = [&](int shift) {
    const double c = static_cast<double>((pixel >> shift) & 255u) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(16) + 0.7152 * channel(8) + 0.0722 * channel(0);
}

inline double contrastRatio(uint32_t a, uint32_t b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast of any pixel in the rectangle (pixel coordinates) against `background`:
// the full colour of a text's strokes.
inline double strongestContrast(const window::PixelBuffer& pixels, int x0, int y0, int x1, int y1,
                                uint32_t background) {
  double best = 1;
  for (int y = std::max(0, y0); y < std::min(pixels.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(pixels.width, x1); ++x)
      best = std::max(best, contrastRatio(pixels.at(x, y), background));
  return best;
}

// How a left-aligned placeholder stands out in its empty field, drawn at `scale`: its strokes in
// the field's left part against the field's own colour near its right end.
inline double placeholderContrast(const window::PixelBuffer& pixels, const ui::View& field,
                                  double scale) {
  const ui::Rect r = field.frameInWindow();
  const int y0 = static_cast<int>((r.y + r.height * 0.25) * scale);
  const int y1 = static_cast<int>((r.y + r.height * 0.75) * scale);
  const uint32_t background = pixels.at(static_cast<int>((r.maxX() - 14) * scale),
                                        static_cast<int>((r.y + r.height / 2) * scale));
  return strongestContrast(pixels, static_cast<int>((r.x + 8) * scale), y0,
                           static_cast<int>((r.x + r.width * 0.6) * scale), y1, background);
}

}  // namespace orbtest
