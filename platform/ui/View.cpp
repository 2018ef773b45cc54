/*
 * Keeps the view tree: frame and alpha changes with layout marks, subview, gradient and gesture
 * bookkeeping, coordinate conversion through rotation and scale, hit testing, and the animation
 * curves. A change is recorded through recordWillChange before the value moves and counted with
 * countViewChange after, so an animation can start from the old value. Parents are held weakly and
 * children strongly; steps that may release the last owner of a view lock a strong reference
 * first. Presentation values blend an animation's from and to values by an eased progress, and
 * fade transitions take a snapshot through one process-wide capture hook.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

#include "platform/dispatch/Dispatch.h"
#include "platform/ui/AnimationCount.h"
#include "platform/ui/Gesture.h"

namespace ui {

// Animation.cpp: notes the value before an animated change.
void recordWillChange(View& view, bool alpha);

// Values outside the listed kinds also give "view".
const char* kindName(ViewKind kind) {
  switch (kind) {
    case ViewKind::View:
      return "view";
    case ViewKind::Label:
      return "label";
    case ViewKind::Button:
      return "button";
    case ViewKind::Switch:
      return "switch";
    case ViewKind::Slider:
      return "slider";
    case ViewKind::DatePicker:
      return "datePicker";
    case ViewKind::TextField:
      return "textField";
    case ViewKind::SearchBar:
      return "searchBar";
    case ViewKind::ImageView:
      return "imageView";
    case ViewKind::ScrollView:
      return "scrollView";
    case ViewKind::TableView:
      return "tableView";
    case ViewKind::TableViewCell:
      return "tableViewCell";
    case ViewKind::ProgressView:
      return "progressView";
    case ViewKind::ActivityIndicator:
      return "activityIndicator";
    case ViewKind::Custom:
      return "custom";
  }
  return "view";
}

View::~View() = default;

void View::setFrame(Rect frame) {
  // An equal frame records, counts and marks nothing and calls no frameDidChange.
  if (frame == frame_) return;
  // Recorded before frame_ changes so an animation can see the old frame.
  recordWillChange(*this, false);
  Rect old = frame_;
  frame_ = frame;
  countViewChange();
  setNeedsLayout();
  // The override runs with the new frame already set and layout already marked.
  frameDidChange(old);
}

void View::setNeedsLayout() {
  // Marks are kept on whole paths to the root, so the walk stops at the first marked view.
  needsLayout_ = true;
  for (auto parent = superview_.lock(); parent && !parent->needsLayout_;
       parent = parent->superview_.lock())
    parent->needsLayout_ = true;
}

void View::clearNeedsLayout() {
  // Marks run on whole paths to the root, so an unmarked view has no marked descendants and the
  // recursion can stop here.
  if (!needsLayout_) return;
  needsLayout_ = false;
  for (const auto& child : subviews_) child->clearNeedsLayout();
}

Rect View::bounds() const {
  Point o = boundsOrigin();
  return {o.x, o.y, frame_.width, frame_.height};
}

void View::setAlpha(double alpha) {
  // Clamped before recording, so 1.5 is stored and animated as 1.
  alpha = std::clamp(alpha, 0.0, 1.0);
  recordWillChange(*this, true);
  changeTo(alpha_, alpha);
}

void View::addSubview(const std::shared_ptr<View>& view) {
  insertSubview(view, subviews_.size());
}

void View::insertSubview(const std::shared_ptr<View>& view, size_t index) {
  // Also refuses any ancestor of this view, which would make a cycle.
  if (!view || view.get() == this || isDescendant(*view)) return;
  // `view` may refer to an element of the old parent's list, which removeFromSuperview erases; the
  // copy keeps the view owned.
  auto keep = view;
  keep->removeFromSuperview();
  // Clamped after the removal, since moving a child within this view shrinks the list first: with
  // 3 children, moving one to index 5 appends it at 2.
  index = std::min(index, subviews_.size());
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), keep);
  keep->superview_ = weak_from_this();
  countViewChange();
  setNeedsLayout();
}

void View::removeFromSuperview() {
  auto parent = superview_.lock();
  // Reset before detaching, so a second call finds no parent and does nothing.
  superview_.reset();
  if (!parent) return;
  auto self = weak_from_this().lock();  // stays alive until we are done
  parent->detachChild(this);
  countViewChange();
}

void View::detachChild(View* child) {
  subviews_.erase(
      std::remove_if(subviews_.begin(), subviews_.end(),
                     [child](const std::shared_ptr<View>& v) { return v.get() == child; }),
      subviews_.end());
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
  auto it = std::find(subviews_.begin(), subviews_.end(), view);
  if (it == subviews_.end()) return;
  // Held here because erasing the element would drop this reference.
  auto keep = *it;
  subviews_.erase(it);
  subviews_.push_back(keep);
  countViewChange();
}

bool View::isDescendant(const View& ancestor) const {
  // Starts at this view, so a view counts as its own descendant.
  for (const View* v = this; v;) {
    if (v == &ancestor) return true;
    auto parent = v->superview_.lock();
    v = parent.get();
  }
  return false;
}

std::shared_ptr<View> View::findByName(const std::string& name) {
  // Depth-first, this view before its children; the first match wins.
  if (name_ == name) return weak_from_this().lock();
  for (const auto& child : subviews_) {
    if (auto found = child->findByName(name)) return found;
  }
  return nullptr;
}

void View::insertGradientLayer(const std::shared_ptr<GradientLayer>& layer, size_t index) {
  if (!layer) return;
  // Removing first keeps a layer in the list at most once; the index is clamped after that
  // removal.
  removeGradientLayer(layer);
  index = std::min(index, gradients_.size());
  gradients_.insert(gradients_.begin() + static_cast<std::ptrdiff_t>(index), layer);
  countViewChange();
}

void View::removeGradientLayer(const std::shared_ptr<GradientLayer>& layer) {
  gradients_.erase(std::remove(gradients_.begin(), gradients_.end(), layer), gradients_.end());
  countViewChange();
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  if (!recognizer) return;
  // A recognizer belongs to one view; it leaves its old one first.
  if (auto old = recognizer->view()) old->removeGestureRecognizer(recognizer);
  gestures_.push_back(recognizer);
  recognizer->view_ = weak_from_this();
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  auto it = std::find(gestures_.begin(), gestures_.end(), recognizer);
  if (it == gestures_.end()) return;
  (*it)->view_.reset();
  gestures_.erase(it);
}

namespace {
struct CaptureHook {
  View::TransitionCapture capture;
  uint64_t token = 0;
};
CaptureHook& captureHook() {
  static CaptureHook hook;
  return hook;
}
}  // namespace

uint64_t View::setTransitionCapture(TransitionCapture capture) {
  static uint64_t next = 0;
  // Each call gets a new token, so clearing with an older token leaves a later capture in place.
  captureHook() = CaptureHook{std::move(capture), ++next};
  return next;
}

void View::clearTransitionCapture(uint64_t token) {
  if (captureHook().token == token) captureHook() = CaptureHook{};
}

// The cubic Bezier with control points (0.42, 0) and (0.58, 1).
double easeInEaseOut(double t) {
  t = std::clamp(t, 0.0, 1.0);
  // x(s) = 3(1-s)^2 s 0.42 + 3(1-s) s^2 0.58 + s^3 rises with s: find s for x = t by halving,
  // then y(s) = 3(1-s) s^2 + s^3.
  const auto bezier = [](double p1, double p2, double s) {
    const double r = 1 - s;
    return 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s;
  };
  double lo = 0, hi = 1;
  // 40 halvings narrow s to within about 1e-12.
  for (int i = 0; i < 40; ++i) {
    const double mid = (lo + hi) / 2;
    (bezier(0.42, 0.58, mid) < t ? lo : hi) = mid;
  }
  // At t = 0.5 the curve's symmetry gives s = 0.5, and y = 0.375 + 0.125 = 0.5.
  return bezier(0, 1, (lo + hi) / 2);
}

double FadeTransition::progress(double monotonicTime) const {
  // A zero or negative duration counts as finished.
  if (duration <= 0) return 1.0;
  return easeInEaseOut((monotonicTime - startTime) / duration);
}

void View::fadeTransition(double duration) {
  std::shared_ptr<const void> before;
  // The snapshot of the view before the change, when a capture is set.
  if (captureHook().capture) before = captureHook().capture(*this);
  transition_ = FadeTransition{duration, platform::clock().monotonic(), std::move(before)};
  countAnimationRecorded();
}

namespace {

// Decelerating over 0..1 (cubic ease-out): what a tap brings in starts to move at once, at its
// fastest, and settles gently; an ease-in would keep a card that slides in from far below the
// screen out of sight for a third of its slide.
double eased(const ViewAnimation& a, double t) {
  // A zero or negative duration is finished at once.
  if (a.duration <= 0) return 1.0;
  const double rest = 1.0 - std::clamp((t - a.startTime) / a.duration, 0.0, 1.0);
  // Halfway (t = 0.5) rest is 0.5, so the progress is 1 - 0.125 = 0.875.
  return 1.0 - rest * rest * rest;
}

}  // namespace

double View::presentationAlpha(double monotonicTime) const {
  if (!animation_ || !animation_->animatesAlpha) return alpha_;
  double p = eased(*animation_, monotonicTime);
  // Fading 0 to 1 halfway through shows alpha 0.875.
  return animation_->fromAlpha + (animation_->toAlpha - animation_->fromAlpha) * p;
}

Rect View::presentationFrame(double monotonicTime) const {
  if (!animation_ || !animation_->animatesFrame) return frame_;
  double p = eased(*animation_, monotonicTime);
  const Rect& a = animation_->fromFrame;
  const Rect& b = animation_->toFrame;
  auto mix = [p](double x, double y) { return x + (y - x) * p; };
  return {mix(a.x, b.x), mix(a.y, b.y), mix(a.width, b.width), mix(a.height, b.height)};
}

namespace {

// A view's turn and scale about its centre, as the window draws them (none when scale is not
// positive, as the window leaves it).
bool isTransformed(const View& v) {
  // A scale of 0 or below is drawn as 1, so it counts as no transform.
  return v.rotation() != 0 || (v.scale() != 1 && v.scale() > 0);
}

// A point in the superview's coordinates to the view's own (bounds) coordinates.
Point toLocal(const View& v, Point p) {
  const Rect f = v.frame();
  // Removes the frame origin, undoes the turn about the centre and divides by scale, then adds the
  // bounds origin: with no turn, scale 2 and a 100-wide frame at 0, x = 75 becomes 50 + 25 / 2 =
  // 62.5.
  Point q{p.x - f.x, p.y - f.y};
  if (isTransformed(v)) {
    const double cx = f.width / 2, cy = f.height / 2;
    const double dx = q.x - cx, dy = q.y - cy;
    const double c = std::cos(v.rotation()), s = std::sin(v.rotation());
    const double k = v.scale() > 0 ? v.scale() : 1;
    q = {cx + (dx * c + dy * s) / k, cy + (-dx * s + dy * c) / k};
  }
  const Point o = v.boundsOrigin();
  return {q.x + o.x, q.y + o.y};
}

// A point in the view's own coordinates to its superview's.
Point toParent(const View& v, Point p) {
  const Rect f = v.frame();
  const Point o = v.boundsOrigin();
  // The same steps as toLocal, inverted and in reverse order.
  Point q{p.x - o.x, p.y - o.y};
  if (isTransformed(v)) {
    const double cx = f.width / 2, cy = f.height / 2;
    const double k = v.scale() > 0 ? v.scale() : 1;
    const double dx = (q.x - cx) * k, dy = (q.y - cy) * k;
    const double c = std::cos(v.rotation()), s = std::sin(v.rotation());
    q = {cx + dx * c - dy * s, cy + dx * s + dy * c};
  }
  return {q.x + f.x, q.y + f.y};
}

}  // namespace

Point View::convertToWindow(Point p) const {
  for (const View* v = this; v;) {
    // Applies this view's step first, then each ancestor's up to the root.
    p = toParent(*v, p);
    auto parent = v->superview_.lock();
    v = parent.get();
  }
  return p;
}

Point View::convertFromWindow(Point p) const {
  std::vector<const View*> chain;
  // Holds each parent strongly so the raw pointers in `chain` stay valid; the steps then run from
  // the root down.
  std::vector<std::shared_ptr<View>> keep;
  for (const View* v = this; v;) {
    chain.push_back(v);
    keep.push_back(v->superview_.lock());
    v = keep.back().get();
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = toLocal(**it, p);
  return p;
}

Point View::convert(Point p, const View& to) const {
  return to.convertFromWindow(convertToWindow(p));
}

Rect View::frameInWindow() const {
  // The box around the view's corners as drawn (its own turn and scale and its ancestors').
  const Rect b = bounds();
  // The corners are turned and scaled on the way, so a square turned 45 degrees gives a box wider
  // than itself.
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool first = true;
  for (Point corner :
       {Point{b.x, b.y}, Point{b.maxX(), b.y}, Point{b.x, b.maxY()}, Point{b.maxX(), b.maxY()}}) {
    const Point w = convertToWindow(corner);
    x0 = first ? w.x : std::min(x0, w.x);
    y0 = first ? w.y : std::min(y0, w.y);
    x1 = first ? w.x : std::max(x1, w.x);
    y1 = first ? w.y : std::max(y1, w.y);
    first = false;
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

std::shared_ptr<View> View::hitTest(Point p) {
  // A hidden, nearly transparent (below 0.01) or non-interactive view takes no hits, and neither
  // do its children.
  if (hidden_ || alpha_ < 0.01 || !userInteractionEnabled_) return nullptr;
  if (!bounds().contains(p)) return nullptr;
  // Copy: an action run elsewhere may not change the tree under us, but stay safe.
  auto children = subviews_;
  // Last-added children are drawn on top, so they are asked first.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (auto hit = (*it)->hitTest(toLocal(**it, p))) return hit;
  }
  // No child took the point: the view itself is hit.
  return weak_from_this().lock();
}

}  // namespace ui
