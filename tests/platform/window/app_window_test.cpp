// The desktop window's own input path (SDL events to the input router and the life-cycle
// notifications), its resizing, its remembered place and when it draws frames. Needs a display:
// run under Xvfb (DISPLAY=:N); skipped without one. Changes the X server makes come back as
// events: those waits are bounded in real time, and a test that counts frames first waits until
// the display has said all it had to say about the window's opening. A share shows the share
// sheet stand-in and reaches the desktop clipboard. Ctrl+Q quits; a remembered place off the
// screens is moved onto one and never kept.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/Clipboard.h"
#include "platform/system/ShareSheet.h"
#include "platform/ui/UIKit.h"
#include "platform/window/AppWindow.h"
#include "platform/window/DisplayRoundTrip.h"
#include "platform/window/GlobeHostView.h"
#include "platform/window/OtherClient.h"
#include "platform/window/WindowHost.h"
#include "platform/window/WindowTestSupport.h"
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

  // Runs frames until the pushed events are handled: a frame stops at the end of what the
  // display had sent when it began, so events pushed after that wait for the next one.
  void deliver() {
    for (int i = 0; i < 100 && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_WINDOWEVENT,
                                              SDL_MOUSEBUTTONUP) > 0;
         ++i)
      window_->frame(0);
  }
  // Runs frames until `done` holds; bounded in real time, generously: a loaded machine's X
  // server may take seconds to answer, and the wait ends as soon as it has.
  bool framesUntil(const std::function<bool()>& done, double realSeconds = kDisplayWait) {
    const auto limit =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done() && std::chrono::steady_clock::now() < limit) window_->frame(0.005);
    return done();
  }
  // Waits until the window is steady: shown, its first frame drawn, and the display done with
  // its opening (a round trip brings no event), every event handled; then, on the manual clock,
  // until the full-rate and still frames' times are over. A test that counts frames starts here,
  // or the display's late words about the opening land inside its counts.
  void steady() {
    ASSERT_TRUE(framesUntil([&] {
      const Uint32 flags = SDL_GetWindowFlags(window_->sdlWindow());
      return (flags & SDL_WINDOW_SHOWN) && !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) &&
             window_->framesShown() > 0;
    }));
    bool quiet = false;
    for (int round = 0; round < 20 && !quiet; ++round) {
      orbtest::displayRoundTrip(window_->sdlWindow());
      quiet = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0;
      while (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        window_->frame(0);
    }
    ASSERT_TRUE(quiet) << "the display kept sending events about the window";
    ASSERT_FALSE(window_->isInBackground());
    for (int i = 0; i < 3; ++i) {
      advance(1.0);
      window_->frame(0);
    }
  }

  // The longest wait for the display (real seconds).
  static constexpr double kDisplayWait = 60.0;
  // Resizes the window and waits for the drawn frame to have that size.
  bool resize(int width, int height) {
    SDL_SetWindowSize(window_->sdlWindow(), width, height);
    // Both the drawn frame and the size mouse positions are measured in follow.
    return framesUntil([&] {
      int w = 0, h = 0;
      SDL_GetWindowSize(window_->sdlWindow(), &w, &h);
      return window_->pixels().width == width && window_->pixels().height == height && w == width &&
             h == height;
    });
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
  deliver();
  EXPECT_EQ(presses, 1);

  std::vector<std::string> posted;
  for (const char* name :
       {platform::kWillResignActive, platform::kDidEnterBackground, platform::kWillEnterForeground})
    platform::observerCenter().addObserver(name, [&posted, name] { posted.push_back(name); });
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_MINIMIZED;
  SDL_PushEvent(&e);
  deliver();
  EXPECT_EQ(posted,
            (std::vector<std::string>{platform::kWillResignActive, platform::kDidEnterBackground}));
  e.window.event = SDL_WINDOWEVENT_RESTORED;
  SDL_PushEvent(&e);
  deliver();
  EXPECT_EQ(posted.back(), platform::kWillEnterForeground);
  EXPECT_EQ(posted.size(), 3u);
}

