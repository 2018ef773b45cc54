// Text helpers the loopback scripts share for their searches.
//
// Promises:
// - `lower` folds ASCII letters only; other bytes (UTF-8 included) stay as they are.
// - `trimmed` drops leading and trailing blanks and tabs.
#pragma once

#include <cctype>
#include <string>

namespace localservice {

inline std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

inline std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace localservice
