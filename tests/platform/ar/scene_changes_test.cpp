// What the window paces the AR view by: the count of changes that may alter its picture, and
// snapshots that follow noted changes without walking the tree, checked against a view that walks.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/ar/SceneView.h"
#include "support/TestEnv.h"

namespace {

using platform::ar::Attitude;
using platform::ar::Colour;
using platform::ar::countSceneChange;
using platform::ar::Geometry;
using platform::ar::Node;
using platform::ar::SceneGraph;
using platform::ar::SceneSnapshot;
using platform::ar::SceneView;
using platform::ar::Vector3;

// Two views over one scene graph: `noted` has changes noted and is told of each write through
// nodeChanged, while `walking` is not, so each snapshot of `walking` is the reference the noted
// view's snapshot must equal.
class ArSceneChangesTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    scene = std::make_shared<SceneGraph>();
    // Both views cover the same 390 x 844 rect over the same scene, so item lists and projections
    // can be compared entry for entry.
    noted = std::make_shared<SceneView>(ui::Rect{0, 0, 390, 844}, scene);
    noted->setChangesNoted(true);
    walking = std::make_shared<SceneView>(ui::Rect{0, 0, 390, 844}, scene);
  }
  // Releases both views at the end of each test; the shared scene lives on until the fixture
  // itself is destroyed.
  void TearDown() override {
    noted.reset();
    walking.reset();
  }
  // Makes a red sphere named "s" at the given place and adds it under the parent; that addition
  // alone changes the tree, with no nodeChanged call.
  std::shared_ptr<Node> sphere(const std::shared_ptr<Node>& parent, Vector3 at, double radius) {
    auto node = Node::make("s", Geometry::sphere(radius, Colour{1, 0, 0, 1}));
    node->position = at;
    parent->addChild(node);
    return node;
  }
  // Compares in drawing order with exact equality, so the noted path must give the same numbers as
  // the walk for every field and all 16 matrix entries. A failed ASSERT returns only from this
  // helper.
  static void expectSame(const SceneSnapshot& got, const SceneSnapshot& want) {
    ASSERT_EQ(got.items.size(), want.items.size());
    for (size_t i = 0; i < want.items.size(); ++i) {
      const auto &g = got.items[i], &w = want.items[i];
      ASSERT_EQ(g.node, w.node) << i;
      EXPECT_EQ(g.geometry.kind, w.geometry.kind) << i;
      EXPECT_EQ(g.geometry.radius, w.geometry.radius) << i;
      EXPECT_EQ(g.geometry.colour, w.geometry.colour) << i;
      EXPECT_EQ(g.opacity, w.opacity) << i;
      EXPECT_EQ(g.fastestTurn, w.fastestTurn) << i;
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_EQ(g.world.m[c][r], w.world.m[c][r]) << i;
    }
  }
  // Shared by both views, so every change below reaches the walking view without any call on it.
  std::shared_ptr<SceneGraph> scene;
  std::shared_ptr<SceneView> noted, walking;
};

