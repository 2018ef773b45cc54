// The AR scene graph: nodes, their transforms and constraints.
#include "platform/ar/SceneGraph.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace platform::ar {

namespace {

// Atomic, though the trees are the main thread's: a test may build a scene on a thread of its own.
std::atomic<uint64_t> changes{0};

}  // namespace

uint64_t sceneChanges() {
  return changes.load(std::memory_order_relaxed);
}

void countSceneChange() {
  changes.fetch_add(1, std::memory_order_relaxed);
}

SharedText::SharedText(std::string text)
    : text_(text.empty() ? nullptr : std::make_shared<const std::string>(std::move(text))) {}

const std::string& SharedText::noText() {
  static const std::string empty;
  return empty;
}

const SharedText& Geometry::defaultFont() {
  static const SharedText helvetica("Helvetica");
  return helvetica;
}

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

Geometry Geometry::textGeometry(std::string text, double extrusion, Colour colour, std::string font,
                                double fontSize) {
  Geometry g = textGeometry(std::move(text), extrusion, colour);
  g.font = std::move(font);
  g.fontSize = fontSize;
  return g;
}

Constraint Constraint::lookAt(const std::shared_ptr<Node>& target, Vector3 localFront,
                              bool gimbalLockEnabled) {
  Constraint c;
  c.kind = Kind::lookAt;
  c.target = target;
  c.localFront = localFront;
  c.gimbalLockEnabled = gimbalLockEnabled;
  return c;
}

Constraint Constraint::billboard() {
  Constraint c;
  c.kind = Kind::billboard;
  return c;
}

std::shared_ptr<Node> Node::make(std::string name, Geometry geometry) {
  auto node = std::make_shared<Node>(Key{});
  node->name = std::move(name);
  node->geometry = std::move(geometry);
  return node;
}

void Node::addChild(const std::shared_ptr<Node>& child) {
  if (!child || child.get() == this) return;
  // A node never becomes its own ancestor.
  for (auto up = parent(); up; up = up->parent())
    if (up == child) return;
  child->removeFromParent();
  countSceneChange();
  child->parent_ = weak_from_this();
  child->place_ = static_cast<uint32_t>(children_.size());
  children_.push_back(child);
}

void Node::removeFromParent() {
  auto up = parent_.lock();
  parent_.reset();
  if (!up) return;
  // The place is emptied, not erased: the list closes up once, when it is next read. The entry
  // is taken out first, so this node lives until the end of the call.
  auto& list = up->children_;
  size_t at = place_;
  if (at >= list.size() || list[at].get() != this)
    at = static_cast<size_t>(
        std::find_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; }) -
        list.begin());
  if (at == list.size()) return;
  const std::shared_ptr<Node> leaving = std::move(list[at]);
  ++up->leftPlaces_;
  countSceneChange();
}

void Node::closeUp() const {
  if (leftPlaces_ == 0) return;
  std::erase_if(children_, [](const auto& c) { return !c; });
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->place_ = static_cast<uint32_t>(i);
  leftPlaces_ = 0;
}

const std::vector<std::shared_ptr<Node>>& Node::children() const {
  closeUp();
  return children_;
}

void Node::removeAllChildren() {
  if (!children_.empty()) countSceneChange();
  for (const auto& child : children_)
    if (child) child->parent_.reset();
  children_.clear();
  leftPlaces_ = 0;
}

std::shared_ptr<Node> Node::childNode(const std::string& wanted, bool recursively) const {
  for (const auto& child : children()) {
    if (child->name == wanted) return child;
    if (recursively)
      if (auto found = child->childNode(wanted, true)) return found;
  }
  return nullptr;
}

namespace {

// The world orientation that turns `localFront` toward `direction` with up near `worldUp`.
// The local up paired with the front: the node's y axis unless that is the front, then -z.
Quaternion lookOrientation(Vector3 direction, Vector3 worldUp, Vector3 localFront) {
  Vector3 front = localFront.normalized();
  Vector3 localUp{0, 1, 0};
  if (std::abs(front.dot(localUp)) > 0.999) localUp = {0, 0, -1};
  if (std::abs(front.dot(localUp)) > 0.999) localUp = {1, 0, 0};
  return rotationBetweenBases(front, localUp, direction, worldUp);
}

Quaternion parentWorldRotation(const Node& node) {
  auto up = node.parent();
  return up ? up->worldTransform().rotation() : Quaternion{};
}

Quaternion inverse(Quaternion q) {
  return {-q.x, -q.y, -q.z, q.w};
}

}  // namespace

void Node::look(Vector3 worldTarget, Vector3 worldUp, Vector3 localFront) {
  const Vector3 direction = worldTarget - worldPosition();
  if (direction.length() == 0) return;
  const Quaternion world = lookOrientation(direction, worldUp, localFront);
  orientation = inverse(parentWorldRotation(*this)) * world;
}

Matrix4 Node::transform() const {
  return Matrix4::compose(position, orientation, scale);
}

Matrix4 Node::worldTransform() const {
  auto up = parent();
  return up ? up->worldTransform() * transform() : transform();
}

bool Node::isHiddenInTree() const {
  for (const Node* n = this; n;) {
    if (n->hidden) return true;
    auto up = n->parent();
    n = up.get();
  }
  return false;
}

std::shared_ptr<const Node> Node::root() const {
  auto self = shared_from_this();
  for (auto up = self->parent(); up; up = up->parent()) self = up;
  return self;
}

namespace {

Matrix4 evaluated(const Node& node, const Matrix4& camera, int depth) {
  auto up = node.parent();
  const Matrix4 parentWorld = up && depth < 64 ? evaluated(*up, camera, depth + 1) : Matrix4{};
  return evaluatedWorldTransform(node, parentWorld, camera);
}

// parent * local. Under the identity (the scene's root, as most nodes hang) with every entry of
// `local` finite, each entry of the product is the local entry plus zeros: the same numbers as
// the full product, a zero of either sign coming out as +0 as the sum gives it.
Matrix4 underParent(const Matrix4& parent, const Matrix4& local) {
  static const Matrix4 kIdentity;
  if (std::memcmp(parent.m, kIdentity.m, sizeof parent.m) != 0) return parent * local;
  Matrix4 r;
  double nonFinite = 0;  // stays a zero unless an entry is infinite or not a number
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      r.m[c][row] = local.m[c][row] + 0.0;
      nonFinite += local.m[c][row] * 0.0;
    }
  return nonFinite == 0 ? r : parent * local;
}

}  // namespace

Matrix4 evaluatedWorldTransform(const Node& node, const Matrix4& parentWorld,
                                const Matrix4& camera) {
  Matrix4 world = underParent(parentWorld, node.transform());
  if (node.constraints.empty()) return world;
  const Vector3 position = world.position();
  Quaternion orientation = world.rotation();
  for (const auto& c : node.constraints) {
    if (c.kind == Constraint::Kind::billboard) {
      orientation = camera.rotation();
    } else if (auto target = c.target.lock()) {
      // A target's own constraints turn it but never move it: its position is enough.
      const Vector3 direction = target->worldTransform().position() - position;
      if (direction.length() > 0) orientation = lookOrientation(direction, c.worldUp, c.localFront);
    }
  }
  const Vector3 scale{world.column(0).length(), world.column(1).length(), world.column(2).length()};
  return Matrix4::compose(position, orientation, scale);
}

Matrix4 evaluatedWorldTransform(const Node& node, const Matrix4& camera) {
  return evaluated(node, camera, 0);
}

}  // namespace platform::ar
