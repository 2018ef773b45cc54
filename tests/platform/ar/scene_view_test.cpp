// The AR view: the session's camera from input, projections and hit tests checked against values
// worked out by hand, constraints, the pose slots and the render thread's frames.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <future>
#include <vector>

#include "platform/ar/SceneView.h"
#include "support/RenderThreadWatch.h"
#include "support/TestEnv.h"

namespace {

using platform::ar::Attitude;
using platform::ar::Colour;
using platform::ar::Constraint;
using platform::ar::Geometry;
using platform::ar::Node;
using platform::ar::SceneView;
using platform::ar::Vector3;

// The layout's full screen: 390 x 844 points. At a 60 degree vertical field of view the focal
// length is 422 / tan(30 degrees) = 422 * sqrt(3) points.
constexpr double kFocal = 730.9254407940662;
constexpr double kCentreX = 195.0, kCentreY = 422.0;

class ArSceneViewTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    view = std::make_shared<SceneView>(ui::Rect{0, 0, 390, 844});
  }
  void TearDown() override { view.reset(); }
  void look(double heading, double elevation, double fov = 60) {
    view->session().setAttitude(Attitude{heading, elevation, fov});
  }
  std::shared_ptr<Node> sphere(Vector3 at, double radius, const std::string& name = "s") {
    auto node = Node::make(name, Geometry::sphere(radius, Colour{1, 0, 0, 1}));
    node->position = at;
    view->scene()->rootNode()->addChild(node);
    return node;
  }
  std::shared_ptr<SceneView> view;
};

TEST_F(ArSceneViewTest, ProjectsScenePointsAsWorkedOutByHand) {
  struct Case {
    double heading, elevation;
    Vector3 point;
    double x, y;
  };
  const double offset = kFocal * 0.1;  // 100 m aside at 1000 m
  const Case cases[] = {
      {0, 0, {0, 0, -1000}, kCentreX, kCentreY},                // due north, looking north
      {0, 0, {100, 0, -1000}, kCentreX + offset, kCentreY},     // a little east: right
      {0, 0, {0, 100, -1000}, kCentreX, kCentreY - offset},     // a little up: higher on screen
      {90, 0, {1000, 0, 0}, kCentreX, kCentreY},                // due east, looking east
      {90, 0, {1000, 0, 100}, kCentreX + offset, kCentreY},     // east, a little south: right
      {180, 0, {0, 0, 1000}, kCentreX, kCentreY},               // due south, looking south
      {270, 0, {-1000, 0, -100}, kCentreX + offset, kCentreY},  // west, a little north: right
      {0, 45, {0, 707.1067811865476, -707.1067811865476}, kCentreX, kCentreY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "heading " << c.heading << " elevation " << c.elevation);
    look(c.heading, c.elevation);
    const Vector3 p = view->projectPoint(c.point);
    EXPECT_NEAR(p.x, c.x, 1e-6);
    EXPECT_NEAR(p.y, c.y, 1e-6);
    EXPECT_GT(p.z, 0.0);
    EXPECT_LT(p.z, 1.0);
  }
}

TEST_F(ArSceneViewTest, DepthIsBelowOneOnlyInFrontOfTheCameraAndBeforeTheFarPlane) {
  look(0, 0);
  // z = far / (far - near) * (1 - near / d) with near 0.001 m and far 2000 m.
  EXPECT_NEAR(view->projectPoint({0, 0, -1000}).z, 2000.0 / 1999.999 * (1 - 0.001 / 1000), 1e-12);
  EXPECT_NEAR(view->projectPoint({0, 0, -2000}).z, 1.0, 1e-12);
  EXPECT_GT(view->projectPoint({0, 0, -2500}).z, 1.0);  // past the far plane
  EXPECT_GT(view->projectPoint({0, 0, 1000}).z, 1.0);   // behind the camera
  EXPECT_GT(view->projectPoint({10, 0, 1}).z, 1.0);
}

