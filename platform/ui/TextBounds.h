// Bounds on the length of one text that came from outside (a name, a title, a message), so a
// hostile reply costs memory and layout time in proportion to what can be shown, not to its size.
//
// Promises:
// - A cut never splits a UTF-8 sequence: the kept part ends before the first byte of the
//   character that would cross the bound (a cut inside invalid bytes keeps them as they are).
// - boundedText() gives the text itself when it fits, else the kept part followed by "…".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

// Longest text kept per member name, title or other one-line label text, in bytes (64
// characters and more of any script; no real name or title comes near).
inline constexpr size_t kMaxNameBytes = 1024;
// Longest text kept per message, statement or description, in bytes.
inline constexpr size_t kMaxMessageBytes = 8192;
// Longest text laid out in one label or text view, in bytes.
inline constexpr size_t kMaxLaidOutBytes = 8192;

// The longest start of `text` of at most `maxBytes` bytes that ends between two characters.
inline std::string_view utf8Prefix(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t end = maxBytes;
  // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
  size_t back = 0;
  while (end > 0 && back < 3 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
    --end;
    ++back;
  }
  return text.substr(0, end);
}

// The text, or its start followed by "…" when it is longer than `maxBytes`.
inline std::string boundedText(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  std::string out(utf8Prefix(text, maxBytes));
  out += "\xE2\x80\xA6";
  return out;
}

// The same in place; true when the text was cut.
inline bool boundText(std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return false;
  text = boundedText(text, maxBytes);
  return true;
}

}  // namespace ui