TEST_F(AppWindowTest, AResizedWindowFitsTheLayoutAndClicksLandOnTheDrawnButton) {
  int presses = 0;
  auto button = std::make_shared<ui::Button>(ui::Rect{100, 600, 190, 50});
  button->setTitle("GO");
  button->setBackgroundColor(ui::Color::systemBlue());
  button->addAction([&] { ++presses; });
  root_->view()->addSubview(button);
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{800, 600}, Size{450, 1000}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    ASSERT_TRUE(resize(size.width, size.height));
    const auto fit = window::ScreenFit::forWindow(size.width, size.height);
    EXPECT_DOUBLE_EQ(window_->fit().scale, fit.scale);
    const auto blue = orbtest::blueCentre(window_->pixels());
    ASSERT_TRUE(blue);
    // Drawn where the fit puts it.
    const ui::Point expected = fit.toPixels({195, 625});
    EXPECT_NEAR(blue->x, expected.x, 2);
    EXPECT_NEAR(blue->y, expected.y, 2);
    const int before = presses;
    push(SDL_MOUSEBUTTONDOWN, static_cast<int>(blue->x), static_cast<int>(blue->y));
    push(SDL_MOUSEBUTTONUP, static_cast<int>(blue->x), static_cast<int>(blue->y));
    deliver();
    EXPECT_EQ(presses, before + 1);
    // A click in the margin presses nothing, even where the unfitted layout had the button.
    push(SDL_MOUSEBUTTONDOWN, 1, 1);
    push(SDL_MOUSEBUTTONUP, 1, 1);
    push(SDL_MOUSEBUTTONDOWN, 195, 625);
    push(SDL_MOUSEBUTTONUP, 195, 625);
    deliver();
    EXPECT_EQ(presses, before + 1);
  }
}

TEST_F(AppWindowTest, HidingTheWindowGoesToTheBackgroundAndShowingItComesBack) {
  std::vector<std::string> posted;
  for (const char* name :
       {platform::kWillResignActive, platform::kDidEnterBackground, platform::kWillEnterForeground})
    platform::observerCenter().addObserver(name, [&posted, name] { posted.push_back(name); });
  SDL_HideWindow(window_->sdlWindow());
  ASSERT_TRUE(framesUntil([&] { return window_->isInBackground(); }));
  EXPECT_EQ(posted,
            (std::vector<std::string>{platform::kWillResignActive, platform::kDidEnterBackground}));
  SDL_ShowWindow(window_->sdlWindow());
  ASSERT_TRUE(framesUntil([&] { return !window_->isInBackground(); }));
  EXPECT_EQ(posted.back(), platform::kWillEnterForeground);
  EXPECT_EQ(posted.size(), 3u);
}

TEST_F(AppWindowTest, TheWindowReopensWithTheSizeAndPlaceItClosedWith) {
  SDL_SetWindowPosition(window_->sdlWindow(), 60, 40);
  ASSERT_TRUE(resize(600, 700));
  ASSERT_TRUE(framesUntil([&] { return window_->place().x == 60 && window_->place().y == 40; }));
  window_.reset();
  EXPECT_EQ(window::loadWindowPlace(), (window::WindowPlace{60, 40, 600, 700}));
  std::string error;
  window_ = window::AppWindow::open(0, &error);
  ASSERT_TRUE(window_) << error;
  EXPECT_TRUE(framesUntil([&] { return window_->pixels().width == 600; }));
  EXPECT_EQ(window_->place(), (window::WindowPlace{60, 40, 600, 700}));
  // A size asked for wins over the remembered one.
  window_.reset();
  window_ = window::AppWindow::open(1.0, &error);
  ASSERT_TRUE(window_) << error;
  EXPECT_EQ(window_->place().width, 390);
  EXPECT_EQ(window_->place().height, 844);
}

