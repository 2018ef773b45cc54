// The slider page's arithmetic: which expression texts from the web service may be evaluated,
// the rounding text they are evaluated in, and the number texts the page writes and reads.
//
// Promises:
// - `isArithmetic` accepts only numbers ("12", "0.5", ".5", "1e-5"), the operators + - * / % and
//   **, parentheses (balanced), commas, white space, and the functions and constants of `Math`
//   listed in SliderScript.cpp written as "Math.name". Anything else (names, strings, brackets,
//   assignments, semicolons, a "#" left over, a blank text) is refused, so a server text can only
//   compute.
// - `roundingSource` is "Math.round((" + E + ") * Math.pow(10, " + n + ")) / Math.pow(10, " + n +
//   ")" with n in decimal.
// - `evaluateArithmetic` runs one text in a fresh script context of its own, under a time limit
//   of kSliderScriptTimeLimit; it gives the result only when it is a finite number.
// - `floatText`: the shortest text that reads back as the same single-precision value; plain
//   decimal with at least one fraction digit ("50.0", "0.0001") for 1e-4 <= |x| <= 2^24,
//   otherwise the exponent form ("1e-05", "1.6777218e+07"); "0.0" and "-0.0".
// - `labelNumberText`: a double as `json::formatDouble` writes it, with a trailing ".0" dropped
//   ("3", "2.5", "1e-05").
// - `strictNumber`: the whole text as one finite decimal number; none for " 1", "1a", "".
//
// Limits: main thread only; each evaluation makes and drops a whole script context.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace filterscript {

inline constexpr double kSliderScriptTimeLimit = 0.25;

bool isArithmetic(std::string_view expression);
std::string roundingSource(const std::string& expression, int64_t places);
std::optional<double> evaluateArithmetic(const std::string& source);
std::string floatText(float value);
std::string labelNumberText(double value);
std::optional<double> strictNumber(std::string_view text);

}  // namespace filterscript
