// The camera convention: projection of geographic points and the ray cast back to the Earth.
#include "platform/globe/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using globe::CameraState;
using globe::Projection;

constexpr double kPi = std::numbers::pi;
constexpr double kW = 390.0, kH = 844.0;
const double kFocal = (kW / 2) / std::tan(kPi / 6);  // 60° across the width

CameraState cam(double lon, double lat, double height, double heading = 0, double tilt = 0) {
  return CameraState{lon, lat, height, heading, tilt};
}

TEST(ProjectionTest, GroundPointUnderTheCameraIsTheViewCentre) {
  for (const auto& c :
       {cam(0, 0, 1.2), cam(2.0, -0.5, 0.3, 1.0), cam(-kPi, 0.7, 8.5, -2.0),
        cam(0.3, kPi / 2, 1.0, 0.4), cam(1.0, -kPi / 2, 8.5), cam(5.0, 0.2, 0.0005)}) {
    const auto p = Projection(c, kW, kH).screenPoint(c.longitude, c.latitude);
    EXPECT_NEAR(p.x, kW / 2, 1e-6) << c.longitude << " " << c.latitude;
    EXPECT_NEAR(p.y, kH / 2, 1e-6);
  }
}

TEST(ProjectionTest, KnownPointMatchesThePinholeFormula) {
  // Camera 1 radius above (0, 0): a surface point at longitude a lies at depth 2 - cos a and
  // sin a to the east (screen right, heading 0).
  const double a = 0.2;
  const Projection proj(cam(0, 0, 1.0), kW, kH);
  const auto p = proj.project(a, 0, 0);
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->depth, 2 - std::cos(a), 1e-12);
  EXPECT_NEAR(p->x, kW / 2 + kFocal * std::sin(a) / (2 - std::cos(a)), 1e-9);
  EXPECT_NEAR(p->y, kH / 2, 1e-9);
  // North is up: a point north of the ground point has a smaller y.
  EXPECT_LT(proj.screenPoint(0, a).y, kH / 2);
}

TEST(ProjectionTest, PointsThatCannotBeShownGiveXZero) {
  struct Case {
    const char* what;
    CameraState camera;
    double lon, lat, height;
  };
  const Case cases[] = {
      {"far side", cam(0, 0, 1.2), kPi, 0, 0},
      {"just past the limb", cam(0, 0, 1.2), std::acos(1 / 2.2) + 0.01, 0, 0},
      {"south pole seen from the equator", cam(0, 0, 1.2), 0, -kPi / 2, 0},
      {"north pole from above the south pole", cam(0, -kPi / 2, 8.5), 0, kPi / 2, 0},
      {"off screen below a low camera", cam(0, 0, 0.0005), 0.5, 0, 0},
      {"behind a camera tilted to the horizon", cam(0, 0, 0.01, 0, kPi / 2), 0, -0.05, 0},
      {"a satellite behind the Earth", cam(0, 0, 1.2), kPi, 0.1, 0.06},
  };
  for (const auto& c : cases) {
    const auto p = Projection(c.camera, kW, kH).screenPoint(c.lon, c.lat, c.height);
    EXPECT_EQ(p.x, 0.0) << c.what;
    EXPECT_EQ(p.y, 0.0) << c.what;
  }
  // Not hidden: a point just inside the limb, and a high satellite that rises over it.
  EXPECT_NE(Projection(cam(0, 0, 1.2), kW, kH).screenPoint(0.9, 0, 0).x, 0.0);
  EXPECT_NE(Projection(cam(0, 0, 8.5), kW, kH).screenPoint(1.7, 0, 0.5).x, 0.0);
}

