// Draws many small shaded discs (the globe's satellite spheres) straight into a pixel buffer:
// anti-aliased edges, a light from the upper left on discs large enough to show it, colour and
// opacity blended over what is there. One call per disc costs only its covered pixels; there is
// no path, no allocation and no state.
#pragma once

#include <vector>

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

// Pixels [x0, x1) x [y0, y1).
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// The pixels drawDisc may touch (not clipped to any buffer); empty when it draws nothing.
PixelRect discBounds(const Disc& disc);

// drawDisc within `clip` (and the buffer): each pixel inside gets exactly the value a whole
// drawDisc gives it, so a picture can be drawn again piece by piece.
void drawDisc(PixelBuffer& target, const Disc& disc, const PixelRect& clip);

// drawDisc(target, disc, clip), four pixels of a row at a time where the machine has SSE2: the
// same arithmetic lane by lane, so every pixel gets exactly the value drawDisc gives it.
void drawDiscWide(PixelBuffer& target, const Disc& disc, const PixelRect& clip);

// Pixels written in place (a Cairo image surface's): rows `strideWords` apart, only the clip
// [x0, x1) x [y0, y1) is touched.
struct PixelSpan {
  uint32_t* data = nullptr;
  int strideWords = 0;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The disc in one flat colour (no light), anti-aliased, blended over `target` within its clip;
// a disc smaller than a pixel is one pixel whose coverage is its area, as drawDisc does.
void drawFlatDisc(const PixelSpan& target, const Disc& disc);

// drawFlatDisc, four pixels of a row at a time where the machine has SSE2: the same arithmetic
// lane by lane, so every pixel gets exactly the value drawFlatDisc gives it.
void drawFlatDiscWide(const PixelSpan& target, const Disc& disc);

class BandWorkers;

// drawFlatDisc of each disc in order (drawn as drawFlatDiscWide does). A long run is drawn in bands
// of rows side by side on `workers`, each band drawing the discs that reach into it clipped to its
// rows; a run (or band) is first looked over nearest first, and each row of a disc is drawn only
// from its first to its last pixel that no disc drawn later fills whole in one opaque colour (a
// disc left with no such pixel is not drawn): every pixel gets what drawing them one after the
// other gives it.
void drawFlatDiscs(const PixelSpan& target, const std::vector<Disc>& discs, BandWorkers& workers);

}  // namespace window
