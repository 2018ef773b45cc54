// The --location option and setting.
#include "platform/location/LocationOption.h"

#include <cmath>
#include <mutex>

#include "platform/json/NumberText.h"
#include "platform/settings/Settings.h"
#include "platform/system/Console.h"

namespace platform {

namespace {

std::mutex optionMutex;
std::optional<Coordinate> option;

// Strips only spaces and tabs at both ends. Any other whitespace is left for the number reader.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::optional<double> wholeNumber(std::string_view text) {
  // PlusSign::Accepted lets a leading '+' through, so "+51.5, -0.1" reads as 51.5 and -0.1.
  return json::numberFromText<double>(trimmed(text), json::PlusSign::Accepted);
}

// On a refused text this prints the error and leaves the current option unchanged.
// applyLocationArguments ignores the returned flag.
bool takeValue(const std::string& text) {
  const auto coordinate = parseLocationText(text);
  if (!coordinate) {
    consoleError("--location wants LAT,LON in degrees, not \"" + text + "\"");
    return false;
  }
  setLocationOption(coordinate);
  return true;
}

}  // namespace

std::optional<Coordinate> parseLocationText(std::string_view text) {
  const size_t comma = text.find(',');
  // Exactly one comma is required: "12" and "1,2,3" both give nullopt.
  if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos)
    return std::nullopt;
  const auto latitude = wholeNumber(text.substr(0, comma));
  const auto longitude = wholeNumber(text.substr(comma + 1));
  if (!latitude || !longitude) return std::nullopt;
  // The limits are inclusive: "90,180" and "-90,-180" are taken, while "90.1,0" is refused.
  if (std::fabs(*latitude) > 90.0 || std::fabs(*longitude) > 180.0) return std::nullopt;
  return Coordinate{*latitude, *longitude};
}

void setLocationOption(std::optional<Coordinate> coordinate) {
  std::lock_guard<std::mutex> lock(optionMutex);
  option = coordinate;
}

std::optional<Coordinate> locationOption() {
  std::lock_guard<std::mutex> lock(optionMutex);
  return option;
}

std::vector<std::string> applyLocationArguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> rest;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // i > 0 skips argv[0], so a program path spelled "--location" stays in the result.
    if (i > 0 && argument == "--location") {
      if (i + 1 < arguments.size()) {
        // ++i consumes the value even when it is refused, so {"app","--location","x","y"} returns
        // {"app","y"}.
        takeValue(arguments[++i]);
      } else {
        // A trailing --location with no value is dropped with an error line.
        consoleError("--location wants LAT,LON in degrees");
      }
      continue;
    }
    if (i > 0 && argument.rfind("--location=", 0) == 0) {
      takeValue(argument.substr(std::string_view("--location=").size()));
      continue;
    }
    rest.push_back(argument);
  }
  return rest;
}

std::optional<Coordinate> configuredLocation() {
  // The option takes precedence over the setting. A setting whose text does not parse gives
  // nullopt silently, with no error line.
  if (auto coordinate = locationOption()) return coordinate;
  const auto text = Settings::shared().string(kLocationOptionKey);
  if (!text) return std::nullopt;
  return parseLocationText(*text);
}

}  // namespace platform
