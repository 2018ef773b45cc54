// Ctrl-C (SIGINT) and SIGTERM ask the program to stop.
//
// Promises:
// - The signal handler only sets a lock-free atomic flag, which is safe inside a handler; it
//   takes no lock and touches no queue. The main loop looks at the flag before each round of
//   tasks (not as a task among them, which would wait its turn behind every task due before it
//   on a main thread that has fallen behind) and stops, on the main thread.
// - A second signal while the first is still pending ends the process at once (exit status
//   128 + signal), for a loop that no longer turns.
// - StopDeadline bounds the stop: once a signal came or the run time ran out, the program has
//   kStopGrace seconds to take itself down in order (threads joined, screens released); past
//   that, whatever is still in flight (a request held open, a long parse, a script call, a
//   worker's save) is abandoned and the process ends with status 0. The program ends with
//   endProcess(), so nothing runs after its own take-down. Stored files stay whole:
//   every save replaces its file in one rename, and the next start removes a half-written copy.
// Limits: one set of handlers per process.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace app {

// Installs `handler` for each of the signals; interrupted system calls restart.
void installSignalHandler(std::initializer_list<int> signals, void (*handler)(int));
void installStopSignalHandlers();
bool stopRequested();
// Forgets a pending request (tests).
void clearStopRequest();
// A stop signal came, or the run time set by stopAfter() is over.
bool stopWanted();
// The program's main loop (MainQueue::runLoop with `idle`) until stopWanted() or the queue is
// stopped otherwise (the window closed); says "orbelune: stopping" when a signal stopped it.
void runUntilStopped(const std::function<void(double)>& idle);

// Seconds an orderly stop may take, from the signal or the end of the run time to the end of
// the process.
inline constexpr double kStopGrace = 1.5;

// Starts a thread of its own that watches for the stop: on a stop signal, or when the run time
// set by stopAfter() is over, it stops the main queue, and it ends the process when the stop has
// not finished `grace` seconds later. Once per process, after installStopSignalHandlers().
void startStopDeadline(double grace = kStopGrace);
// The run time: the program stops `seconds` from now.
void stopAfter(double seconds);
// The main loop has ended for any reason (the window closed, a snapshot taken): the stop's
// time limit runs from now.
void stopDeadlineBegins();
// The orderly stop is done: the watch no longer ends the process.
void stopDeadlineFinished();
// Ends the process with `status` once the program's own take-down is done: the console's
// streams are flushed and the process exits at once (_exit), without the static objects'
// destructors or the libraries' exit handlers, which join threads still busy with abandoned work
// (a request, a parse, a script call) and take seconds on a loaded machine. Stored files are
// whole: every save replaces its file in one rename.
[[noreturn]] void endProcess(int status);

}  // namespace app
