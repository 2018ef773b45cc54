/*
 * Case folding through glib: a needle is folded once when built, each searched text at every
 * match.
 */
#include "common/TextFold.h"

#include <glib.h>

std::string foldCase(const std::string& text) {
  gchar* fold = g_utf8_casefold(text.c_str(), static_cast<gssize>(text.size()));
  if (!fold) return text;
  std::string out(fold);
  // glib allocates the folded copy, so it is freed once copied into the result.
  g_free(fold);
  return out;
}

bool CaselessNeedle::foundIn(const std::string& text) const {
  return foldCase(text).find(folded_) != std::string::npos;
}
