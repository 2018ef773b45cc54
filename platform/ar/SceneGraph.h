// The AR scene graph: a tree of nodes under a scene's root node, each with an optional geometry
// (sphere, cylinder or extruded text) in one diffuse colour, a transform (position, orientation,
// scale), constraints that turn it (look at a node, face the camera), hidden and opacity.
//
// Promises:
// - Scene frame: metres, x east, y up, z south, the origin where the AR session started (the
//   world tracking session is aligned to gravity and heading).
// - A node's transform is translation * rotation * scale, relative to its parent; world
//   transforms multiply down from the root. Constraints are applied when the scene is evaluated
//   for the view (SceneView::snapshot, hit tests, projections of nodes), after the node's own
//   orientation, in order, the last one winning; `look` applies a look-at once, at the call.
// - Geometry sits at the node's origin: a sphere centred there, a cylinder along the node's
//   y axis centred there (from -height/2 to +height/2), a text with its left end of the baseline
//   there, fontSize units high per line, growing along x.
// - A geometry's words and font are shared texts: copying a geometry copies no string, and
//   writing one geometry's text never changes another's.
// - Hidden and opacity pass down to children: a hidden node draws nothing and is never hit,
//   children included; opacity multiplies down the tree.
// - Taking a node out of its parent costs the same however many siblings it has (its place is
//   kept and emptied; the list closes up the next time it is read), and the siblings keep their
//   order.
// - sceneChanges() counts every change to the trees that a window would have to draw: a node
//   added or taken out (the tree's operations count it) and a node's fields written after it was
//   added, which its owner counts with countSceneChange(). The window draws an AR view again
//   only when the count moved, without walking its tree to find out.
// Limits: no locking. The main thread owns the tree; other threads (the view's render callback)
// never walk it: they read an immutable snapshot the main thread publishes and write poses
// through SceneView's pose slots (Snapshot.h, SceneView.h).
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ar/Math.h"

namespace platform::ar {

struct Colour {
  double red = 1.0, green = 1.0, blue = 1.0, alpha = 1.0;
  bool operator==(const Colour&) const = default;
};

// A geometry's words or font: a text that never changes in place, read as a std::string and
// shared by the geometries copied from one another (a copy costs a count, not a string; a node's
// geometry holds no string of its own).
class SharedText {
 public:
  SharedText() = default;
  SharedText(std::string text);
  SharedText(const char* text) : SharedText(std::string(text)) {}

  const std::string& str() const { return text_ ? *text_ : noText(); }
  operator const std::string&() const { return str(); }
  bool empty() const { return str().empty(); }
  size_t size() const { return str().size(); }
  std::string::const_iterator begin() const { return str().begin(); }
  std::string::const_iterator end() const { return str().end(); }

  friend bool operator==(const SharedText& a, const SharedText& b) {
    return a.text_ == b.text_ || a.str() == b.str();
  }
  friend bool operator==(const SharedText& a, const std::string& b) { return a.str() == b; }
  friend bool operator==(const SharedText& a, const char* b) { return a.str() == b; }
  friend std::ostream& operator<<(std::ostream& out, const SharedText& text) {
    return out << text.str();
  }

 private:
  static const std::string& noText();
  std::shared_ptr<const std::string> text_;  // null: empty
};

struct Geometry {
  enum class Kind { none, sphere, cylinder, text };
  Kind kind = Kind::none;
  int radialSegments = 48;          // cylinder; the drawing shows any count as a round tube
  double radius = 0.0;              // sphere and cylinder
  double height = 0.0;              // cylinder
  SharedText text;                  // text
  double extrusion = 0.0;           // text depth
  SharedText font = defaultFont();  // text
  double fontSize = 36.0;           // text: units high per line
  // The first material's diffuse contents.
  Colour colour;

  static Geometry sphere(double radius, Colour colour);
  static Geometry cylinder(double radius, double height, Colour colour);
  static Geometry textGeometry(std::string text, double extrusion, Colour colour);
  // With the font's family and size (the size is in scene units).
  static Geometry textGeometry(std::string text, double extrusion, Colour colour, std::string font,
                               double fontSize);
  // "Helvetica", one text every geometry shares.
  static const SharedText& defaultFont();
};

class Node;

// A constraint the scene applies to a node's orientation when it is evaluated.
struct Constraint {
  enum class Kind { lookAt, billboard };
  Kind kind = Kind::lookAt;
  // lookAt: turn the node's `localFront` toward the target's world position, keeping its up as
  // near to `worldUp` as that allows (with gimbal lock the node never rolls about its front).
  // A target that is gone leaves the node as it is.
  std::weak_ptr<Node> target;
  Vector3 localFront{0, 0, -1};
  Vector3 worldUp{0, 1, 0};
  bool gimbalLockEnabled = false;

