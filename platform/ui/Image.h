// Decoded images (RGBA, 8 bits per channel, not premultiplied) and system symbols.
//
// Promises:
// - decode() reads PNG (libpng) and JPEG (libjpeg-turbo) bytes; anything else, a broken file or
//   an image larger than kMaxImagePixels gives nullptr, never a crash.
// - named() loads resources/images/<name>.png; a missing or unreadable file gives nullptr.
// - systemNamed() keeps only a symbol name ("star.fill"); the window draws the symbol.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {

inline constexpr uint64_t kMaxImagePixels = 40'000'000;

class Image {
 public:
  Image() = default;
  Image(int width, int height, std::vector<uint8_t> rgba);

  int width() const { return width_; }
  int height() const { return height_; }
  // width * height * 4 bytes, rows top to bottom.
  const std::vector<uint8_t>& rgba() const { return rgba_; }
  // The system symbol this image stands for, "" for a bitmap.
  const std::string& symbolName() const { return symbol_; }
  // The resource name it was loaded from, "" otherwise.
  const std::string& name() const { return name_; }
  bool isSymbol() const { return !symbol_.empty(); }

  static std::shared_ptr<const Image> decode(const std::string& bytes);
  static std::shared_ptr<const Image> named(const std::string& name);
  static std::shared_ptr<const Image> systemNamed(const std::string& symbol);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> rgba_;
  std::string symbol_;
  std::string name_;
};

}  // namespace ui
