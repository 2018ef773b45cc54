// The phone's text for a double: shortest round-trip digits, decimal or exponent form.
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/json/Json.h"

namespace json {

std::string formatDouble(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0.0) return std::signbit(value) ? "-0.0" : "0.0";

  // Shortest digits that read back as the same double, as d.ddde±XX.
  char buffer[64];
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  if (error != std::errc()) return "nan";
  const std::string scientific(buffer, end);

  // Exponent form below 1e-4 and above 2^53, where whole numbers stop being exact.
  const size_t e = scientific.find('e');
  const int exponent = std::atoi(scientific.c_str() + e + 1);
  if (exponent < -4 || std::fabs(value) > 9007199254740992.0) return scientific;

  const bool negative = value < 0;
  std::string digits;
  for (size_t i = negative ? 1 : 0; i < e; ++i)
    if (scientific[i] != '.') digits += scientific[i];

  // The value is 0.<digits> x 10^point.
  const int point = exponent + 1;
  const int count = static_cast<int>(digits.size());
  std::string text = negative ? "-" : "";
  if (point <= 0) {
    text += "0." + std::string(static_cast<size_t>(-point), '0') + digits;
  } else if (point < count) {
    text += digits.substr(0, static_cast<size_t>(point)) + "." +
            digits.substr(static_cast<size_t>(point));
  } else {
    text += digits + std::string(static_cast<size_t>(point - count), '0') + ".0";
  }
  return text;
}

}  // namespace json
