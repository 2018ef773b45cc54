// The AR scene view: projections, hit tests, snapshots and the render thread.
#include "platform/ar/SceneView.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "platform/dispatch/Clock.h"

namespace platform::ar {

namespace {

// Snapshots are numbered across the process: a drawing that kept what it made of one snapshot
// knows a later one made from it by its number, whichever view made them.
uint64_t nextSnapshotSerial() {
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Width of a text line in scene units, as the hit test estimates it (0.6 em a character).
double estimatedTextWidth(const Geometry& g) {
  size_t characters = 0;
  for (unsigned char c : g.text.str())
    if ((c & 0xC0) != 0x80) ++characters;  // UTF-8 lead bytes
  return static_cast<double>(characters) * 0.6 * g.fontSize;
}

// A node a hit test may meet: its world transform and opacity as shown (its geometry is read from
// the node itself).
struct Hittable {
  Matrix4 world;
  double opacity = 1.0;
};

void collect(const std::shared_ptr<Node>& node, const Matrix4& parentWorld, double opacity,
             const Matrix4& camera, std::vector<Hittable>& out,
             std::vector<std::shared_ptr<Node>>& nodes) {
  if (!node || node->hidden) return;
  const Matrix4 world = evaluatedWorldTransform(*node, parentWorld, camera);
  const double shown = opacity * std::clamp(node->opacity, 0.0, 1.0);
  if (node->geometry.kind != Geometry::Kind::none) {
    out.push_back({world, shown});
    nodes.push_back(node);
  }
  for (const auto& child : node->children()) collect(child, world, shown, camera, out, nodes);
}

// What the drawing reads of `from` into `to`; a text's words into `words`, their strings copied
// only where they differ (an earlier snapshot's entry written over mostly holds the same ones).
void describeText(DrawnText& words, const Geometry& from) {
  if (words.text != from.text.str()) words.text = from.text.str();
  if (words.font != from.font.str()) words.font = from.font.str();
  words.fontSize = from.fontSize;
}

void describe(DrawnGeometry& to, const Geometry& from) {
  to.kind = from.kind;
  to.radius = from.radius;
  to.height = from.height;
  to.colour = from.colour;
  to.text = DrawnGeometry::kNoText;
}

// In a walk: the texts from `count` on are an earlier snapshot's, written over.
void describe(DrawnGeometry& to, const Geometry& from, std::vector<DrawnText>& texts,
              size_t& count) {
  describe(to, from);
  if (from.kind != Geometry::Kind::text) return;
  describeText(count < texts.size() ? texts[count] : texts.emplace_back(), from);
  to.text = static_cast<uint32_t>(count++);
}

bool isBillboard(const Node& node) {
  return std::any_of(node.constraints.begin(), node.constraints.end(),
                     [](const Constraint& c) { return c.kind == Constraint::Kind::billboard; });
}

bool hasPlainPose(const Node& node) {
  return node.orientation == Quaternion{} && node.scale == Vector3{1, 1, 1};
}

double distance2d(double ax, double ay, double bx, double by) {
  return std::hypot(ax - bx, ay - by);
}

}  // namespace

struct SceneView::Loop {
  struct FrameRequest {
    double time = 0;
  };
  TrackingSession session;
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable framesDone;
  RendererUpdate update;
  std::vector<FrameRequest> requests;
  bool continuous = false;
  bool onDemand = false;
  bool needsFrame = true;  // on demand: the picture may change (camera, run, shown, asked)
  bool shown = true;       // some of the view can be seen on screen
  bool stop = false;
  bool rendering = false;  // a frame's callback runs now
  uint64_t frames = 0;
  uint64_t passes = 0;  // times the loop went round (woken, by a frame's time or a change)
  std::atomic<uint64_t> cameraMoves{0};
};

SceneView::SceneView(ui::Rect frame, std::shared_ptr<SceneGraph> scene)
    : ui::View(frame),
      scene_(scene ? std::move(scene) : std::make_shared<SceneGraph>()),
      pointOfView_(Node::make("pointOfView")),
      loop_(std::make_shared<Loop>()) {
  loop_->onDemand = !platform::clock().isManual();
  // The loop sleeps while the session is paused: a run wakes it, for a frame.
  loop_->session.setRunningObserver([loop = loop_.get()] {
    {
      std::lock_guard lock(loop->mutex);
      loop->needsFrame = true;
    }
    loop->wake.notify_all();
  });
  // A camera turned or zoomed by input: a frame shows it.
  loop_->session.setCameraObserver([loop = loop_.get()] {
    loop->cameraMoves.fetch_add(1, std::memory_order_relaxed);
    {
      std::lock_guard lock(loop->mutex);
      loop->needsFrame = true;
    }
    loop->wake.notify_all();
  });
  thread_ = std::thread([loop = loop_] { renderLoop(loop); });
}

SceneView::~SceneView() {
  stopRendering();
  // The last owner let go inside the callback: the thread ends by itself after this frame, with
  // the loop state it holds.
  if (thread_.joinable()) thread_.detach();
}

TrackingSession& SceneView::session() {
  return loop_->session;
}
const TrackingSession& SceneView::session() const {
  return loop_->session;
}

void SceneView::setScene(std::shared_ptr<SceneGraph> scene) {
  scene_ = scene ? std::move(scene) : std::make_shared<SceneGraph>();
}

std::shared_ptr<Node> SceneView::pointOfView() {
  const Camera camera = loop_->session.camera();
  pointOfView_->position = camera.transform.position();
  pointOfView_->orientation = camera.transform.rotation();
  return pointOfView_;
}

ViewProjection SceneView::projection() const {
  const ui::Rect b = bounds();
  return ViewProjection{loop_->session.camera(), b.width, b.height};
}

Vector3 SceneView::projectPoint(Vector3 world) const {
  return projection().project(world);
}

std::vector<HitTestResult> SceneView::hitTest(ui::Point point) {
  applyPoses();
  const ViewProjection view = projection();
  std::vector<Hittable> items;
  std::vector<std::shared_ptr<Node>> nodes;
  items.reserve(lastItemCount_ + 16);
  nodes.reserve(lastItemCount_ + 16);
  collect(scene_->rootNode(), Matrix4{}, 1.0, view.camera.transform, items, nodes);
  lastItemCount_ = items.size();
  const double f = view.focalLength();
  const Vector3 eye = view.cameraPosition();
  const Vector3 ray = view.rayDirection(point.x, point.y);

  std::vector<HitTestResult> hits;
  for (size_t i = 0; i < items.size(); ++i) {
    const Hittable& item = items[i];
    if (item.opacity <= 0) continue;
    const Geometry& g = nodes[i]->geometry;
    const double scale = item.world.maxScale();
    double along = -1;  // distance along the line of sight to the hit
    if (g.kind == Geometry::Kind::sphere) {
      const Vector3 centre = item.world.position();
      const double depth = view.viewDepth(centre);
      if (depth <= kZNear) continue;
      const Vector3 p = view.project(centre);
      const double r = g.radius * scale;
      if (distance2d(p.x, p.y, point.x, point.y) > f * r / depth) continue;
      // Where the ray meets the sphere (or comes nearest to it).
      const double t = (centre - eye).dot(ray);
      const double miss = ((eye + ray * t) - centre).length();
      along = t - std::sqrt(std::max(0.0, r * r - miss * miss));
    } else if (g.kind == Geometry::Kind::cylinder) {
      Vector3 a = item.world.transformPoint({0, -g.height / 2, 0});
      Vector3 b = item.world.transformPoint({0, g.height / 2, 0});
      double da = view.viewDepth(a), db = view.viewDepth(b);
      if (da <= kZNear && db <= kZNear) continue;
      // Clip the axis to the part in front of the camera.
      if (da <= kZNear) a = a + (b - a) * ((kZNear - da) / (db - da)), da = kZNear;
      if (db <= kZNear) b = b + (a - b) * ((kZNear - db) / (da - db)), db = kZNear;
      const Vector3 pa = view.project(a), pb = view.project(b);
      const double vx = pb.x - pa.x, vy = pb.y - pa.y;
      const double len2 = vx * vx + vy * vy;
      double s = len2 > 0 ? ((point.x - pa.x) * vx + (point.y - pa.y) * vy) / len2 : 0;
      s = std::clamp(s, 0.0, 1.0);
      const double depth = da + (db - da) * s;
      const double halfWidth = std::max(f * g.radius * scale / depth, kMinHitPoints / 2);
      if (distance2d(pa.x + vx * s, pa.y + vy * s, point.x, point.y) > halfWidth) continue;
      along = ((a + (b - a) * s) - eye).length();
    } else if (g.kind == Geometry::Kind::text) {
      const Vector3 origin = item.world.position();
      const double depth = view.viewDepth(origin);
      if (depth <= kZNear) continue;
      const Vector3 p = view.project(origin);
      const double unit = f * item.world.column(1).length() / depth;  // points per text unit
      const double w = estimatedTextWidth(g) * unit, h = g.fontSize * unit;
      if (point.x < p.x || point.x > p.x + w || point.y < p.y - h || point.y > p.y + 0.25 * h)
        continue;
      along = (origin - eye).length();
    } else {
      continue;
    }
    hits.push_back({nodes[i], eye + ray * along, along});
  }
  std::stable_sort(hits.begin(), hits.end(),
                   [](const auto& l, const auto& r) { return l.distance < r.distance; });
  return hits;
}

void SceneView::setRendererUpdate(RendererUpdate update) {
  std::unique_lock lock(loop_->mutex);
  if (!isRenderThread()) loop_->framesDone.wait(lock, [this] { return !loop_->rendering; });
  loop_->update = std::move(update);
  loop_->needsFrame = true;
  lock.unlock();
  loop_->wake.notify_all();
}

void SceneView::setNeedsFrame() {
  {
    std::lock_guard lock(loop_->mutex);
    loop_->needsFrame = true;
  }
  loop_->wake.notify_all();
}

void SceneView::writePose(const std::shared_ptr<Node>& node, NodePose pose) {
  poses_.write(node, std::move(pose));
}

size_t SceneView::applyPoses() {
  size_t applied = 0;
  for (auto& [weak, pose] : poses_.take()) {
    auto node = weak.lock();
    if (!node) continue;
    node->position = pose.position;
    if (pose.constraints) node->constraints = std::move(*pose.constraints);
    countSceneChange();
    ++applied;
  }
  return applied;
}

struct SceneView::Walk {
  const Matrix4& camera;
  std::vector<DrawItem>& items;   // items from `count` on are an earlier snapshot's, written over
  std::vector<DrawnText>& texts;  // the same from `textCount` on
  // The last snapshot's items (null: none): `items` itself when written over in place, so only
  // those from `count` on still hold what the last walk wrote.
  const std::vector<DrawItem>* before = nullptr;
  bool inPlace = false;
  size_t cursor = 0;  // where the last walk is matched up to
  size_t count = 0;   // items written by this walk
  size_t textCount = 0;
};

void SceneView::walk(const std::shared_ptr<Node>& node, const Node* parent,
                     const Matrix4& parentWorld, bool parentKept, double opacity, Walk& state) {
  if (!node || node->hidden) return;
  // The node where the last walk had it: at the cursor, or a little further on when nodes before
  // it were taken out since.
  constexpr size_t kLookAhead = 8;
  const Walked* before = nullptr;
  for (size_t k = state.cursor, end = std::min(walked_.size(), state.cursor + kLookAhead); k < end;
       ++k)
    if (walked_[k].node == node.get()) {
      before = &walked_[k];
      state.cursor = k + 1;
      break;
    }
  // Constraints follow their targets and the camera: always evaluated.
  const bool constrained = !node->constraints.empty();
  if (constrained) walkConstrained_ = true;
  const bool plain = hasPlainPose(*node);
  const bool samePose =
      before && (before->pose == kPlainPose
                     ? plain
                     : !plain && walkedPoses_[before->pose].orientation == node->orientation &&
                           walkedPoses_[before->pose].scale == node->scale);
  const bool kept = parentKept && samePose && !constrained && !before->constrained &&
                    before->parent == parent && before->position == node->position;
  // A kept node's world as the last walk gave it, where its item still holds it (not written
  // over, nor evaluated anew for a noted change since); otherwise made again from the same parts.
  const DrawItem* was = nullptr;
  if (kept && before->drawn && state.before && before->item < state.before->size() &&
      (!state.inPlace || before->item >= state.count)) {
    was = &(*state.before)[before->item];
    if (was->node != node.get() || was->evaluatedAlone) was = nullptr;
  }
  const Matrix4 world =
      was ? was->world : evaluatedWorldTransform(*node, parentWorld, state.camera);
  const bool drawn = node->geometry.kind != Geometry::Kind::none;
  uint32_t pose = kPlainPose;
  if (!plain) {
    pose = static_cast<uint32_t>(walkingPoses_.size());
    walkingPoses_.push_back({node->orientation, node->scale});
  }
  walking_.push_back({node.get(), parent, node->position, static_cast<uint32_t>(state.count), pose,
                      constrained, drawn});
  const double shown = opacity * std::clamp(node->opacity, 0.0, 1.0);
  if (drawn) {
    // Written over an earlier snapshot's item where there is one: its storage is reused.
    DrawItem& item =
        state.count < state.items.size() ? state.items[state.count] : state.items.emplace_back();
    ++state.count;
    describe(item.geometry, node->geometry, state.texts, state.textCount);
    item.world = world;
    item.opacity = shown;
    item.billboard = constrained && isBillboard(*node);
    item.evaluatedAlone = false;
    item.fastestTurn = node->fastestTurn;
    item.node = node.get();
  }
  for (const auto& child : node->children()) walk(child, node.get(), world, kept, shown, state);
}

void SceneView::nodeChanged(const Node& node) {
  countSceneChange();
  ++notesSince_;
  // A list longer than the tree costs more to follow than a walk (a view not drawn for a while):
  // walk then.
  if (notedOverflow_ || noted_.size() >= std::max<size_t>(1024, walked_.size())) {
    notedOverflow_ = true;
    noted_.clear();
    return;
  }
  noted_.push_back(&node);
}

namespace {

size_t itemSlot(const Node* node, int shift) {
  return static_cast<size_t>((reinterpret_cast<uintptr_t>(node) >> 4) * 0x9E3779B97F4A7C15ull >>
                             shift);
}

}  // namespace

uint32_t SceneView::itemOf(const Node* node, const std::vector<DrawItem>& items) {
  if (items.empty() || items.size() >= kNoItem) return kNoItem;
  if (itemTable_.empty()) {
    // At most half full: a probe mostly ends at its first or second slot.
    int bits = 4;
    while ((size_t{1} << bits) < items.size() * 2) ++bits;
    itemShift_ = 64 - bits;
    itemTable_.assign(size_t{1} << bits, kNoItem);
    const size_t mask = itemTable_.size() - 1;
    for (size_t i = 0; i < items.size(); ++i) {
      size_t slot = itemSlot(items[i].node, itemShift_);
      while (itemTable_[slot] != kNoItem) slot = (slot + 1) & mask;
      itemTable_[slot] = static_cast<uint32_t>(i);
    }
  }
  const size_t mask = itemTable_.size() - 1;
  for (size_t slot = itemSlot(node, itemShift_);; slot = (slot + 1) & mask) {
    const uint32_t at = itemTable_[slot];
    if (at == kNoItem || items[at].node == node) return at;
  }
}

bool SceneView::updateNoted(std::shared_ptr<SceneSnapshot>& snap) {
  if (!changesNoted_ || !lastSnapshot_ || walkConstrained_ || notedOverflow_ || walked_.empty() ||
      sceneChanges() - changesSeen_ != notesSince_)
    return false;
  const std::shared_ptr<Node>& root = scene_->rootNode();
  if (walked_.front().node != root.get()) return false;
  const std::vector<DrawItem>& items = lastSnapshot_->items;
  // Every noted node must be one the last snapshot drew, still drawn the same way: only then is
  // the pointer known to be alive (the tree holds it: nothing was added or taken out since).
  // Owners note nodes mostly in the order they are drawn: the item after the last one found is
  // tried first, and the items are looked up by node only when it is not that one.
  notedItems_.clear();
  notedItems_.reserve(noted_.size());
  size_t next = 0;
  for (const Node* node : noted_) {
    size_t at = next;
    if (at >= items.size() || items[at].node != node) {
      at = itemOf(node, items);
      if (at == kNoItem) return false;
    }
    if (node->hidden || node->geometry.kind == Geometry::Kind::none || !node->constraints.empty() ||
        !node->isChildOf(root) || !node->children().empty())
      return false;
    notedItems_.push_back(at);
    next = at + 1;
  }
  if (lastSnapshot_.use_count() == 1)
    snap = lastSnapshot_;
  else
    snap = std::make_shared<SceneSnapshot>(*lastSnapshot_);  // someone holds the last one
  const Matrix4 camera = loop_->session.camera().transform;
  // The root is unconstrained and unchanged since the walk: its world is made as the walk made it.
  const Matrix4 rootWorld = evaluatedWorldTransform(*root, Matrix4{}, camera);
  for (size_t i = 0; i < noted_.size(); ++i) {
    const Node* node = noted_[i];
    DrawItem& item = snap->items[notedItems_[i]];
    const uint32_t words = item.geometry.text;
    describe(item.geometry, node->geometry);
    if (node->geometry.kind == Geometry::Kind::text) {
      // The item's own entry, or a new one when it showed another kind.
      if (words < snap->texts.size()) {
        item.geometry.text = words;
      } else {
        item.geometry.text = static_cast<uint32_t>(snap->texts.size());
        snap->texts.emplace_back();
      }
      describeText(snap->texts[item.geometry.text], node->geometry);
    }
    item.world = evaluatedWorldTransform(*node, rootWorld, camera);
    item.evaluatedAlone = true;
    item.opacity = rootOpacity_ * std::clamp(node->opacity, 0.0, 1.0);
    item.billboard = false;
    item.fastestTurn = node->fastestTurn;
  }
  return true;
}

std::shared_ptr<const SceneSnapshot> SceneView::snapshot() {
  applyPoses();
  {
    std::shared_ptr<SceneSnapshot> snap;
    const bool updated = updateNoted(snap);
    changesSeen_ = sceneChanges();
    notesSince_ = 0;
    noted_.clear();
    notedOverflow_ = false;
    if (updated) {
      snap->projection = projection();
      snap->time = platform::clock().monotonic();
      snap->basedOn = snap->serial;
      snap->serial = nextSnapshotSerial();
      snap->changedItems.assign(notedItems_.begin(), notedItems_.end());
      lastSnapshot_ = snap;
      return snap;
    }
  }
  itemTable_.clear();
  walkConstrained_ = false;
  rootOpacity_ = std::clamp(scene_->rootNode()->opacity, 0.0, 1.0);
  // The last snapshot: its storage is written over when nobody else holds it any more, and its
  // items give the nodes that did not move their world transforms.
  const std::shared_ptr<SceneSnapshot> last = std::move(lastSnapshot_);
  const bool inPlace = last && last.use_count() == 1;
  auto snap = std::make_shared<SceneSnapshot>();
  snap->serial = nextSnapshotSerial();
  snap->projection = projection();
  snap->time = platform::clock().monotonic();
  if (inPlace) {
    snap->items = std::move(last->items);
    snap->texts = std::move(last->texts);
  }
  // The root's children are the least the walk meets: the first walk of a large scene (and one
  // after it grew) does not grow its lists step by step.
  const size_t atLeast = scene_->rootNode()->children().size() + 1;
  snap->items.reserve(std::max(lastItemCount_, atLeast) + 16);
  walking_.clear();
  walking_.reserve(std::max(walked_.size(), atLeast) + 16);
  walkingPoses_.clear();
  Walk state{snap->projection.camera.transform, snap->items, snap->texts,
             inPlace ? &snap->items
             : last  ? &last->items
                     : nullptr,
             inPlace};
  walk(scene_->rootNode(), nullptr, Matrix4{}, true, 1.0, state);
  snap->items.resize(state.count);
  snap->texts.resize(state.textCount);
  std::swap(walked_, walking_);
  std::swap(walkedPoses_, walkingPoses_);
  lastItemCount_ = snap->items.size();
  lastSnapshot_ = snap;
  return snap;
}

void SceneView::requestFrames(int count) {
  if (count <= 0 || !loop_->session.isRunning()) return;
  const double time = platform::clock().monotonic();
  {
    std::lock_guard lock(loop_->mutex);
    for (int i = 0; i < count; ++i) loop_->requests.push_back({time});
  }
  loop_->wake.notify_all();
}

bool SceneView::waitForFrames(uint64_t total, double seconds) {
  Loop& loop = *loop_;
  std::unique_lock lock(loop.mutex);
  return loop.framesDone.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
    return loop.frames >= total || loop.stop;
  }) && loop.frames >= total;
}

