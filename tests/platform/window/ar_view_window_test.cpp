// The AR view in the window: its picture (sky, horizon, compass marks, nodes far first, labels
// facing the camera), the mouse and keys that turn and zoom it, and the render callback, the main
// thread and the drawing running together.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <thread>

#include "platform/ar/SceneView.h"
#include "platform/ui/UIKit.h"
#include "platform/window/ArSceneDrawing.h"
#include "platform/window/InputRouter.h"
#include "platform/window/WindowRenderer.h"
#include "platform/window/WindowTestSupport.h"
#include "support/TestEnv.h"

namespace {

using platform::ar::Attitude;
using platform::ar::Colour;
using platform::ar::Constraint;
using platform::ar::Geometry;
using platform::ar::Node;
using platform::ar::SceneView;
using platform::ar::Vector3;

constexpr double kPi = 3.14159265358979323846;
constexpr double kFocal = 730.9254407940662;  // 422 / tan(30 degrees): 60 degrees over 844 points

// A direction `distance` metres out at compass `heading` and `elevation` (degrees).
Vector3 toward(double heading, double elevation, double distance) {
  const double h = heading * kPi / 180, e = elevation * kPi / 180;
  return Vector3{std::sin(h) * std::cos(e), std::sin(e), -std::cos(h) * std::cos(e)} * distance;
}

class ArViewWindowTest : public orbtest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    container = std::make_shared<ui::View>(ui::Rect{0, 0, 390, 844});
    root()->addSubview(container);
    view = std::make_shared<SceneView>(container->bounds());
    container->addSubview(view);
  }
  std::shared_ptr<Node> add(Geometry geometry, Vector3 at, const std::string& name = "n") {
    auto node = Node::make(name, std::move(geometry));
    node->position = at;
    view->scene()->rootNode()->addChild(node);
    return node;
  }
  window::PixelBuffer render(double scale = 2.0) {
    return renderer_.render(scale, platform::clock().monotonic());
  }
  static window::Rgba8 colourAt(const window::PixelBuffer& px, double x, double y, double scale) {
    return window::unpremultiplied(px.at(static_cast<int>(x * scale), static_cast<int>(y * scale)));
  }

  std::shared_ptr<ui::View> container;
  std::shared_ptr<SceneView> view;
  window::InputRouter input_{&renderer_};
};

