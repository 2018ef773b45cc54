/*
 * Cuts delimited service texts: `splitOn` drops empty pieces, `components` keeps them, and the
 * three named splitters fix `splitOn`'s separator.
 */
#include "common/TextSplit.h"

#include "platform/json/NumberText.h"

std::vector<std::string> splitOn(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    // Empty pieces are skipped: ",a,,b," gives "a" and "b"; the empty text gives none.
    if (end > start) pieces.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

std::vector<std::string> components(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  // An empty separator is found at `start` every time, so `start` would never advance; the whole
  // text becomes the one piece instead.
  if (separator.empty()) {
    pieces.emplace_back(text);
    return pieces;
  }
  size_t start = 0;
  while (true) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      pieces.emplace_back(text.substr(start));
      return pieces;
    }
    pieces.emplace_back(text.substr(start, end - start));
    // With "|", "a|" gives "a" and then a final empty piece.
    start = end + separator.size();
  }
}

std::vector<std::string> splitFields(std::string_view text) {
  return splitOn(text, '>');
}
std::vector<std::string> splitIds(std::string_view text) {
  return splitOn(text, ',');
}
std::vector<std::string> splitSections(std::string_view text) {
  return splitOn(text, '|');
}

std::optional<int64_t> wholeNumber(std::string_view text) {
  // A leading plus sign is refused, so "+5" gives nullopt.
  return json::numberFromText<int64_t>(text, json::PlusSign::Refused);
}
