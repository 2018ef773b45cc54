// An early stand-in for the AR scene graph: nodes with a name, a position, one simple geometry
// and children, under a scene's root node. The AR view will grow it into the whole scene later.
//
// Limits: no transforms beyond position, no constraints, no rendering and no locking: the main
// thread owns the tree for now.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform::ar {

struct Vector3 {
  double x = 0.0, y = 0.0, z = 0.0;
};

struct Colour {
  double red = 1.0, green = 1.0, blue = 1.0, alpha = 1.0;
};

struct Geometry {
  enum class Kind { none, sphere, cylinder, text };
  Kind kind = Kind::none;
  double radius = 0.0;     // sphere and cylinder
  double height = 0.0;     // cylinder
  std::string text;        // text
  double extrusion = 0.0;  // text depth
  Colour colour;

  static Geometry sphere(double radius, Colour colour);
  static Geometry cylinder(double radius, double height, Colour colour);
  static Geometry textGeometry(std::string text, double extrusion, Colour colour);
};

class Node : public std::enable_shared_from_this<Node> {
 public:
  static std::shared_ptr<Node> make(std::string name = {}, Geometry geometry = {});

  std::string name;
  Vector3 position;
  Geometry geometry;
  bool hidden = false;

  // Adds `child` last, taking it from its former parent.
  void addChild(const std::shared_ptr<Node>& child);
  void removeFromParent();
  const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
  std::shared_ptr<Node> parent() const { return parent_.lock(); }
  // The first node named `name` below this one, depth first.
  std::shared_ptr<Node> childNode(const std::string& name, bool recursively = true) const;

 private:
  Node() = default;
  std::vector<std::shared_ptr<Node>> children_;
  std::weak_ptr<Node> parent_;
};

class Scene {
 public:
  Scene() : rootNode_(Node::make("root")) {}
  const std::shared_ptr<Node>& rootNode() const { return rootNode_; }

 private:
  std::shared_ptr<Node> rootNode_;
};

}  // namespace platform::ar
