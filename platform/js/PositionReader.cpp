// Writing a position answer from numbers and reading one by character positions.
#include "platform/js/PositionReader.h"

#include <charconv>
#include <cmath>

namespace platform::js {

namespace {
// Each offset is the length of the key text a piece follows, counted from its brace or comma
// through its colon, so the pieces are found by position alone and the key names are never
// compared.
constexpr size_t kLongitudeStart = 13;  // {"longitude":
constexpr size_t kLatitudeSkip = 12;    // ,"latitude":
constexpr size_t kHeightSkip = 10;      // ,"height":
}  // namespace

std::optional<PositionTexts> readPositionJson(std::string_view text) {
  const size_t n = text.size();
  // A text of 14 characters is the shortest that has a character at the longitude's start, index
  // 13.
  if (n < 14) return std::nullopt;
  const size_t firstComma = text.find(',', kLongitudeStart);
  if (firstComma == std::string_view::npos) return std::nullopt;
  // The latitude starts 12 characters past the comma; checking it against the length keeps the
  // next find and the substr inside the text.
  const size_t latitudeStart = firstComma + kLatitudeSkip;
  if (latitudeStart >= n) return std::nullopt;
  const size_t secondComma = text.find(',', latitudeStart);
  if (secondComma == std::string_view::npos) return std::nullopt;
  const size_t heightStart = secondComma + kHeightSkip;
  // The last character is dropped without being checked, so the height ends one before the text's
  // end whatever that character is.
  const size_t heightEnd = n - 1;  // the final brace is dropped
  // For {"longitude":1,"latitude":2,"height":3} (39 characters): firstComma 14, latitudeStart 26,
  // secondComma 27, heightStart 37, heightEnd 38, giving "1", "2" and "3".
  if (heightStart >= heightEnd) return std::nullopt;
  // A comma right where a value should start would give an empty piece, so it gives no position.
  if (firstComma == kLongitudeStart || secondComma == latitudeStart) return std::nullopt;
  return PositionTexts{std::string(text.substr(kLongitudeStart, firstComma - kLongitudeStart)),
                       std::string(text.substr(latitudeStart, secondComma - latitudeStart)),
                       std::string(text.substr(heightStart, heightEnd - heightStart))};
}

namespace {

void appendScriptNumber(std::string& out, double value) {
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-Infinity" : "Infinity";
    return;
  }
  // Both +0 and -0 compare equal to 0.0, so either sign writes "0".
  if (value == 0.0) {
    out += '0';
    return;
  }
  // The shortest round-trip digits and their exponent, then laid out as the engine lays them.
  char buffer[40];
  // Without a precision, scientific to_chars gives the shortest digits that read back as the same
  // double, as in "1.5e+21".
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  // On a conversion failure nothing is appended.
  if (error != std::errc()) return;
  const std::string_view text(buffer, static_cast<size_t>(end - buffer));
  const size_t e = text.find('e');
  std::string_view mantissa = text.substr(0, e);
  if (mantissa.front() == '-') {
    out += '-';
    mantissa.remove_prefix(1);
  }
  char digits[24];
  int k = 0;
  // The digits without sign or point; a double's shortest form has at most 17, so k stays under
  // the buffer's 24.
  for (char c : mantissa)
    if (c != '.' && k < 24) digits[k++] = c;
  int exponent = 0;
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                  exponent);
  // For 120, to_chars gives "1.2e+02": digits "12", k 2, exponent 2, n 3, so this branch writes
  // "12" and one zero: "120".
  const int n = exponent + 1;  // the decimal point's place after the first digit's
  if (k <= n && n <= 21) {
    out.append(digits, static_cast<size_t>(k));
    out.append(static_cast<size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out.append(digits, static_cast<size_t>(n));
    out += '.';
    out.append(digits + n, static_cast<size_t>(k - n));
  } else if (-6 < n && n <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-n), '0');
    out.append(digits, static_cast<size_t>(k));
  } else {
    out += digits[0];
    if (k > 1) {
      out += '.';
      out.append(digits + 1, static_cast<size_t>(k - 1));
    }
    out += n - 1 < 0 ? "e-" : "e+";
    out += std::to_string(n - 1 < 0 ? 1 - n : n - 1);
  }
}

// JSON has no NaN or Infinity, and JSON.stringify writes them as null, as a decayed satellite's
// answer shows.
void appendJsonNumber(std::string& out, double value) {
  if (std::isfinite(value)) {
    appendScriptNumber(out, value);
  } else {
    out += "null";
  }
}

}  // namespace

std::string scriptNumberText(double value) {
  std::string text;
  appendScriptNumber(text, value);
  return text;
}

std::string positionJson(double longitude, double latitude, double height) {
  std::string text;
  text.reserve(72);
  text += "{\"longitude\":";
  appendJsonNumber(text, longitude);
  text += ",\"latitude\":";
  appendJsonNumber(text, latitude);
  text += ",\"height\":";
  appendJsonNumber(text, height);
  text += '}';
  return text;
}

}  // namespace platform::js
