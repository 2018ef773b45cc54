// Ctrl-C (SIGINT) and SIGTERM ask the program to stop.
//
// Promises:
// - The signal handler only sets a lock-free atomic flag, which is safe inside a handler; it
//   takes no lock and touches no queue. A check on the main queue sees the flag and stops the
//   main loop from the main thread.
// - A second signal while the first is still pending ends the process at once (exit status
//   128 + signal), for a loop that no longer turns.
// Limits: one set of handlers per process.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace app {

// Installs `handler` for each of the signals; interrupted system calls restart.
void installSignalHandler(std::initializer_list<int> signals, void (*handler)(int));
void installStopSignalHandlers();
bool stopRequested();
// Forgets a pending request (tests).
void clearStopRequest();
// Checks the flag every `interval` seconds on the main queue and stops the queue once it is set;
// returns the repeating timer's id.
uint64_t watchStopRequests(double interval = 0.1);

}  // namespace app
