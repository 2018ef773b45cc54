// The AR scene view: projections, hit tests, snapshots and the render thread.
#include "platform/ar/SceneView.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/dispatch/Clock.h"

namespace platform::ar {

namespace {

// Width of a text line in scene units, as the hit test estimates it (0.6 em a character).
double estimatedTextWidth(const Geometry& g) {
  size_t characters = 0;
  for (unsigned char c : g.text)
    if ((c & 0xC0) != 0x80) ++characters;  // UTF-8 lead bytes
  return static_cast<double>(characters) * 0.6 * g.fontSize;
}

void collect(const std::shared_ptr<Node>& node, const Matrix4& parentWorld, double opacity,
             const Matrix4& camera, std::vector<DrawItem>& out,
             std::vector<std::shared_ptr<Node>>* nodes) {
  if (!node || node->hidden) return;
  const Matrix4 world = evaluatedWorldTransform(*node, parentWorld, camera);
  const double shown = opacity * std::clamp(node->opacity, 0.0, 1.0);
  if (node->geometry.kind != Geometry::Kind::none) {
    DrawItem item;
    item.geometry = node->geometry;
    item.world = world;
    item.opacity = shown;
    item.billboard =
        std::any_of(node->constraints.begin(), node->constraints.end(),
                    [](const Constraint& c) { return c.kind == Constraint::Kind::billboard; });
    item.node = node.get();
    out.push_back(std::move(item));
    if (nodes) nodes->push_back(node);
  }
  for (const auto& child : node->children()) collect(child, world, shown, camera, out, nodes);
}

double distance2d(double ax, double ay, double bx, double by) {
  return std::hypot(ax - bx, ay - by);
}

}  // namespace

SceneView::SceneView(ui::Rect frame, std::shared_ptr<Scene> scene)
    : ui::View(frame),
      scene_(scene ? std::move(scene) : std::make_shared<Scene>()),
      pointOfView_(Node::make("pointOfView")) {
  continuous_ = !platform::clock().isManual();
  thread_ = std::thread([this] { renderLoop(); });
}

SceneView::~SceneView() {
  stopRendering();
}

void SceneView::setScene(std::shared_ptr<Scene> scene) {
  scene_ = scene ? std::move(scene) : std::make_shared<Scene>();
}

std::shared_ptr<Node> SceneView::pointOfView() {
  const Camera camera = session_.camera();
  pointOfView_->position = camera.transform.position();
  pointOfView_->orientation = camera.transform.rotation();
  return pointOfView_;
}

ViewProjection SceneView::projection() const {
  const ui::Rect b = bounds();
  return ViewProjection{session_.camera(), b.width, b.height};
}

Vector3 SceneView::projectPoint(Vector3 world) const {
  return projection().project(world);
}

std::vector<HitTestResult> SceneView::hitTest(ui::Point point) {
  applyPoses();
  const ViewProjection view = projection();
  std::vector<DrawItem> items;
  std::vector<std::shared_ptr<Node>> nodes;
  collect(scene_->rootNode(), Matrix4{}, 1.0, view.camera.transform, items, &nodes);
  const double f = view.focalLength();
  const Vector3 eye = view.cameraPosition();
  const Vector3 ray = view.rayDirection(point.x, point.y);

  std::vector<HitTestResult> hits;
  for (size_t i = 0; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    if (item.opacity <= 0) continue;
    const Geometry& g = item.geometry;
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
  std::unique_lock lock(mutex_);
  if (!isRenderThread()) framesDone_.wait(lock, [this] { return !rendering_; });
  update_ = std::move(update);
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
    ++applied;
  }
  return applied;
}

std::shared_ptr<const SceneSnapshot> SceneView::snapshot() {
  applyPoses();
  auto snap = std::make_shared<SceneSnapshot>();
  snap->projection = projection();
  snap->time = platform::clock().monotonic();
  collect(scene_->rootNode(), Matrix4{}, 1.0, snap->projection.camera.transform, snap->items,
          nullptr);
  return snap;
}

void SceneView::requestFrames(int count) {
  if (count <= 0 || !session_.isRunning()) return;
  const double time = platform::clock().monotonic();
  {
    std::lock_guard lock(mutex_);
    for (int i = 0; i < count; ++i) requests_.push_back({time});
  }
  wake_.notify_all();
}

bool SceneView::waitForFrames(uint64_t total, double seconds) {
  std::unique_lock lock(mutex_);
  return framesDone_.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
    return frames_ >= total || stop_;
  }) && frames_ >= total;
}

uint64_t SceneView::framesRendered() const {
  std::lock_guard lock(mutex_);
  return frames_;
}

void SceneView::setContinuousRendering(bool continuous) {
  {
    std::lock_guard lock(mutex_);
    continuous_ = continuous;
  }
  wake_.notify_all();
}

void SceneView::stopRendering() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  framesDone_.notify_all();
  if (thread_.joinable() && !isRenderThread()) thread_.join();
}

bool SceneView::isRenderThread() const {
  return std::this_thread::get_id() == thread_.get_id();
}

void SceneView::wake() {
  wake_.notify_all();
}

void SceneView::renderLoop() {
  const auto interval = std::chrono::duration<double>(1.0 / kRenderFramesPerSecond);
  std::unique_lock lock(mutex_);
  auto next = std::chrono::steady_clock::now();
  while (!stop_) {
    double time = 0;
    if (!requests_.empty()) {
      time = requests_.front().time;
      requests_.erase(requests_.begin());
    } else if (continuous_) {
      if (wake_.wait_until(lock, next, [this] { return stop_ || !requests_.empty(); })) continue;
      next =
          std::max(next + std::chrono::duration_cast<std::chrono::steady_clock::duration>(interval),
                   std::chrono::steady_clock::now());
      lock.unlock();
      time = platform::clock().monotonic();
      lock.lock();
      if (stop_) break;
    } else {
      wake_.wait(lock, [this] { return stop_ || !requests_.empty() || continuous_; });
      continue;
    }
    rendering_ = true;
    RendererUpdate update = update_;
    lock.unlock();
    const bool made = session_.makeFrame(time).has_value();
    if (made && update) update(time);
    lock.lock();
    rendering_ = false;
    if (made) ++frames_;
    framesDone_.notify_all();
  }
  rendering_ = false;
  framesDone_.notify_all();
}

}  // namespace platform::ar
