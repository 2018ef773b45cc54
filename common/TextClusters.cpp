#include "common/TextClusters.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>

std::vector<size_t> characterBoundaries(std::string_view text) {
  std::vector<size_t> bounds;
  UErrorCode status = U_ZERO_ERROR;
  UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
  std::unique_ptr<icu::BreakIterator> it(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_SUCCESS(status) && it) {
    it->setText(utext, status);
    if (U_SUCCESS(status)) {
      for (int32_t b = it->first(); b != icu::BreakIterator::DONE; b = it->next())
        bounds.push_back(static_cast<size_t>(b));
    }
  }
  utext_close(utext);
  if (bounds.empty() || bounds.back() != text.size()) {
    // ICU unavailable: fall back to one character per byte so nothing is lost.
    bounds.clear();
    for (size_t i = 0; i <= text.size(); ++i) bounds.push_back(i);
  }
  return bounds;
}

size_t characterCount(std::string_view text) {
  return characterBoundaries(text).size() - 1;
}

std::string truncated(std::string_view text, size_t n, std::string_view suffix) {
  const auto bounds = characterBoundaries(text);
  if (bounds.size() - 1 <= n) return std::string(text);
  std::string out(text.substr(0, bounds[n]));
  out += suffix;
  return out;
}

std::string characterAt(std::string_view text, size_t offset) {
  const auto bounds = characterBoundaries(text);
  if (offset + 1 >= bounds.size()) return {};
  return std::string(text.substr(bounds[offset], bounds[offset + 1] - bounds[offset]));
}
