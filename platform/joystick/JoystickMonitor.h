// The position monitor of an on-screen joystick control: where the knob is, in the control's own
// frame, for a control of a given width.
//
// Promises:
// - The knob rests at the centre, (width / 2, width / 2): (50, 50) for a width of 100.
// - moveKnob() puts the knob under the given point, kept inside the control's circle (a point
//   farther out lands on the rim in the same direction); releaseKnob() returns it to rest.
// - A width that is not a positive finite number is taken as 100; a non-finite point is ignored.
//
// Limits: main thread only. No spring animation: a released knob is back at rest at once.
#pragma once

#include "platform/ui/Geometry.h"

namespace joystick {

inline constexpr double kDefaultWidth = 100.0;

class JoystickMonitor {
 public:
  explicit JoystickMonitor(double width = kDefaultWidth);

  double width() const { return width_; }
  // The knob at rest: the centre of the control.
  ui::Point restPoint() const { return {width_ / 2.0, width_ / 2.0}; }
  // The knob now, in points, in the control's frame.
  ui::Point xyPoint() const { return knob_; }
  bool isHeld() const { return held_; }

  // The knob follows a point of the control's frame (a drag).
  void moveKnob(ui::Point point);
  // The knob is let go and goes back to rest.
  void releaseKnob();

 private:
  double width_;
  ui::Point knob_;
  bool held_ = false;
};

}  // namespace joystick
