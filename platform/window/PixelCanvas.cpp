/*
 * Wraps a PixelBuffer's words as a Cairo ARGB32 image surface without copying. PixelCanvas owns
 * one surface and context over a buffer, scales user space when created and flushes when
 * destroyed.
 */
#include "platform/window/PixelCanvas.h"

namespace window {

cairo_surface_t* surfaceOver(const PixelBuffer& buffer) {
  // Cairo takes writable data; a const buffer's surface is only ever read.
  auto& words = const_cast<PixelBuffer&>(buffer);
  return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(words.pixels.data()),
                                             CAIRO_FORMAT_ARGB32, buffer.width, buffer.height,
                                             buffer.strideBytes());
}

PixelCanvas::PixelCanvas(PixelBuffer& target, double scale)
    : surface_(surfaceOver(target)), cr_(cairo_create(surface_)) {
  cairo_scale(cr_, scale, scale);
}

PixelCanvas::~PixelCanvas() {
  cairo_destroy(cr_);
  // Flushed once the context is gone, so pending drawing lands in the buffer's words before the
  // surface is released.
  cairo_surface_flush(surface_);
  cairo_surface_destroy(surface_);
}

}  // namespace window
