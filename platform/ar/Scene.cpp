// The AR scene graph stand-in.
#include "platform/ar/Scene.h"

#include <algorithm>

namespace platform::ar {

Geometry Geometry::sphere(double radius, Colour colour) {
  Geometry g;
  g.kind = Kind::sphere;
  g.radius = radius;
  g.colour = colour;
  return g;
}

Geometry Geometry::cylinder(double radius, double height, Colour colour) {
  Geometry g;
  g.kind = Kind::cylinder;
  g.radius = radius;
  g.height = height;
  g.colour = colour;
  return g;
}

Geometry Geometry::textGeometry(std::string text, double extrusion, Colour colour) {
  Geometry g;
  g.kind = Kind::text;
  g.text = std::move(text);
  g.extrusion = extrusion;
  g.colour = colour;
  return g;
}

std::shared_ptr<Node> Node::make(std::string name, Geometry geometry) {
  // The constructor is private, so the node is made with new rather than make_shared.
  std::shared_ptr<Node> node(new Node());
  node->name = std::move(name);
  node->geometry = std::move(geometry);
  return node;
}

void Node::addChild(const std::shared_ptr<Node>& child) {
  if (!child || child.get() == this) return;
  // A node never becomes its own ancestor.
  for (auto up = parent(); up; up = up->parent())
    if (up == child) return;
  // Leaving the old parent comes before parent_ is set, or the child would be erased from this
  // list instead; a child already here moves to the end.
  child->removeFromParent();
  child->parent_ = weak_from_this();
  children_.push_back(child);
}

void Node::removeFromParent() {
  auto up = parent_.lock();
  // parent_ is cleared even when the parent is already gone, and the entry is then erased by
  // pointer identity.
  parent_.reset();
  if (!up) return;
  std::erase_if(up->children_, [this](const auto& c) { return c.get() == this; });
}

std::shared_ptr<Node> Node::childNode(const std::string& wanted, bool recursively) const {
  // Each child's subtree is searched before its next sibling, so the first match in that order
  // wins; with recursively false, only direct children are looked at.
  for (const auto& child : children_) {
    if (child->name == wanted) return child;
    if (recursively)
      if (auto found = child->childNode(wanted, true)) return found;
  }
  return nullptr;
}

}  // namespace platform::ar