TEST_F(AppWindowTest, CtrlQQuitsAndAPlaceOffTheScreensIsMovedOntoOneAndNeverKept) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_q;
  e.key.keysym.mod = KMOD_NONE;
  SDL_PushEvent(&e);
  deliver();
  EXPECT_FALSE(platform::mainQueue().stopped());
  e.key.keysym.mod = KMOD_LCTRL;
  SDL_PushEvent(&e);
  deliver();
  EXPECT_TRUE(platform::mainQueue().stopped());

  // Centred on a screen shorter than the window, it was 38 pixels above it: it opens on it.
  window_.reset();
  ASSERT_TRUE(window::saveWindowPlace({60, -38, 390, 844}));
  platform::clearConsole();
  std::string error;
  window_ = window::AppWindow::open(0, &error);
  ASSERT_TRUE(window_) << error;
  EXPECT_TRUE(platform::consoleContains("window: the remembered place lies off the screens"));
  EXPECT_TRUE(framesUntil([&] { return window_->place().y == 0; }));
  const window::WindowPlace opened = window_->place();
  EXPECT_EQ(opened.x, 60);
  EXPECT_EQ(opened.y, 0);
  window_.reset();
  EXPECT_EQ(window::loadWindowPlace(), opened);

  // Moved off the screens, it is not remembered there.
  window_ = window::AppWindow::open(0, &error);
  ASSERT_TRUE(window_) << error;
  SDL_SetWindowPosition(window_->sdlWindow(), 700, -300);
  ASSERT_TRUE(framesUntil([&] { return window_->place().y == -300; }));
  window_.reset();
  EXPECT_EQ(window::loadWindowPlace(), opened);
}

// When frames are drawn and shown. The clock is manual here, so frames fall due only as the test
// moves time on; each test starts from a steady window with a label on it.
class AppWindowFramesTest : public AppWindowTest {
 protected:
  void SetUp() override {
    AppWindowTest::SetUp();
    if (!window_) return;
    label_ = std::make_shared<ui::Label>(ui::Rect{40, 300, 300, 40});
    label_->setText("one");
    label_->setBackgroundColor(ui::Color::white());  // black text over the black window otherwise
    root_->view()->addSubview(label_);
    steady();
  }
  void step(double seconds) {
    advance(seconds);
    window_->frame(0);
  }
  // Whether a frame was drawn `seconds` on.
  bool drawnAfter(double seconds) {
    const uint64_t before = window_->framesDrawn();
    step(seconds);
    return window_->framesDrawn() > before;
  }

  // Something that moves: from `start` on it is drawn after `notice`, then every `frameTime`;
  // after `stop` (and the input's full-rate time) nothing is drawn at the full rate.
  struct Moving {
    std::function<void()> start, stop;
    double notice, frameTime;
  };
  void expectDrawnWhileItMoves(const Moving& moving) {
    step(1.0);  // past the opening's frames
    moving.start();
    EXPECT_TRUE(drawnAfter(moving.notice + 1e-6));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(drawnAfter(moving.frameTime + 1e-6)) << i;
    moving.stop();
    step(1.0);
    step(1.0);
    EXPECT_FALSE(drawnAfter(1.0 / window::kFramesPerSecond));
  }

  std::shared_ptr<ui::Label> label_;
};

// Still: nothing is drawn while nothing on the window changes, however long; a label set to the
// text it shows changes nothing.
TEST_F(AppWindowFramesTest, AStillWindowDrawsNothingWhileNothingOnItChanges) {
  const uint64_t shown = window_->framesShown();
  EXPECT_FALSE(drawnAfter(1.0 / window::kFramesPerSecond));
  EXPECT_FALSE(drawnAfter(1.0 / window::kStillFramesPerSecond));
  EXPECT_FALSE(drawnAfter(10.0));
  label_->setText("one");
  EXPECT_FALSE(drawnAfter(1.0 / window::kStillFramesPerSecond));
  EXPECT_EQ(window_->framesShown(), shown);
}

// A changed label is shown at once after a still time, and only once; changes that follow close
// behind wait for the still rate.
TEST_F(AppWindowFramesTest, AChangedLabelIsShownAtOnceAfterAStillTimeAndOnlyOnce) {
  step(1.0);
  const uint64_t shown = window_->framesShown();
  label_->setText("two");
  EXPECT_TRUE(drawnAfter(0));
  EXPECT_EQ(window_->framesShown(), shown + 1);
  label_->setText("three");
  EXPECT_FALSE(drawnAfter(1.0 / window::kFramesPerSecond));
  EXPECT_TRUE(drawnAfter(1.0 / window::kStillFramesPerSecond));
  EXPECT_EQ(window_->framesShown(), shown + 2);
  EXPECT_FALSE(drawnAfter(1.0 / window::kStillFramesPerSecond));
}

