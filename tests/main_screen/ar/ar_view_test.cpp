// The AR view on the main screen: taps that hit a node or fall back to the nearest projection,
// the pointer arrow turned toward the card's satellite or the last event by the render thread,
// and the render thread running while the main thread changes rows, cards and draws.
#include <gtest/gtest.h>

#include <cmath>

#include "common/LineNode.h"
#include "main_screen/ar/ArFixture.h"
#include "main_screen/ar/ArNodes.h"
#include "platform/window/WindowRenderer.h"
#include "support/RenderThreadWatch.h"

namespace orbtest {
namespace {

using platform::ar::Attitude;
using platform::ar::Vector3;

constexpr double kPi = 3.14159265358979323846;

// A point `distance` out at compass `heading` and `elevation` (degrees): x east, y up, z south.
Vector3 toward(double heading, double elevation, double distance) {
  const double h = heading * kPi / 180, e = elevation * kPi / 180;
  return Vector3{std::sin(h) * std::cos(e), std::sin(e), -std::cos(h) * std::cos(e)} * distance;
}

class ArViewTest : public ArTest {
 protected:
  void SetUp() override {
    ArTest::SetUp();
    // The sky view opens only around a known observer.
    vc->location().setObserver(48.85f, 2.35f);
    ASSERT_TRUE(vc->sky().arView);
    vc->sky().arView->session().setAttitude(Attitude{0, 0, 60});
  }
  // A shown satellite row, its node moved to stand at `heading`, `elevation`.
  int64_t satelliteAt(const std::string& id, double heading, double elevation) {
    const int64_t row = vc->addRow(id, {"0.1", "0.2", "500"});
    vc->sky().buildArSatelliteNodes(row);
    vc->catalogue().nodes()[static_cast<size_t>(row)]->position = toward(heading, elevation, 1000);
    return row;
  }
  // A cached event with a shown node at `heading`, `elevation`.
  size_t eventAt(const std::string& eventId, double heading, double elevation) {
    CdmEvent event = {{"EventID", eventId}, {"typeid", "0"}};
    vc->events().mergeConjunctionEvents({event});
    const size_t index = vc->events().cachedEvents().size() - 1;
    vc->sky().placeArEventNode(index, 0.1, 0.2, 500);
    vc->events().state().cdmNodes[index]->position = toward(heading, elevation, 1000);
    return index;
  }
  ui::Point projected(const Vector3& world) {
    const Vector3 p = vc->sky().arView->projectPoint(world);
    return {p.x, p.y};
  }
  void tap(ui::Point p, ui::GestureState state = ui::GestureState::Ended) {
    ui::TapGestureRecognizer gesture;
    gesture.setState(state);
    gesture.setLocation(p);
    vc->sky().handleTapWithRec(gesture);
  }
  // Renders `n` more frames on the render thread and applies the poses they wrote.
  void renderFrames(int n) {
    const uint64_t before = vc->sky().arView->framesRendered();
    vc->sky().arView->requestFrames(n);
    ASSERT_TRUE(vc->sky().arView->waitForFrames(before + static_cast<uint64_t>(n), 10));
    vc->sky().arView->applyPoses();
  }
};

TEST_F(ArViewTest, ATapOnANodeOpensItsSatelliteOrEventAndMultiSelectAddsIt) {
  const int64_t a = satelliteAt("25544", 0, 0);
  satelliteAt("20580", 12, 5);
  const size_t e = eventAt("777", -12, 5);
  // The view fills the screen; the camera looks north with a 60 degree field of view.
  const ui::Point centre = projected(toward(0, 0, 1000));
  EXPECT_NEAR(centre.x, 195, 1e-6);
  EXPECT_NEAR(centre.y, 422, 1e-6);

  tap(centre);
  tap(projected(toward(12, 5, 1000)));
  tap(projected(vc->events().state().cdmNodes[e]->position));
  EXPECT_EQ(vc->calls,
            (std::vector<std::string>{"goto 25544 0 1", "goto 20580 0 1", "goto -777 0 1"}));
  vc->calls.clear();
  // Only an ended tap counts.
  tap(centre, ui::GestureState::Began);
  EXPECT_TRUE(vc->calls.empty());

  vc->card().MultiSelectButtonAction();
  tap(projected(vc->catalogue().nodes()[static_cast<size_t>(a)]->position));
  tap(projected(vc->events().state().cdmNodes[e]->position));
  EXPECT_EQ(vc->calls, (std::vector<std::string>{"add 25544", "add -777"}));
}

TEST_F(ArViewTest, ATapBesideEveryNodeOpensTheNearestProjection) {
  satelliteAt("100", 10, 0);   // row 0, right of the centre
  satelliteAt("101", -10, 0);  // row 1, as far on the left
  satelliteAt("102", 180, 0);  // row 2, behind the camera: its projection is never a choice
  const size_t e = eventAt("900", 0, 20);  // event 0, above the centre
  struct Case {
    const char* what;
    ui::Point at;
    const char* opens;
  } cases[] = {
      {"the centre: rows 0 and 1 tie, the earlier stays", {195, 422}, "goto 100 0 1"},
      {"nearer the left one", {150, 430}, "goto 101 0 1"},
      {"near the top: the event at index 0", {195, 250}, "goto -900 0 1"},
      {"far in a corner, no distance limit", {389, 843}, "goto 100 0 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(vc->sky().arView->hitTest(c.at).empty()) << "beside every node";
    vc->calls.clear();
    tap(c.at);
    EXPECT_EQ(vc->calls, std::vector<std::string>{c.opens});
  }
  // The node behind projects onto the centre, with a depth above 1.
  EXPECT_GT(vc->sky().arView->projectPoint(vc->catalogue().nodes()[2]->position).z, 1);
  // With only the node behind and none in the scene otherwise, nothing opens.
  for (size_t r : {0u, 1u}) vc->catalogue().nodes()[r]->removeFromParent();
  vc->events().state().cdmNodes[e]->removeFromParent();
  vc->calls.clear();
  tap({195, 422});
  EXPECT_TRUE(vc->calls.empty());
}

TEST_F(ArViewTest, ATapOnThePathOrTheArrowOpensNothing) {
  satelliteAt("100", 30, 0);
  auto segment = lineNode(vc->sky().scene(), {0, 1, 0, 1}, 0, -200, -1000, 0, 200, -1000);
  vc->sky().scene().rootNode()->addChild(segment);
  ASSERT_FALSE(vc->sky().arView->hitTest({195, 422}).empty());
  tap({195, 422});
  EXPECT_TRUE(vc->calls.empty());
}

TEST_F(ArViewTest, TheArrowTurnsTowardTheCardsSatelliteThenTheLastEvent) {
  vc->sky().StartAR->sendTouchUpInside();
  const int64_t row = satelliteAt("25544", 40, 30);
  const size_t e = eventAt("777", -60, 10);
  vc->sky().arView->session().setAttitude(Attitude{20, 15, 60});

  // The card shows the satellite: the arrow stands one metre along the line of sight and its
  // tip (local y) points at the satellite.
  vc->card().fillCard(row);
  vc->sky().addArrowNode(row);
  auto arrow = vc->card().state().arrowNode;
  ASSERT_TRUE(arrow);
  ASSERT_EQ(arrow->children().size(), 3u);
  EXPECT_EQ(arrow->parent(), vc->sky().scene().rootNode());
  renderFrames(1);
  const Vector3 ahead = toward(20, 15, 1);
  EXPECT_NEAR(arrow->position.x, ahead.x, 1e-9);
  EXPECT_NEAR(arrow->position.y, ahead.y, 1e-9);
  EXPECT_NEAR(arrow->position.z, ahead.z, 1e-9);
  const auto tipDirection = [&] {
    const auto world = platform::ar::evaluatedWorldTransform(
        *arrow, vc->sky().arView->session().camera().transform);
    return world.column(1).normalized();
  };
  const auto aimAt = [&](const std::shared_ptr<platform::ar::Node>& target) {
    return (target->position - arrow->position).normalized();
  };
  EXPECT_NEAR(tipDirection().dot(aimAt(vc->catalogue().nodes()[static_cast<size_t>(row)])), 1,
              1e-9);

  // The card closes; the last event flight is the target now (the flight brings its own arrow).
  vc->card().forgetRow();
  vc->events().flyToEvent(e);
  arrow = vc->card().state().arrowNode;
  ASSERT_TRUE(arrow);
  vc->sky().arView->session().setAttitude(Attitude{300, 5, 60});
  renderFrames(1);
  const Vector3 ahead2 = toward(300, 5, 1);
  EXPECT_NEAR(arrow->position.x, ahead2.x, 1e-9);
  EXPECT_NEAR(arrow->position.z, ahead2.z, 1e-9);
  EXPECT_NEAR(tipDirection().dot(aimAt(vc->events().state().cdmNodes[e])), 1, 1e-9);

  // Neither: the arrow stays where it was.
  vc->events().forgetGoTo();
  vc->sky().publishArrowAim();
  vc->sky().arView->session().setAttitude(Attitude{100, 0, 60});
  renderFrames(2);
  EXPECT_NEAR(arrow->position.x, ahead2.x, 1e-9);
  EXPECT_NEAR(arrow->position.z, ahead2.z, 1e-9);
}

// The card keeps one arrow and each event one node: a new one takes the old one's place in the
// scene, and closing the card takes its arrow away.
TEST_F(ArViewTest, ANewArrowOrEventNodeTakesTheOldOnesPlaceInTheScene) {
  vc->sky().StartAR->sendTouchUpInside();
  const int64_t row = satelliteAt("25544", 40, 30);
  const size_t e = eventAt("777", -60, 10);
  vc->card().fillCard(row);
  vc->sky().addArrowNode(row);
  const auto firstArrow = vc->card().state().arrowNode;
  ASSERT_TRUE(firstArrow);
  vc->sky().addArrowNode(row);
  const auto secondArrow = vc->card().state().arrowNode;
  ASSERT_TRUE(secondArrow);
  EXPECT_NE(secondArrow, firstArrow);
  EXPECT_EQ(firstArrow->parent(), nullptr);
  EXPECT_EQ(secondArrow->parent(), vc->sky().scene().rootNode());
  EXPECT_EQ(vc->nodesInScene(kArArrowNodeName), 1u);

  const auto firstNode = vc->events().state().cdmNodes[e];
  vc->sky().placeArEventNode(e, 0.3, 0.4, 600);
  const auto secondNode = vc->events().state().cdmNodes[e];
  EXPECT_NE(secondNode, firstNode);
  EXPECT_EQ(firstNode->parent(), nullptr);
  EXPECT_EQ(secondNode->parent(), vc->sky().scene().rootNode());
  // An index past the cached events places nothing.
  const size_t childrenBefore = vc->sky().scene().rootNode()->children().size();
  vc->sky().placeArEventNode(e + 1, 0.3, 0.4, 600);
  EXPECT_EQ(vc->sky().scene().rootNode()->children().size(), childrenBefore);

  vc->card().closePopup();
  EXPECT_EQ(secondArrow->parent(), nullptr);
}

TEST_F(ArViewTest, WithoutACurrentFrameTheArrowIsNotMoved) {
  // The session has never run, so it has no frame.
  const int64_t row = satelliteAt("25544", 40, 30);
  vc->card().fillCard(row);
  vc->sky().addArrowNode(row);
  ASSERT_FALSE(vc->sky().arView->session().currentFrame());
  SkyView::updateArrowNode(*vc->sky().arView, vc->sky().state().arrowAim->read().get());
  EXPECT_EQ(vc->sky().arView->applyPoses(), 0u);
  EXPECT_EQ(vc->card().state().arrowNode->position, Vector3{});
}

// The render thread turns the arrow every frame while the main thread appends rows (the node
// list grows and moves), rebuilds every node, opens and closes cards, flies to events and draws
// the window: the render thread reads only what was published, so nothing it holds goes stale
// under it. scripts/test-ar-screen-tsan runs it under ThreadSanitizer.
// On demand, as the app runs it: the satellites' steps wake no render frame (the arrow does not
// move with them; its look-at follows its target wherever the scene is evaluated), while a new
// arrow or target published, or a turn of the camera, brings one that puts the arrow in front of
// the camera.
TEST_F(ArViewTest, StepsWakeNoRenderFrameButANewAimOrATurnDoes) {
  auto& view = *vc->sky().arView;
  view.setRendersOnDemand(true);
  vc->sky().StartAR->sendTouchUpInside();
  const int64_t row = satelliteAt("500", 10, 20);
  ASSERT_TRUE(view.waitForFrames(1, 10));
  const auto staysAsleep = [&] { expectRenderThreadAsleep(view); };

  staysAsleep();
  for (int step = 0; step < 20; ++step) {
    vc->catalogue().setPosition(static_cast<size_t>(row), 0.8 + step * 0.001, 0.04, 550, true);
    vc->sky().replaceArSatelliteNode(row);
  }
  staysAsleep();

  // The card's arrow: one frame puts it one metre along the line of sight. Filling the card
  // published a new target, so a frame that saw no arrow yet may already be under way: the arrow
  // is placed by that one's successor at the latest.
  vc->card().fillCard(row);
  uint64_t before = view.framesRendered();
  vc->sky().addArrowNode(row);
  size_t placed = 0;
  for (uint64_t frame = before + 1; placed == 0 && frame <= before + 2; ++frame) {
    ASSERT_TRUE(view.waitForFrames(frame, 10));
    placed = view.applyPoses();
  }
  EXPECT_EQ(placed, 1u);
  Vector3 ahead = toward(0, 0, 1);
  EXPECT_NEAR(vc->card().state().arrowNode->position.z, ahead.z, 1e-9);
  staysAsleep();
  // The card's satellite stepping keeps the same arrow and target: no frame.
  vc->catalogue().setPosition(static_cast<size_t>(row), 0.81, 0.04, 551, true);
  vc->sky().replaceArSatelliteNode(row);
  staysAsleep();

  before = view.framesRendered();
  view.session().setAttitude(Attitude{90, 0, 60});
  ASSERT_TRUE(view.waitForFrames(before + 1, 10));
  view.applyPoses();
  ahead = toward(90, 0, 1);
  EXPECT_NEAR(vc->card().state().arrowNode->position.x, ahead.x, 1e-9);
  staysAsleep();
}

TEST_F(ArViewTest, TheRenderThreadRunsWhileRowsCardsAndTheWindowChange) {
  ui::window().setRootViewController(vc);
  window::WindowRenderer renderer;
  vc->sky().StartAR->sendTouchUpInside();
  const size_t e = eventAt("777", -60, 10);
  vc->sky().arView->setContinuousRendering(true);
  const uint64_t framesBefore = vc->sky().arView->framesRendered();

  constexpr int kSteps = 600;
  for (int i = 0; i < kSteps; ++i) {
    const int64_t row = satelliteAt(std::to_string(1000 + i), (i * 37) % 360, (i * 7) % 60);
    switch (i % 6) {
      case 0:
        vc->card().fillCard(row);
        vc->sky().addArrowNode(row);
        break;
      case 1:
        vc->card().forgetRow();
        vc->events().flyToEvent(e);
        break;
      case 2:
        vc->sky().buildArSatelliteNodes(i % 4 == 0 ? -1 : row / 2);
        break;
      case 3:
        vc->events().forgetGoTo();
        vc->sky().placeArEventNode(e, 0.1 * (i % 5), 0.2, 600);
        vc->sky().publishArrowAim();
        break;
      case 4:
        renderer.render(0.25, platform::clock().monotonic());
        break;
      case 5:
        vc->sky().arView->session().turn(3, 0.5);
        vc->sky().arView->requestFrames(3);
        break;
    }
    // Every so often the main thread waits for the render thread to get through a frame, so the
    // two run side by side for the whole loop.
    if (i % 50 == 0) {
      ASSERT_TRUE(vc->sky().arView->waitForFrames(vc->sky().arView->framesRendered() + 1, 10));
    }
  }
  vc->sky().arView->setContinuousRendering(false);
  EXPECT_GT(vc->sky().arView->framesRendered(), framesBefore + kSteps / 50);
  EXPECT_EQ(vc->nodesInScene(kArSatelliteNodeName), static_cast<size_t>(kSteps));

  // After it all, a frame still puts the arrow one metre along the line of sight.
  vc->card().fillCard(0);
  vc->sky().addArrowNode(0);
  vc->sky().arView->session().setAttitude(Attitude{45, 10, 60});
  renderFrames(1);
  const Vector3 ahead = toward(45, 10, 1);
  EXPECT_NEAR(vc->card().state().arrowNode->position.x, ahead.x, 1e-9);
  EXPECT_NEAR(vc->card().state().arrowNode->position.y, ahead.y, 1e-9);
  ui::window().reset();
}

}  // namespace
}  // namespace orbtest
