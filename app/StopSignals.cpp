// Async-signal-safe stop requests.
#include "app/StopSignals.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

#include "platform/dispatch/Dispatch.h"
#include "platform/system/Console.h"

namespace app {

namespace {

std::atomic<bool> gStopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag must be lock-free");

void onStopSignal(int signal) {
  if (gStopRequested.exchange(true)) _exit(128 + signal);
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
  installSignalHandler({SIGINT, SIGTERM}, onStopSignal);
}

bool stopRequested() {
  return gStopRequested.load();
}

void clearStopRequest() {
  gStopRequested.store(false);
}

uint64_t watchStopRequests(double interval) {
  return platform::mainQueue().scheduleRepeating(interval, [] {
    if (!stopRequested() || platform::mainQueue().stopped()) return;
    platform::console("orbelune: stopping");
    platform::mainQueue().stop();
  });
}

}  // namespace app
