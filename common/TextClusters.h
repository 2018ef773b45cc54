// Texts counted in user-perceived characters (extended grapheme clusters, as ICU cuts them), so
// that an emoji or a letter with combining marks counts as one character.
//
// Promises: texts are UTF-8; invalid bytes count one character each and are kept as they are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The byte offsets where each character starts, followed by the text's size.
std::vector<size_t> characterBoundaries(std::string_view text);
// The number of user-perceived characters.
size_t characterCount(std::string_view text);
// When the text has more than n characters, its first n followed by the suffix; else the text.
std::string truncated(std::string_view text, size_t n, std::string_view suffix);
// The one character at that character offset, or "" when the offset lies outside the text.
std::string characterAt(std::string_view text, size_t offset);