uint64_t SceneView::framesRendered() const {
  std::lock_guard lock(loop_->mutex);
  return loop_->frames;
}

uint64_t SceneView::renderLoopPasses() const {
  std::lock_guard lock(loop_->mutex);
  return loop_->passes;
}

void SceneView::setContinuousRendering(bool continuous) {
  {
    std::lock_guard lock(loop_->mutex);
    loop_->continuous = continuous;
  }
  loop_->wake.notify_all();
}

void SceneView::setRendersOnDemand(bool onDemand) {
  {
    std::lock_guard lock(loop_->mutex);
    loop_->onDemand = onDemand;
    loop_->needsFrame = true;
  }
  loop_->wake.notify_all();
}

uint64_t SceneView::pictureChanges() const {
  return sceneChanges() + poses_.writes() + loop_->cameraMoves.load(std::memory_order_relaxed);
}

void SceneView::setShownOnScreen(bool shown) {
  {
    std::lock_guard lock(loop_->mutex);
    if (loop_->shown == shown) return;
    loop_->shown = shown;
    // Seen again: a frame brings it up to date.
    if (shown) loop_->needsFrame = true;
  }
  loop_->wake.notify_all();
}

bool SceneView::isShownOnScreen() const {
  std::lock_guard lock(loop_->mutex);
  return loop_->shown;
}

