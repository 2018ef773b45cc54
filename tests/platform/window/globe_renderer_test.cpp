// The globe renderer: the Earth where the camera puts it with the shipped imagery's colours, the
// spheres in their colours at their projected points, hidden ones not drawn, the Earth kept
// while the camera holds still.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/globe/GlobeView.h"
#include "platform/globe/MbtilesSource.h"
#include "platform/window/GlobeRenderer.h"
#include "platform/window/WindowTestSupport.h"
#include "support/TestEnv.h"

namespace {

using window::GlobeRenderer;
using window::unpremultiplied;

class GlobeRendererTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    imagery_ =
        globe::MbtilesSource::open(platform::files::resourcePath("satellite-lowres-v1.2-z0-z5"));
    ASSERT_NE(imagery_, nullptr);
  }
  std::shared_ptr<globe::MbtilesSource> imagery_;
};

TEST_F(GlobeRendererTest, EarthDiscSitsWhereTheCameraPutsItWithOceanAndLand) {
  globe::GlobeView view(390, 600);
  view.addLayer(imagery_);
  // Over the Atlantic, between South America and Africa, from far enough to see the whole disc.
  globe::CameraState camera;
  camera.longitude = -20 * globe::kDegreesToRadians;
  camera.latitude = 0;
  camera.height = 2.5;
  view.setCamera(camera);
  GlobeRenderer renderer;
  auto frame = renderer.render(*view.snapshot(), 1.0);
  orbtest::keepSnapshot(frame->pixels, "globe_atlantic");

  // The disc: centred in the view, its radius as the projection says (the limb's angle).
  const double d = 1.0 + camera.height;
  const double angular = std::asin(1.0 / d);
  const auto projection = view.projection();
  const double radius = projection.focalLength() * std::tan(angular);
  const int cx = 195, cy = 300;
  EXPECT_EQ(frame->pixels.at(cx, cy) >> 24, 255u);
  EXPECT_EQ(frame->pixels.at(cx + static_cast<int>(radius) - 3, cy) >> 24, 255u);
  EXPECT_EQ(frame->pixels.at(cx, cy - static_cast<int>(radius) + 3) >> 24, 255u);
  EXPECT_EQ(frame->pixels.at(cx + static_cast<int>(radius) + 3, cy) >> 24, 0u);
  EXPECT_EQ(frame->pixels.at(cx, cy + static_cast<int>(radius) + 3) >> 24, 0u);
  EXPECT_EQ(frame->pixels.at(2, 2) >> 24, 0u);

  // Ocean at the centre (mid Atlantic): blue dominates.
  auto ocean = unpremultiplied(frame->pixels.at(cx, cy));
  EXPECT_GT(ocean.b, ocean.r + 20) << ocean.r << "," << ocean.g << "," << ocean.b;
  // Land: the Sahara (20°N 10°E) is sandy, red above blue.
  auto sahara =
      projection.screenPoint(10 * globe::kDegreesToRadians, 22 * globe::kDegreesToRadians);
  ASSERT_NE(sahara.x, 0);
  auto sand =
      unpremultiplied(frame->pixels.at(static_cast<int>(sahara.x), static_cast<int>(sahara.y)));
  EXPECT_GT(sand.r, sand.b + 20) << sand.r << "," << sand.g << "," << sand.b;
}

}  // namespace
