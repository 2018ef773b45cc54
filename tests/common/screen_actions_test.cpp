// Wiring controls to a screen's methods: the event each action answers, the weak hold on the
// screen and absent controls.
#include "common/ScreenActions.h"
#include "support/TestEnv.h"

namespace {

struct CountingScreen {
  int presses = 0;
  int flips = 0;
  void press() { ++presses; }
  void flip() { ++flips; }
};

TEST(ScreenActionsTest, EachActionAnswersItsOwnEventOnly) {
  auto screen = std::make_shared<CountingScreen>();
  auto button = std::make_shared<ui::Button>();
  auto toggle = std::make_shared<ui::Switch>();
  wireAction(button, ui::ControlEvent::TouchUpInside, screen, &CountingScreen::press);
  wireAction(toggle, ui::ControlEvent::ValueChanged, screen, &CountingScreen::flip);
  EXPECT_TRUE(pressIfLoaded(button));
  EXPECT_TRUE(toggle->sendTouchUpInside());  // not its event: nothing runs
  toggle->userToggle();
  EXPECT_EQ(screen->presses, 1);
  EXPECT_EQ(screen->flips, 1);
}

TEST(ScreenActionsTest, AGoneScreenIsNotCalledAndIsNotKeptAlive) {
  auto screen = std::make_shared<CountingScreen>();
  std::weak_ptr<CountingScreen> watch = screen;
  auto button = std::make_shared<ui::Button>();
  wireAction(button, ui::ControlEvent::TouchUpInside, screen, &CountingScreen::press);
  screen.reset();
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(pressIfLoaded(button));  // runs the action, which finds no screen
}

TEST(ScreenActionsTest, AbsentControlsAreSkipped) {
  auto screen = std::make_shared<CountingScreen>();
  wireAction(std::shared_ptr<ui::Button>(), ui::ControlEvent::TouchUpInside, screen,
             &CountingScreen::press);
  EXPECT_FALSE(pressIfLoaded(nullptr));
  EXPECT_EQ(screen->presses, 0);
}

}  // namespace