TEST_F(ArSceneViewTest, InputTurnsAndZoomsWithinLimits) {
  auto& session = view->session();
  session.setAttitude({350, 10, 60});
  session.turn(20, 100);  // heading wraps, elevation stops short of the zenith
  EXPECT_NEAR(session.attitude().heading, 10, 1e-9);
  EXPECT_EQ(session.attitude().elevation, platform::ar::kMaxElevation);
  session.turn(-30, -200);
  EXPECT_NEAR(session.attitude().heading, 340, 1e-9);
  EXPECT_EQ(session.attitude().elevation, -platform::ar::kMaxElevation);
  session.zoom(0.5);
  EXPECT_NEAR(session.attitude().fieldOfView, 30, 1e-9);
  session.zoom(0.01);
  EXPECT_EQ(session.attitude().fieldOfView, platform::ar::kMinFieldOfView);
  session.zoom(1000);
  EXPECT_EQ(session.attitude().fieldOfView, platform::ar::kMaxFieldOfView);

  // The camera's transform: looking east, its z axis (the third column) points west.
  session.setAttitude({90, 0, 60});
  const auto camera = session.camera();
  EXPECT_NEAR(camera.transform.column(2).x, -1, 1e-12);
  EXPECT_NEAR(camera.transform.column(1).y, 1, 1e-12);
  EXPECT_NEAR(camera.transform.column(0).z, 1, 1e-12);  // right is south
}

TEST_F(ArSceneViewTest, HitTestFindsShownNodesUnderThePointNearestFirst) {
  look(0, 0);
  auto far = sphere({0, 0, -1000}, 19, "far");
  auto near = sphere({0, 0, -500}, 5, "near");
  auto hiddenParent = Node::make("group");
  hiddenParent->hidden = true;
  view->scene()->rootNode()->addChild(hiddenParent);
  auto hidden = Node::make("hidden", Geometry::sphere(50, Colour{}));
  hidden->position = {0, 0, -300};
  hiddenParent->addChild(hidden);
  sphere({0, 0, 1000}, 19, "behind");

  auto hits = view->hitTest({kCentreX, kCentreY});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].node, near);
  EXPECT_EQ(hits[1].node, far);
  EXPECT_NEAR(hits[0].distance, 495, 1e-6);
  EXPECT_NEAR(hits[1].worldCoordinates.z, -981, 1e-6);

  // The far sphere's disc: 19 m at 1000 m is 13.89 points; the near one's 7.31 points.
  hits = view->hitTest({kCentreX + 13.5, kCentreY});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].node, far);
  EXPECT_TRUE(view->hitTest({kCentreX + 14.3, kCentreY}).empty());

  // A transparent node is not hit; a scaled one is hit by its drawn size.
  near->opacity = 0;
  far->scale = {2, 2, 2};
  hits = view->hitTest({kCentreX + 20, kCentreY});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].node, far);
}

TEST_F(ArSceneViewTest, CylindersAndTextsAreHitWhereTheyAreDrawn) {
  look(0, 0);
  // A cylinder from (0, 0, -1000) to (100, 0, -1000): turned so its y axis runs east.
  auto segment = Node::make("segment", Geometry::cylinder(2, 100, Colour{0, 1, 0, 1}));
  segment->position = {50, 0, -1000};
  view->scene()->rootNode()->addChild(segment);
  segment->look({100, 0, -1000}, {0, 1, 0}, {0, 1, 0});
  EXPECT_NEAR(segment->worldTransform().transformPoint({0, 50, 0}).x, 100, 1e-9);
  // Its axis on screen runs from the centre to 73.1 points right of it.
  EXPECT_EQ(view->hitTest({kCentreX + 40, kCentreY + 1}).size(), 1u);
  EXPECT_TRUE(view->hitTest({kCentreX + 40, kCentreY + 4}).empty());
  EXPECT_TRUE(view->hitTest({kCentreX + 80, kCentreY}).empty());

  // A label 500 m north, font size 17 at scale 0.8: 13.6 m high, 19.9 points on screen.
  auto label =
      Node::make("label", Geometry::textGeometry("10 MIN", 2, Colour{}, "Futura-Bold", 17));
  label->position = {0, 0, -500};
  label->scale = {0.8, 0.8, 0.8};
  label->constraints = {Constraint::billboard()};
  view->scene()->rootNode()->addChild(label);
  auto hits = view->hitTest({kCentreX + 5, kCentreY - 10});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].node, label);
  EXPECT_TRUE(view->hitTest({kCentreX - 5, kCentreY - 10}).empty());
  EXPECT_TRUE(view->hitTest({kCentreX + 5, kCentreY - 25}).empty());
}

