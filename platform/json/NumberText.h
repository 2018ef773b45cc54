// Reading a whole text as one decimal number: the app's one reader of "is this whole text a
// number" (the JSON reader's text-to-number reads go through it too).
//
// Promises:
// - `numberFromText<T>` gives the value only when the whole text is one number of T: no blanks
//   around it, no trailing text, digits in base 10. Integers take no fraction or exponent; floating
//   types take a fraction and an exponent ("1.5e-3") and never give "nan", "inf" or a number
//   beyond their range.
// - A leading "-" is always allowed. A leading "+" is allowed only when the caller accepts it
//   (`PlusSign::Accepted`), and then only before digits ("+-1" and "++1" are no numbers).
// - A number beyond T's range gives nothing, never a clipped value.
#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace json {

enum class PlusSign {
  Refused,   // "+5" is no number (ids, counts and times the service and our files write bare)
  Accepted,  // "+5" is 5, as the JSON reader's text reads take it
};

template <typename T>
std::optional<T> numberFromText(std::string_view text, PlusSign plus) {
  static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
  if (plus == PlusSign::Accepted && !text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  T value{};
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

}  // namespace json
