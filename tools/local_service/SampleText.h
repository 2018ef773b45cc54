// printf-style formatting into a string, for the sample catalogue's fixed-column texts.
#pragma once

#include <string>

namespace localservice::sample {

// The formatted text; throws std::logic_error when it would exceed 127 characters.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

}  // namespace localservice::sample