TEST_F(ArSceneViewTest, LookAtConstraintTurnsTheFrontTowardTheTarget) {
  auto target = sphere({0, 0, -1000}, 5);
  auto arrow = Node::make("arrow");
  auto tip = Node::make("tip", Geometry::cylinder(0.005, 0.01, Colour{1, 0, 0, 1}));
  tip->position = {0, 0.055, 0};
  arrow->addChild(tip);
  arrow->position = {0, 0, -1};
  view->scene()->rootNode()->addChild(arrow);
  arrow->constraints = {Constraint::lookAt(target, {0, 1, 0}, true)};

  const auto camera = view->session().camera().transform;
  // The tip sits 0.055 m from the arrow's origin along its front, toward the target (north).
  const Vector3 tipAt = platform::ar::evaluatedWorldTransform(*tip, camera).position();
  EXPECT_NEAR(tipAt.x, 0, 1e-9);
  EXPECT_NEAR(tipAt.y, 0, 1e-9);
  EXPECT_NEAR(tipAt.z, -1.055, 1e-9);

  target->position = {1000, 1000, -1};  // up and east: the tip turns there
  const Vector3 turned = platform::ar::evaluatedWorldTransform(*tip, camera).position();
  const Vector3 expected = Vector3{0, 0, -1} + Vector3{1000, 1000, 0}.normalized() * 0.055;
  EXPECT_NEAR(turned.x, expected.x, 1e-9);
  EXPECT_NEAR(turned.y, expected.y, 1e-9);
  EXPECT_NEAR(turned.z, expected.z, 1e-9);

  // A target that is gone leaves the node's own orientation.
  target->removeFromParent();
  target.reset();
  const Vector3 unturned = platform::ar::evaluatedWorldTransform(*tip, camera).position();
  EXPECT_NEAR(unturned.y, 0.055, 1e-9);
}

TEST_F(ArSceneViewTest, FramesRunOnlyWhileTheSessionRunsAndCarryTheClockTime) {
  std::atomic<int> calls{0};
  std::atomic<double> lastTime{-1};
  std::atomic<bool> onRenderThread{true};
  view->setRendererUpdate([&](double time) {
    ++calls;
    lastTime = time;
    if (!view->isRenderThread()) onRenderThread = false;
  });
  EXPECT_FALSE(view->session().currentFrame().has_value());
  view->requestFrames(2);  // paused: dropped
  clock_->setMonotonic(5);
  view->session().run({platform::ar::WorldAlignment::gravityAndHeading});
  view->requestFrames(3);
  ASSERT_TRUE(view->waitForFrames(3, 10));
  EXPECT_EQ(calls.load(), 3);
  EXPECT_EQ(lastTime.load(), 5);
  EXPECT_TRUE(onRenderThread.load());
  ASSERT_TRUE(view->session().currentFrame().has_value());
  EXPECT_EQ(view->session().currentFrame()->timestamp, 5);

  // After setRendererUpdate returns the old callback never runs again.
  view->setRendererUpdate(nullptr);
  view->session().pause();
  view->requestFrames(1);
  view->session().run({});
  view->requestFrames(1);
  EXPECT_TRUE(view->waitForFrames(4, 10));
  EXPECT_EQ(calls.load(), 3);
  EXPECT_EQ(view->session().runCount(), 2);
}

