// Knob position kept inside the control's circle.
#include "platform/joystick/JoystickMonitor.h"

#include <cmath>

namespace joystick {

// knob_ is set after width_ (declaration order), so restPoint() already sees the corrected width.
JoystickMonitor::JoystickMonitor(double width)
    : width_(std::isfinite(width) && width > 0 ? width : kDefaultWidth), knob_(restPoint()) {}

void JoystickMonitor::moveKnob(ui::Point point) {
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return;
  const ui::Point centre = restPoint();
  const double radius = width_ / 2.0;
  double dx = point.x - centre.x;
  double dy = point.y - centre.y;
  const double distance = std::hypot(dx, dy);
  // A point outside the circle is pulled back to the rim: width 100, point (150, 50) gives dx 100
  // > 50, scaled to 50, so the knob lands at (100, 50).
  if (distance > radius) {
    dx *= radius / distance;
    dy *= radius / distance;
  }
  knob_ = {centre.x + dx, centre.y + dy};
  held_ = true;
}

void JoystickMonitor::releaseKnob() {
  knob_ = restPoint();
  held_ = false;
}

}  // namespace joystick