TEST_F(ArSceneChangesTest, SnapshotsAfterNotedChangesMatchAWalkOfTheTree) {
  const auto root = scene->rootNode();
  root->opacity = 0.8;
  std::vector<std::shared_ptr<Node>> leaves;
  // Eight spheres straight under the root, at x = 0, 20, ... 140 with radii 5 to 12, then a group
  // at z -500 holding one more sphere.
  for (int i = 0; i < 8; ++i) leaves.push_back(sphere(root, {i * 20.0, 10, -1000}, 5 + i));
  auto group = Node::make("group");
  group->position = {0, 0, -500};
  root->addChild(group);
  auto inGroup = sphere(group, {5, 5, 0}, 3);
  // An earlier snapshot someone still holds must not change under them.
  auto held = noted->snapshot();
  // Kept so the last check can show that later changes never wrote into a snapshot already handed
  // out.
  const Vector3 heldAt = held->items[0].world.position();

  // Steps are applied in order and never undone, so each one starts from the scene the earlier
  // ones left.
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"nothing", [] {}},
      {"a leaf moves",
       [&] {
         leaves[0]->position = {300, 40, -900};
         noted->nodeChanged(*leaves[0]);
       }},
      {"two leaves take a new look, one twice",
       [&] {
         leaves[1]->geometry.radius = 12;
         leaves[1]->geometry.colour = {0, 1, 0, 1};
         leaves[1]->fastestTurn = 0.01;
         // Leaf 1 is noted twice in one step; the snapshot must show its position after the second
         // write, not after the first.
         noted->nodeChanged(*leaves[1]);
         leaves[2]->opacity = 0.5;
         noted->nodeChanged(*leaves[2]);
         leaves[1]->position = {-50, 0, -1000};
         noted->nodeChanged(*leaves[1]);
       }},
      {"a leaf in a group moves (the tree is walked)",
       [&] {
         inGroup->position = {9, 9, 9};
         noted->nodeChanged(*inGroup);
       }},
      {"a leaf is hidden (the tree is walked)",
       [&] {
         leaves[3]->hidden = true;
         noted->nodeChanged(*leaves[3]);
       }},
      {"and shown again",
       [&] {
         leaves[3]->hidden = false;
         noted->nodeChanged(*leaves[3]);
       }},
      {"a leaf is added and another taken out",
       [&] {
         // An addition and a removal with no nodeChanged: only the tree's own change count can
         // reveal them. leaves[4] stays in the vector with no parent.
         leaves.push_back(sphere(root, {0, -30, -800}, 9));
         leaves[4]->removeFromParent();
       }},
      {"a noted change after one the tree counted",
       [&] {
         leaves[5]->position = {1, 1, -1};
         noted->nodeChanged(*leaves[5]);
       }},
      {"a leaf moved by a pose",
       [&] {
         // A pose with no constraints (nullopt) moves leaf 6 through the pose slot instead of a
         // direct write.
         noted->writePose(leaves[6], {{2, 3, -700}, std::nullopt});
       }},
      {"the camera turns",
       [&] {
         // Each view has its own session, so both must turn alike for the snapshots and the camera
         // check below to agree.
         noted->session().setAttitude(Attitude{30, 10, 50});
         walking->session().setAttitude(Attitude{30, 10, 50});
       }},
      {"a leaf moves again",
       [&] {
         leaves[7]->position = {100, 100, -100};
         noted->nodeChanged(*leaves[7]);
       }},
      {"every shown leaf moves, in drawing order",
       [&] {
         for (const auto& leaf : leaves)
           if (leaf->parent()) {
             leaf->position = leaf->position + Vector3{3, -2, 1};
             noted->nodeChanged(*leaf);
           }
       }},
      {"every shown leaf moves, last first",
       [&] {
         for (auto it = leaves.rbegin(); it != leaves.rend(); ++it)
           if ((*it)->parent()) {
             (*it)->position = (*it)->position + Vector3{-1, 4, 2};
             noted->nodeChanged(**it);
           }
       }},
  };
  // The noted snapshot is taken first, then the walking one, after each cumulative step.
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.apply();
    const auto got = noted->snapshot();
    const auto want = walking->snapshot();
    expectSame(*got, *want);
    EXPECT_EQ(got->projection.camera.transform.position(),
              want->projection.camera.transform.position());
  }
  EXPECT_EQ(held->items[0].world.position(), heldAt);
}

