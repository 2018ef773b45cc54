// The clock tests run on: time passes only when a test moves it (MainQueue::advance).
#pragma once

#include "platform/dispatch/Clock.h"

namespace platform {

// A clock that moves only when told to. Its monotonic time starts at 0.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(double startUnixTime) : start_(startUnixTime) {}
  double monotonic() const override { return now_; }
  double unixTime() const override { return start_ + now_; }
  bool isManual() const override { return true; }
  void setMonotonic(double t) { now_ = t; }

 private:
  double start_;
  double now_ = 0.0;
};

// Installs a manual clock at the given Unix time and a fresh, empty main queue (tests).
ManualClock& useManualClock(double startUnixTime);

}  // namespace platform