TEST_F(ArViewWindowTest, PointingAtASphereShowsItWithItsLabelOverTheSky) {
  view->session().setAttitude(Attitude{0, 10, 60});
  // The satellite straight ahead, 1000 m out; a ten-minute label at half that distance, up and to
  // the right; a second satellite nearer, in front of the first; one behind the camera.
  add(Geometry::sphere(19, Colour{1, 0, 0, 1}), toward(0, 10, 1000), "far");
  add(Geometry::sphere(3, Colour{1, 0, 0, 1}), toward(180, -10, 1000), "behind");
  auto nearNode = add(Geometry::sphere(3, Colour{0, 0, 1, 1}), toward(0, 10, 500), "near");
  auto label = add(Geometry::textGeometry("10 MIN", 2, Colour{}, "Futura-Bold", 17),
                   toward(5, 14, 500), "label");
  label->scale = {0.8, 0.8, 0.8};
  label->constraints = {Constraint::billboard()};
  // A path segment low on the left, in green.
  auto segment = Node::make("segment", Geometry::cylinder(2, 200, Colour{0, 1, 0, 1}));
  segment->position = toward(-10, 0, 1000);
  view->scene()->rootNode()->addChild(segment);
  segment->look(toward(-10, 0, 1000) + Vector3{0, 200, 0}, {0, 1, 0}, {0, 1, 0});

  const double scale = 2.0;
  const auto px = render(scale);
  orbtest::keepSnapshot(px, "ar_view_sphere_and_label");
  ASSERT_EQ(px.width, 780);

  // The near blue sphere is drawn over the far red one: 3 m at 500 m is 4.4 points.
  const auto centre = colourAt(px, 195, 422, scale);
  EXPECT_GT(centre.b, 150);
  EXPECT_LT(centre.r, 100);
  // The far sphere's disc (13.9 points) around it is red.
  const auto ring = colourAt(px, 195 + 9, 422, scale);
  EXPECT_GT(ring.r, 150);
  EXPECT_LT(ring.g, 100);
  EXPECT_LT(ring.b, 100);
  EXPECT_LT(colourAt(px, 195 + 16, 422, scale).r, 60);  // sky just outside it

  // The label starts f * tan(5 degrees) / cos(...) right of the centre and rises above its
  // baseline; its letters are white.
  const Vector3 labelAt = view->projectPoint(label->position);
  EXPECT_NEAR(labelAt.x, 195 + kFocal * std::tan(5 * kPi / 180), 4);
  int white = 0;
  for (int y = static_cast<int>((labelAt.y - 20) * scale); y < labelAt.y * scale; ++y)
    for (int x = static_cast<int>(labelAt.x * scale); x < (labelAt.x + 80) * scale; ++x) {
      const auto c = window::unpremultiplied(px.at(x, y));
      if (c.r > 200 && c.g > 200 && c.b > 200) ++white;
    }
  EXPECT_GT(white, 150);

  // The horizon lies f * tan(10 degrees) below the centre, with the N mark standing on it; the
  // sky above is dark blue, the ground below darker.
  const double horizon = 422 + kFocal * std::tan(10 * kPi / 180);
  const auto line = colourAt(px, 40, horizon, scale);
  EXPECT_GT(line.b, 120);
  const auto mark = colourAt(px, 195, horizon - 7, scale);
  EXPECT_GT(mark.b, 120);
  EXPECT_LT(colourAt(px, 195 + 30, horizon - 7, scale).b, 60);  // no mark beside it
  const auto sky = colourAt(px, 40, 200, scale), ground = colourAt(px, 40, 780, scale);
  EXPECT_LT(sky.b, 60);
  EXPECT_GT(sky.b, ground.b);

  // The green segment runs upward from the horizon 10 degrees to the left.
  const Vector3 alongSegment = view->projectPoint(toward(-10, 0, 1000) + Vector3{0, 50, 0});
  EXPECT_NEAR(alongSegment.x, 195 - kFocal * std::tan(10 * kPi / 180) / std::cos(10 * kPi / 180),
              5);
  const auto onSegment = colourAt(px, alongSegment.x, alongSegment.y, scale);
  EXPECT_GT(onSegment.g, 150);
  EXPECT_LT(onSegment.r, 100);

  // Hidden or transparent nodes are not drawn.
  nearNode->hidden = true;
  EXPECT_GT(colourAt(render(scale), 195, 422, scale).r, 150);
}

TEST_F(ArViewWindowTest, DragsKeysAndTheWheelTurnAndZoomTheView) {
  auto& session = view->session();
  session.setAttitude(Attitude{0, 0, 60});
  // A drag across half the view's height turns by half the field of view: right turns left.
  input_.drag({200, 400}, {200 + 422, 400});
  EXPECT_NEAR(session.attitude().heading, 330, 1e-6);
  input_.drag({200, 400}, {200, 400 + 211});
  EXPECT_NEAR(session.attitude().elevation, 15, 1e-6);

  input_.key(window::Key::Right);
  input_.key(window::Key::Right);
  input_.key(window::Key::Up);
  EXPECT_NEAR(session.attitude().heading, 340, 1e-6);
  EXPECT_NEAR(session.attitude().elevation, 20, 1e-6);

  input_.wheel({200, 400}, 1);
  EXPECT_NEAR(session.attitude().fieldOfView, 60 / window::kWheelZoomStep, 1e-9);
  input_.wheel({200, 400}, -2);
  EXPECT_NEAR(session.attitude().fieldOfView, 60 * window::kWheelZoomStep, 1e-9);

  // Keys go to a text field being edited, not to the view.
  auto field = std::make_shared<ui::TextField>(ui::Rect{20, 60, 200, 30});
  root()->addSubview(field);
  field->becomeFirstResponder();
  input_.key(window::Key::Left);
  EXPECT_NEAR(session.attitude().heading, 340, 1e-6);
  field->resignFirstResponder();
  input_.key(window::Key::Down);
  EXPECT_NEAR(session.attitude().elevation, 15, 1e-6);

  // A hidden AR view takes no keys.
  container->setHidden(true);
  input_.key(window::Key::Left);
  EXPECT_NEAR(session.attitude().heading, 340, 1e-6);
}

