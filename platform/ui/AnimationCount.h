// How many view animations and cross-fades were recorded so far: the window draws at full rate from
// the frame after one was recorded, without walking the views to find it. Main thread.
#pragma once

#include <cstdint>

namespace ui {

uint64_t animationsRecorded();
// Called by animate() for each view it records and by View::fadeTransition.
void countAnimationRecorded();

}  // namespace ui
