// The window's size and place between runs: one line "x y width height" (screen pixels) in
// "windowPlace.txt" in the data directory.
//
// Promises: a missing file gives none; a damaged one (not four whole numbers, or a size outside
// kMinWindowWidth x kMinWindowHeight .. kMaxWindowSide) gives none with one console line naming
// the file, and the window opens at its default size. A failed save is one console line naming
// the file and the reason; nothing else changes.
#pragma once

#include <optional>
#include <string>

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

std::string windowPlacePath();
std::optional<WindowPlace> loadWindowPlace();
// False (and a console line) when the file could not be written.
bool saveWindowPlace(const WindowPlace& place);

}  // namespace window
