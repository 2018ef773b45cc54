// The one way an object a screen holds by value wires a button of its own to one of its actions:
// a press runs `method` on `part` only while `life` (the host's lifetime handle) lives.
//
// Promises:
// - A null button is left alone (an outlet the scene lacks).
// - Once `life` has expired a press does nothing; `part` is not touched.
#pragma once

#include <memory>
#include <utility>

#include "platform/ui/UIKit.h"

template <class Part>
void wirePress(const std::shared_ptr<ui::Button>& button, std::weak_ptr<const void> life,
               Part* part, void (Part::*method)()) {
  if (!button) return;
  button->addAction([life = std::move(life), part, method] {
    if (const auto alive = life.lock()) (part->*method)();
  });
}
