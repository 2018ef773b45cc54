// JPEG decoding with a longjmp error handler (libjpeg's default one ends the process).
#include "platform/globe/TileImage.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>

namespace globe {

namespace {

// base is the first member, so the jpeg_error_mgr pointer libjpeg keeps in info.err can be cast
// back to the whole ErrorManager in onError.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// libjpeg's error_exit must not return: this jumps back to the setjmp in decodeInto, which then
// returns false.
void onError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}
// Warnings and trace messages are dropped instead of printed.
void onMessage(j_common_ptr) {}

// Runs the decode; everything with a destructor lives in the caller, so the jump skips none.
bool decodeInto(std::string_view bytes, jpeg_decompress_struct& info, ErrorManager& manager,
                Image& image, std::vector<uint8_t>& row) {
  // setjmp gives 0 on the first pass and nonzero after a jump, so any libjpeg error below ends up
  // returning false here.
  if (setjmp(manager.jump)) return false;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // The header's size is checked before start_decompress and the pixel buffer, so the largest
  // accepted image is 4096 x 4096, which is 64 MiB of RGBA.
  if (info.image_width == 0 || info.image_height == 0 ||
      info.image_width > static_cast<JDIMENSION>(kMaxTileImageSide) ||
      info.image_height > static_cast<JDIMENSION>(kMaxTileImageSide))
    return false;
  // Output is always 3-byte RGB, whatever the stored colour space (grayscale included).
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  image.width = static_cast<int>(info.output_width);
  image.height = static_cast<int>(info.output_height);
  // Alpha is pre-filled with 255, since the loop writes only the three colour bytes of each pixel.
  image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 255);
  row.resize(static_cast<size_t>(image.width) * 3);
  while (info.output_scanline < info.output_height) {
    const size_t y = info.output_scanline;
    JSAMPROW rows[1] = {row.data()};
    if (jpeg_read_scanlines(&info, rows, 1) != 1) return false;
    // Row y starts at y * width * 4: for a 256-wide image, row 2 starts at byte 2048.
    uint8_t* out = &image.rgba[y * image.width * 4];
    for (int x = 0; x < image.width; ++x) {
      out[x * 4 + 0] = row[x * 3 + 0];
      out[x * 4 + 1] = row[x * 3 + 1];
      out[x * 4 + 2] = row[x * 3 + 2];
    }
  }
  jpeg_finish_decompress(&info);
  return true;
}

}  // namespace

std::optional<Image> decodeJpeg(std::string_view bytes) {
  // Inputs under 4 bytes are refused before libjpeg is involved.
  if (bytes.size() < 4) return std::nullopt;
  jpeg_decompress_struct info{};
  ErrorManager manager{};
  info.err = jpeg_std_error(&manager.base);
  // The standard manager's exit would end the process, so errors are routed to onError's jump
  // instead.
  manager.base.error_exit = onError;
  manager.base.output_message = onMessage;
  Image image;
  std::vector<uint8_t> row;
  const bool ok = decodeInto(bytes, info, manager, image, row);
  // Runs after success and after a jump alike, so the decoder's memory is released on every path.
  jpeg_destroy_decompress(&info);
  if (!ok) return std::nullopt;
  return image;
}

}  // namespace globe
