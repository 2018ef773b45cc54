// The on-screen joystick control: a circular pad drawn with a background colour and a knob of
// another colour, built on a JoystickMonitor. The window draws it (custom kind "joystick") and
// drives it with its pan gesture: a pan that begins or moves puts the knob under the pointer, a
// pan that ends or is cancelled lets it go.
//
// Promises: the pad is `diameter` points wide and centred in the view's bounds, so the view may be
// larger than the pad (a host view that fills its container); pointer positions are turned into
// the pad's own frame before they reach the monitor.
// Limits: main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/joystick/JoystickMonitor.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/View.h"

namespace joystick {

class JoystickView : public ui::View {
 public:
  // Use make(): the view wires its own pan gesture.
  static std::shared_ptr<JoystickView> make(std::shared_ptr<JoystickMonitor> monitor,
                                            double diameter = kDefaultWidth);

  ui::ViewKind kind() const override { return ui::ViewKind::Custom; }
  std::string customKind() const override { return "joystick"; }

  const std::shared_ptr<JoystickMonitor>& monitor() const { return monitor_; }
  double diameter() const { return diameter_; }
  // The pad's frame in the view's own coordinates.
  ui::Rect padFrame() const;
  // Where the renderer draws the knob, in the view's own coordinates.
  ui::Point knobCentre() const;

  ui::Color padColor() const { return padColor_; }
  void setPadColor(ui::Color color) { padColor_ = color; }
  ui::Color knobColor() const { return knobColor_; }
  void setKnobColor(ui::Color color) { knobColor_ = color; }
  // Whether the pad is drawn as a circle (the only shape the main screen uses).
  bool isCircular() const { return circular_; }
  void setCircular(bool circular) { circular_ = circular; }

  // The pan gesture's steps, in the view's coordinates (the window, tests).
  void panAt(ui::Point point, ui::GestureState state);
  const std::shared_ptr<ui::PanGestureRecognizer>& pan() const { return pan_; }

  JoystickView(std::shared_ptr<JoystickMonitor> monitor, double diameter);

 private:
  std::shared_ptr<JoystickMonitor> monitor_;
  double diameter_;
  ui::Color padColor_{1, 1, 1, 0.2};
  ui::Color knobColor_{0, 0, 0, 0.6};
  bool circular_ = true;
  std::shared_ptr<ui::PanGestureRecognizer> pan_;
};

}  // namespace joystick
