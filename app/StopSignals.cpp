// Async-signal-safe stop requests.
#include "app/StopSignals.h"

#include <semaphore.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

#include "platform/dispatch/Dispatch.h"
#include "platform/system/Console.h"

namespace app {

namespace {

std::atomic<bool> gStopRequested{false};
// Set by the stop deadline's thread when the run time is over, for the main loop.
std::atomic<bool> gRunOver{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag must be lock-free");
// Posted by the handler (sem_post is async-signal-safe) to wake the stop deadline's thread.
sem_t gStopPosted;
std::once_flag gSemaphoreMade;

void makeSemaphore() {
  std::call_once(gSemaphoreMade, [] { sem_init(&gStopPosted, 0, 0); });
}

void onStopSignal(int signal) {
  if (gStopRequested.exchange(true)) _exit(128 + signal);
  sem_post(&gStopPosted);
}

// Writes a line with write(2): the other threads may hold any lock at this point.
void writeLine(const char* text) {
  const size_t length = std::strlen(text);
  if (::write(STDERR_FILENO, text, length) < 0) return;
}

}  // namespace

void installSignalHandler(std::initializer_list<int> signals, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : signals) sigaction(signal, &action, nullptr);
}

void installStopSignalHandlers() {
  makeSemaphore();
  installSignalHandler({SIGINT, SIGTERM}, onStopSignal);
}

bool stopRequested() {
  return gStopRequested.load();
}

void clearStopRequest() {
  gStopRequested.store(false);
}

bool stopWanted() {
  return stopRequested() || gRunOver;
}

void runUntilStopped(const std::function<void(double)>& idle) {
  platform::mainQueue().runLoop(idle, stopWanted);
  if (stopRequested()) platform::console("orbelune: stopping");
}

namespace {
std::atomic<bool> gStopFinished{false};
std::atomic<bool> gStopBegun{false};
// When the run time ends, CLOCK_MONOTONIC nanoseconds; 0 while there is none.
std::atomic<int64_t> gRunEndsAt{0};

int64_t monotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The longest run time in nanoseconds (about 31 years): far from the end of the 64-bit count,
// whatever the clock's start.
constexpr double kLongestWait = 1e18;

timespec fromNanoseconds(int64_t at) {
  return {static_cast<time_t>(at / 1000000000LL), static_cast<long>(at % 1000000000LL)};
}
}  // namespace

void startStopDeadline(double grace) {
  makeSemaphore();
  std::thread([grace] {
    // Until a signal, the end of the run time or the end of the program; a post without either
    // comes from stopAfter() and sets a new end.
    for (;;) {
      const int64_t runEnd = gRunEndsAt.load();
      int woke = 0;
      if (runEnd > 0) {
        const timespec end = fromNanoseconds(runEnd);
        woke = sem_clockwait(&gStopPosted, CLOCK_MONOTONIC, &end);
      } else {
        woke = sem_wait(&gStopPosted);
      }
      const bool timedOut = woke != 0 && errno == ETIMEDOUT;
      if (gStopFinished) return;
      if (gStopRequested || gStopBegun || timedOut) break;
    }
    // The main queue's own watch stops the loop: this thread never touches the queue, which
    // may already be going away.
    gRunOver = true;
    const timespec cutOff = fromNanoseconds(monotonicNow() + static_cast<int64_t>(grace * 1e9));
    while (!gStopFinished) {
      if (sem_clockwait(&gStopPosted, CLOCK_MONOTONIC, &cutOff) != 0 && errno == ETIMEDOUT) break;
    }
    if (gStopFinished) return;
    writeLine("orbelune: stopped (what was still running was cut off at the stop's time limit)\n");
    _exit(0);
  }).detach();
}

void stopAfter(double seconds) {
  // Held within what the clock counts: a NaN or negative time is over at once, and no time waits
  // longer than kLongestWait (the option refuses longer ones before they get here).
  const double nanoseconds = seconds * 1e9;
  const int64_t wait = !(nanoseconds >= 1)           ? 1
                       : nanoseconds >= kLongestWait ? static_cast<int64_t>(kLongestWait)
                                                     : static_cast<int64_t>(nanoseconds);
  gRunEndsAt = monotonicNow() + wait;
  sem_post(&gStopPosted);
}

void stopDeadlineBegins() {
  gStopBegun = true;
  sem_post(&gStopPosted);
}

void stopDeadlineFinished() {
  gStopFinished = true;
  sem_post(&gStopPosted);
}

void endProcess(int status) {
  std::fflush(nullptr);
  _exit(status);
}

}  // namespace app
