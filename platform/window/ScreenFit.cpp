// The layout's fit in the window: one uniform scale, centred.
#include "platform/window/ScreenFit.h"

#include <algorithm>
#include <cmath>

namespace window {

ScreenFit ScreenFit::forWindow(int width, int height) {
  ScreenFit fit;
  fit.windowWidth = std::max(0, width);
  fit.windowHeight = std::max(0, height);
  fit.scale = std::min(fit.windowWidth / ui::kScreenWidth, fit.windowHeight / ui::kScreenHeight);
  // Whole pixels, so the layout is not blurred; the scaled side that fills the window may come
  // out a rounding error above or below the window's size.
  fit.x = std::max(0.0, std::floor((fit.windowWidth - ui::kScreenWidth * fit.scale) / 2 + 1e-6));
  fit.y = std::max(0.0, std::floor((fit.windowHeight - ui::kScreenHeight * fit.scale) / 2 + 1e-6));
  return fit;
}

ui::Point ScreenFit::toPoints(double px, double py) const {
  if (!(scale > 0)) return {-1, -1};
  return {(px - x) / scale, (py - y) / scale};
}

ui::Point ScreenFit::toPixels(ui::Point p) const {
  return {x + p.x * scale, y + p.y * scale};
}

bool ScreenFit::containsPixel(double px, double py) const {
  const ui::Point p = toPoints(px, py);
  return scale > 0 && p.x >= 0 && p.y >= 0 && p.x < ui::kScreenWidth && p.y < ui::kScreenHeight;
}

}  // namespace window