TEST_F(ArSceneViewTest, PosesWrittenOffTheMainThreadLandAtApply) {
  auto arrow = Node::make("arrow");
  auto target = sphere({0, 0, -1000}, 5);
  view->scene()->rootNode()->addChild(arrow);
  view->session().run({});
  view->setRendererUpdate([&](double) {
    const auto frame = view->session().currentFrame();
    const Vector3 at = frame->camera.transform.position() - frame->camera.transform.column(2);
    view->writePose(arrow, {at, std::vector{Constraint::lookAt(target, {0, 1, 0}, true)}});
  });
  look(90, 0);
  view->requestFrames(2);
  ASSERT_TRUE(view->waitForFrames(2, 10));
  view->setRendererUpdate(nullptr);
  EXPECT_EQ(arrow->position, (Vector3{}));   // not yet applied
  EXPECT_EQ(view->applyPoses(), 1u);         // the newest pose only
  EXPECT_NEAR(arrow->position.x, 1, 1e-12);  // one metre east, in front of the camera
  ASSERT_EQ(arrow->constraints.size(), 1u);
  EXPECT_EQ(arrow->constraints[0].target.lock(), target);
  EXPECT_EQ(view->applyPoses(), 0u);
}

TEST_F(ArSceneViewTest, SnapshotsFlattenWhatIsShownWithOpacityConstraintsAndPoses) {
  look(0, 30, 45);
  auto group = Node::make("group");
  group->opacity = 0.5;
  group->position = {0, 0, -100};
  view->scene()->rootNode()->addChild(group);
  auto child = Node::make("child", Geometry::sphere(1, Colour{}));
  child->opacity = 0.5;
  child->position = {10, 0, 0};
  group->addChild(child);
  auto hidden = Node::make("hidden", Geometry::sphere(1, Colour{}));
  hidden->hidden = true;
  hidden->addChild(Node::make("under", Geometry::sphere(1, Colour{})));
  group->addChild(hidden);
  auto label = Node::make("label", Geometry::textGeometry("60 MIN", 2, Colour{}));
  label->constraints = {Constraint::billboard()};
  view->scene()->rootNode()->addChild(label);
  // A pose written before the snapshot is applied by it.
  view->writePose(label, {{1, 2, 3}, std::nullopt});

  const auto snapshot = view->snapshot();
  ASSERT_EQ(snapshot->items.size(), 2u);  // the hidden node and its child are left out
  EXPECT_EQ(snapshot->items[0].node, child.get());
  EXPECT_DOUBLE_EQ(snapshot->items[0].opacity, 0.25);
  EXPECT_EQ(snapshot->items[0].world.position(), (Vector3{10, 0, -100}));
  EXPECT_FALSE(snapshot->items[0].billboard);
  EXPECT_TRUE(snapshot->items[1].billboard);
  EXPECT_EQ(snapshot->items[1].world.position(), (Vector3{1, 2, 3}));
  EXPECT_EQ(label->position, (Vector3{1, 2, 3}));
  // The billboard takes the camera's orientation: its z axis is the camera's.
  const Vector3 cameraZ = view->pointOfView()->worldTransform().column(2);
  const Vector3 labelZ = snapshot->items[1].world.column(2);
  EXPECT_NEAR(labelZ.x, cameraZ.x, 1e-9);
  EXPECT_NEAR(labelZ.y, cameraZ.y, 1e-9);
  EXPECT_NEAR(labelZ.z, cameraZ.z, 1e-9);
  EXPECT_NEAR(cameraZ.y, -0.5, 1e-9);  // looking 30 degrees up, the z axis points 30 down
  EXPECT_EQ(snapshot->projection.camera.fieldOfView, 45);
  EXPECT_EQ(snapshot->projection.width, 390);
}

