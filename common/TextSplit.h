// Cutting the web service's delimited texts ("|" between sections, ">" after each field, ","
// between ids) into pieces.
//
// Promises:
// - The split functions drop empty pieces: consecutive, leading and trailing separators give
//   no empty piece; a text without the separator gives one piece; the empty text gives none.
// - `components` keeps every piece: a trailing separator gives a final empty piece and the empty
//   text gives one empty piece.
// - Pieces are independent copies, in their order in the text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Every non-empty piece between separators.
std::vector<std::string> splitOn(std::string_view text, char separator);
// Every piece between separators, empty ones included.
std::vector<std::string> components(std::string_view text, std::string_view separator);

// Fields of a record (">").
std::vector<std::string> splitFields(std::string_view text);
// Ids of a list (",").
std::vector<std::string> splitIds(std::string_view text);
// Sections of a reply ("|").
std::vector<std::string> splitSections(std::string_view text);

// A piece read as a decimal whole number taking the whole text; nullopt otherwise (the empty text
// included).
std::optional<int64_t> wholeNumber(std::string_view text);
