// What crosses between the main thread, which owns the scene graph, and the threads that must not
// walk it (the AR view's render callback, the window's drawing):
// - Published<T>: an immutable value the main thread publishes whenever its parts change and any
//   thread reads whole (the reader keeps its copy alive as long as it holds it);
// - NodePose and PoseSlots: a pose (position and constraints) that another thread writes for a
//   node and the main thread applies to the live node later (SceneView::applyPoses);
// - SceneSnapshot: the evaluated scene as the view shows it (flattened drawables, the camera and
//   the view size), made on the main thread and drawn anywhere. An item holds what the drawing
//   reads of its node and no more (a text's words apart, in the snapshot's list of texts).
//
// Promises: every member is safe from any thread; readers never see a half-written value. A
// slot written several times before it is applied keeps only the newest pose of each node.
// Limits: node pointers inside may be compared and copied by any thread, but only the main thread
// may read or change the nodes themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ar/Projection.h"
#include "platform/ar/SceneGraph.h"

namespace platform::ar {

template <class T>
class Published {
 public:
  void publish(std::shared_ptr<const T> value) {
    std::lock_guard lock(mutex_);
    value_ = std::move(value);
    ++version_;
  }
  void publish(T value) { publish(std::make_shared<const T>(std::move(value))); }
  // The newest value, or null before the first publish.
  std::shared_ptr<const T> read() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  // How many values were published.
  uint64_t version() const {
    std::lock_guard lock(mutex_);
    return version_;
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const T> value_;
  uint64_t version_ = 0;
};

// A node's pose as another thread sets it: the position (relative to its parent) and, when
// given, the constraints that replace the node's.
struct NodePose {
  Vector3 position;
  std::optional<std::vector<Constraint>> constraints;
};

class PoseSlots {
 public:
  // Any thread: the newest pose for `node` (kept weakly: a node that is gone is skipped).
  void write(const std::shared_ptr<Node>& node, NodePose pose);
  // Takes every pending pose, oldest node first.
  std::vector<std::pair<std::weak_ptr<Node>, NodePose>> take();
  uint64_t writes() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::weak_ptr<Node>, NodePose>> pending_;
  uint64_t writes_ = 0;
};

// What the drawing reads of a node's geometry: its kind, size and colour; a text's words and font
// stand apart in the snapshot (SceneSnapshot::texts), so the many spheres carry no strings.
struct DrawnGeometry {
  static constexpr uint32_t kNoText = UINT32_MAX;
  Geometry::Kind kind = Geometry::Kind::none;
  uint32_t text = kNoText;  // text: its entry in the snapshot's texts
  double radius = 0.0;      // sphere and cylinder
  double height = 0.0;      // cylinder
  Colour colour;
};

// A text node's words as the drawing shows them.
struct DrawnText {
  std::string text;
  std::string font;
  double fontSize = 0.0;  // units high per line
};

// One drawable node of the evaluated scene. What the drawing reads of every item (its place,
// opacity, turn, kind and size) comes first and close together, so its pass over a large scene
// reads fewer cache lines an item.
struct DrawItem {
  Matrix4 world;           // with constraints applied
  double opacity = 1.0;    // multiplied down the tree
  double fastestTurn = 0;  // the node's (radians a second about the origin)
  // Identity only: never dereferenced off the main thread.
  const Node* node = nullptr;
  DrawnGeometry geometry;
  bool billboard = false;
  // The view's own bookkeeping: the world was evaluated for this node alone after the walk that
  // made the item (a noted change), not from what that walk recorded of the node.
  bool evaluatedAlone = false;
};

struct SceneSnapshot {
  ViewProjection projection;     // the camera and the view size
  double time = 0;               // the clock's monotonic time it was made at
  std::vector<DrawItem> items;   // in tree order (depth first, parents before children)
  std::vector<DrawnText> texts;  // the text items' words (DrawnGeometry::text)
  // The snapshot's number (unique in the process; 0: none) and, when it was made from an earlier
  // snapshot by evaluating a few nodes again, that one's number and the items evaluated: every
  // other item, the texts and the item count are as they were in that one (basedOn 0: made anew).
  uint64_t serial = 0;
  uint64_t basedOn = 0;
  std::vector<uint32_t> changedItems;
  // The words of a text item, or null for another kind.
  const DrawnText* textOf(const DrawItem& item) const {
    return item.geometry.text < texts.size() ? &texts[item.geometry.text] : nullptr;
  }
};

}  // namespace platform::ar
