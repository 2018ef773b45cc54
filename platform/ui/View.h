// The view tree the screens write to and the window draws.
//
// Promises:
// - Views are owned by shared_ptr: a superview owns its subviews, a subview holds its superview
//   weakly. A view is created with std::make_shared (or through a scene file).
// - Setting a frame or alpha inside ui::animate() is recorded as an animation of that view (start
//   and end values, start time on the app clock, duration) that the window interpolates; the
//   stored value is the end value at once.
// - Coordinates: a view's frame is in its superview's coordinate system; a scroll view's
//   subviews are in content coordinates (its content offset is the origin of its bounds).
// Limits:
// - No layout engine: frames are what the scene file, the screens or layout constraints set.
// - Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/ViewChanges.h"

namespace ui {

class GestureRecognizer;

// What a view is, for the renderer and the scene loader.
enum class ViewKind {
  View,
  Label,
  Button,
  Switch,
  Slider,
  DatePicker,
  TextField,
  SearchBar,
  ImageView,
  ScrollView,
  TableView,
  TableViewCell,
  ProgressView,
  ActivityIndicator,
  Custom,  // an adapter's own view (globe, AR, web view hosts); see View::customKind()
};

// The scene file's kind name ("view", "label", "tableView", ...).
const char* kindName(ViewKind kind);

// A linear gradient drawn under the view's subviews. Start and end points are in unit
// coordinates of the layer's frame (0,0 top left; 1,1 bottom right).
struct GradientLayer {
  std::vector<Color> colors;
  std::vector<double> locations;  // empty: spread evenly
  Rect frame;
  Point startPoint{0.5, 0.0};
  Point endPoint{0.5, 1.0};
};

// A recorded animation of one view's alpha and frame.
struct ViewAnimation {
  double duration = 0;
  double startTime = 0;  // monotonic seconds on the app clock
  double fromAlpha = 1, toAlpha = 1;
  Rect fromFrame, toFrame;
  bool animatesAlpha = false;
  bool animatesFrame = false;
};

// A recorded cross-fade of the view's content (fadeTransition).
struct FadeTransition {
  double duration = 0;
  double startTime = 0;
  // The view's picture when the fade began, as the window's capture made it (null: none).
  std::shared_ptr<const void> before;
  // How far the new picture has come in at `monotonicTime`, 0 to 1: slow at both ends and
  // quickest at the middle (the cubic Bezier ease-in-ease-out curve, control points 0.42 and
  // 0.58); 1 when the duration is not positive.
  double progress(double monotonicTime) const;
};

// The ease-in-ease-out timing curve: the cubic Bezier from (0, 0) to (1, 1) with control points
// (0.42, 0) and (0.58, 1), at the time fraction t (clamped to 0..1).
double easeInEaseOut(double t);

// Which corners cornerRadius rounds.
enum Corner : unsigned {
  TopLeft = 1,
  TopRight = 2,
  BottomLeft = 4,
  BottomRight = 8,
  AllCorners = 15,
};

class View : public std::enable_shared_from_this<View> {
 public:
  View() = default;
  explicit View(Rect frame) : frame_(frame) {}
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  virtual ViewKind kind() const { return ViewKind::View; }
  // For ViewKind::Custom: the adapter's own name ("globe", "arScene", "webView", ...).
  virtual std::string customKind() const { return ""; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  Rect frame() const { return frame_; }
  void setFrame(Rect frame);
  // The view's own coordinate system: origin is the content offset of a scroll view, else 0,0.
  Rect bounds() const;
  virtual Point boundsOrigin() const { return {}; }

  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden) { changeTo(hidden_, hidden); }
  double alpha() const { return alpha_; }
  void setAlpha(double alpha);
  const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<Color> color) { changeTo(backgroundColor_, color); }
  const std::optional<Color>& tintColor() const { return tintColor_; }
  void setTintColor(std::optional<Color> color) { changeTo(tintColor_, color); }
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius) { changeTo(cornerRadius_, radius); }
  unsigned maskedCorners() const { return maskedCorners_; }
  void setMaskedCorners(unsigned corners) { changeTo(maskedCorners_, corners); }
  bool clipsToBounds() const { return clipsToBounds_; }
  void setClipsToBounds(bool clips) { changeTo(clipsToBounds_, clips); }
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double width) { changeTo(borderWidth_, width); }
  Color borderColor() const { return borderColor_; }
  void setBorderColor(Color color) { changeTo(borderColor_, color); }
  // Rotation about the view's centre, radians (a table turned upside down uses pi).
  double rotation() const { return rotation_; }
  void setRotation(double radians) { changeTo(rotation_, radians); }
  // Even scale about the view's centre (a switch drawn at 0.75 of its size); 1 by default.
  double scale() const { return scale_; }
  void setScale(double factor) { changeTo(scale_, factor); }
  // A layout constraint holds the view's leading edge: a trailing constraint then changes the
  // view's width instead of moving it (LayoutConstraint).
  bool isLeadingPinned() const { return leadingPinned_; }
  void setLeadingPinned(bool pinned) { leadingPinned_ = pinned; }
  // The control the Escape key presses while this view is shown frontmost on the top screen: a
  // popup's or panel's close button, or the control that leaves a mode. A control may name
  // itself. None by default; scene files set it with "escape".
  std::shared_ptr<View> escapeControl() const { return escapeControl_.lock(); }
  void setEscapeControl(const std::shared_ptr<View>& control) { escapeControl_ = control; }
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }

  // Tree.
  std::shared_ptr<View> superview() const { return superview_.lock(); }
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  // Adds on top; a view that has another superview leaves it first.
  void addSubview(const std::shared_ptr<View>& view);
  // Inserts at that index of the subviews (clamped), 0 being the lowest.
  void insertSubview(const std::shared_ptr<View>& view, size_t index);
  void removeFromSuperview();
  void bringSubviewToFront(const std::shared_ptr<View>& view);
  bool isDescendant(const View& ancestor) const;
  // The first view named so in this subtree, this view included (depth first).
  std::shared_ptr<View> findByName(const std::string& name);

  // Gradient layers, drawn under the subviews; index 0 is the lowest.
  void insertGradientLayer(const std::shared_ptr<GradientLayer>& layer, size_t index = 0);
  void removeGradientLayer(const std::shared_ptr<GradientLayer>& layer);
  const std::vector<std::shared_ptr<GradientLayer>>& gradientLayers() const { return gradients_; }

  // Gesture recognisers; the recogniser learns its view.
  void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
    return gestures_;
  }

  // Records a cross-fade of the next content change (drawn by the window).
  void fadeTransition(double duration);
  // How the window keeps a view's current picture for its cross-fades (set by the window's
  // renderer; none by default). Returns the capture's token for clearTransitionCapture.
  using TransitionCapture = std::function<std::shared_ptr<const void>(View&)>;
  static uint64_t setTransitionCapture(TransitionCapture capture);
  static void clearTransitionCapture(uint64_t token);
  const std::optional<FadeTransition>& transition() const { return transition_; }
  // Lets go of the fade's starting picture (the window calls it once the fade is over).
  void releaseTransitionPicture() {
    if (transition_) transition_->before.reset();
  }
  const std::optional<ViewAnimation>& animation() const { return animation_; }
  // The alpha and frame on screen at `monotonicTime` (the animation's value while it runs).
  double presentationAlpha(double monotonicTime) const;
  Rect presentationFrame(double monotonicTime) const;

  // Coordinate conversion: sums of frames, scroll offsets subtracted, each view's rotation and
  // scale about its centre applied as the window draws them (hit testing follows the same way,
  // so a click lands on what is drawn under it).
  Point convertToWindow(Point p) const;
  Point convertFromWindow(Point p) const;
  Point convert(Point p, const View& to) const;
  Rect frameInWindow() const;
  // The deepest visible, interactive view under `p` (in this view's coordinates), or null.
  std::shared_ptr<View> hitTest(Point p);

  // Layout bookkeeping: a new view, a change of frame and a new subview mark the view and its
  // ancestors as laid out anew; the window's layout pass reads and clears the marks.
  void setNeedsLayout();
  bool needsLayout() const { return needsLayout_; }
  // Clears the marks in this subtree.
  void clearNeedsLayout();

  // This view as its derived type (null when it is of another type or not shared_ptr-owned).
  template <class T>
  std::shared_ptr<T> sharedAs() {
    return std::dynamic_pointer_cast<T>(weak_from_this().lock());
  }

 protected:
  // A subclass that lays out its content when its size changes (table views).
  virtual void frameDidChange(Rect oldFrame) {}

 private:
  friend class AnimationRecorder;
  void detachChild(View* child);

  std::string name_;
  Rect frame_;
  bool hidden_ = false;
  double alpha_ = 1.0;
  std::optional<Color> backgroundColor_;
  std::optional<Color> tintColor_;
  double cornerRadius_ = 0;
  unsigned maskedCorners_ = AllCorners;
  bool clipsToBounds_ = false;
  double borderWidth_ = 0;
  Color borderColor_ = Color::black();
  double rotation_ = 0;
  double scale_ = 1;
  bool leadingPinned_ = false;
  bool needsLayout_ = true;

 protected:
  bool userInteractionEnabled_ = true;

 private:
  std::weak_ptr<View> superview_;
  std::weak_ptr<View> escapeControl_;
  std::vector<std::shared_ptr<View>> subviews_;
  std::vector<std::shared_ptr<GradientLayer>> gradients_;
  std::vector<std::shared_ptr<GestureRecognizer>> gestures_;
  std::optional<FadeTransition> transition_;
  std::optional<ViewAnimation> animation_;
};

}  // namespace ui
