// Gesture recognisers: tap, swipe and pan. The window (and tests) recognise the gesture and call
// fire(); fire() runs every action in the order they were added, when the recogniser is enabled
// and its view (if any) takes user interaction.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"

namespace ui {

class View;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled };

class GestureRecognizer {
 public:
  using Action = std::function<void(GestureRecognizer&)>;
  virtual ~GestureRecognizer() = default;

  void addAction(Action action) { actions_.push_back(std::move(action)); }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  // The view it is attached to (null when none or gone).
  std::shared_ptr<View> view() const { return view_.lock(); }
  GestureState state() const { return state_; }
  void setState(GestureState state) { state_ = state; }
  // Where the gesture happened, in its view's coordinates.
  Point location() const { return location_; }
  void setLocation(Point p) { location_ = p; }
  // Runs the actions; false when it did not (disabled, or its view ignores interaction).
  bool fire();

 private:
  friend class View;
  std::weak_ptr<View> view_;
  std::vector<Action> actions_;
  bool enabled_ = true;
  GestureState state_ = GestureState::Possible;
  Point location_;
};

class TapGestureRecognizer : public GestureRecognizer {};

enum class SwipeDirection { Right, Left, Up, Down };

class SwipeGestureRecognizer : public GestureRecognizer {
 public:
  explicit SwipeGestureRecognizer(SwipeDirection direction = SwipeDirection::Right)
      : direction_(direction) {}
  SwipeDirection direction() const { return direction_; }
  void setDirection(SwipeDirection direction) { direction_ = direction; }

 private:
  SwipeDirection direction_;
};

class PanGestureRecognizer : public GestureRecognizer {
 public:
  // Movement since the pan began, in points.
  Point translation() const { return translation_; }
  void setTranslation(Point t) { translation_ = t; }

 private:
  Point translation_;
};

}  // namespace ui
