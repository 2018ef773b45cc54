/*
 * Formats Unix times as UTC text; `nowUtcText` passes the app clock through `utcText`.
 */
#include "common/TimeText.h"

#include <cmath>
#include <cstdio>

#include "platform/dispatch/Dispatch.h"

std::string utcText(double unixTime) {
  // Flooring drops the fraction, so 59.9 prints as second 59, never rounded up.
  const auto t = platform::utcTime(std::floor(unixTime));
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                t.hour, t.minute, t.second);
  return buffer;
}

std::string nowUtcText() {
  return utcText(platform::now());
}
