// The AR scene graph stand-in: adding, moving and removing nodes.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/ar/SceneGraph.h"

namespace {

using platform::ar::Colour;
using platform::ar::Geometry;
using platform::ar::Node;

TEST(ArSceneTest, NodesMoveBetweenParentsAndLeaveCleanly) {
  platform::ar::SceneGraph scene;
  auto satellite = Node::make("25544", Geometry::sphere(5.0, Colour{1, 0, 0, 1}));
  auto label = Node::make("label", Geometry::textGeometry("ISS", 0.1, Colour{}));
  auto arrow = Node::make("arrow", Geometry::cylinder(0.01, 0.2, Colour{}));
  satellite->addChild(label);
  scene.rootNode()->addChild(satellite);
  scene.rootNode()->addChild(arrow);
  EXPECT_EQ(scene.rootNode()->childNode("label"), label);
  EXPECT_EQ(scene.rootNode()->childNode("label", false), nullptr);

  // Adding a node elsewhere takes it from its former parent.
  arrow->addChild(label);
  EXPECT_TRUE(satellite->children().empty());
  EXPECT_EQ(label->parent(), arrow);

  // A node never becomes its own ancestor.
  label->addChild(arrow);
  EXPECT_TRUE(label->children().empty());
  EXPECT_EQ(arrow->parent(), scene.rootNode());

  satellite->removeFromParent();
  EXPECT_EQ(scene.rootNode()->children().size(), 1u);
  EXPECT_EQ(satellite->parent(), nullptr);
}

TEST(ArSceneTest, CopiesOfASceneShareItsTreeAndClearingLeavesNoParents) {
  platform::ar::SceneGraph scene;
  const platform::ar::SceneGraph shown = scene;
  auto a = Node::make("a");
  auto b = Node::make("b");
  scene.rootNode()->addChild(a);
  scene.rootNode()->addChild(b);
  EXPECT_EQ(shown.rootNode()->children().size(), 2u);
  shown.rootNode()->removeAllChildren();
  EXPECT_TRUE(scene.rootNode()->children().empty());
  EXPECT_EQ(a->parent(), nullptr);
  // A cleared node can be added again, once.
  scene.rootNode()->addChild(a);
  scene.rootNode()->addChild(a);
  EXPECT_EQ(scene.rootNode()->children().size(), 1u);
}

// Children leave in any order, between reads or not, come back, move elsewhere: the list read
// afterwards holds exactly the nodes still there, in the order they were (last) added.
TEST(ArSceneTest, ChildrenKeepTheirOrderWhateverLeavesAndReturns) {
  struct Step {
    enum Kind { leave, add, read, clear, moveAway } kind;
    int node;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::string expected;
  } cases[] = {
      {"the first, a middle one and the last leave",
       {{Step::leave, 0}, {Step::leave, 2}, {Step::leave, 5}},
       "1346"},
      {"a read between leavings", {{Step::leave, 1}, {Step::read, 0}, {Step::leave, 3}}, "02456"},
      {"one leaves and comes back last", {{Step::leave, 2}, {Step::add, 2}}, "0134562"},
      {"back before any read, then leaves again",
       {{Step::leave, 4}, {Step::add, 4}, {Step::leave, 4}, {Step::add, 4}, {Step::leave, 0}},
       "123564"},
      {"leaving twice is leaving once", {{Step::leave, 3}, {Step::leave, 3}}, "012456"},
      {"taken by another parent",
       {{Step::moveAway, 1}, {Step::read, 0}, {Step::moveAway, 6}},
       "02345"},
      {"everything leaves",
       {{Step::leave, 0},
        {Step::leave, 1},
        {Step::leave, 2},
        {Step::leave, 3},
        {Step::leave, 4},
        {Step::leave, 5},
        {Step::leave, 6}},
       ""},
      {"cleared with empty places, then one added",
       {{Step::leave, 2}, {Step::clear, 0}, {Step::add, 5}},
       "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ar::SceneGraph scene;
    const auto root = scene.rootNode();
    const auto elsewhere = Node::make("elsewhere");
    std::vector<std::shared_ptr<Node>> nodes;
    for (int i = 0; i < 7; ++i) {
      nodes.push_back(Node::make(std::to_string(i)));
      root->addChild(nodes.back());
    }
    for (const Step& step : c.steps) {
      switch (step.kind) {
        case Step::leave:
          nodes[step.node]->removeFromParent();
          break;
        case Step::add:
          root->addChild(nodes[step.node]);
          break;
        case Step::read:
          (void)root->children();
          break;
        case Step::clear:
          root->removeAllChildren();
          break;
        case Step::moveAway:
          elsewhere->addChild(nodes[step.node]);
          break;
      }
    }
    std::string names;
    for (const auto& child : root->children()) {
      ASSERT_TRUE(child);
      EXPECT_EQ(child->parent(), root) << child->name;
      names += child->name;
    }
    EXPECT_EQ(names, c.expected);
    for (const auto& node : nodes) {
      const bool listed = names.find(node->name) != std::string::npos;
      EXPECT_EQ(node->parent() == root, listed) << node->name;
    }
    EXPECT_EQ(root->childNode("3") != nullptr, c.expected.find('3') != std::string::npos);
  }
}

// A node whose last holder was its parent lives through its own removal.
TEST(ArSceneTest, ANodeHeldOnlyByItsParentCanRemoveItself) {
  platform::ar::SceneGraph scene;
  std::weak_ptr<Node> watched;
  {
    auto node = Node::make("only");
    watched = node;
    scene.rootNode()->addChild(node);
  }
  ASSERT_FALSE(watched.expired());
  watched.lock()->removeFromParent();
  EXPECT_TRUE(watched.expired());
  EXPECT_TRUE(scene.rootNode()->children().empty());
}

// Geometries share their words and font: a node given another's geometry, then a new text or font,
// leaves the other's as it was; texts compare by what they say.
TEST(ArSceneTest, NodesSharingAGeometryKeepTheirOwnWords) {
  auto label =
      Node::make("label", Geometry::textGeometry("10 MIN", 2, Colour{}, "Futura-Bold", 17));
  auto copy = Node::make("copy", label->geometry);
  auto sphere = Node::make("sphere", Geometry::sphere(3, Colour{}));
  EXPECT_EQ(copy->geometry.text, "10 MIN");
  EXPECT_EQ(copy->geometry.font, std::string("Futura-Bold"));
  EXPECT_TRUE(sphere->geometry.text.empty());
  EXPECT_EQ(sphere->geometry.font, "Helvetica");
  EXPECT_EQ(Node::make()->geometry.font, sphere->geometry.font);

  copy->geometry.text = "20 MIN";
  copy->geometry.font = std::string("Helvetica");
  sphere->geometry = copy->geometry;
  sphere->geometry.text = "";
  EXPECT_EQ(label->geometry.text, "10 MIN");
  EXPECT_EQ(label->geometry.font, "Futura-Bold");
  EXPECT_EQ(copy->geometry.text.str(), "20 MIN");
  EXPECT_EQ(copy->geometry.font, sphere->geometry.font);
  EXPECT_TRUE(sphere->geometry.text.empty());
  EXPECT_FALSE(label->geometry.text == copy->geometry.text);
  EXPECT_EQ(label->geometry.text, Geometry::textGeometry("10 MIN", 1, Colour{}).text);
}

// A node's world transform is the same numbers, bit for bit, as the full product of its parent's
// and its own (rotated axes times scale, then the position), whatever shortcut gives it: zeros of
// either sign, negative and non-finite scales and places, turned or unturned, under the root or
// under a moved parent.
TEST(ArSceneTest, WorldTransformsAreTheFullProductBitForBit) {
  using platform::ar::Matrix4;
  using platform::ar::Quaternion;
  using platform::ar::Vector3;
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Vector3 places[] = {{0, 0, 0},   {-0.0, -0.0, -0.0}, {123.25, -987.5, 1e-300},
                            {inf, 0, 1}, {nan, 2, 3},        {1e308, -1e308, 0}};
  const Vector3 scales[] = {{1, 1, 1}, {-0.0, 2, -3}, {inf, 1, 1}, {0.5, 0.5, 0.5}};
  const Quaternion turns[] = {
      {}, {-0.0, 0, -0.0, 1}, Quaternion::axisAngle({0, 1, 0}, 0.7), {0, 0, 0, 2}, {0, 0, 0, 0}};
  Matrix4 withNegativeZeros;
  withNegativeZeros.m[0][1] = -0.0;
  withNegativeZeros.m[3][2] = -0.0;
  const Matrix4 parents[] = {
      Matrix4{}, withNegativeZeros,
      Matrix4::compose({5, 6, 7}, Quaternion::axisAngle({1, 0, 0}, 0.3), {2, 2, 2})};
  const auto same = [](const Matrix4& a, const Matrix4& b) {
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
  };
  const Matrix4 camera;
  for (const Vector3& place : places)
    for (const Vector3& scale : scales)
      for (const Quaternion& turn : turns) {
        const Matrix4 local =
            Matrix4::fromColumns(turn.rotate({1, 0, 0}) * scale.x, turn.rotate({0, 1, 0}) * scale.y,
                                 turn.rotate({0, 0, 1}) * scale.z, place);
        const Matrix4 composed = Matrix4::compose(place, turn, scale);
        EXPECT_TRUE(same(composed, local))
            << place.x << " " << scale.x << " " << scale.y << " " << turn.x << " " << turn.w;
        auto node = Node::make();
        node->position = place;
        node->orientation = turn;
        node->scale = scale;
        for (const Matrix4& parent : parents)
          EXPECT_TRUE(
              same(platform::ar::evaluatedWorldTransform(*node, parent, camera), parent * local))
              << place.x << " " << scale.x << " " << turn.w << " " << parent.m[3][0];
      }
}

}  // namespace
