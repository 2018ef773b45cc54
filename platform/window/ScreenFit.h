// How the kScreenWidth x kScreenHeight point layout sits in a window of any size: scaled
// uniformly to fit (its aspect kept, so the globe stays round), centred on whole pixels, the rest
// of the window dark. Drawing and input go through the same transform.
#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/Scene.h"

namespace window {

// The colour around the layout when the window's aspect differs from the layout's.
inline constexpr ui::Color kMarginColour{0.07, 0.07, 0.08, 1};

struct ScreenFit {
  int windowWidth = 0;  // pixels
  int windowHeight = 0;
  double scale = 1;  // pixels per point
  double x = 0;      // the layout's top-left corner, in window pixels
  double y = 0;

  // The fit for a window of that many pixels (a window of no size gets scale 0).
  static ScreenFit forWindow(int width, int height);
  // A window pixel as a layout point (outside the layout when the pixel is in the margin).
  ui::Point toPoints(double px, double py) const;
  // A layout point as a window pixel.
  ui::Point toPixels(ui::Point p) const;
  bool containsPixel(double px, double py) const;
};

}  // namespace window