  static Constraint lookAt(const std::shared_ptr<Node>& target, Vector3 localFront = {0, 0, -1},
                           bool gimbalLockEnabled = false);
  // Billboard: the node takes the camera's orientation, so its x-y plane faces the viewer.
  static Constraint billboard();
};

class Node : public std::enable_shared_from_this<Node> {
  // Only make() names it: nodes live in shared pointers.
  class Key {
    friend class Node;
    Key() = default;
  };

 public:
  // One allocation holds the node and its count of owners.
  static std::shared_ptr<Node> make(std::string name = {}, Geometry geometry = {});
  explicit Node(Key) {}

  std::string name;
  Vector3 position;
  Quaternion orientation;
  Vector3 scale{1, 1, 1};
  Geometry geometry;
  bool hidden = false;
  double opacity = 1.0;
  std::vector<Constraint> constraints;
  // The fastest the node may turn about the scene's origin (where the camera stands), radians a
  // second, counting the moves its owner makes between the window's frames; 0 for a node that
  // stays put. The view's pacing reads it (how soon a shown node may move half a pixel).
  double fastestTurn = 0.0;

  // Adds `child` last, taking it from its former parent.
  void addChild(const std::shared_ptr<Node>& child);
  void removeFromParent();
  // Takes every child out of this node.
  void removeAllChildren();
  // Room for `count` children in all, so adding that many does not grow the list step by step.
  void reserveChildren(size_t count) { children_.reserve(count); }
  // In the order they were added; never holds an empty entry.
  const std::vector<std::shared_ptr<Node>>& children() const;
  std::shared_ptr<Node> parent() const { return parent_.lock(); }
  // Whether `node` is this node's parent (asked without taking a hold on the parent).
  bool isChildOf(const std::shared_ptr<Node>& node) const {
    return node && !parent_.owner_before(node) && !node.owner_before(parent_);
  }
  // The first node named `name` below this one, depth first.
  std::shared_ptr<Node> childNode(const std::string& name, bool recursively = true) const;

  // Turns the node now so that its `localFront` points at `worldTarget`, its up near `worldUp`.
  void look(Vector3 worldTarget, Vector3 worldUp = {0, 1, 0}, Vector3 localFront = {0, 0, -1});

  // Position, orientation and scale as one transform relative to the parent (constraints aside).
  Matrix4 transform() const;
  // Relative to the root of the tree it hangs in (constraints aside).
  Matrix4 worldTransform() const;
  Vector3 worldPosition() const { return worldTransform().position(); }
  // Whether this node or one of its ancestors is hidden.
  bool isHiddenInTree() const;
  // The root of the tree this node hangs in (itself when it has no parent).
  std::shared_ptr<const Node> root() const;

 private:
  // Closes up the places children left.
  void closeUp() const;
  // Children in order; a child that left leaves an empty entry until the next `closeUp`.
  mutable std::vector<std::shared_ptr<Node>> children_;
  std::weak_ptr<Node> parent_;
  // How many entries of `children_` are empty.
  mutable uint32_t leftPlaces_ = 0;
  // This node's entry in its parent's `children_`.
  mutable uint32_t place_ = 0;
};

// How many times a node was added to or taken out of any tree, or countSceneChange() was called.
// Any thread.
uint64_t sceneChanges();
// Counts a change to a node that hangs in a tree (its place, look or visibility written).
void countSceneChange();

// World transforms with the constraints applied, as the view shows the nodes: `camera` is the
// camera's world transform (for billboards). Main thread, like the tree.
Matrix4 evaluatedWorldTransform(const Node& node, const Matrix4& camera);
// The same, given the parent's evaluated world transform (for walks down the tree).
Matrix4 evaluatedWorldTransform(const Node& node, const Matrix4& parentWorld,
                                const Matrix4& camera);

// A handle to a tree: copies share the same root node (and so the same nodes).
class SceneGraph {
 public:
  SceneGraph() : rootNode_(Node::make("root")) {}
  const std::shared_ptr<Node>& rootNode() const { return rootNode_; }

 private:
  std::shared_ptr<Node> rootNode_;
};

}  // namespace platform::ar
