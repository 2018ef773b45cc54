// Going to the background and back without a window (session work): SIGUSR1 sends the app to
// the background and SIGUSR2 brings it back.
//
// Promises:
// - installLifecycleSignalHandlers() runs first thing in the program, so either signal at any
//   moment after it is recorded, never fatal; it also unblocks the two signals, in case the
//   starting process blocked them.
// - The handler only records the last request in a lock-free atomic. The watch on the main queue
//   posts the notification when the state changes, so repeats post nothing; a request made
//   before the watch starts is acted on at its first check.
// Limits: one set of handlers per process.
#pragma once

#include <cstdint>

namespace app {

void installLifecycleSignalHandlers();
// Checks for a request every `interval` seconds on the main queue; returns the timer's id.
uint64_t watchLifecycleSignals(double interval = 0.1);
// Forgets a pending request and the background state (tests).
void resetLifecycleSignalsForTests();

}  // namespace app
