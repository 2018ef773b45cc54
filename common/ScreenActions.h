// Wiring a screen's controls to its methods, shared by the child screens.
//
// Promises:
// - `wireAction` adds the method as the control's action for the event (a switch's or slider's
//   change; a button's press goes through `wirePress`, common/WirePress.h); the action holds the
//   screen weakly, so a screen that is gone is not called. An absent control (the outlet is
//   missing from the scene) is skipped.
// - `wireTap` makes the view take touches and adds a tap recogniser calling the method; it holds
//   the screen weakly and skips an absent view like `wireAction`.
// - `pressIfLoaded` presses the button when it exists; false (nothing done) when it does not.
#pragma once

#include <memory>

#include "common/WeakSelf.h"
#include "platform/ui/Control.h"
#include "platform/ui/Gesture.h"

template <class Screen>
void wireAction(const std::shared_ptr<ui::Control>& control, ui::ControlEvent event,
                const std::shared_ptr<Screen>& screen, void (Screen::*method)()) {
  if (!control) return;
  control->addAction(event, whileAlive(std::weak_ptr<Screen>(screen),
                                       [method](Screen& self) { (self.*method)(); }));
}

template <class Screen>
void wireTap(const std::shared_ptr<ui::View>& view, const std::shared_ptr<Screen>& screen,
             void (Screen::*method)()) {
  if (!view) return;
  view->setUserInteractionEnabled(true);
  auto recognizer = std::make_shared<ui::TapGestureRecognizer>();
  recognizer->addAction(
      whileAlive(std::weak_ptr<Screen>(screen),
                 [method](Screen& self, ui::GestureRecognizer&) { (self.*method)(); }));
  view->addGestureRecognizer(recognizer);
}

inline bool pressIfLoaded(const std::shared_ptr<ui::Button>& button) {
  if (!button) return false;
  button->sendTouchUpInside();
  return true;
}
