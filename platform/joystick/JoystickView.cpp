// The joystick pad: pan gesture to knob position.
#include "platform/joystick/JoystickView.h"

#include <cmath>

namespace joystick {

std::shared_ptr<JoystickView> JoystickView::make(std::shared_ptr<JoystickMonitor> monitor,
                                                 double diameter) {
  // make_shared can call the constructor because it is public.
  auto view = std::make_shared<JoystickView>(std::move(monitor), diameter);
  view->pan_ = std::make_shared<ui::PanGestureRecognizer>();
  // The action captures a weak pointer, since the view owns the recognizer that owns the action;
  // once the view is gone, the action does nothing.
  std::weak_ptr<JoystickView> weak = view;
  view->pan_->addAction([weak](ui::GestureRecognizer& gesture) {
    if (auto self = weak.lock()) self->panAt(gesture.location(), gesture.state());
  });
  view->addGestureRecognizer(view->pan_);
  return view;
}

JoystickView::JoystickView(std::shared_ptr<JoystickMonitor> monitor, double diameter)
    : monitor_(monitor ? std::move(monitor) : std::make_shared<JoystickMonitor>(diameter)),
      diameter_(std::isfinite(diameter) && diameter > 0 ? diameter : kDefaultWidth) {
  setFrame({0, 0, diameter_, diameter_});
}

ui::Rect JoystickView::padFrame() const {
  const ui::Rect b = bounds();
  // The pad is centred in the bounds: bounds 200 wide and diameter 100 give an offset of 50.
  return {b.x + (b.width - diameter_) / 2.0, b.y + (b.height - diameter_) / 2.0, diameter_,
          diameter_};
}

ui::Point JoystickView::knobCentre() const {
  const ui::Rect pad = padFrame();
  const ui::Point knob = monitor_->xyPoint();
  // Monitor units become view units: with monitor width 100 and diameter 50, the scale is 0.5, so
  // a knob at rest (50, 50) is drawn at pad.x + 25, pad.y + 25.
  const double scale = diameter_ / monitor_->width();
  return {pad.x + knob.x * scale, pad.y + knob.y * scale};
}

void JoystickView::panAt(ui::Point point, ui::GestureState state) {
  switch (state) {
    case ui::GestureState::Began:
    case ui::GestureState::Changed: {
      const ui::Rect pad = padFrame();
      // This is the inverse of knobCentre's scale, turning pad points into the monitor's frame.
      const double scale = monitor_->width() / diameter_;
      monitor_->moveKnob({(point.x - pad.x) * scale, (point.y - pad.y) * scale});
      break;
    }
    case ui::GestureState::Ended:
    case ui::GestureState::Cancelled:
      monitor_->releaseKnob();
      break;
    // A recognizer still in Possible has not begun a pan, so the knob stays as it is.
    case ui::GestureState::Possible:
      break;
  }
}

}  // namespace joystick
