// Shortens the URL session's total time limits for the life of a test object, so a reply that
// never ends fails within a fraction of a second instead of a minute.
#pragma once

#include "platform/net/TimeLimits.h"

namespace orbtest {

class ScopedTotalTimeoutScale {
 public:
  explicit ScopedTotalTimeoutScale(double scale) { net::setTotalTimeoutScale(scale); }
  ~ScopedTotalTimeoutScale() { net::setTotalTimeoutScale(1.0); }
  ScopedTotalTimeoutScale(const ScopedTotalTimeoutScale&) = delete;
  ScopedTotalTimeoutScale& operator=(const ScopedTotalTimeoutScale&) = delete;
};

}  // namespace orbtest
