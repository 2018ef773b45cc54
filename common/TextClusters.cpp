/*
 * Each query goes to the view model's grapheme helpers, so counts and cuts follow user-perceived
 * characters, not bytes.
 */
#include "common/TextClusters.h"

#include "platform/ui/Text.h"

size_t characterCount(const std::string& text) {
  return ui::graphemeCount(text);
}

std::string truncated(const std::string& text, size_t n, const std::string& suffix) {
  // A text of exactly n characters comes back whole, without the suffix.
  if (ui::graphemeCount(text) <= n) return text;
  return ui::graphemePrefix(text, n) + suffix;
}

std::string characterAt(const std::string& text, size_t offset) {
  return ui::graphemeAt(text, offset);
}
