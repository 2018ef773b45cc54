// The joystick control stand-in: the monitor's knob point and the pad's pan gesture.
#include <cmath>

#include "platform/joystick/JoystickMonitor.h"
#include "platform/joystick/JoystickView.h"
#include "support/TestEnv.h"

namespace {

using joystick::JoystickMonitor;
using joystick::JoystickView;
using ui::GestureState;
using ui::Point;

// The base class runs these tests on manual time; this fixture adds nothing to it.
class JoystickTest : public orbtest::ManualTimeTest {};

TEST_F(JoystickTest, KnobRestsAtTheCentreAndStaysInsideTheCircle) {
  // A monitor of size 100 rests at (50, 50), and the knob is held within radius 50 of that centre.
  JoystickMonitor monitor(100);
  EXPECT_EQ(monitor.xyPoint(), (Point{50, 50}));
  EXPECT_FALSE(monitor.isHeld());

  struct Case {
    Point to, expected;
  };
  // Points inside the circle stay as given. Points outside are pulled back along their direction:
  // (150, 50) lands on (100, 50), (50, -200) on (50, 0), and (150, 150), at 45°, on 50 + 50/√2 ≈
  // 85.36 on both axes.
  for (const Case& c : {Case{{100, 50}, {100, 50}}, Case{{70, 20}, {70, 20}},
                        Case{{150, 50}, {100, 50}}, Case{{50, -200}, {50, 0}},
                        Case{{150, 150}, {50 + 50 / std::sqrt(2.0), 50 + 50 / std::sqrt(2.0)}}}) {
    monitor.moveKnob(c.to);
    EXPECT_NEAR(monitor.xyPoint().x, c.expected.x, 1e-9) << c.to.x << "," << c.to.y;
    EXPECT_NEAR(monitor.xyPoint().y, c.expected.y, 1e-9) << c.to.x << "," << c.to.y;
    EXPECT_TRUE(monitor.isHeld());
  }
  // A NaN coordinate leaves the knob where the last case put it, so x is still about 85.36.
  monitor.moveKnob({NAN, 3});
  EXPECT_NEAR(monitor.xyPoint().x, 50 + 50 / std::sqrt(2.0), 1e-9);
  monitor.releaseKnob();
  EXPECT_EQ(monitor.xyPoint(), (Point{50, 50}));
  // A negative size gives the same (50, 50) rest point as size 100.
  EXPECT_EQ(JoystickMonitor(-3).restPoint(), (Point{50, 50}));
}

TEST_F(JoystickTest, ThePanMovesTheKnobOfAPadCentredInALargerView) {
  auto monitor = std::make_shared<JoystickMonitor>(100);
  auto view = JoystickView::make(monitor, 100);
  EXPECT_EQ(view->customKind(), "joystick");
  EXPECT_EQ(view->gestureRecognizers().size(), 1u);
  // A host that fills a 160 x 120 container: the pad sits at (30, 10).
  view->setFrame({0, 0, 160, 120});
  // The 100-square pad is centred in the frame: (160 − 100) / 2 = 30 and (120 − 100) / 2 = 10.
  EXPECT_EQ(view->padFrame(), (ui::Rect{30, 10, 100, 100}));
  EXPECT_EQ(view->knobCentre(), (Point{80, 60}));

  // The gesture as the window delivers it.
  auto& pan = *view->pan();
  // Locations are in view coordinates, and the pad origin is subtracted: (130, 60) − (30, 10) =
  // (100, 50), the right edge of the knob circle.
  pan.setLocation({130, 60});
  pan.setState(GestureState::Began);
  ASSERT_TRUE(pan.fire());
  EXPECT_EQ(monitor->xyPoint(), (Point{100, 50}));
  // (80, 35) − (30, 10) = (50, 25); knobCentre adds the pad origin back and gives (80, 35).
  pan.setLocation({80, 35});
  pan.setState(GestureState::Changed);
  pan.fire();
  EXPECT_EQ(monitor->xyPoint(), (Point{50, 25}));
  EXPECT_EQ(view->knobCentre(), (Point{80, 35}));
  // Ending the gesture releases the knob to its rest point.
  pan.setState(GestureState::Ended);
  pan.fire();
  EXPECT_EQ(monitor->xyPoint(), (Point{50, 50}));

  // A view that takes no touches (a hidden joystick) does not move the knob.
  view->setUserInteractionEnabled(false);
  pan.setLocation({130, 60});
  pan.setState(GestureState::Began);
  // With interaction disabled, fire reports false and the monitor is left untouched.
  EXPECT_FALSE(pan.fire());
  EXPECT_EQ(monitor->xyPoint(), (Point{50, 50}));
}

}  // namespace
