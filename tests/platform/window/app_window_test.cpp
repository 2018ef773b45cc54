// The desktop window's own input path (SDL events to the input router and the life-cycle
// notifications). Needs a display: run under Xvfb (DISPLAY=:N); skipped without one.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/ui/UIKit.h"
#include "platform/window/AppWindow.h"
#include "platform/window/WindowHost.h"
#include "support/ScreenTest.h"

namespace {

class AppWindowTest : public orbtest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (!window::displayAvailable()) GTEST_SKIP() << "no display (run under Xvfb to test it)";
    std::string error;
    window_ = window::AppWindow::open(1.0, &error);
    if (!window_) GTEST_SKIP() << "the window does not open here: " << error;
  }
  void push(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.windowID = 1;
    SDL_PushEvent(&e);
  }

  std::unique_ptr<window::AppWindow> window_;
};

TEST_F(AppWindowTest, MouseEventsPressButtonsAndMinimisingGoesToTheBackground) {
  int presses = 0;
  auto button = std::make_shared<ui::Button>(ui::Rect{100, 300, 190, 50});
  button->setTitle("GO");
  button->addAction([&] { ++presses; });
  root_->view()->addSubview(button);
  push(SDL_MOUSEBUTTONDOWN, 195, 325);
  push(SDL_MOUSEBUTTONUP, 195, 325);
  window_->frame(0);
  EXPECT_EQ(presses, 1);

  std::vector<std::string> posted;
  for (const char* name :
       {platform::kWillResignActive, platform::kDidEnterBackground, platform::kWillEnterForeground})
    platform::observerCenter().addObserver(name, [&posted, name] { posted.push_back(name); });
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_MINIMIZED;
  SDL_PushEvent(&e);
  window_->frame(0);
  EXPECT_EQ(posted,
            (std::vector<std::string>{platform::kWillResignActive, platform::kDidEnterBackground}));
  e.window.event = SDL_WINDOWEVENT_RESTORED;
  SDL_PushEvent(&e);
  window_->frame(0);
  EXPECT_EQ(posted.back(), platform::kWillEnterForeground);
  EXPECT_EQ(posted.size(), 3u);
}

}  // namespace