TEST_F(ArViewWindowTest, AClickIsATapAtTheViewPointThatHitTestsTheNode) {
  view->session().setAttitude(Attitude{90, 0, 60});
  auto satellite = add(Geometry::sphere(19, Colour{1, 1, 0, 1}), toward(90, 0, 1000), "sat");
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  std::vector<std::shared_ptr<Node>> hits;
  tap->addAction([&](ui::GestureRecognizer& g) {
    if (g.state() != ui::GestureState::Ended) return;
    for (const auto& r : view->hitTest(g.location())) hits.push_back(r.node);
  });
  container->addGestureRecognizer(tap);
  const double before = view->session().attitude().heading;
  input_.click({195 + 5, 422 - 5});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], satellite);
  EXPECT_EQ(view->session().attitude().heading, before);  // a click does not turn
  input_.click({20, 20});
  EXPECT_EQ(hits.size(), 1u);
}

// Whatever keeps the sky view from being seen puts its render thread to sleep: another screen, a
// popup covering all of it, a hidden container, a hidden window. What leaves part of it in
// sight does not. Frames are counted with bounded real-time waits: at 60 frames a second the
// loop would go round several times in each.
TEST_F(ArViewWindowTest, TheRenderThreadSleepsWhileTheViewCannotBeSeenAndWakesWhenShown) {
  view->setContinuousRendering(true);
  view->session().run({});
  render(1.0);
  ASSERT_TRUE(view->isShownOnScreen());
  ASSERT_TRUE(view->waitForFrames(view->framesRendered() + 3, 10));
  const auto staysAsleep = [&] {
    view->waitForFrames(view->framesRendered() + 1, 0.1);  // a frame under way ends
    const uint64_t frames = view->framesRendered();
    const uint64_t passes = view->renderLoopPasses();
    EXPECT_FALSE(view->waitForFrames(frames + 1, 0.15));
    EXPECT_EQ(view->framesRendered(), frames);
    EXPECT_EQ(view->renderLoopPasses(), passes);
  };

  auto modal = std::make_shared<ui::ScreenController>();
  auto popup = std::make_shared<ui::View>(ui::Rect{-10, -10, 410, 900});
  auto half = std::make_shared<ui::View>(ui::Rect{0, 0, 390, 422});
  auto veil = std::make_shared<ui::View>(ui::Rect{0, 0, 390, 844});
  struct Case {
    const char* what;
    std::function<void()> cover, uncover;
    bool hidden;
  };
  const Case cases[] = {
      {"another screen",
       [&] {
         root_->present(modal, false);
         modal->view()->setBackgroundColor(ui::Color::black());
       },
       [&] { root_->dismiss(false); }, true},
      {"an opaque popup over all of it", [&] { root()->addSubview(popup); },
       [&] { popup->removeFromSuperview(); }, true},
      {"its container hidden", [&] { container->setHidden(true); },
       [&] { container->setHidden(false); }, true},
      {"the window hidden", [&] { renderer_.setNothingShown(); }, [] {}, true},
      {"an opaque popup over half of it", [&] { root()->addSubview(half); },
       [&] { half->removeFromSuperview(); }, false},
      {"a see-through veil over all of it", [&] { root()->addSubview(veil); },
       [&] { veil->removeFromSuperview(); }, false},
  };
  popup->setBackgroundColor(ui::Color::black());
  half->setBackgroundColor(ui::Color::black());
  veil->setBackgroundColor(ui::Color{0, 0, 0, 0.5});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.cover();
    if (std::string(c.what) != "the window hidden") render(1.0);
    EXPECT_EQ(view->isShownOnScreen(), !c.hidden);
    if (c.hidden) {
      staysAsleep();
    } else {
      ASSERT_TRUE(view->waitForFrames(view->framesRendered() + 3, 10));
    }
    c.uncover();
    render(1.0);
    EXPECT_TRUE(view->isShownOnScreen());
    ASSERT_TRUE(view->waitForFrames(view->framesRendered() + 3, 10));
  }
}

