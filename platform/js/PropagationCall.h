// How a call of the propagation script's `tle2geo` is written as source text, for the paths that
// evaluate text (the hidden web view's text path and fresh contexts):
//   tle2geo("<line 1><two blanks><line 2>",<seconds>);
// so that line 2 starts at code unit 71 of the string the script receives, where it cuts.
//
// Promises:
// - A TLE text gives a call only when it passes the intake check: line 1 (69 characters), a
//   carriage return and line feed, line 2 (69 characters), every character of the lines a digit,
//   an upper-case letter, a blank, ".", "+" or "-". Nothing else (a quote, a backslash, a bare
//   line feed, a short line) gives a call, so a TLE can never change the code that runs.
// - The seconds must be a plain decimal number text (as doubleText() and integerText() write
//   them); anything else gives no call.
// - The string literal is written with JSON string escaping, which changes nothing for a TLE
//   that passed the check: the call is byte for byte the documented form.
//
// The by-value path (HiddenWebView::callFunction("tle2geo", {tle, seconds})) needs none of this:
// it hands the stored TLE text over unchanged, as a string value.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::js {

inline constexpr size_t kTleLineLength = 69;

// True for two 69-character lines of the TLE alphabet separated by CR LF (140 characters).
bool passesTleIntake(std::string_view tle);

// A double as the phone writes it: the shortest text that reads back as the same double, always
// with a decimal point ("0.0", "60.0", "61.25", "-0.5"); exponent form below 1e-4 and above 2^54
// ("1e-05", "2e+16"); "nan", "inf", "-inf" for values that are not finite.
std::string doubleText(double value);
// A whole number in plain decimal with a leading minus sign when negative ("600", "-480").
std::string integerText(long long value);

// "tle2geo(" + '"' + line 1 + two blanks + line 2 + '"' + "," + seconds + ");", or no call.
std::optional<std::string> tle2geoCallText(std::string_view tle, std::string_view secondsText);

}  // namespace platform::js