void SceneView::stopRendering() {
  {
    std::lock_guard lock(loop_->mutex);
    loop_->stop = true;
  }
  loop_->wake.notify_all();
  loop_->framesDone.notify_all();
  if (thread_.joinable() && !isRenderThread()) thread_.join();
}

bool SceneView::isRenderThread() const {
  return std::this_thread::get_id() == thread_.get_id();
}

void SceneView::renderLoop(const std::shared_ptr<Loop>& shared) {
  Loop& loop = *shared;
  using Steady = std::chrono::steady_clock;
  const auto interval = std::chrono::duration_cast<Steady::duration>(
      std::chrono::duration<double>(1.0 / kRenderFramesPerSecond));
  std::unique_lock lock(loop.mutex);
  auto next = Steady::now();
  const auto ready = [&] { return loop.shown && loop.session.isRunning(); };
  while (!loop.stop) {
    ++loop.passes;
    double time = 0;
    if (!loop.requests.empty()) {
      time = loop.requests.front().time;
      loop.requests.erase(loop.requests.begin());
    } else if (loop.continuous && !ready()) {
      // Off, or not to be seen: sleep until the session runs and the view is shown (or a
      // request comes).
      loop.wake.wait(
          lock, [&] { return loop.stop || !loop.requests.empty() || !loop.continuous || ready(); });
      next = Steady::now();
      continue;
    } else if (loop.continuous) {
      if (loop.wake.wait_until(lock, next,
                               [&] { return loop.stop || !loop.requests.empty() || !loop.shown; }))
        continue;
      next = std::max(next + interval, Steady::now());
      lock.unlock();
      time = platform::clock().monotonic();
      lock.lock();
      if (loop.stop) break;
    } else if (loop.onDemand) {
      // Asleep until the picture may change (the camera moved, the session ran, the view is seen
      // again, the main thread asked) while the session runs and the view can be seen.
      if (!loop.needsFrame || !ready()) {
        loop.wake.wait(lock, [&] {
          return loop.stop || !loop.requests.empty() || loop.continuous || !loop.onDemand ||
                 (loop.needsFrame && ready());
        });
        continue;
      }
      // At most kRenderFramesPerSecond, on that rate's grid while changes keep coming (a drag).
      if (Steady::now() < next && loop.wake.wait_until(lock, next, [&] {
            return loop.stop || !loop.requests.empty() || loop.continuous || !loop.onDemand ||
                   !loop.shown;
          }))
        continue;
      const auto start = Steady::now();
      next = start - next < interval ? next + interval : start + interval;
      loop.needsFrame = false;
      lock.unlock();
      time = platform::clock().monotonic();
      lock.lock();
      if (loop.stop) break;
    } else {
      loop.wake.wait(lock, [&] {
        return loop.stop || !loop.requests.empty() || loop.continuous || loop.onDemand;
      });
      continue;
    }
    loop.rendering = true;
    RendererUpdate update = loop.update;
    lock.unlock();
    const bool made = loop.session.makeFrame(time).has_value();
    if (made && update) update(time);
    update = nullptr;  // what the callback holds is let go off the lock
    lock.lock();
    loop.rendering = false;
    if (made) ++loop.frames;
    loop.framesDone.notify_all();
  }
  loop.rendering = false;
  loop.framesDone.notify_all();
}

}  // namespace platform::ar
