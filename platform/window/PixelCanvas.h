// Cairo over a PixelBuffer's own words, with no copy: a surface to read from or a context to draw
// into. The buffer must outlive what is made over it and keep its size meanwhile.
#pragma once

#include <cairo.h>

#include "platform/window/PixelBuffer.h"

namespace window {

// A surface over the buffer's pixels (the caller destroys it). A const buffer may only be read
// through it (as a source).
cairo_surface_t* surfaceOver(const PixelBuffer& buffer);

// A context drawing into the buffer, its user space scaled by `scale`; flushed and released when
// it goes.
class PixelCanvas {
 public:
  explicit PixelCanvas(PixelBuffer& target, double scale = 1.0);
  ~PixelCanvas();
  PixelCanvas(const PixelCanvas&) = delete;
  PixelCanvas& operator=(const PixelCanvas&) = delete;

  cairo_t* cr() const { return cr_; }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

}  // namespace window
