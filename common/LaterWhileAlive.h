// The one way an object a screen holds by value schedules its own delayed steps: the step runs on
// the main queue after `seconds`, and only while `life` (the host's lifetime handle) lives.
//
// Promises:
// - `step` runs at most once, on the main queue, never inside the call.
// - Once `life` has expired the step is dropped; `part` is not touched.
// - Callable from any thread (a reply's completion may schedule its step).
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/dispatch/MainQueue.h"

template <class Part>
void laterWhileAlive(std::weak_ptr<const void> life, Part* part, double seconds,
                     std::function<void(Part&)> step) {
  platform::mainQueue().asyncAfter(seconds, [life = std::move(life), part, step = std::move(step)] {
    if (const auto alive = life.lock()) step(*part);
  });
}
