// Draws many small shaded discs (the globe's satellite spheres) straight into a pixel buffer:
// anti-aliased edges, a light from the upper left on discs large enough to show it, colour and
// opacity blended over what is there. One call per disc costs only its covered pixels; there is
// no path, no allocation and no state.
#pragma once

#include "platform/window/PixelBuffer.h"

namespace window {

struct Disc {
  float x = 0, y = 0;                // centre, pixels
  float radius = 1;                  // pixels
  float r = 1, g = 1, b = 1, a = 1;  // straight colour and opacity, 0..1
};

// Blends the disc over `target` (clipped to the buffer). Discs smaller than a pixel are drawn as
// one pixel whose coverage is their area, so they never vanish.
void drawDisc(PixelBuffer& target, const Disc& disc);

}  // namespace window
