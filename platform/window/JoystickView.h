// The on-screen joystick: a circular pad with a knob that the user drags. The program reads the
// knob point (a position monitor made for a width, 100 by default) every 0.1 s and takes
// (width / 2, width / 2) as the knob at rest; offsets are in the monitor's points.
//
// Promises: the knob stays within the pad's circle; the window moves it with a mouse drag and
// puts it back to rest on release. The pad is drawn white at alpha 0.2 and the knob black at
// alpha 0.6 unless told otherwise.
// Limits: main thread only.
#pragma once

#include "platform/ui/View.h"

namespace window {

inline constexpr const char* kJoystickCustomKind = "joystick";

class JoystickView : public ui::View {
 public:
  explicit JoystickView(ui::Rect frame, double monitorWidth = 100);

  ui::ViewKind kind() const override { return ui::ViewKind::Custom; }
  std::string customKind() const override { return kJoystickCustomKind; }

  // The knob in monitor points: (width / 2, width / 2) at rest.
  ui::Point knob() const { return knob_; }
  double monitorWidth() const { return width_; }
  // The user drags the knob to a point in this view's coordinates (kept within the pad).
  void userMoveKnob(ui::Point local);
  // The user lets go: back to rest.
  void userRelease();
  bool isAtRest() const;

  ui::Color padColor() const { return pad_; }
  void setPadColor(ui::Color c) { ui::changeTo(pad_, c); }
  ui::Color knobColor() const { return knobColour_; }
  void setKnobColor(ui::Color c) { ui::changeTo(knobColour_, c); }

 private:
  double width_;
  ui::Point knob_;
  ui::Color pad_{1, 1, 1, 0.2};
  ui::Color knobColour_{0, 0, 0, 0.6};
};

}  // namespace window
