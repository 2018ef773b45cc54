// Fonts, attributed text runs and counting text in user-perceived characters.
//
// Promises:
// - Fonts are kept by name and size only; the window's renderer maps the names to real faces.
// - An attributed text is a list of runs, each with its own font, colour, outline and kerning.
// - graphemeCount / graphemePrefix / graphemeAt count extended grapheme clusters (ICU), so an
//   emoji with modifiers or joiners, or a letter with combining marks, is one character.
// Limits:
// - Text is UTF-8 throughout; invalid UTF-8 is counted as ICU reads it (replacement characters).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace ui {

inline constexpr const char* kFuturaBold = "Futura-Bold";
inline constexpr const char* kFuturaMedium = "Futura-Medium";

struct Font {
  std::string name = "System";
  double size = 17;

  static Font bold(double size) { return {kFuturaBold, size}; }
  static Font medium(double size) { return {kFuturaMedium, size}; }
  bool operator==(const Font&) const = default;
};

// One run of an attributed text.
struct TextRun {
  std::string text;
  Font font;
  Color color = Color::black();
  std::optional<Color> outlineColor;
  // Percent of the font size; negative draws the filled letters and the outline, positive only
  // the outline, 0 none.
  double outlineWidth = 0;
  // Extra space after each character, in points.
  double kern = 0;
  bool operator==(const TextRun&) const = default;
};

using AttributedText = std::vector<TextRun>;

// The characters of all runs joined.
std::string plainText(const AttributedText& runs);

enum class TextAlignment { Left, Center, Right };

// Number of user-perceived characters.
size_t graphemeCount(const std::string& utf8);
// The first n user-perceived characters (the whole text when it has fewer).
std::string graphemePrefix(const std::string& utf8, size_t n);
// The one user-perceived character at that index, or "" past the end.
std::string graphemeAt(const std::string& utf8, size_t index);
// Number of UTF-16 code units.
size_t utf16Length(const std::string& utf8);
// The longest prefix made of whole code points that fits in `units` UTF-16 code units.
std::string utf16Prefix(const std::string& utf8, size_t units);
// Appends the UTF-8 form of a code point below 0x110000 (the caller rules out surrogates).
void appendUtf8(std::string& out, char32_t cp);

}  // namespace ui
