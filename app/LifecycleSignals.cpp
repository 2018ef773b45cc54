// SIGUSR1 and SIGUSR2 as going to the background and coming back.
#include "app/LifecycleSignals.h"

#include <atomic>
#include <csignal>
#include <memory>

#include "app/StopSignals.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/system/Console.h"

namespace app {

namespace {

// Holds only the latest request: SIGUSR1 and then SIGUSR2 before a check leave 2, so the watch
// sees just the return to the foreground.
std::atomic<int> gRequestedLifecycle{0};  // 0 none, 1 background, 2 foreground
static_assert(std::atomic<int>::is_always_lock_free, "the lifecycle flag must be lock-free");
bool gInBackground = false;  // main queue only

void onLifecycleSignal(int signal) {
  // Any signal other than SIGUSR1 counts as a foreground request; only SIGUSR1 and SIGUSR2 are
  // routed here.
  gRequestedLifecycle.store(signal == SIGUSR1 ? 1 : 2);
}

}  // namespace

void installLifecycleSignalHandlers() {
  installSignalHandler({SIGUSR1, SIGUSR2}, onLifecycleSignal);
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGUSR1);
  sigaddset(&signals, SIGUSR2);
  // The unblocking applies to the calling thread, so the signals reach the handler there instead
  // of staying pending.
  pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

uint64_t watchLifecycleSignals(double interval) {
  return platform::mainQueue().scheduleRepeating(interval, [] {
    // Reading and clearing in one exchange keeps a signal that lands between the two from being
    // lost.
    const int requested = gRequestedLifecycle.exchange(0);
    // A request matching the current state returns here, so a second SIGUSR1 while in the
    // background posts nothing.
    if (requested == 0 || (requested == 1) == gInBackground) return;
    gInBackground = requested == 1;
    platform::console(gInBackground ? "orbelune: in the background"
                                    : "orbelune: in the foreground");
    platform::observerCenter().post(gInBackground ? platform::kDidEnterBackground
                                                  : platform::kWillEnterForeground);
  });
}

void resetLifecycleSignalsForTests() {
  gRequestedLifecycle.store(0);
  gInBackground = false;
}

}  // namespace app
