// Reading and writing the window's remembered size and place.
#include "platform/window/WindowPlace.h"

#include <algorithm>
#include <sstream>

#include "platform/files/Files.h"
#include "platform/system/Console.h"

namespace window {

namespace {
// The byte limit handed to readFile; the line saveWindowPlace writes, four integers and a newline,
// is well under it.
constexpr size_t kMaxWindowPlaceBytes = 4096;

// The overlap of two spans, in pixels (0 when they do not meet).
long overlap(int a, int aLength, int b, int bLength) {
  // Overlap of [a, a+aLength) and [b, b+bLength): spans 0..100 and 50..150 give min(100, 150) -
  // max(0, 50) = 50; spans 0..10 and 20..30 give -10, floored to 0.
  return std::max(0L, static_cast<long>(std::min(a + aLength, b + bLength)) - std::max(a, b));
}
}  // namespace

bool liesOnScreens(const WindowPlace& place, const std::vector<ScreenArea>& screens) {
  // A window narrower than kTopGripWidth needs all of its width in view: one 50 wide needs 50
  // pixels of overlap, one 300 wide needs 64.
  const long grip = std::min(place.width, kTopGripWidth);
  for (const auto& s : screens) {
    const bool topInside = place.y >= s.y && place.y + kTopGrip <= s.y + s.height;
    if (topInside && overlap(place.x, place.width, s.x, s.width) >= grip) return true;
  }
  return false;
}

WindowPlace onScreens(const WindowPlace& place, const std::vector<ScreenArea>& screens) {
  if (screens.empty() || liesOnScreens(place, screens)) return place;
  // Starts at the first screen and is replaced only by a strictly larger overlap, so a place
  // touching no screen lands on the first.
  const ScreenArea* best = &screens.front();
  long most = 0;
  for (const auto& s : screens) {
    const long area =
        overlap(place.x, place.width, s.x, s.width) * overlap(place.y, place.height, s.y, s.height);
    if (area > most) {
      most = area;
      best = &s;
    }
  }
  WindowPlace moved = place;
  // The lower bound is capped at the screen's own size, so std::clamp keeps lo <= hi on a screen
  // smaller than the minimum window.
  moved.width = std::clamp(place.width, std::min(kMinWindowWidth, best->width), best->width);
  moved.height = std::clamp(place.height, std::min(kMinWindowHeight, best->height), best->height);
  // The width is already no wider than the screen, so the bounds are ordered: on a screen 0..1920,
  // a window 800 wide at x 1500 moves to x 1120.
  moved.x = std::clamp(place.x, best->x, best->x + best->width - moved.width);
  moved.y = std::clamp(place.y, best->y, best->y + best->height - moved.height);
  return moved;
}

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
  // The trailing newline is whitespace, so !(in >> rest) holds only when nothing but the four
  // integers is in the text.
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
