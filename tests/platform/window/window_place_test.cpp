// Where a remembered window place lies: on the screens as a person can take it by its top, or
// moved onto the display it overlaps most, shrunk to fit.
#include <gtest/gtest.h>

#include "platform/window/WindowPlace.h"

namespace {

using window::ScreenArea;
using window::WindowPlace;

TEST(WindowPlaceTest, APlaceOffTheScreensIsMovedOntoTheOneItOverlapsMost) {
  // A 1920 x 1080 display with a 27-pixel top panel, and a 1280 x 1024 one to its right.
  const std::vector<ScreenArea> desk = {{0, 27, 1920, 1053}, {1920, 0, 1280, 1024}};
  // A laptop's 1024 x 768 display alone.
  const std::vector<ScreenArea> laptop = {{0, 0, 1024, 768}};
  struct Case {
    const char* what;
    std::vector<ScreenArea> screens;
    WindowPlace place;
    WindowPlace expected;
  };
  const Case cases[] = {
      {"inside the first", desk, {100, 200, 600, 700}, {100, 200, 600, 700}},
      {"inside the second", desk, {2000, 100, 390, 844}, {2000, 100, 390, 844}},
      {"across both, its top on both", desk, {1800, 100, 600, 700}, {1800, 100, 600, 700}},
      {"its bottom below the screen: still taken by its top",
       desk,
       {100, 900, 390, 844},
       {100, 900, 390, 844}},
      {"centred on a shorter screen, 38 pixels above it",
       laptop,
       {317, -38, 390, 844},
       {317, 0, 390, 768}},
      {"under the top panel", desk, {100, 10, 600, 700}, {100, 27, 600, 700}},
      {"on a display that is gone", desk, {4000, 200, 600, 700}, {1320, 200, 600, 700}},
      {"far away from every display", laptop, {-5000, -5000, 600, 700}, {0, 0, 600, 700}},
      {"its top grip just off the left edge", laptop, {-560, 100, 600, 700}, {0, 68, 600, 700}},
      {"its top grip just on the left edge", laptop, {-536, 100, 600, 700}, {-536, 100, 600, 700}},
      {"no displays known", {}, {-500, -500, 600, 700}, {-500, -500, 600, 700}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(window::onScreens(c.place, c.screens), c.expected);
    EXPECT_EQ(window::liesOnScreens(c.place, c.screens),
              c.place == c.expected && !c.screens.empty());
    // A moved place lies on the screens and stays where it is.
    if (!c.screens.empty()) {
      EXPECT_TRUE(window::liesOnScreens(c.expected, c.screens));
      EXPECT_EQ(window::onScreens(c.expected, c.screens), c.expected);
    }
  }
}

}  // namespace
