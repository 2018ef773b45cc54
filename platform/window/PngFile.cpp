/*
 * Saves a PixelBuffer as PNG by wrapping it in a Cairo surface and writing to path plus ".part".
 * That file is then renamed over path, so path is only replaced once the write succeeds.
 */
#include "platform/window/PngFile.h"

#include <cstdio>
#include <filesystem>

#include "platform/window/PixelCanvas.h"

namespace window {

std::optional<std::string> writePng(const PixelBuffer& pixels, const std::string& path) {
  if (pixels.width <= 0 || pixels.height <= 0) return std::string("empty image");
  cairo_surface_t* surface = surfaceOver(pixels);
  const std::string temporary = path + ".part";
  const cairo_status_t status = cairo_surface_write_to_png(surface, temporary.c_str());
  cairo_surface_destroy(surface);
  // On either failure the partial file is removed, and the message ends with the target path.
  if (status != CAIRO_STATUS_SUCCESS) {
    std::remove(temporary.c_str());
    return std::string(cairo_status_to_string(status)) + ": " + path;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::remove(temporary.c_str());
    return ec.message() + ": " + path;
  }
  return std::nullopt;
}

}  // namespace window
