// Texts counted in user-perceived characters (extended grapheme clusters, through the view
// model's text helpers), so that an emoji or a letter with combining marks counts as one.
//
// Promises: texts are UTF-8; the pieces returned are byte-exact slices of the text.
#pragma once

#include <string>

// The number of user-perceived characters.
size_t characterCount(const std::string& text);
// When the text has more than n characters, its first n followed by the suffix; else the text.
std::string truncated(const std::string& text, size_t n, const std::string& suffix);
// The one character at that character offset, or "" when the offset lies outside the text.
std::string characterAt(const std::string& text, size_t offset);
