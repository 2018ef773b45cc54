// The phone's text for a double: shortest round-trip digits, decimal or exponent form.
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/json/Json.h"

namespace json {

namespace {

// Writes the text into `out` (at least kDoubleTextCapacity bytes); returns its length.
size_t formatDoubleTo(double value, char* out) {
  auto put = [out](const char* text) {
    size_t n = 0;
    for (; text[n]; ++n) out[n] = text[n];
    return n;
  };
  if (std::isnan(value)) return put("nan");
  if (std::isinf(value)) return put(value < 0 ? "-inf" : "inf");
  if (value == 0.0) return put(std::signbit(value) ? "-0.0" : "0.0");

  // Shortest digits that read back as the same double, as d.ddde±XX.
  char scientific[kDoubleTextCapacity];
  auto [end, error] = std::to_chars(scientific, scientific + sizeof scientific, value,
                                    std::chars_format::scientific);
  if (error != std::errc()) return put("nan");
  const size_t length = static_cast<size_t>(end - scientific);

  // Exponent form below 1e-4 and above 2^53, where whole numbers stop being exact.
  size_t e = 0;
  while (scientific[e] != 'e') ++e;
  int exponent = 0;
  std::from_chars(scientific + e + (scientific[e + 1] == '+' ? 2 : 1), end, exponent);
  if (exponent < -4 || std::fabs(value) > 9007199254740992.0) {
    for (size_t i = 0; i < length; ++i) out[i] = scientific[i];
    return length;
  }

  const bool negative = value < 0;
  char digits[kDoubleTextCapacity];
  int count = 0;
  for (size_t i = negative ? 1 : 0; i < e; ++i)
    if (scientific[i] != '.') digits[count++] = scientific[i];

  // The value is 0.<digits> x 10^point.
  const int point = exponent + 1;
  size_t n = 0;
  if (negative) out[n++] = '-';
  if (point <= 0) {
    out[n++] = '0';
    out[n++] = '.';
    for (int i = 0; i < -point; ++i) out[n++] = '0';
    for (int i = 0; i < count; ++i) out[n++] = digits[i];
  } else if (point < count) {
    for (int i = 0; i < point; ++i) out[n++] = digits[i];
    out[n++] = '.';
    for (int i = point; i < count; ++i) out[n++] = digits[i];
  } else {
    for (int i = 0; i < count; ++i) out[n++] = digits[i];
    for (int i = count; i < point; ++i) out[n++] = '0';
    out[n++] = '.';
    out[n++] = '0';
  }
  return n;
}

}  // namespace

std::string formatDouble(double value) {
  char text[kDoubleTextCapacity];
  return std::string(text, formatDoubleTo(value, text));
}

void formatDoubleInto(double value, std::string& out) {
  char text[kDoubleTextCapacity];
  out.assign(text, formatDoubleTo(value, text));
}

}  // namespace json
