#include "platform/window/PngFile.h"

#include <cairo.h>

#include <cstdio>
#include <filesystem>

namespace window {

std::optional<std::string> writePng(const PixelBuffer& pixels, const std::string& path) {
  if (pixels.width <= 0 || pixels.height <= 0) return std::string("empty image");
  auto& buffer = const_cast<PixelBuffer&>(pixels);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(buffer.pixels.data()), CAIRO_FORMAT_ARGB32, buffer.width,
      buffer.height, buffer.strideBytes());
  const std::string temporary = path + ".part";
  const cairo_status_t status = cairo_surface_write_to_png(surface, temporary.c_str());
  cairo_surface_destroy(surface);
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
