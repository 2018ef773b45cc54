// The hand-written e-mail address matcher.
#include "common/EmailAddress.h"

#include <string_view>

namespace {

// Longer addresses do not exist (RFC 5321's path limit); the check never looks at more.
constexpr size_t kMaxEmailLength = 254;

bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

bool isValidEmailAddress(const std::string& text) {
  // The domain's characters include ".", so a match exists exactly when the domain is made of
  // them and its part after the last "." is 2 to 64 letters with at least one character before
  // that ".".
  if (text.size() > kMaxEmailLength) return false;
  const size_t at = text.find('@');
  if (at == std::string::npos || at == 0) return false;
  for (size_t i = 0; i < at; ++i) {
    const char c = text[i];
    if (!isLetter(c) && !isDigit(c) && c != '.' && c != '_' && c != '%' && c != '+' && c != '-')
      return false;
  }
  const std::string_view domain = std::string_view(text).substr(at + 1);
  for (char c : domain) {
    if (!isLetter(c) && !isDigit(c) && c != '.' && c != '-') return false;
  }
  const size_t dot = domain.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view top = domain.substr(dot + 1);
  if (top.size() < 2 || top.size() > 64) return false;
  for (char c : top) {
    if (!isLetter(c)) return false;
  }
  return true;
}
