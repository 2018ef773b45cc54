// The camera joysticks: the 0.1 s reports from the joystick control, the dead zone, the three
// handlers' steps, the stepped animations with their tokens, and the hosts made once.
#include "main_screen/globe/Joysticks.h"

#include <cmath>
#include <numbers>

#include "main_screen/globe/GlobeScreenFixture.h"
#include "platform/ui/Window.h"
#include "platform/window/InputRouter.h"

namespace {

using orbtest::GlobeScreenTest;

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = 3.14159 / 180.0;  // the joysticks' degrees to radians

class JoysticksTest : public GlobeScreenTest {
 protected:
  // The joystick host of a kind: 0 altitude, 1 position, 2 orientation.
  std::shared_ptr<JoystickHost> host(int kind) {
    return std::dynamic_pointer_cast<JoystickHost>(
        vc->globeCamera().state().joystickHosts.at(kind));
  }
  double g(double h) { return 1.0 / (std::exp(h) - 1.0) + 1.0; }
};

TEST_F(JoysticksTest, KnobsAtRestReportButMoveNothing) {
  vc->addJoysticks();
  ASSERT_EQ(vc->globeCamera().state().joystickHosts.size(), 3u);
  int reports = 0;
  for (int kind = 0; kind < 3; ++kind)
    host(kind)->rootView().observableJoystick->subscribe([&](ui::Point p) {
      EXPECT_EQ(p, (ui::Point{50, 50}));
      ++reports;
    });
  const auto before = globe->camera();
  advance(1.05);
  EXPECT_EQ(reports, 30);  // ten a second, each joystick
  EXPECT_EQ(vc->globeCamera().state().lastPosSetId, 0);
  EXPECT_EQ(vc->globeCamera().state().lastTiltSetId, 0);
  EXPECT_EQ(globe->camera(), before);
  // Inside the dead zone too.
  vc->globeCamera().onAltitudeJoystick(50, 50.09f);
  vc->globeCamera().onPositionJoystick(50.9f, 49.1f);
  vc->globeCamera().onOrientationJoystick(50.4f, 51.2f);
  EXPECT_EQ(vc->globeCamera().state().lastPosSetId, 0);
  EXPECT_EQ(vc->globeCamera().state().lastTiltSetId, 0);
}

TEST_F(JoysticksTest, TheAltitudeKnobChangesTheHeightByAQuarterPerReport) {
  struct Case {
    float y;
    double factor;
  };
  for (const Case& c : {Case{100, 1.25}, Case{0, 0.75}, Case{75, 1.125}}) {
    placeCamera(20, 10, 0.8);
    vc->globeCamera().onAltitudeJoystick(50, c.y);
    advance(0.11);
    EXPECT_DOUBLE_EQ(globe->camera().height, 0.8 * c.factor) << c.y;
    EXPECT_DOUBLE_EQ(globe->camera().latitude, 10 * globe::kDegreesToRadians);
  }
}

TEST_F(JoysticksTest, ThePositionKnobMovesAlongTheHeading) {
  struct Case {
    double heading;
    double dLat, dLon;  // degrees at g = 1
  };
  // Knob at x = 100, y = 50: east with heading 0, south with heading pi/2.
  for (const Case& c : {Case{0, 0, 5}, Case{kPi / 2, -5, 0}}) {
    placeCamera(10, 20, 1.2, c.heading);
    const auto start = globe->camera();
    vc->globeCamera().onPositionJoystick(100, 50);
    advance(0.11);
    const auto& camera = globe->camera();
    EXPECT_NEAR(camera.latitude - start.latitude, c.dLat * kDeg / g(1.2), 1e-12) << c.heading;
    EXPECT_NEAR(camera.longitude - start.longitude, c.dLon * kDeg / g(1.2), 1e-12) << c.heading;
    EXPECT_DOUBLE_EQ(camera.height, 1.2);
  }
  // Near the ground the move shrinks.
  placeCamera(10, 20, 0.01);
  vc->globeCamera().onPositionJoystick(100, 50);
  advance(0.11);
  EXPECT_NEAR(globe->camera().longitude - 10 * globe::kDegreesToRadians, 5 * kDeg / g(0.01), 1e-12);
}

TEST_F(JoysticksTest, ThePositionKnobStopsShortOfThePoles) {
  placeCamera(0, 89.5, 1.2);
  vc->globeCamera().onPositionJoystick(50, 0);  // north, 5 degrees / g
  advance(0.11);
  EXPECT_NEAR(globe->camera().latitude, 89.9 * kDeg, 1e-12);
  // From the geostationary view's -90 degrees the knob brings the camera back inside.
  placeCamera(45, -90, 8.5);
  vc->globeCamera().onPositionJoystick(100, 50);
  advance(0.11);
  EXPECT_NEAR(globe->camera().latitude, -89.9 * kDeg, 1e-12);
}

TEST_F(JoysticksTest, TheOrientationKnobTurnsAndTiltsWithinLimits) {
  placeCamera(0, 0, 1.2, 0.3, 0);
  vc->globeCamera().onOrientationJoystick(100, 50);  // heading + 10 degrees
  advance(0.11);
  EXPECT_NEAR(globe->camera().heading, 0.3 + 10 * kDeg, 1e-12);
  // Held at y = 100: the tilt falls 4 degrees per report and stops at -3.14159.
  placeCamera(0, 0, 1.2, 0, 0);
  vc->globeCamera().onOrientationJoystick(50, 100);
  advance(0.11);
  EXPECT_NEAR(globe->camera().tilt, -4 * kDeg, 1e-12);
  for (int i = 0; i < 60; ++i) {
    vc->globeCamera().onOrientationJoystick(50, 100);
    advance(0.11);
  }
  EXPECT_DOUBLE_EQ(globe->camera().tilt, -3.14159);
}

TEST_F(JoysticksTest, StepsInterpolateExactlyAndStopWhenTheTokenMovesOn) {
  placeCamera(10, 20, 1.2);
  const auto start = globe->camera();
  vc->globeCamera().animateCameraPosition(0.5, 0.7, 2.0, 1.0);
  EXPECT_EQ(vc->globeCamera().state().lastPosSetId, 1);
  for (int i = 1; i <= 30; ++i) {
    advance(1.0 / 30 + (i == 1 ? 1e-9 : 0));
    const double f = static_cast<double>(i) / 30;
    const auto& camera = globe->camera();
    EXPECT_EQ(camera.latitude, start.latitude + (0.5 - start.latitude) * f) << i;
    EXPECT_EQ(camera.longitude, start.longitude + (0.7 - start.longitude) * f) << i;
    EXPECT_EQ(camera.height, start.height + (2.0 - start.height) * f) << i;
  }

  // A user gesture in the middle: the remaining steps do nothing.
  vc->globeCamera().animateCameraPosition(0.1, 0.1, 1.0, 1.0);
  advance(0.5);
  globe->userRotate(0.01, 0);
  const auto afterGesture = globe->camera();
  advance(1.0);
  EXPECT_EQ(globe->camera().height, afterGesture.height);

  // A newer report supersedes the older one's steps.
  placeCamera(0, 0, 1.0);
  vc->globeCamera().onAltitudeJoystick(50, 100);
  advance(0.04);
  const double partway = globe->camera().height;
  vc->globeCamera().onAltitudeJoystick(50, 50.5f);
  advance(0.2);
  EXPECT_NEAR(globe->camera().height, partway + 0.5 * (partway / 6) * 0.03, 1e-12);

  // Tilt and heading the same way, with their own token.
  placeCamera(0, 0, 1.2, 0, 0);
  vc->globeCamera().animateCameraTilt(0.6, 0.3, 0.5);
  advance(0.2);
  globe->userRotate(0, 0.01);
  const double tilt = globe->camera().tilt;
  advance(1);
  EXPECT_EQ(globe->camera().tilt, tilt);
}

TEST_F(JoysticksTest, ATooShortAnimationMovesNothingButTakesTheToken) {
  placeCamera(0, 0, 1.2);
  const auto before = globe->camera();
  vc->globeCamera().animateCameraPosition(1, 1, 2, 0.02);
  vc->globeCamera().animateCameraTilt(1, 1, 0.03);
  advance(1);
  EXPECT_EQ(vc->globeCamera().state().lastPosSetId, 1);
  EXPECT_EQ(vc->globeCamera().state().lastTiltSetId, 1);
  EXPECT_EQ(globe->camera(), before);
  // Without a globe too.
  vc->globeCamera().setGlobe(nullptr);
  vc->globeCamera().animateCameraPosition(1, 1, 2, 1);
  vc->globeCamera().onAltitudeJoystick(50, 100);
  EXPECT_EQ(vc->globeCamera().state().lastPosSetId, 2);
}

TEST_F(JoysticksTest, TheHostsAreMadeOnceAndFollowTheSetting) {
  vc->addJoysticks();
  vc->hideJoysticks();
  for (const auto& container :
       {vc->globeCamera().altitudeJoystickView, vc->globeCamera().positionJoystickView,
        vc->globeCamera().orientationJoystickView}) {
    ASSERT_TRUE(container);
    EXPECT_TRUE(container->isHidden());
    EXPECT_FALSE(container->isUserInteractionEnabled());
  }
  vc->addJoysticks();
  EXPECT_EQ(vc->globeCamera().state().joystickHosts.size(), 3u);
  EXPECT_EQ(vc->children().size(), 3u);
  const std::shared_ptr<ui::View> containers[] = {vc->globeCamera().altitudeJoystickView,
                                                  vc->globeCamera().positionJoystickView,
                                                  vc->globeCamera().orientationJoystickView};
  for (int kind = 0; kind < 3; ++kind) {
    const auto& container = containers[kind];
    EXPECT_FALSE(container->isHidden());
    EXPECT_TRUE(container->isUserInteractionEnabled());
    ASSERT_EQ(container->subviews().size(), 1u);
    EXPECT_EQ(container->subviews()[0], host(kind)->view());
    EXPECT_EQ(host(kind)->view()->frame(), container->bounds());
    const auto joystick = host(kind)->joystickView();
    ASSERT_TRUE(joystick);
    EXPECT_EQ(joystick->monitorWidth(), 100);
    EXPECT_EQ(joystick->knob(), (ui::Point{50, 50}));
    // A circle 100 wide in the middle of the container.
    const auto frame = joystick->frameInWindow();
    const auto box = container->frameInWindow();
    EXPECT_DOUBLE_EQ(frame.width, 100);
    EXPECT_DOUBLE_EQ(frame.x + frame.width / 2, box.x + box.width / 2);
    EXPECT_DOUBLE_EQ(frame.y + frame.height / 2, box.y + box.height / 2);
    EXPECT_EQ(joystick->padColor(), (ui::Color{1, 1, 1, 0.2}));
    EXPECT_EQ(joystick->knobColor(), (ui::Color{0, 0, 0, 0.6}));
  }
}

TEST_F(JoysticksTest, DraggingAKnobWithTheMouseSteersTheCameraAtTheNextReport) {
  ui::window().setRootViewController(vc);
  vc->addJoysticks();
  placeCamera(0, 0, 1.0);
  // A person drags the altitude knob down to the pad's edge and holds it there.
  const auto pad = host(0)->joystickView()->frameInWindow();
  const ui::Point centre{pad.x + pad.width / 2, pad.y + pad.height / 2};
  window::InputRouter input;
  input.pointerDown(centre);
  input.pointerMove({centre.x, centre.y + 80});
  EXPECT_EQ(host(0)->joystickView()->knob(), (ui::Point{50, 100}));
  advance(0.05);
  EXPECT_EQ(vc->globeCamera().state().lastPosSetId, 0);  // nothing until the next report
  advance(0.1);
  EXPECT_EQ(vc->globeCamera().state().lastPosSetId, 1);
  advance(0.3);
  EXPECT_GT(globe->camera().height, 1.25);
  // Let go: the knob rests and the reports stop steering.
  input.pointerUp({centre.x, centre.y + 80});
  advance(0.2);
  const int64_t token = vc->globeCamera().state().lastPosSetId;
  const double height = globe->camera().height;
  advance(1);
  EXPECT_EQ(vc->globeCamera().state().lastPosSetId, token);
  EXPECT_EQ(globe->camera().height, height);
  ui::window().reset();
}

}  // namespace
