// JPEG reading and writing for the imagery tool, on libjpeg-turbo's classic interface.
// Errors (a broken or unsupported file) come back as a message, never as an exit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace imagery {

// An 8-bit RGB image, rows top to bottom.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 3
};

// Decodes a JPEG file's bytes; false with `error` set on failure.
bool decodeJpeg(const std::string& bytes, RgbImage& image, std::string& error);

// Encodes RGB pixels (width * height * 3) at the given quality; false with `error` set on failure.
bool encodeJpeg(const uint8_t* rgb, int width, int height, int quality, std::string& out,
                std::string& error);

}  // namespace imagery
