// Wiring a screen's controls to its methods, shared by the child screens.
//
// Promises:
// - `wireAction` adds the method as the control's action for the event; the action holds the
//   screen weakly, so a screen that is gone is not called. An absent control (the outlet is
//   missing from the scene) is skipped.
// - `pressIfLoaded` presses the button when it exists; false (nothing done) when it does not.
#pragma once

#include <memory>

#include "platform/ui/Control.h"

template <class Screen>
void wireAction(const std::shared_ptr<ui::Control>& control, ui::ControlEvent event,
                const std::shared_ptr<Screen>& screen, void (Screen::*method)()) {
  if (!control) return;
  std::weak_ptr<Screen> weak = screen;
  control->addAction(event, [weak, method] {
    if (auto self = weak.lock()) ((*self).*method)();
  });
}

inline bool pressIfLoaded(const std::shared_ptr<ui::Button>& button) {
  if (!button) return false;
  button->sendTouchUpInside();
  return true;
}
