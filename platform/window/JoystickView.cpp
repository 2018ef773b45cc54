/*
 * Maps a pointer point in the view to a knob position in monitor points: the offset from the
 * view's centre is scaled by monitor width over the view's smaller side and held within a circle
 * of radius width / 2 around rest.
 */
#include "platform/window/JoystickView.h"

#include <algorithm>
#include <cmath>

namespace window {

JoystickView::JoystickView(ui::Rect frame, double monitorWidth)
    : ui::View(frame), width_(monitorWidth > 0 ? monitorWidth : 100) {
  knob_ = {width_ / 2, width_ / 2};
}

void JoystickView::userMoveKnob(ui::Point local) {
  const double side = std::max(1.0, std::min(frame().width, frame().height));
  const double k = width_ / side;
  double dx = (local.x - frame().width / 2) * k;
  double dy = (local.y - frame().height / 2) * k;
  if (!std::isfinite(dx) || !std::isfinite(dy)) return;
  // Example: a 200 by 200 view with width 100 gives k = 0.5; a point at (200, 100) is dx = 50, r =
  // 50, within the limit, so the knob goes to (100, 50).
  const double r = std::hypot(dx, dy), limit = width_ / 2;
  if (r > limit) {
    dx *= limit / r;
    dy *= limit / r;
  }
  ui::changeTo(knob_, ui::Point{width_ / 2 + dx, width_ / 2 + dy});
}

void JoystickView::userRelease() {
  ui::changeTo(knob_, ui::Point{width_ / 2, width_ / 2});
}

bool JoystickView::isAtRest() const {
  return knob_.x == width_ / 2 && knob_.y == width_ / 2;
}

}  // namespace window
