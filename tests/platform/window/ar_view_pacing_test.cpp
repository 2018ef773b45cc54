// How often the window draws an untouched AR view: how soon a node drawn may move half a pixel
// (drawArScene's figure, worked out by hand), and when the window is due to draw the view again.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/ar/SceneView.h"
#include "platform/ui/UIKit.h"
#include "platform/window/ArSceneDrawing.h"
#include "platform/window/PixelCanvas.h"
#include "platform/window/WindowRenderer.h"
#include "platform/window/WindowTestSupport.h"
#include "support/TestEnv.h"

namespace {

using platform::ar::Colour;
using platform::ar::Geometry;
using platform::ar::Node;
using platform::ar::SceneView;
using platform::ar::Vector3;

constexpr double kFocal = 730.9254407940662;  // 422 / tan(30 degrees): 60 degrees over 844 points
constexpr double kInfinity = std::numeric_limits<double>::infinity();

class ArViewPacingTest : public orbtest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    view = std::make_shared<SceneView>(ui::Rect{0, 0, 390, 844});
    root()->addSubview(view);
    view->setChangesNoted(true);
  }
  std::shared_ptr<Node> add(Vector3 at, double turn) {
    auto node = Node::make("n", Geometry::sphere(5, Colour{1, 1, 1, 1}));
    node->position = at;
    node->fastestTurn = turn;
    view->scene()->rootNode()->addChild(node);
    return node;
  }
  double drawnHalfPixel(double scale) {
    window::PixelBuffer pixels(static_cast<int>(390 * scale), static_cast<int>(844 * scale));
    window::PixelCanvas canvas(pixels, scale);
    window::TextPainter text;
    return window::drawArScene(canvas.cr(), *view->snapshot(), {0, 0, 390, 844}, text);
  }
  std::shared_ptr<SceneView> view;
};

TEST_F(ArViewPacingTest, HalfAPixelComesSoonerForFasterNodesAndNearerTheEdges) {
  EXPECT_EQ(drawnHalfPixel(1), kInfinity) << "no node";
  // Straight ahead (north): f w pixels a second; at the top edge (422 points up) the view
  // stretches the turn by 1 + (422 / f)^2.
  auto still = add({0, 0, -1000}, 0);
  EXPECT_EQ(drawnHalfPixel(1), kInfinity) << "a node that stays put";
  auto ahead = add({0, 0, -1000}, 0.001);
  EXPECT_NEAR(drawnHalfPixel(1), 0.5 / (kFocal * 0.001), 1e-9);
  EXPECT_NEAR(drawnHalfPixel(2), 0.5 / (2 * kFocal * 0.001), 1e-9) << "pixels, not points";
  const double edge = 422 / kFocal;
  add({0, 1000 * edge, -1000}, 0.001);
  EXPECT_NEAR(drawnHalfPixel(1), 0.5 / (kFocal * 0.001 * (1 + edge * edge)), 1e-9);
  // Behind the camera or off the view: not drawn, so not counted.
  add({0, 0, 1000}, 1.0);
  add({1000, 0, 0}, 1.0);
  EXPECT_NEAR(drawnHalfPixel(1), 0.5 / (kFocal * 0.001 * (1 + edge * edge)), 1e-9);
}

TEST_F(ArViewPacingTest,
       TheViewIsDueAgainOnlyAfterItsPictureChangedAtTheHalfPixelTimeWithinBounds) {
  auto slow = add({0, 0, -1000}, 1e-6);  // half a pixel in about 700 s
  const auto draw = [&] { return renderer_.render(1.0, platform::clock().monotonic()); };
  draw();
  double drawnAt = platform::clock().monotonic();
  EXPECT_EQ(renderer_.sceneViewsDueAt(), kInfinity) << "nothing changed";

  slow->position = {10, 0, -1000};
  view->nodeChanged(*slow);
  EXPECT_DOUBLE_EQ(renderer_.sceneViewsDueAt(),
                   drawnAt + 1.0 / window::kSceneSlowestStillFramesPerSecond);

  advance(0.3);
  auto fast = add({0, 10, -1000}, 0.05);  // half a pixel in 14 ms
  draw();
  drawnAt = platform::clock().monotonic();
  EXPECT_EQ(renderer_.sceneViewsDueAt(), kInfinity);
  fast->position = {0, 20, -1000};
  view->nodeChanged(*fast);
  EXPECT_DOUBLE_EQ(renderer_.sceneViewsDueAt(), drawnAt + 1.0 / window::kSceneStillFramesPerSecond);

  // A view the window no longer shows is due never.
  view->setHidden(true);
  draw();
  fast->position = {0, 30, -1000};
  view->nodeChanged(*fast);
  EXPECT_EQ(renderer_.sceneViewsDueAt(), kInfinity);
}

}  // namespace
