// How the globe effects read a row's position texts ("posList": latitude, longitude in radians,
// height in km). "0" and "null" both mean "no position", and so does a latitude that is not a
// number: such a row is never picked, flown to or highlighted.
#pragma once

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "main_screen/catalogue/PositionList.h"
#include "platform/json/Json.h"

namespace globefx {

// Radians to degrees as the camera and the satellites' spheres convert them (not pi).
inline constexpr double kSatellitePi = 3.1415;
// Degrees to radians for the observer, the pin and the joysticks.
inline constexpr double kObserverPi = 3.14159;

// The whole text as a finite number; nothing otherwise.
inline std::optional<double> positionNumber(std::string_view text) {
  return json::parseNumber(text);
}

// The text as a 32-bit number, 0 when it is not one.
inline float floatText(std::string_view text) {
  return static_cast<float>(positionNumber(text).value_or(0.0));
}

// True when the row's latitude text holds a position.
inline bool hasPosition(const std::array<std::string, 3>& position) {
  return position[0] != "0" && position[0] != "null" && positionNumber(position[0]).has_value();
}

// The row's ground point as floatText() reads its latitude and longitude texts, false where
// hasPosition() does not hold. A step's numbers not yet written as texts are read directly: the
// texts would read back as the same doubles, and no texts are written for every row at once.
inline bool groundPoint(const PositionList& positions, size_t row, float& latitude,
                        float& longitude) {
  if (const PositionList::Point* point = positions.unwrittenPoint(row)) {
    if (!std::isfinite(point->latitude)) return false;
    latitude = static_cast<float>(point->latitude);
    longitude = std::isfinite(point->longitude) ? static_cast<float>(point->longitude) : 0.0f;
    return true;
  }
  const auto& texts = positions[row];
  if (!hasPosition(texts)) return false;
  latitude = floatText(texts[0]);
  longitude = floatText(texts[1]);
  return true;
}

// True when, besides, the longitude and the height read as numbers (what a flight needs).
inline bool hasFullPosition(const std::array<std::string, 3>& position) {
  return hasPosition(position) && positionNumber(position[1]).has_value() &&
         positionNumber(position[2]).has_value();
}

}  // namespace globefx
