// A button wired to a method of an object that outlives neither it nor its screen: presses reach
// the object while it lives (held by value, through its own weak handle, or by a screen's shared
// pointer), and do nothing once it is gone.
#include <memory>
#include <optional>

#include "common/WirePress.h"
#include "support/TestEnv.h"

namespace {

struct Counter : WeakSelf<Counter> {
  int* presses;
  explicit Counter(int* count) : presses(count) {}
  void press() { ++*presses; }
};

TEST(WirePressTest, APressReachesItsOwnerOnlyWhileItLives) {
  int presses = 0;
  auto button = std::make_shared<ui::Button>();
  std::optional<Counter> part{std::in_place, &presses};
  wirePress(button, part->weakSelf(), &Counter::press);
  button->sendTouchUpInside();
  EXPECT_EQ(presses, 1);
  part.reset();
  button->sendTouchUpInside();
  EXPECT_EQ(presses, 1) << "the object is gone";

  // A null button is left alone.
  Counter other(&presses);
  wirePress(std::shared_ptr<ui::Button>(), other.weakSelf(), &Counter::press);
}

TEST(WirePressTest, AStepWithArgumentsRunsOnlyWhileItsScreenLives) {
  struct Screen {
    int sum = 0;
  };
  auto screen = std::make_shared<Screen>();
  std::weak_ptr<Screen> watch = screen;
  auto add = whileAlive(watch, [](Screen& s, int a, int b) { s.sum += a + b; });
  add(2, 3);
  EXPECT_EQ(screen->sum, 5);
  screen.reset();
  add(4, 5);  // nothing to add to
  EXPECT_TRUE(watch.expired()) << "the step does not keep the screen";
}

}  // namespace
