// libjpeg with a longjmp error handler: the library's default handler would end the program.
#include "tools/imagery/Jpeg.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

namespace imagery {

namespace {

// The libjpeg error manager must stay the first member. onError receives only a jpeg_error_mgr
// pointer and casts it back to the whole struct, which works only because base sits at offset
// zero.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's exiting handler. It formats the pending error into message and jumps back to
// the setjmp in decodeJpeg or encodeJpeg, never returning, as libjpeg requires of error_exit.
void onError(j_common_ptr info) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, manager->message);
  std::longjmp(manager->jump, 1);
}

// Drops the warnings and trace output that the default handler would print to stderr.
void onMessage(j_common_ptr) {}

// Largest accepted width or height; at 32768 × 32768 the pixel buffer would be 3,221,225,472
// bytes.
constexpr int kMaxSide = 32768;

}  // namespace

bool decodeJpeg(const std::string& bytes, RgbImage& image, std::string& error) {
  jpeg_decompress_struct info{};
  ErrorManager manager{};
  info.err = jpeg_std_error(&manager.base);
  manager.base.error_exit = onError;
  manager.base.output_message = onMessage;
  image = RgbImage{};
  // Set before jpeg_create_decompress so that every libjpeg error from here on lands in this
  // branch, which frees the decoder and leaves image empty.
  if (setjmp(manager.jump)) {
    jpeg_destroy_decompress(&info);
    error = manager.message;
    image = RgbImage{};
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // Checked after reading the header and before any pixel memory is allocated; a zero side would
  // give an empty image.
  if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxSide ||
      info.image_height > kMaxSide) {
    jpeg_destroy_decompress(&info);
    error = "unsupported image size";
    return false;
  }
  // Asks libjpeg for three components per pixel, matching RgbImage's layout.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  image.width = static_cast<int>(info.output_width);
  image.height = static_cast<int>(info.output_height);
  image.pixels.resize(static_cast<size_t>(image.width) * image.height * 3);
  // output_scanline advances with each row read, so row always points at the next unfilled line of
  // the buffer.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row =
        image.pixels.data() + static_cast<size_t>(info.output_scanline) * image.width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool encodeJpeg(const uint8_t* rgb, int width, int height, int quality, std::string& out,
                std::string& error) {
  jpeg_compress_struct info{};
  ErrorManager manager{};
  info.err = jpeg_std_error(&manager.base);
  manager.base.error_exit = onError;
  manager.base.output_message = onMessage;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // On failure the partly grown buffer from jpeg_mem_dest is freed here, and out is never
  // assigned.
  if (setjmp(manager.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    error = manager.message;
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  // The colour space and component count are set before jpeg_set_defaults, which picks its
  // defaults from in_color_space.
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  // Optimal Huffman tables cost an extra pass but give a smaller file.
  info.optimize_coding = TRUE;
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(rgb) + static_cast<size_t>(info.next_scanline) * width * 3;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  // buffer and size are complete only after jpeg_finish_compress, and the bytes are copied out
  // before the buffer is freed.
  out.assign(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return true;
}

}  // namespace imagery
