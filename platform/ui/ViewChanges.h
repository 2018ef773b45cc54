// How many times something the window draws was changed through the views' setters (a text, a
// frame, a colour, a subview added or removed, a table's rows): the window draws a still frame
// only when this count moved since its last frame, without walking the views to find out.
// Setting a value a view already holds counts nothing. Main thread.
#pragma once

#include <concepts>
#include <cstdint>
#include <utility>

namespace ui {

uint64_t viewChanges();
void countViewChange();

// Puts `value` into `field` and counts a change when it differs.
template <class T, class U>
void changeTo(T& field, U&& value) {
  if constexpr (std::equality_comparable<T>) {
    if (field == value) return;
  }
  field = std::forward<U>(value);
  countViewChange();
}

}  // namespace ui
