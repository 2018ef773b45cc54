// The window's size and place between runs: one line "x y width height" (screen pixels) in
// "windowPlace.txt" in the data directory.
//
// Promises: a missing file gives none; a damaged one (not four whole numbers, or a size outside
// kMinWindowWidth x kMinWindowHeight .. kMaxWindowSide) gives none with one console line naming
// the file, and the window opens at its default size. A failed save is one console line naming
// the file and the reason; nothing else changes.
// A place lies on the screens when the top kTopGrip pixels of the window, for at least
// kTopGripWidth of its width (all of it when narrower), are inside one display's usable area: the
// part a person takes it by. onScreens() moves a place that does not onto the display it overlaps
// most (else the first), shrunk to fit it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace window {

inline constexpr int kMinWindowWidth = 195;
inline constexpr int kMinWindowHeight = 211;
inline constexpr int kMaxWindowSide = 16384;
inline constexpr const char* kWindowPlaceFile = "windowPlace.txt";

struct WindowPlace {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowPlace&) const = default;
};

inline constexpr int kTopGrip = 32;
inline constexpr int kTopGripWidth = 64;

// A display's usable area, in screen pixels.
struct ScreenArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

bool liesOnScreens(const WindowPlace& place, const std::vector<ScreenArea>& screens);
// `place` when it lies on the screens (or there are none), else moved onto one.
WindowPlace onScreens(const WindowPlace& place, const std::vector<ScreenArea>& screens);

std::string windowPlacePath();
std::optional<WindowPlace> loadWindowPlace();
// False (and a console line) when the file could not be written.
bool saveWindowPlace(const WindowPlace& place);

}  // namespace window