// What moves draws at full rate: input is drawn from the next full-rate frame on, while the
// pointer is pressed.
TEST_F(AppWindowFramesTest, APressedPointerDrawsAtTheFullRateUntilReleased) {
  expectDrawnWhileItMoves({[&] {
                             push(SDL_MOUSEBUTTONDOWN, 20, 700);
                             deliver();
                           },
                           [&] {
                             push(SDL_MOUSEBUTTONUP, 20, 700);
                             deliver();
                           },
                           1.0 / window::kFramesPerSecond, 1.0 / window::kFramesPerSecond});
}

// A new animation is drawn from the next full-rate frame on, while it runs.
TEST_F(AppWindowFramesTest, AnAnimationDrawsAtTheFullRateWhileItRuns) {
  const uint64_t shown = window_->framesShown();
  expectDrawnWhileItMoves({[&] { ui::animate(2.0, [&] { label_->setAlpha(0.3); }); },
                           [&] { step(2.0); }, 1.0 / window::kFramesPerSecond,
                           1.0 / window::kFramesPerSecond});
  EXPECT_GT(window_->framesShown(), shown);
}

// A spinner put on screen shows at the next still frame, then draws at each of its steps until
// it leaves.
TEST_F(AppWindowFramesTest, ASpinnerDrawsAtItsStepsWhileOnScreen) {
  const uint64_t shown = window_->framesShown();
  auto spinner = std::make_shared<ui::ActivityIndicator>(ui::Rect{150, 500, 40, 40});
  expectDrawnWhileItMoves({[&] {
                             spinner->startAnimating();
                             root_->view()->addSubview(spinner);
                           },
                           [&] { spinner->removeFromSuperview(); },
                           1.0 / window::kStillFramesPerSecond, 1.0 / 12});
  EXPECT_GT(window_->framesShown(), shown);
}

