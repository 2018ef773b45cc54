// Decoding of JPEG map tiles (libjpeg-turbo) into RGBA pixels for the renderer and checks.
// Bytes from any source are handled safely: a broken or oversized image gives nullopt.
#pragma once

#include <optional>
#include <string_view>

#include "platform/globe/Shapes.h"

namespace globe {

// Images wider or taller than this are refused.
inline constexpr int kMaxTileImageSide = 4096;

std::optional<Image> decodeJpeg(std::string_view bytes);

}  // namespace globe
