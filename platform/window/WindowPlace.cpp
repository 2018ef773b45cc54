// Reading and writing the window's remembered size and place.
#include "platform/window/WindowPlace.h"

#include <sstream>

#include "platform/files/Files.h"
#include "platform/system/Console.h"

namespace window {

namespace {
constexpr size_t kMaxWindowPlaceBytes = 4096;
}  // namespace

std::string windowPlacePath() {
  return platform::files::dataDirectory() + "/" + kWindowPlaceFile;
}

std::optional<WindowPlace> loadWindowPlace() {
  const std::string path = windowPlacePath();
  if (!platform::files::fileExists(path)) return std::nullopt;
  // Four numbers on one line: anything longer is not the app's.
  const auto text = platform::files::readFile(path, nullptr, kMaxWindowPlaceBytes);
  WindowPlace place;
  std::istringstream in(text.value_or(""));
  std::string rest;
  const bool read =
      text && (in >> place.x >> place.y >> place.width >> place.height) && !(in >> rest);
  if (!read || place.width < kMinWindowWidth || place.height < kMinWindowHeight ||
      place.width > kMaxWindowSide || place.height > kMaxWindowSide) {
    platform::console("window: " + std::string(kWindowPlaceFile) +
                      " is damaged; the window opens at its default size");
    return std::nullopt;
  }
  return place;
}

bool saveWindowPlace(const WindowPlace& place) {
  const std::string dir = platform::files::dataDirectory();
  const std::string line = std::to_string(place.x) + " " + std::to_string(place.y) + " " +
                           std::to_string(place.width) + " " + std::to_string(place.height) + "\n";
  std::optional<std::string> error;
  if (!platform::files::ensureDirectory(dir))
    error = "cannot create the data directory";
  else
    error = platform::files::writeFileAtomically(windowPlacePath(), line);
  if (error) {
    platform::console("window: " + std::string(kWindowPlaceFile) + " not saved: " + *error);
    return false;
  }
  return true;
}

}  // namespace window
