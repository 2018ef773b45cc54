/*
 * Turns colour text into a Color. Text starting with '#' is read as two-digit hex channels;
 * anything else is looked up, case-sensitively, in a fixed table of names.
 */
#include "platform/ui/Geometry.h"

#include <cctype>
#include <map>

namespace ui {

namespace {

// -1 marks a character that is not a hex digit, and any -1 makes parseColor reject the whole text.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Color> parseColor(const std::string& text) {
  if (!text.empty() && text[0] == '#') {
    // Seven or nine characters are three or four hex pairs; without the fourth pair, alpha stays
    // 255.
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    int channels[4] = {0, 0, 0, 255};
    // Since the size is odd, text[i + 1] is always in range; k counts channels from 0 to at most
    // 3.
    for (size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
      int hi = hexDigit(text[i]);
      int lo = hexDigit(text[i + 1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      channels[k] = hi * 16 + lo;
    }
    // Alpha goes from 0..255 to 0..1, e.g. "#FF000080" gives red 1, green 0, blue 0, alpha
    // 128/255, about 0.502.
    return Color::rgb255(channels[0], channels[1], channels[2], channels[3] / 255.0);
  }
  // Names must match exactly, so "Red" or "white " gives nullopt.
  static const std::map<std::string, Color> named = {
      {"white", Color::white()},
      {"black", Color::black()},
      {"clear", Color::clear()},
      {"lightGray", Color::lightGray()},
      {"darkGray", Color::darkGray()},
      {"gray", Color::gray()},
      {"red", Color::red()},
      {"green", Color::green()},
      {"blue", Color::blue()},
      {"yellow", Color::yellow()},
      {"systemYellow", Color::systemYellow()},
      {"systemBlue", Color::systemBlue()},
      {"systemGreen", Color::systemGreen()},
      {"systemRed", Color::systemRed()},
      {"systemGray", Color::systemGray()},
  };
  auto it = named.find(text);
  if (it == named.end()) return std::nullopt;
  return it->second;
}

}  // namespace ui
