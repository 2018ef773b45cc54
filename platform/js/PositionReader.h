// Reads the propagation script's answer, {"longitude":L,"latitude":B,"height":H}, by character
// positions (never by key), as every caller of `tle2geo` reads it:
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

}  // namespace platform::js
