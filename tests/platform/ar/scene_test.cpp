// The AR scene graph stand-in: adding, moving and removing nodes.
#include "platform/ar/Scene.h"

#include <gtest/gtest.h>

namespace {

using platform::ar::Colour;
using platform::ar::Geometry;
using platform::ar::Node;

TEST(ArSceneTest, NodesMoveBetweenParentsAndLeaveCleanly) {
  platform::ar::Scene scene;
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
  platform::ar::Scene scene;
  const platform::ar::Scene shown = scene;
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

}  // namespace
