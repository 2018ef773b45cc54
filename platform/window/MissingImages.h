// Named images the drawing asked for and did not find: each name is reported on the console
// once per run ("image: no image named ..."), so a missing resource shows without flooding the
// console at every frame. Safe from any thread (the globe draws on its own).
#pragma once

#include <string>

namespace window {

void reportMissingImage(const std::string& name);

}  // namespace window
