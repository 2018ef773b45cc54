// The intake check, the seconds texts and the call text of `tle2geo`.
#include "platform/js/PropagationCall.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace platform::js {

namespace {

// No quote, backslash, lower-case letter or control character belongs to this alphabet, so a line
// can never end the string literal it is written into.
bool isTleCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '.' || c == '+' ||
         c == '-';
}

bool isTleLine(std::string_view line) {
  if (line.size() != kTleLineLength) return false;
  for (char c : line)
    if (!isTleCharacter(c)) return false;
  return true;
}

// Moves `at` past a run of digits and is true when there was at least one; the caller goes on from
// there.
bool isDigits(std::string_view text, size_t& at) {
  const size_t start = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  return at > start;
}

// -?digits(.digits)?(e[+-]?digits)? and nothing else.
bool isDecimalNumberText(std::string_view text) {
  // "-0.5", "60.0" and "1e-05" pass; ".5", "1.", "+1", "nan" and "inf" do not.
  size_t at = 0;
  if (at < text.size() && text[at] == '-') ++at;
  if (!isDigits(text, at)) return false;
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (!isDigits(text, at)) return false;
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (!isDigits(text, at)) return false;
  }
  return at == text.size();
}

// A JSON string literal of the text.
std::string jsonQuoted(std::string_view text) {
  // Only quotes, backslashes and control characters are escaped; every other byte, UTF-8 ones
  // included, is copied unchanged.
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
          out += escape;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace

bool passesTleIntake(std::string_view tle) {
  return tle.size() == 2 * kTleLineLength + 2 && tle[kTleLineLength] == '\r' &&
         tle[kTleLineLength + 1] == '\n' && isTleLine(tle.substr(0, kTleLineLength)) &&
         isTleLine(tle.substr(kTleLineLength + 2));
}

// Matches the phone's text of a Double (its `description`): shortest round trip, ".0" on whole
// numbers, exponent form below 1e-4 and above 2^54.
std::string doubleText(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[64];
  const double magnitude = std::fabs(value);
  // 0x1p54 is 2^54. For 60, to_chars fixed gives "60", so ".0" is added: "60.0"; 1e-5 is below
  // 1e-4 and is written "1e-05".
  const bool plain = magnitude == 0.0 || (magnitude >= 1e-4 && magnitude <= 0x1p54);
  const auto format = plain ? std::chars_format::fixed : std::chars_format::scientific;
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, format);
  // A failed conversion leaves the text empty.
  std::string text(buffer, error == std::errc() ? end : buffer);
  if (plain && text.find('.') == std::string::npos) text += ".0";
  return text;
}

std::string integerText(long long value) {
  return std::to_string(value);
}

std::optional<std::string> tle2geoCallText(std::string_view tle, std::string_view secondsText) {
  if (!passesTleIntake(tle) || !isDecimalNumberText(secondsText)) return std::nullopt;
  std::string argument;
  argument.reserve(2 * kTleLineLength + 2);
  argument.append(tle.substr(0, kTleLineLength));
  argument.append("  ");
  argument.append(tle.substr(kTleLineLength + 2, kTleLineLength));
  std::string call = "tle2geo(";
  call += jsonQuoted(argument);
  call += ',';
  call.append(secondsText);
  call += ");";
  return call;
}

}  // namespace platform::js
