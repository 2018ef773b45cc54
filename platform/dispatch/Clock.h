// The app's clock: deadlines in monotonic seconds and wall time in Unix seconds. One clock serves
// the whole process; the program installs the system clock, tests a manual one.
#pragma once

namespace platform {

// Deadlines (monotonic seconds) and wall time (Unix seconds with a fraction).
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double monotonic() const = 0;
  virtual double unixTime() const = 0;
  virtual bool isManual() const { return false; }
};

Clock& clock();
// Unix seconds on the app's clock.
double now();

}  // namespace platform
