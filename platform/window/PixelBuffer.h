// A block of pixels in Cairo's ARGB32 layout (32-bit native-endian words, premultiplied alpha,
// rows top to bottom, no padding), shared by the globe renderer and the window's compositor.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace window {

// Pixel words that are not set to anything unless asked (a frame about to be painted over whole
// need not be cleared first). Copies copy the pixels.
class PixelStore {
 public:
  PixelStore() = default;
  PixelStore(size_t count, bool clear)
      : words_(count ? new uint32_t[count] : nullptr), count_(count) {
    if (clear && count) std::fill_n(words_.get(), count, 0u);
  }
  PixelStore(const PixelStore& o) : PixelStore(o.count_, false) {
    if (count_) std::copy_n(o.words_.get(), count_, words_.get());
  }
  PixelStore& operator=(const PixelStore& o) {
    if (this != &o) *this = PixelStore(o);
    return *this;
  }
  PixelStore(PixelStore&&) noexcept = default;
  PixelStore& operator=(PixelStore&&) noexcept = default;

  uint32_t* data() { return words_.get(); }
  const uint32_t* data() const { return words_.get(); }
  size_t size() const { return count_; }
  uint32_t& operator[](size_t i) { return words_[i]; }
  uint32_t operator[](size_t i) const { return words_[i]; }

 private:
  std::unique_ptr<uint32_t[]> words_;
  size_t count_ = 0;
};

struct PixelBuffer {
  int width = 0;
  int height = 0;
  PixelStore pixels;  // width * height

  PixelBuffer() = default;
  // `clear`: every pixel transparent; false leaves them unset, for a caller that paints them all.
  PixelBuffer(int w, int h, bool clear = true)
      : width(w), height(h), pixels(static_cast<size_t>(w) * h, clear) {}
  uint32_t* row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
  const uint32_t* row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  int strideBytes() const { return width * 4; }
};

// Packs straight (not premultiplied) components 0..255 into a premultiplied ARGB32 word.
inline uint32_t premultiplied(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  r = (r * a + 127) / 255;
  g = (g * a + 127) / 255;
  b = (b * a + 127) / 255;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Straight components of a premultiplied word, 0..255 (black for a transparent pixel).
struct Rgba8 {
  int r = 0, g = 0, b = 0, a = 0;
};
inline Rgba8 unpremultiplied(uint32_t p) {
  Rgba8 c;
  c.a = static_cast<int>(p >> 24);
  if (c.a == 0) return c;
  c.r = static_cast<int>((((p >> 16) & 255u) * 255 + c.a / 2) / c.a);
  c.g = static_cast<int>((((p >> 8) & 255u) * 255 + c.a / 2) / c.a);
  c.b = static_cast<int>(((p & 255u) * 255 + c.a / 2) / c.a);
  return c;
}

}  // namespace window
