// The propagation script's answer, {"longitude":L,"latitude":B,"height":H}, both ways.
//
// Written from numbers (positionJson), it is the text JSON.stringify gives for the three: each
// number as the script engine writes numbers (scriptNumberText), one that is not finite as null.
//
// Read (readPositionJson), it is cut by character positions (never by key), as every caller of
// `tle2geo` reads it:
// - longitude: from position 13 up to the first comma at or after 13;
// - latitude: from 12 past that comma up to the next comma;
// - height: from 10 past the second comma through the last character but one.
// The pieces stay text: a decayed satellite gives "null" three times.
//
// Limits: a text shorter than 14 characters, one without the two commas, or one whose pieces
// would be empty or run past its end gives no position (never a crash). Positions count bytes;
// the script's answers are plain ASCII.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::js {

struct PositionTexts {
  std::string longitude;
  std::string latitude;
  std::string height;
};

std::optional<PositionTexts> readPositionJson(std::string_view text);

// A finite number as the script engine's String() writes it: the shortest digits that read back
// as the same double, plain from 1e-6 up to below 1e21 ("0.5", "-6378.137", "120"), else in
// exponent form ("1e-7", "1.5e+21"); zero, either sign, is "0". Not finite: "NaN", "Infinity",
// "-Infinity".
std::string scriptNumberText(double value);
// The answer's text for three numbers, as JSON.stringify writes it.
std::string positionJson(double longitude, double latitude, double height);

}  // namespace platform::js