TEST(ProjectionTest, PolesAndTheAntimeridian) {
  // Above the north pole with heading 0, "north" at the pole follows longitude 0's meridian
  // (the frame comes from the camera longitude); the pole itself is the centre.
  const Projection north(cam(0, kPi / 2, 1.0), kW, kH);
  EXPECT_NEAR(north.screenPoint(0, kPi / 2).x, kW / 2, 1e-6);
  // Geostationary overview from above the south pole at longitude 45°.
  const Projection south(cam(45 * kPi / 180, -kPi / 2, 8.5), kW, kH);
  EXPECT_NEAR(south.screenPoint(0, -kPi / 2).y, kH / 2, 1e-6);
  EXPECT_NE(south.screenPoint(2.0, -1.2).x, 0.0);

  // Camera over the antimeridian: west of it appears left, east of it right, whichever way the
  // camera's longitude is written.
  for (double lon : {kPi, -kPi, 3 * kPi}) {
    const Projection p(cam(lon, 0, 1.2), kW, kH);
    const auto west = p.screenPoint(kPi - 0.1, 0);
    const auto east = p.screenPoint(-kPi + 0.1, 0);
    EXPECT_LT(west.x, kW / 2);
    EXPECT_GT(east.x, kW / 2);
    EXPECT_NEAR(west.x + east.x, kW, 1e-6);
  }
}

TEST(ProjectionTest, HeadingTurnsTheViewAndTiltTipsIt) {
  // Heading π/2: east is up, south is to the right.
  const Projection turned(cam(0, 0, 1.2, kPi / 2), kW, kH);
  EXPECT_LT(turned.screenPoint(0.1, 0).y, kH / 2 - 10);
  EXPECT_NEAR(turned.screenPoint(0.1, 0).x, kW / 2, 1e-6);
  EXPECT_GT(turned.screenPoint(0, -0.1).x, kW / 2 + 10);

  // A positive tilt looks ahead (north at heading 0): the ground point drops below the centre and
  // a point ahead rises toward it.
  const Projection level(cam(0, 0, 0.05), kW, kH);
  const Projection tilted(cam(0, 0, 0.05, 0, 0.5), kW, kH);
  EXPECT_GT(tilted.screenPoint(0, 0).y, kH / 2 + 10);
  EXPECT_NEAR(tilted.screenPoint(0, 0).x, kW / 2, 1e-6);
  const double ahead = 0.05 * std::tan(0.5);  // about where the tilted sight line meets the ground
  EXPECT_LT(std::abs(tilted.screenPoint(0, ahead).y - kH / 2),
            std::abs(level.screenPoint(0, ahead).y - kH / 2));
}

TEST(ProjectionTest, HeightRaisesAPointTowardTheCamera) {
  const Projection p(cam(0, 0, 1.2), kW, kH);
  const auto ground = p.project(0.3, 0.2, 0.0);
  const auto raised = p.project(0.3, 0.2, 0.1);
  ASSERT_TRUE(ground && raised);
  EXPECT_LT(raised->depth, ground->depth);
  // Seen in perspective, the raised point moves outward from the view centre.
  EXPECT_GT(std::hypot(raised->x - kW / 2, raised->y - kH / 2),
            std::hypot(ground->x - kW / 2, ground->y - kH / 2));
}

TEST(ProjectionTest, RayCastRoundTrips) {
  const CameraState cameras[] = {cam(0, 0, 1.2), cam(2.5, -0.6, 0.3, 0.8, 0.4),
                                 cam(-1.0, 1.2, 0.02, -2.0, -0.3), cam(3.1, 0.1, 8.5)};
  int checked = 0;
  for (const auto& c : cameras) {
    const Projection p(c, kW, kH);
    for (double x = 5; x < kW; x += 40) {
      for (double y = 5; y < kH; y += 60) {
        const auto ground = p.groundPoint(x, y);
        if (!ground) continue;
        EXPECT_GT(ground->longitude, -kPi - 1e-12);
        EXPECT_LE(ground->longitude, kPi);
        const auto back = p.screenPoint(ground->longitude, ground->latitude);
        EXPECT_NEAR(back.x, x, 1e-6);
        EXPECT_NEAR(back.y, y, 1e-6);
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 150);
  // From far away the view's corners miss the Earth.
  EXPECT_FALSE(Projection(cam(0, 0, 8.5), kW, kH).groundPoint(1, 1));
}

}  // namespace