// The picture the display gets is the frame drawn, whole, however little of it changed: a
// frame copies only its changed rows into the window's surface, so a row left stale (a band
// reckoned wrong, a surface SDL made anew) would show here.
TEST_F(AppWindowFramesTest, TheDisplayHoldsEachFrameWholeWhateverRowsChanged) {
  auto lower = std::make_shared<ui::Label>(ui::Rect{40, 600, 300, 40});
  lower->setText("four");
  lower->setBackgroundColor(ui::Color::systemBlue());
  root_->view()->addSubview(lower);
  step(1.0);
  const auto shownMatchesDrawn = [&] {
    const window::PixelBuffer& drawn = window_->pixels();
    SDL_Renderer* renderer = SDL_GetRenderer(window_->sdlWindow());
    std::vector<uint32_t> shown(static_cast<size_t>(drawn.width) * drawn.height);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, shown.data(),
                             drawn.strideBytes()) != 0)
      return testing::AssertionFailure() << "the picture shown cannot be read: " << SDL_GetError();
    int stale = 0, firstStale = -1;
    for (int y = 0; y < drawn.height; ++y)
      for (int x = 0; x < drawn.width; ++x)
        if (((shown[static_cast<size_t>(y) * drawn.width + x] ^ drawn.at(x, y)) & 0xFFFFFFu) &&
            stale++ == 0)
          firstStale = y;
    if (stale == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << stale << " pixels differ, the first in row " << firstStale;
  };
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"the first frame", [] {}},
      {"a label in the middle", [&] { label_->setText("two"); }},
      {"a label lower down", [&] { lower->setText("five"); }},
      {"both labels",
       [&] {
         label_->setText("three");
         lower->setText("six");
       }},
      {"the window resized", [&] { ASSERT_TRUE(resize(300, 700)); }},
      {"a label after the resize", [&] { label_->setText("seven"); }},
      {"the window resized back", [&] { ASSERT_TRUE(resize(390, 844)); }},
      {"the window exposed",
       [&] {
         SDL_Event e{};
         e.type = SDL_WINDOWEVENT;
         e.window.event = SDL_WINDOWEVENT_EXPOSED;
         e.window.windowID = SDL_GetWindowID(window_->sdlWindow());
         SDL_PushEvent(&e);
         deliver();
       }},
      {"a label after the exposure", [&] { lower->setText("eight"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    step(1.0);
    EXPECT_TRUE(shownMatchesDrawn());
  }
}

// While something moves, frames keep to the full rate's grid: the main loop wakes at odd moments
// (a task ran, a wait ended on a millisecond), and a frame drawn a moment late must not put the
// next one off, or "60 a second" becomes 50. After a pause no burst makes up for lost frames.
TEST_F(AppWindowTest, WhileSomethingMovesFramesKeepTheFullRateWhenTheLoopWakesAtOddMoments) {
  ASSERT_NO_FATAL_FAILURE(steady());
  push(SDL_MOUSEBUTTONDOWN, 20, 700);
  deliver();
  advance(1.0);
  window_->frame(0);
  // Wake-ups every 0.55 of a frame for one second: one frame per slot, no more.
  const double wake = 0.55 / window::kFramesPerSecond;
  const int rounds = static_cast<int>(std::lround(1.0 / wake));
  const uint64_t before = window_->framesDrawn();
  for (int i = 0; i < rounds; ++i) {
    advance(wake);
    window_->frame(0);
  }
  const uint64_t drawn = window_->framesDrawn() - before;
  EXPECT_GE(drawn, static_cast<uint64_t>(window::kFramesPerSecond) - 1);
  EXPECT_LE(drawn, static_cast<uint64_t>(window::kFramesPerSecond) + 1);
  // A pause of many frames: one frame at once, then the rate again from there.
  advance(0.3);
  uint64_t at = window_->framesDrawn();
  window_->frame(0);
  EXPECT_EQ(window_->framesDrawn(), at + 1);
  at = window_->framesDrawn();
  advance(wake);
  window_->frame(0);
  EXPECT_EQ(window_->framesDrawn(), at);
  advance(wake);
  window_->frame(0);
  EXPECT_EQ(window_->framesDrawn(), at + 1);
  push(SDL_MOUSEBUTTONUP, 20, 700);
  deliver();
}

// What the desktop says about the window comes whenever the display gets round to sending it
// (on a loaded machine well after the window opened): it is no input, so it must not start
// full-rate frames, and an exposure shows the picture again without drawing one. A key press,
// for contrast, does draw at full rate.
TEST_F(AppWindowTest, TheDesktopsWordsAboutTheWindowAreNoInputAndDrawNothing) {
  ASSERT_NO_FATAL_FAILURE(steady());
  const auto windowEvent = [&](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = SDL_GetWindowID(window_->sdlWindow());
    return e;
  };
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.windowID = SDL_GetWindowID(window_->sdlWindow());
  key.key.keysym.sym = SDLK_LSHIFT;
  key.key.state = SDL_PRESSED;
  struct Case {
    const char* what;
    SDL_Event event;
    bool drawsAtFullRate;
    uint64_t presentedAgain;
  };
  const Case cases[] = {
      {"the pointer entering", windowEvent(SDL_WINDOWEVENT_ENTER), false, 0},
      {"the pointer leaving", windowEvent(SDL_WINDOWEVENT_LEAVE), false, 0},
      {"focus gained", windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), false, 0},
      {"focus lost", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), false, 0},
      {"offered the focus", windowEvent(SDL_WINDOWEVENT_TAKE_FOCUS), false, 0},
      {"shown", windowEvent(SDL_WINDOWEVENT_SHOWN), false, 0},
      {"moved", windowEvent(SDL_WINDOWEVENT_MOVED), false, 0},
      {"exposed", windowEvent(SDL_WINDOWEVENT_EXPOSED), false, 1},
      {"a key pressed", key, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Still, past any input's full-rate time and the still frame's.
    for (int i = 0; i < 2; ++i) {
      advance(1.0);
      window_->frame(0);
    }
    const uint64_t drawn = window_->framesDrawn(), presented = window_->presented();
    SDL_Event event = c.event;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    window_->frame(0);
    // Input after a still time is drawn at once; the desktop's words draw nothing.
    if (!c.drawsAtFullRate) {
      EXPECT_EQ(window_->framesDrawn(), drawn);
    }
    EXPECT_EQ(window_->presented(), presented + c.presentedAgain);
    advance(1.0 / window::kFramesPerSecond + 1e-6);
    window_->frame(0);
    EXPECT_EQ(window_->framesDrawn() > drawn, c.drawsAtFullRate);
  }
}

