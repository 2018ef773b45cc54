// The AR view's drawing places again only the nodes a snapshot says changed since the one drawn
// before it: each frame is checked, pixel for pixel and by its half-pixel figure, against the same
// scene drawn by a view that walks the tree every time (so every item is placed anew), on a
// thread of its own.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ar/SceneView.h"
#include "platform/window/ArSceneDrawing.h"
#include "platform/window/PixelBuffer.h"
#include "platform/window/PixelCanvas.h"
#include "platform/window/TextPainter.h"
#include "support/TestEnv.h"

namespace {

using platform::ar::Attitude;
using platform::ar::Colour;
using platform::ar::Geometry;
using platform::ar::Node;
using platform::ar::SceneGraph;
using platform::ar::SceneView;
using platform::ar::Vector3;

class ArScenePlacementTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    scene = std::make_shared<SceneGraph>();
    noted = std::make_shared<SceneView>(ui::Rect{0, 0, 200, 300}, scene);
    noted->setChangesNoted(true);
    walking = std::make_shared<SceneView>(ui::Rect{0, 0, 200, 300}, scene);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1, 1);
    // Around the camera, in front of it and behind; a few across the view's edges.
    for (int i = 0; i < 300; ++i) {
      auto node = Node::make(
          "s", Geometry::sphere(4 + 3 * (u(rng) + 1), Colour{0.5 + u(rng) / 2, 0.5, 0.7, 1}));
      node->position = Vector3{u(rng) * 600, u(rng) * 600, u(rng) * 1000};
      node->fastestTurn = i % 4 == 0 ? 0 : 0.001 * (u(rng) + 1.5);
      scene->rootNode()->addChild(node);
      nodes.push_back(node);
    }
  }
  void TearDown() override {
    noted.reset();
    walking.reset();
  }
  void note(const std::shared_ptr<Node>& node) { noted->nodeChanged(*node); }
  void attitude(Attitude a) {
    noted->session().setAttitude(a);
    walking->session().setAttitude(a);
  }
  // Draws both views at `scale` and expects the same picture and figure; gives how many items
  // the noted view's snapshot said changed (-1: made anew).
  int expectSamePicture(double scale, const std::string& what) {
    const auto snap = noted->snapshot();
    const auto reference = walking->snapshot();
    EXPECT_EQ(reference->basedOn, 0u) << what;
    const int w = static_cast<int>(200 * scale), h = static_cast<int>(300 * scale);
    window::PixelBuffer got(w, h), want(w, h);
    window::TextPainter text;
    double gotHalfPixel = 0, wantHalfPixel = 0;
    {
      window::PixelCanvas canvas(got, scale);
      gotHalfPixel = window::drawArScene(canvas.cr(), *snap, {0, 0, 200, 300}, text);
    }
    // On a thread of its own: what a drawing keeps of a frame is kept per thread, and the
    // reference must leave the noted view's untouched.
    std::thread([&] {
      window::TextPainter own;
      window::PixelCanvas canvas(want, scale);
      wantHalfPixel = window::drawArScene(canvas.cr(), *reference, {0, 0, 200, 300}, own);
    }).join();
    EXPECT_EQ(gotHalfPixel, wantHalfPixel) << what;
    size_t differ = 0;
    for (size_t i = 0; i < got.pixels.size(); ++i) differ += got.pixels[i] != want.pixels[i];
    EXPECT_EQ(differ, 0u) << what;
    return snap->basedOn == 0 ? -1 : static_cast<int>(snap->changedItems.size());
  }
  std::shared_ptr<SceneGraph> scene;
  std::shared_ptr<SceneView> noted, walking;
  std::vector<std::shared_ptr<Node>> nodes;
};

