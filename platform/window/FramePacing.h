// Frame pacing: the time a frame counts as started at, so that frames drawn at a steady rate keep
// that rate on average although each one starts a little late (the thread or loop that starts it
// wakes when it gets the core, not to the microsecond).
#pragma once

namespace window {

// The time the frame starting `now` counts as started at, for a rate of one frame per `interval`
// seconds after one that counted as started at `previous`: its slot (previous + interval) when it
// starts within one interval of that slot, so that a late start does not put the frames after it
// off; `now` when it starts earlier (not paced) or later (after a pause or a long frame, so that
// no burst of frames makes up for the lost time).
inline double frameSlot(double previous, double interval, double now) {
  const double slot = previous + interval;
  return now >= slot && now - slot < interval ? slot : now;
}

}  // namespace window
