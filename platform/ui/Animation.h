// View animations.
//
// animate(duration, changes, completion) runs `changes` at once, so every value it sets is the
// end value straight away, and records on each view whose alpha or frame it changed the start
// and end values and the start time on the app clock (View::animation()), for the window to
// interpolate, decelerating (View::presentationAlpha, presentationFrame). `completion(true)` runs
// `duration` seconds later on the main queue. In nested calls a view keeps the record of the
// outermost call that changed it. Views not owned by a shared_ptr change without a record.
#pragma once

#include <functional>

namespace ui {

void animate(double duration, const std::function<void()>& changes,
             std::function<void(bool)> completion = {});

// True while the changes of an animate() call run.
bool isRecordingAnimation();

}  // namespace ui