TEST_F(ArScenePlacementTest, FramesAfterNotedChangesDrawAsAFreshPlacementWould) {
  // Looking north (-z), level: a node at {x, y, -300} with |x|, |y| under 100 is in the view.
  attitude({0, 0, 60});
  nodes[7]->position = {30, 20, -300};
  nodes[294]->position = {-40, -10, -250};
  EXPECT_EQ(expectSamePicture(1, "the first frame"), -1);

  // Rounds of changes between frames, as steps make them; each expects how many items changed.
  struct Round {
    std::string what;
    std::function<void()> change;
    int changed;
  };
  std::vector<std::pair<size_t, Vector3>> kept;  // where the nodes sent away were
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-1, 1);
  const std::vector<Round> rounds = {
      {"nothing", [] {}, 0},
      {"a few move a little",
       [&] {
         for (size_t i = 0; i < nodes.size(); i += 7) {
           nodes[i]->position = nodes[i]->position + Vector3{u(rng) * 20, u(rng) * 20, 0};
           note(nodes[i]);
         }
       },
       43},
      {"one leaves the view for behind the camera and another comes into it",
       [&] {
         nodes[1]->position = {0, 0, 500};
         nodes[2]->position = {10, -20, -300};
         note(nodes[1]);
         note(nodes[2]);
       },
       2},
      {"one turns faster, one stops, one grows and changes colour",
       [&] {
         nodes[3]->position = {-50, 40, -300};
         nodes[3]->fastestTurn = 0.2;
         nodes[5]->position = {50, 40, -300};
         nodes[5]->fastestTurn = 0;
         nodes[6]->position = {0, 60, -300};
         nodes[6]->geometry = Geometry::sphere(30, Colour{1, 1, 0, 1});
         for (size_t i : {3, 5, 6}) note(nodes[i]);
       },
       3},
      {"one fades out",
       [&] {
         nodes[2]->opacity = 0;
         note(nodes[2]);
       },
       1},
      // Two overlapping at one depth: the later item is drawn over the earlier, whichever came
      // into the view last.
      {"two overlap at one depth",
       [&] {
         nodes[11]->position = {-5, -60, -300};
         nodes[12]->position = {5, -60, -300};
         nodes[11]->geometry = Geometry::sphere(12, Colour{1, 0, 0, 1});
         nodes[12]->geometry = Geometry::sphere(12, Colour{0, 0, 1, 1});
         note(nodes[11]);
         note(nodes[12]);
       },
       2},
      {"the earlier of them leaves the view",
       [&] {
         nodes[11]->position = {0, 0, 400};
         note(nodes[11]);
       },
       1},
      {"and comes back",
       [&] {
         nodes[11]->position = {-5, -60, -300};
         note(nodes[11]);
       },
       1},
      {"all but twenty go behind the camera, in turns from both ends",
       [&] {
         kept.clear();
         for (size_t i = 20, j = nodes.size() - 1; i < j; ++i, --j)
           for (size_t k : {j, i}) {
             kept.emplace_back(k, nodes[k]->position);
             nodes[k]->position = Vector3{0, 0, 900};
             note(nodes[k]);
           }
       },
       280},
      {"and come back",
       [&] {
         for (const auto& [k, at] : kept) {
           nodes[k]->position = at;
           note(nodes[k]);
         }
       },
       280},
  };
  for (const Round& round : rounds) {
    round.change();
    EXPECT_EQ(expectSamePicture(1, round.what), round.changed) << round.what;
  }

  // The camera turns or the drawing's scale changes between frames: the noted snapshot still
  // lists its few changes, and the picture is as a fresh placement's.
  nodes[8]->position = {20, 20, -280};
  note(nodes[8]);
  attitude({4, 3, 60});
  expectSamePicture(1, "the camera turned");
  nodes[9]->position = {-20, 20, -280};
  note(nodes[9]);
  expectSamePicture(2, "drawn at twice the scale");
  nodes[10]->position = {-20, -20, -280};
  note(nodes[10]);
  expectSamePicture(2, "again at that scale");
}

TEST_F(ArScenePlacementTest, ASnapshotMadeInBetweenAndNeverDrawnLeavesNothingStale) {
  attitude({0, 0, 60});
  expectSamePicture(1, "the first frame");
  // A snapshot taken for something other than a frame (a tap's look at the scene): the next one
  // is made from it, not from the one drawn, so the drawing places every item again.
  nodes[0]->position = {0, 0, -200};
  note(nodes[0]);
  (void)noted->snapshot();
  nodes[4]->position = {10, 0, -200};
  note(nodes[4]);
  EXPECT_EQ(expectSamePicture(1, "after a snapshot not drawn"), 1);
  // A node added is no noted change: the next snapshot walks the tree and is made anew.
  auto added = Node::make("s", Geometry::sphere(9, Colour{0, 1, 0, 1}));
  added->position = {5, 5, -150};
  scene->rootNode()->addChild(added);
  EXPECT_EQ(expectSamePicture(1, "a node added"), -1);
}

}  // namespace