// A still window sleeps on the display until something happens. A task another thread posts for
// the main queue while the window sleeps wakes it (the queue's waker), so the wait ends at once
// and the task runs; the wait asked for here is twice the bound on the test's real time, so a wait
// that the task does not end fails the test instead of holding it up long.
TEST_F(AppWindowTest, ATaskFromAnotherThreadEndsTheStillWindowsWait) {
  ASSERT_NO_FATAL_FAILURE(steady());
  for (int i = 0; i < 3; ++i) {
    advance(1.0);
    window_->frame(0);
  }
  platform::mainQueue().drain();
  bool ran = false;
  std::atomic<bool> posted{false};
  const pid_t mainThread = static_cast<pid_t>(syscall(SYS_gettid));
  std::thread poster([&] {
    // Once the window sleeps (a wait that ends otherwise leaves the task to the next one).
    orbtest::waitUntilThreadPolls(mainThread, 60'000, kDisplayWait);
    platform::mainQueue().async([&] { ran = true; });
    posted = true;
  });
  const auto started = std::chrono::steady_clock::now();
  const auto bound = std::chrono::duration<double>(kDisplayWait);
  do {
    window_->frame(2 * kDisplayWait);
  } while (!posted && std::chrono::steady_clock::now() - started < bound);
  EXPECT_LT(std::chrono::steady_clock::now() - started, bound);
  poster.join();
  platform::mainQueue().drain();
  EXPECT_TRUE(ran);
}

// What the display sends while a still window sleeps on it ends the wait at once and is handled
// then: a window manager's resize or hide, a person's press. Another client of the display acts
// once the window sleeps in a wait of twice the bound on the test's real time.
TEST_F(AppWindowTest, WhatTheDisplaySendsWhileTheWindowSleepsIsHandledAtOnce) {
  ASSERT_NO_FATAL_FAILURE(steady());
  const unsigned long xWindow = orbtest::x11Window(window_->sdlWindow());
  if (!xWindow) GTEST_SKIP() << "no X11 display";
  int width = 0, height = 0;
  SDL_GetWindowSize(window_->sdlWindow(), &width, &height);
  struct Case {
    const char* what;
    orbtest::OtherClientAct act;
    std::function<bool()> handled;
  };
  const Case cases[] = {
      {"a press in the window", orbtest::OtherClientAct::PressPointer,
       [&] { return window_->input().isPointerDown(); }},
      {"a resize", orbtest::OtherClientAct::Resize,
       [&] { return window_->fit().windowWidth == 700 && window_->fit().windowHeight == 500; }},
      {"a hide", orbtest::OtherClientAct::Unmap, [&] { return window_->isInBackground(); }},
  };
  const pid_t mainThread = static_cast<pid_t>(syscall(SYS_gettid));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Still, past any input's full-rate time and the still frame's.
    for (int i = 0; i < 2; ++i) {
      advance(1.0);
      window_->frame(0);
    }
    ASSERT_FALSE(c.handled());
    std::atomic<bool> acted{false}, actedOk{false};
    std::thread other([&] {
      orbtest::waitUntilThreadPolls(mainThread, 60'000, kDisplayWait);
      actedOk = orbtest::actFromAnotherClient(xWindow, c.act, width / 2, height / 2);
      acted = true;
    });
    const auto started = std::chrono::steady_clock::now();
    const auto bound = std::chrono::duration<double>(kDisplayWait);
    do {
      window_->frame(2 * kDisplayWait);
    } while (!c.handled() && std::chrono::steady_clock::now() - started < bound);
    other.join();
    if (!actedOk) GTEST_SKIP() << "another client cannot act on the display here";
    EXPECT_LT(std::chrono::steady_clock::now() - started, bound);
    EXPECT_TRUE(c.handled());
    if (c.act == orbtest::OtherClientAct::PressPointer) {
      ASSERT_TRUE(orbtest::actFromAnotherClient(xWindow, orbtest::OtherClientAct::ReleasePointer,
                                                width / 2, height / 2));
      EXPECT_TRUE(framesUntil([&] { return !window_->input().isPointerDown(); }));
    }
  }
}

// The globe of a still window: a sphere that moves by less than a pixel gives no new globe
// picture and so no window frame; one that moves a few pixels is drawn by the globe's thread
// (handed the globe without a window frame, once the thread is ready) and shown at the window's
// next full-rate slot; after that nothing is drawn again.
TEST_F(AppWindowTest, AStillGlobeIsDrawnAgainOnlyWhenASphereOnItMoves) {
  auto host = std::make_shared<window::GlobeHostView>(ui::Rect{0, 0, 390, 844});
  globe::GlobeView& globe = *host->globe();
  globe::CameraState camera;
  camera.height = 2.0;
  globe.setCamera(camera);
  root_->view()->addSubview(host);
  const auto sphereAt = [](double longitude) {
    return orbtest::satelliteSphere(longitude, 0, 0.01);
  };
  const auto handle = globe.add({sphereAt(0)});
  const double pixelsPerDegree =
      globe.screenPoint(1 * globe::kDegreesToRadians, 0, 0.1).x - globe.screenPoint(0, 0, 0.1).x;
  ASSERT_GT(pixelsPerDegree, 1.0);
  // Shown, the globe's thread done with it, its picture in a window frame.
  const auto settle = [&] {
    for (int i = 0; i < 3; ++i) {
      advance(1.0);
      window_->frame(0);
      ASSERT_TRUE(window_->renderer().waitForGlobes(10));
    }
    advance(1.0);
    window_->frame(0);
  };
  ASSERT_NO_FATAL_FAILURE(steady());
  settle();
  const uint64_t drawn = window_->framesDrawn();
  const uint64_t pictures = window_->renderer().globePicturesChanged();
  ASSERT_GE(pictures, 1u);

  globe.moveSphere(handle, 0, sphereAt(0.3 / pixelsPerDegree));
  settle();
  EXPECT_EQ(window_->renderer().globePicturesChanged(), pictures);
  EXPECT_EQ(window_->framesDrawn(), drawn);

  globe.moveSphere(handle, 0, sphereAt(3.0 / pixelsPerDegree));
  window_->frame(0);
  ASSERT_TRUE(window_->renderer().waitForGlobes(10));
  EXPECT_EQ(window_->renderer().globePicturesChanged(), pictures + 1);
  advance(1.0 / window::kFramesPerSecond + 1e-6);
  window_->frame(0);
  EXPECT_EQ(window_->framesDrawn(), drawn + 1);
  settle();
  EXPECT_EQ(window_->framesDrawn(), drawn + 1);
}

TEST_F(AppWindowTest, AShareShowsTheSheetAndPutsTheLinkOnTheDesktopClipboard) {
  const std::string link = "https://orbelune.example/?ID=25544";
  platform::ShareRecord record;
  record.items = {platform::ShareItem::text("Check out ISS on Orbelune!\n"),
                  platform::ShareItem::url(link)};
  platform::ShareSheet::shared().present(record);
  char* copied = SDL_GetClipboardText();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(std::string(copied), link);
  SDL_free(copied);
  const auto sheet = window_->renderer().shareSheet().sheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->superview(), root_->view());

  // Its close button takes the window's clicks.
  const auto close = sheet->findByName(window::kShareSheetCloseName);
  ASSERT_TRUE(close);
  const ui::Rect r = close->frameInWindow();
  const int x = static_cast<int>(r.x + r.width / 2), y = static_cast<int>(r.y + r.height / 2);
  push(SDL_MOUSEBUTTONDOWN, x, y);
  push(SDL_MOUSEBUTTONUP, x, y);
  deliver();
  EXPECT_FALSE(window_->renderer().shareSheet().sheet());
  EXPECT_EQ(sheet->superview(), nullptr);

  // Once the window is gone a share shows nothing (and the link stays in the app).
  window_.reset();
  platform::ShareSheet::shared().present(record);
  EXPECT_EQ(root_->view()->findByName(window::kShareSheetName), nullptr);
  EXPECT_EQ(platform::clipboardText(), link);
}

}  // namespace