// Each snapshot evaluates again only what changed since the one before: after every kind of
// change its items still hold every shown node, in tree order, where the scene's own upward
// evaluation (Node's parents, not the view's walk) puts it.
TEST_F(ArSceneViewTest, SnapshotsAfterChangesMatchTheScenesOwnEvaluation) {
  const auto root = view->scene()->rootNode();
  auto group = Node::make("group");
  group->position = {0, 0, -100};
  root->addChild(group);
  auto other = Node::make("other");
  other->position = {30, 5, -80};
  root->addChild(other);
  std::vector<std::shared_ptr<Node>> leaves;
  for (int i = 0; i < 6; ++i) {
    auto leaf = Node::make("leaf", Geometry::sphere(1, Colour{}));
    leaf->position = {i * 3.0, 0, 0};
    (i % 2 ? group : root)->addChild(leaf);
    leaves.push_back(leaf);
  }
  auto label = Node::make("label", Geometry::textGeometry("10 MIN", 2, Colour{}));
  label->constraints = {Constraint::billboard()};
  group->addChild(label);

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"nothing", [] {}},
      {"a leaf moves",
       [&] {
         leaves[0]->position = {1, 2, -50};
       }},
      {"a group moves (its leaves follow)",
       [&] {
         group->position = {5, 5, -90};
       }},
      {"a group turns and grows",
       [&] {
         group->orientation = platform::ar::Quaternion::axisAngle({0, 1, 0}, 0.3);
         group->scale = {2, 2, 2};
       }},
      {"a leaf goes to another parent", [&] { other->addChild(leaves[1]); }},
      {"a leaf is replaced by a new one at the end",
       [&] {
         auto fresh = Node::make("leaf", leaves[2]->geometry);
         fresh->position = leaves[2]->position + Vector3{0, 1, 0};
         leaves[2]->removeFromParent();
         root->addChild(fresh);
         leaves[2] = fresh;
       }},
      {"a group is hidden", [&] { group->hidden = true; }},
      {"and shown again, moved",
       [&] {
         group->hidden = false;
         group->position = {-5, 0, -70};
       }},
      {"the camera turns (the label faces it)", [&] { look(40, 20); }},
      {"a leaf is moved by a pose",
       [&] {
         view->writePose(leaves[4], {{7, 7, -40}, std::nullopt});
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.apply();
    const auto snapshot = view->snapshot();
    std::vector<const Node*> shown;
    const std::function<void(const std::shared_ptr<Node>&)> gather = [&](const auto& node) {
      if (node->hidden) return;
      if (node->geometry.kind != Geometry::Kind::none) shown.push_back(node.get());
      for (const auto& child : node->children()) gather(child);
    };
    gather(root);
    ASSERT_EQ(snapshot->items.size(), shown.size());
    const auto camera = snapshot->projection.camera.transform;
    for (size_t i = 0; i < shown.size(); ++i) {
      const auto& item = snapshot->items[i];
      ASSERT_EQ(item.node, shown[i]) << i;
      const auto expected = platform::ar::evaluatedWorldTransform(*item.node, camera);
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(item.world.m[c][r], expected.m[c][r], 1e-9) << i;
    }
  }
}

TEST_F(ArSceneViewTest, ContinuousRenderingNeedsNoRequestsAndStopsWithTheView) {
  std::atomic<int> calls{0};
  view->setRendererUpdate([&](double) { ++calls; });
  view->setContinuousRendering(true);
  view->session().run({});
  ASSERT_TRUE(view->waitForFrames(5, 10));
  view->session().pause();
  view->stopRendering();
  const int stopped = calls.load();
  EXPECT_GE(stopped, 5);
  EXPECT_FALSE(view->waitForFrames(stopped + 1, 0.05));
  EXPECT_EQ(calls.load(), stopped);
}

TEST_F(ArSceneViewTest, ContinuousRenderingSleepsWhileTheSessionIsPausedAndWakesWhenItRuns) {
  std::atomic<int> calls{0};
  view->setRendererUpdate([&](double) { ++calls; });
  view->setContinuousRendering(true);
  // Never run, then run and paused again: in both the loop settles and stays asleep (at 60
  // frames a second it would go round several times in each bounded wait below).
  const auto staysAsleep = [&] {
    view->waitForFrames(view->framesRendered() + 1, 0.1);  // a frame under way ends
    const uint64_t settled = view->renderLoopPasses();
    EXPECT_FALSE(view->waitForFrames(view->framesRendered() + 1, 0.15));
    EXPECT_EQ(view->renderLoopPasses(), settled);
  };
  staysAsleep();
  EXPECT_EQ(calls.load(), 0);
  view->session().run({});
  ASSERT_TRUE(view->waitForFrames(3, 10));
  view->session().pause();
  staysAsleep();
  const int paused = calls.load();
  view->session().run({});
  ASSERT_TRUE(view->waitForFrames(view->framesRendered() + 3, 10));
  EXPECT_GE(calls.load(), paused + 3);
}