// What the main thread publishes for the render callback: the arrow and its target.
struct ArrowTarget {
  std::shared_ptr<Node> arrow;
  std::shared_ptr<Node> target;
};

TEST_F(ArViewWindowTest, RenderCallbackMainThreadAndDrawingRunTogether) {
  platform::ar::Published<ArrowTarget> published;
  std::atomic<int> moved{0};
  view->setRendererUpdate([&](double) {
    const auto snapshot = published.read();
    if (!snapshot || !snapshot->arrow || !snapshot->target) return;
    const auto frame = view->session().currentFrame();
    if (!frame) return;
    const Vector3 at = frame->camera.transform.position() - frame->camera.transform.column(2);
    view->writePose(snapshot->arrow,
                    {at, std::vector{Constraint::lookAt(snapshot->target, {0, 1, 0}, true)}});
    ++moved;
  });
  view->session().run({platform::ar::WorldAlignment::gravityAndHeading});

  std::vector<std::shared_ptr<Node>> nodes;
  std::shared_ptr<Node> arrow;
  uint64_t asked = 0;
  for (int round = 0; round < 300; ++round) {
    // The main thread grows and trims the tree, replaces the arrow and republishes...
    auto node = add(Geometry::sphere(5 + round % 7, Colour{1, 0.5, 0, 1}),
                    toward(round * 7 % 360, round % 80, 1000));
    nodes.push_back(node);
    if (nodes.size() > 40) {
      nodes.front()->removeFromParent();
      nodes.erase(nodes.begin());
    }
    if (round % 10 == 0) {
      if (arrow) arrow->removeFromParent();
      arrow = Node::make("arrow");
      arrow->addChild(Node::make("tip", Geometry::cylinder(0.005, 0.01, Colour{1, 0, 0, 1})));
      view->scene()->rootNode()->addChild(arrow);
    }
    published.publish(ArrowTarget{arrow, nodes[round % nodes.size()]});
    view->session().turn(1.3, round % 2 ? 0.5 : -0.5);
    // ...while the render thread runs frames, and the window draws from its own snapshots.
    view->requestFrames(3);
    asked += 3;
    if (round % 15 == 0) render(0.5);
    view->hitTest({195, 422});
  }
  ASSERT_TRUE(view->waitForFrames(asked, 30));
  view->setRendererUpdate(nullptr);
  EXPECT_EQ(moved.load(), static_cast<int>(asked));
  view->applyPoses();
  // The newest arrow stands one metre in front of the camera and points at its target.
  const auto frame = view->session().currentFrame();
  ASSERT_TRUE(frame.has_value());
  const Vector3 expected = -frame->camera.transform.column(2);
  EXPECT_NEAR(arrow->position.x, expected.x, 1e-9);
  EXPECT_NEAR(arrow->position.z, expected.z, 1e-9);
  ASSERT_EQ(arrow->constraints.size(), 1u);
  EXPECT_EQ(arrow->constraints[0].target.lock(), published.read()->target);
}

}  // namespace
