// The slider page's arithmetic: the token check of server expressions, their evaluation in a
// fresh script context, and the number texts.
#include "common/filter/SliderScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

#include "platform/dispatch/Dispatch.h"
#include "platform/js/ScriptContext.h"
#include "platform/json/Json.h"

namespace filterscript {

namespace {

// The functions and constants of Math an expression may use (all of them pure arithmetic).
constexpr std::string_view kMathNames[] = {
    "abs",  "acos",  "acosh", "asin",  "asinh", "atan",   "atanh", "atan2", "cbrt",    "ceil",
    "cos",  "cosh",  "exp",   "expm1", "floor", "fround", "hypot", "log",   "log1p",   "log10",
    "log2", "max",   "min",   "pow",   "round", "sign",   "sin",   "sinh",  "sqrt",    "tan",
    "tanh", "trunc", "E",     "LN10",  "LN2",   "LOG10E", "LOG2E", "PI",    "SQRT1_2", "SQRT2"};

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
// Letters, digits, '_' and '$' may continue a name; this is used both to read a Math member and to
// refuse a number glued to a name.
bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '_' || c == '$';
}

// The length of a number at the start of `text`, 0 when none.
size_t numberLength(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isDigit(text[i])) ++i;
  // whole marks where the integer digits end, so a fraction-only number still counts: ".5" gives
  // whole 0 and i 2, and is accepted.
  const size_t whole = i;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i;
  }
  if (i == 0 || (whole == 0 && i == 1)) return 0;  // nothing, or a lone "."
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t k = i + 1;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    const size_t digits = k;
    while (k < text.size() && isDigit(text[k])) ++k;
    // An exponent marker needs at least one digit after its optional sign: "1e+" refuses the whole
    // number rather than reading just "1".
    if (k == digits) return 0;
    i = k;
  }
  // A number runs straight into no name ("1in", "0x1" are not numbers here).
  if (i < text.size() && isNameChar(text[i])) return 0;
  return i;
}

}  // namespace

// Scans once, left to right, and refuses at the first character outside the allowed tokens;
// operators are checked only as characters, not for placement, so "1**2" and "+-1" pass here and
// their syntax is left to evaluation.
bool isArithmetic(std::string_view text) {
  // An empty text, or one of only white space, is refused.
  if (text.find_first_not_of(" \t\n\r") == std::string_view::npos) return false;
  int depth = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
    } else if (c == '+' || c == '-' || c == '*' || c == '/' || c == '%' || c == ',') {
      ++i;
    } else if (c == '(') {
      ++depth;
      ++i;
    } else if (c == ')') {
      // A closing parenthesis with no opener refuses at once; unclosed ones are caught by the
      // depth check at the end.
      if (--depth < 0) return false;
      ++i;
    } else if (isDigit(c) || c == '.') {
      // numberLength accepts a leading '.', so ".5" is read here as one number.
      const size_t n = numberLength(text.substr(i));
      if (n == 0) return false;
      i += n;
    } else if (text.substr(i, 5) == "Math.") {
      size_t k = i + 5;
      while (k < text.size() && isNameChar(text[k])) ++k;
      const std::string_view name = text.substr(i + 5, k - i - 5);
      if (std::find(std::begin(kMathNames), std::end(kMathNames), name) == std::end(kMathNames))
        return false;
      i = k;
    } else {
      return false;
    }
  }
  return depth == 0;
}

// Rounds E to the given number of decimals in script: E "1/3" with places 2 becomes
// Math.round((1/3) * Math.pow(10, 2)) / Math.pow(10, 2), which is 0.33; negative places round to
// tens, hundreds and so on.
std::string roundingSource(const std::string& expression, int64_t places) {
  const std::string n = std::to_string(places);
  return "Math.round((" + expression + ") * Math.pow(10, " + n + ")) / Math.pow(10, " + n + ")";
}

std::optional<double> evaluateArithmetic(const std::string& source) {
  // A new context for each call, so nothing carries over between evaluations; its clock gives
  // unixTime() × 1000.
  platform::js::ScriptContext context([] { return platform::clock().unixTime() * 1000.0; }, nullptr,
                                      kSliderScriptTimeLimit);
  const platform::js::ScriptResult result = context.evaluate(source);
  // Any failure the context reports gives nothing.
  if (!result.ok) return std::nullopt;
  // The result text must parse as one finite number; "NaN", "Infinity" or "undefined" give
  // nothing.
  return strictNumber(result.text);
}

std::string floatText(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0.0f) return std::signbit(value) ? "-0.0" : "0.0";
  char text[48];
  const float magnitude = std::fabs(value);
  // Outside 1e-4 to 2^24 (16777216) the exponent form is used, so 1e-5f gives "1e-05".
  if (magnitude < 1e-4f || magnitude > 16777216.0f) {
    // Shortest digits in the exponent form, with at least two exponent digits ("1e-05").
    auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    if (error != std::errc()) return "nan";
    return std::string(text, end);
  }
  // Without a precision, to_chars writes the shortest digits that read back as the same float;
  // 50.0f gives "50", to which ".0" is added below.
  auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (error != std::errc()) return "nan";
  std::string out(text, end);
  if (out.find('.') == std::string::npos) out += ".0";
  return out;
}

// Example: 3.0 is written "3.0" and becomes "3"; 2.5 stays "2.5".
std::string labelNumberText(double value) {
  std::string text = json::formatDouble(value);
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
  return text;
}

// Everything is left to json::parseNumber: surrounding spaces, trailing characters and an empty
// text all give nothing.
std::optional<double> strictNumber(std::string_view text) {
  return json::parseNumber(text);
}

}  // namespace filterscript
