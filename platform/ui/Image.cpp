/*
 * Turns PNG or JPEG bytes into RGBA Image objects, picking the decoder by the file's leading
 * signature bytes rather than by any name or extension, and also makes images from bundled
 * resources or from bare symbol names. Both decoders read only the header first and reject zero or
 * oversized dimensions before any pixel buffer is allocated. JPEG errors unwind through
 * setjmp/longjmp to a single cleanup point, and every failure ends as nullptr rather than an
 * exception.
 */
#include "platform/ui/Image.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>

// jpeglib.h needs size_t and FILE first.
#include <jpeglib.h>
#include <png.h>

#include "platform/files/Files.h"

namespace ui {

namespace {

// A zero width or height also counts as too large. Example: 8000 x 6000 is 48,000,000 pixels,
// above the 40,000,000 limit, so it is rejected. The product of two 32-bit dimensions in uint64_t
// cannot overflow.
bool tooLarge(uint64_t width, uint64_t height) {
  return width == 0 || height == 0 || width * height > kMaxImagePixels;
}

// Uses libpng's simplified API, which needs a zeroed png_image with its version set before the
// read begins.
std::shared_ptr<const Image> decodePng(const std::string& bytes) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return nullptr;
  // This is checked from the header alone, so a huge image is refused before its buffer is
  // allocated; png_image_free releases what begin_read set up.
  if (tooLarge(image.width, image.height)) {
    png_image_free(&image);
    return nullptr;
  }
  // Asking for RGBA makes every pixel 4 bytes, so PNG_IMAGE_SIZE comes to width * height * 4,
  // which is the layout Image::rgba() documents.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows from top to bottom; the null arguments mean no
  // background colour and no colormap.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return nullptr;
  }
  // The int casts cannot overflow, because tooLarge has already held each dimension under
  // 40,000,000.
  return std::make_shared<Image>(static_cast<int>(image.width), static_cast<int>(image.height),
                                 std::move(pixels));
}

// base must be the first member: libjpeg keeps only a pointer to base, and jpegFail casts that
// pointer back to the whole struct to reach jump.
struct JpegError {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// Takes the place of libjpeg's error_exit, which would otherwise end the process. It never
// returns; it jumps back to the setjmp in decodeJpegInto.
void jpegFail(j_common_ptr info) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  std::longjmp(err->jump, 1);
}

// Drops libjpeg's warning and trace messages so that nothing is printed.
void jpegQuiet(j_common_ptr, int) {}

// Kept apart from C++ objects with destructors: longjmp may leave it at any point.
bool decodeJpegInto(const std::string& bytes, std::vector<uint8_t>& pixels, int& width,
                    int& height) {
  jpeg_decompress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.base);
  err.base.error_exit = jpegFail;
  err.base.emit_message = jpegQuiet;
  // setjmp returns nonzero only when jpegFail jumps here; destroying the decompressor frees
  // whatever libjpeg had allocated up to the failing call.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  // TRUE makes a stream with no image an error. The size check comes before jpeg_start_decompress,
  // so no output buffers are sized for an oversized image.
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
      tooLarge(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // JCS_EXT_RGBA is a libjpeg-turbo colour space that writes 4 bytes per pixel with an opaque
  // alpha, matching the PNG path's layout.
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  // The output dimensions are read only after start_decompress, because that is the call that
  // computes them.
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  // Reads one scanline per call into the row at offset scanline * width * 4. Example: with width
  // 100, scanline 2 starts at byte 800.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row =
        pixels.data() + static_cast<size_t>(info.output_scanline) * static_cast<size_t>(width) * 4;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

// Keeps the vector in this frame, outside the setjmp frame, so that a longjmp never skips its
// destructor.
std::shared_ptr<const Image> decodeJpeg(const std::string& bytes) {
  std::vector<uint8_t> pixels;
  int width = 0;
  int height = 0;
  if (!decodeJpegInto(bytes, pixels, width, height)) return nullptr;
  return std::make_shared<Image>(width, height, std::move(pixels));
}

}  // namespace

Image::Image(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), rgba_(std::move(rgba)) {}

// Sniffs the content: the 8-byte PNG signature, or the JPEG start-of-image marker FF D8 followed
// by FF. Shorter or unknown input gives nullptr.
std::shared_ptr<const Image> Image::decode(const std::string& bytes) {
  static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), pngSignature, 8) == 0) return decodePng(bytes);
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xD8 &&
      static_cast<unsigned char>(bytes[2]) == 0xFF) {
    return decodeJpeg(bytes);
  }
  return nullptr;
}

// Names containing '/' or ".." are refused so the lookup stays inside images/. Because decode
// sniffs the content, a JPEG stored under the .png name still decodes. The decoded image is copied
// into a new Image so that name_ can be set on it.
std::shared_ptr<const Image> Image::named(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
    return nullptr;
  auto bytes = platform::files::readFile(platform::files::resourcePath("images/" + name + ".png"));
  if (!bytes) return nullptr;
  auto decoded = decode(*bytes);
  if (!decoded) return nullptr;
  auto image = std::make_shared<Image>(*decoded);
  image->name_ = name;
  return image;
}

// Yields an image with no pixels and a size of 0 x 0 that carries only the symbol name.
std::shared_ptr<const Image> Image::systemNamed(const std::string& symbol) {
  if (symbol.empty()) return nullptr;
  auto image = std::make_shared<Image>();
  image->symbol_ = symbol;
  return image;
}

}  // namespace ui
