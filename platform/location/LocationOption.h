// A fixed position that the location manager stand-in reports as the device's fix: given on the
// command line as `--location LAT,LON` (or `--location=LAT,LON`), or stored in the setting
// kLocationOptionKey as the text "LAT,LON". The command line wins over the setting.
//
// Promises:
// - Only a text of two finite decimal numbers separated by one comma (blanks around them allowed),
//   the latitude within -90..90 and the longitude within -180..180, is taken; anything else is
//   refused with an error line and changes nothing.
// - Whenever a LocationManager starts its updates with permission granted, the configured
//   position is pushed to it as one fix (delivered on the main queue like every fix).
//
// Limits: the option lives in memory for the process; set it at start-up. One fix per start of
// updates; the position does not move by itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr const char* kLocationOptionKey = "OrbeluneLocation";

struct Coordinate {
  double latitude = 0.0;
  double longitude = 0.0;
  bool operator==(const Coordinate&) const = default;
};

// "LAT,LON" to a coordinate; nullopt for anything else.
std::optional<Coordinate> parseLocationText(std::string_view text);

// The command-line position (nullopt clears it).
void setLocationOption(std::optional<Coordinate> coordinate);
std::optional<Coordinate> locationOption();

// Takes `--location LAT,LON` and `--location=LAT,LON` out of the arguments (argv[0] first) and
// returns the rest. A refused value leaves the option as it was.
std::vector<std::string> applyLocationArguments(const std::vector<std::string>& arguments);

// The position to report: the option, else a valid setting, else none.
std::optional<Coordinate> configuredLocation();

}  // namespace platform