// On demand (the system clock's way; asked for here on the manual clock) the render thread
// renders only when the picture may change: the session starting, the camera turned or zoomed,
// the main thread asking, the view seen again. Otherwise it sleeps: no frame and no pass of its
// loop in a bounded wait in which it would go round several times at 60 frames a second.
TEST_F(ArSceneViewTest, OnDemandFramesComeOnlyWhenTheCameraOrWhatTheCallbackReadsChanges) {
  std::atomic<int> calls{0};
  view->setRendererUpdate([&](double) { ++calls; });
  view->setRendersOnDemand(true);
  const auto staysAsleep = [&] { orbtest::expectRenderThreadAsleep(*view); };

  // Made and never run: nothing, whatever is asked.
  view->setNeedsFrame();
  staysAsleep();
  EXPECT_EQ(calls.load(), 0);

  struct Case {
    const char* what;
    std::function<void()> change;
    bool frame;
  };
  const Case cases[] = {
      {"the session runs", [&] { view->session().run({}); }, true},
      {"nothing changes", [] {}, false},
      {"the camera set as it stands", [&] { look(0, 0); }, false},
      {"a turn", [&] { view->session().turn(2, 1); }, true},
      {"a zoom", [&] { view->session().zoom(0.9); }, true},
      {"the main thread asks", [&] { view->setNeedsFrame(); }, true},
      {"a turn while the view cannot be seen",
       [&] {
         view->setShownOnScreen(false);
         view->session().turn(5, 0);
       },
       false},
      {"seen again", [&] { view->setShownOnScreen(true); }, true},
      {"asked while paused",
       [&] {
         view->session().pause();
         view->setNeedsFrame();
       },
       false},
      {"running again", [&] { view->session().run({}); }, true},
  };
  look(0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t before = view->framesRendered();
    c.change();
    if (c.frame) {
      ASSERT_TRUE(view->waitForFrames(before + 1, 10));
      // The frame shows the camera as it stands now.
      const auto frame = view->session().currentFrame();
      ASSERT_TRUE(frame.has_value());
      EXPECT_EQ(frame->camera.transform.column(2), view->session().camera().transform.column(2));
    }
    staysAsleep();
  }

  // A drag: many turns in a row end in a frame of the camera where the drag left it.
  for (int i = 0; i < 40; ++i) view->session().turn(0.5, 0.25);
  const auto last = view->session().camera().transform.column(2);
  for (int waits = 0; waits < 100; ++waits) {
    const auto frame = view->session().currentFrame();
    if (frame && frame->camera.transform.column(2) == last) break;
    view->waitForFrames(view->framesRendered() + 1, 0.1);
  }
  ASSERT_TRUE(view->session().currentFrame().has_value());
  EXPECT_EQ(view->session().currentFrame()->camera.transform.column(2), last);
  staysAsleep();
}

TEST_F(ArSceneViewTest, AViewReleasedInsideItsOwnCallbackFinishesTheFrameSafely) {
  auto holder = std::make_shared<std::shared_ptr<SceneView>>(view);
  std::weak_ptr<SceneView> watched = view;
  std::promise<void> released;
  view->setRendererUpdate([holder, &released](double) {
    if (!*holder) return;
    holder->reset();  // the view's last owner goes here, on the render thread
    released.set_value();
  });
  view->session().run({});
  view->requestFrames(1);
  view.reset();
  auto done = released.get_future();
  ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_TRUE(watched.expired());
}

}  // namespace
