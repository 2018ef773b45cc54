// The clock the program runs on: the machine's steady and wall clocks.
#pragma once

#include "platform/dispatch/Clock.h"

namespace platform {

class SystemClock final : public Clock {
 public:
  double monotonic() const override;
  double unixTime() const override;
};

// Installs the system clock and a fresh main queue (the program).
void useSystemClock();

}  // namespace platform
