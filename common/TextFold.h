// Letter case folded away, for searches that ignore it (the list screen's rows, the dropdown's
// type-ahead counts, the filter popup's list pages).
//
// Promises:
// - Folding is Unicode case folding as glib does it (`g_utf8_casefold`): every script with case
//   (Latin with accents, Greek, Cyrillic, Armenian, ...) folds, and some letters fold to more
//   than one ("ß" to "ss", "ﬁ" to "fi"); letters without case and digits stay as they are.
// - Text is taken up to its first NUL byte and nothing past its end is read. A broken sequence
//   (a lead byte without its continuation bytes) folds to one run of 0xFF 0xBF... that no valid
//   text contains, and takes with it the bytes its lead byte announced; what follows is folded.
// - A needle is found in a text when its folding is a byte run of the text's folding; the empty
//   needle is found in every text.
#pragma once

#include <string>

// The text with its letter case folded away.
std::string foldCase(const std::string& text);

// A search text folded once and matched against many texts.
class CaselessNeedle {
 public:
  explicit CaselessNeedle(const std::string& needle) : folded_(foldCase(needle)) {}
  bool foundIn(const std::string& text) const;

 private:
  std::string folded_;
};