// A walk takes a node's world from the last snapshot's item only while the node, its parent and
// the item are as that walk left them: items written over in place, items a noted change
// evaluated anew, turned and scaled nodes and texts all end as the scene evaluates them.
TEST_F(ArSceneChangesTest, WalksAfterNotedChangesShowTheTreeAsItStands) {
  // Checks each item against the scene's own evaluation instead of a second view, across a group,
  // a turned and scaled node and a text label.
  const auto root = scene->rootNode();
  auto group = Node::make("group");
  group->position = {0, 0, -500};
  root->addChild(group);
  auto inGroup = sphere(group, {5, 5, 0}, 3);
  std::vector<std::shared_ptr<Node>> leaves;
  for (int i = 0; i < 6; ++i) leaves.push_back(sphere(root, {i * 20.0, 10, -1000}, 5 + i));
  auto turned = sphere(root, {0, 50, -600}, 4);
  turned->orientation = platform::ar::Quaternion::axisAngle({0, 1, 0}, 0.4);
  turned->scale = {2, 2, 2};
  auto label = Node::make("label", Geometry::textGeometry("NOW", 1, Colour{}, "Futura-Bold", 17));
  label->position = {10, 0, -300};
  root->addChild(label);
  // The walks the changes follow.
  noted->snapshot();
  walking->snapshot();
  std::shared_ptr<const SceneSnapshot> held;

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"a leaf moves (noted)",
       [&] {
         leaves[0]->position = {300, 40, -900};
         noted->nodeChanged(*leaves[0]);
       }},
      {"it moves back where the last walk had it, and a node is added (a walk)",
       [&] {
         // Leaf 0 is put back exactly where the last walk left it, while a sphere is added in the
         // same step.
         leaves[0]->position = {0, 10, -1000};
         noted->nodeChanged(*leaves[0]);
         leaves.push_back(sphere(root, {0, -30, -800}, 9));
       }},
      {"a node is added early in the tree: the items after it move on",
       [&] {
         // The group was added before the root's leaves, so this sphere lands early in drawing
         // order and every later item shifts by one index.
         sphere(group, {-5, 0, 0}, 2);
       }},
      {"a leaf is taken out: the items after it move back", [&] { leaves[1]->removeFromParent(); }},
      {"the last snapshot is held while a node is added",
       [&] {
         // The snapshot is held across the next walk, so that walk cannot write its items in
         // place.
         held = noted->snapshot();
         sphere(root, {40, 40, -400}, 6);
       }},
      {"a turned node turns further and a leaf moves (noted, then a walk)",
       [&] {
         turned->orientation = platform::ar::Quaternion::axisAngle({1, 0, 0}, 0.2);
         // The orientation write is counted through countSceneChange instead of nodeChanged.
         countSceneChange();
         leaves[2]->position = {7, 7, -700};
         noted->nodeChanged(*leaves[2]);
       }},
      {"a turned node stands plain again",
       [&] {
         turned->orientation = {};
         turned->scale = {1, 1, 1};
         countSceneChange();
       }},
      {"the label's words change (noted)",
       [&] {
         label->geometry.text = "LATER";
         noted->nodeChanged(*label);
       }},
      {"a leaf becomes a text (noted)",
       [&] {
         leaves[3]->geometry = Geometry::textGeometry("NEW", 1, Colour{}, "Helvetica", 20);
         noted->nodeChanged(*leaves[3]);
       }},
      {"and the tree is walked",
       [&] {
         sphere(root, {-40, 0, -400}, 6);
       }},
      {"the group moves",
       [&] {
         // Moving the group moves both spheres under it; only the count records it.
         group->position = {0, 20, -450};
         countSceneChange();
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.apply();
    // Both views must agree with the scene, not merely with each other.
    for (const auto& view : {noted, walking}) {
      const auto snap = view->snapshot();
      const auto camera = snap->projection.camera.transform;
      std::vector<const Node*> shown;
      // Depth first, parent before children, every node with geometry; no node is hidden in this
      // test, so this is the drawn set.
      const std::function<void(const std::shared_ptr<Node>&)> gather = [&](const auto& node) {
        if (node->geometry.kind != Geometry::Kind::none) shown.push_back(node.get());
        for (const auto& child : node->children()) gather(child);
      };
      gather(root);
      ASSERT_EQ(snap->items.size(), shown.size());
      for (size_t i = 0; i < shown.size(); ++i) {
        const auto& item = snap->items[i];
        ASSERT_EQ(item.node, shown[i]) << i;
        // Exact equality: reusing a cached world must give the same bits as evaluating it afresh.
        const auto want = platform::ar::evaluatedWorldTransform(*item.node, camera);
        for (int c = 0; c < 4; ++c)
          for (int r = 0; r < 4; ++r) EXPECT_EQ(item.world.m[c][r], want.m[c][r]) << i;
        const Geometry& g = item.node->geometry;
        EXPECT_EQ(item.geometry.kind, g.kind) << i;
        EXPECT_EQ(item.geometry.radius, g.radius) << i;
        const auto* words = snap->textOf(item);
        // textOf returns words only for text items, and the words must be the node's current ones.
        ASSERT_EQ(words != nullptr, g.kind == Geometry::Kind::text) << i;
        if (words) {
          EXPECT_EQ(words->text, g.text) << i;
          EXPECT_EQ(words->font, g.font) << i;
          EXPECT_EQ(words->fontSize, g.fontSize) << i;
        }
      }
    }
  }
}

// Checks only whether pictureChanges moved across each step, never by how much.
TEST_F(ArSceneChangesTest, PictureChangesCountWhatMayAlterThePictureAndNothingElse) {
  const auto root = scene->rootNode();
  auto leaf = sphere(root, {0, 0, -1000}, 5);
  struct Step {
    const char* what;
    std::function<void()> apply;
    bool counts;
  };
  const Step steps[] = {
      {"a snapshot", [&] { noted->snapshot(); }, false},
      {"a hit test and a projection",
       [&] {
         // A hit test and a projection read the scene and the camera without changing either.
         noted->hitTest({195, 422});
         noted->projectPoint({0, 0, -10});
       },
       false},
      {"the camera held where it is",
       [&] { noted->session().setAttitude(noted->session().attitude()); }, false},
      {"a node added",
       [&] {
         sphere(root, {10, 0, -1000}, 5);
       },
       true},
      {"a node written and noted",
       [&] {
         leaf->position = {1, 0, -1000};
         noted->nodeChanged(*leaf);
       },
       true},
      {"a node written and counted by its owner",
       [&] {
         leaf->position = {2, 0, -1000};
         // A write the view is not told of counts once its owner calls countSceneChange.
         platform::ar::countSceneChange();
       },
       true},
      {"a pose written",
       [&] {
         noted->writePose(leaf, {{3, 0, -1000}, std::nullopt});
       },
       true},
      {"the camera turned", [&] { noted->session().turn(5, 0); }, true},
      {"the lens zoomed", [&] { noted->session().zoom(0.5); }, true},
      {"a node taken out", [&] { leaf->removeFromParent(); }, true},
  };
  // Steps run in order on one scene, so the leaf moved by later steps is the one placed at the
  // start and taken out last.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const uint64_t before = noted->pictureChanges();
    step.apply();
    EXPECT_EQ(noted->pictureChanges() != before, step.counts);
  }
}

}  // namespace
