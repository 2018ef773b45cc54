// Writes pixels to a PNG file (Cairo's PNG writer), for snapshots and tests.
#pragma once

#include <optional>
#include <string>

#include "platform/window/PixelBuffer.h"

namespace window {

// Writes through a temporary file renamed over `path`; the error text on failure.
std::optional<std::string> writePng(const PixelBuffer& pixels, const std::string& path);

}  // namespace window
