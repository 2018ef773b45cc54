// The one way a button is wired to a method of its owner (a screen, or an object a screen holds
// by value): a press runs `method` on the owner only while `owner` (its weak handle, see
// common/WeakSelf.h) lives.
//
// Promises:
// - A null button is left alone (an outlet the scene lacks).
// - Once the owner is gone a press does nothing.
#pragma once

#include <memory>
#include <type_traits>

#include "common/WeakSelf.h"
#include "platform/ui/UIKit.h"

template <class Part>
void wirePress(const std::shared_ptr<ui::Button>& button,
               std::type_identity_t<std::weak_ptr<Part>> owner, void (Part::*method)()) {
  if (!button) return;
  button->addAction(whileAlive(std::move(owner), [method](Part& part) { (part.*method)(); }));
}
