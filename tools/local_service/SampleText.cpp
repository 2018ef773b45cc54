/*
 * Formats into a 128-byte stack buffer and throws instead of returning truncated text when
 * vsnprintf fails or the text does not fit.
 */
#include "tools/local_service/SampleText.h"

#include <cstdarg>
#include <cstdio>
#include <stdexcept>

namespace localservice::sample {

std::string format(const char* pattern, ...) {
  char buf[128];
  va_list args;
  va_start(args, pattern);
  const int len = std::vsnprintf(buf, sizeof buf, pattern, args);
  va_end(args);
  if (len < 0 || static_cast<size_t>(len) >= sizeof buf) throw std::logic_error("format overflow");
  return std::string(buf, static_cast<size_t>(len));
}

}  // namespace localservice::sample
