// The propagation script's two copies, as the build writes them into the resources:
// - the full copy: the SGP4 library (satellite.js, its licence header kept), `tle2geo`, ";",
//   `batchTle2Geo` and the chains' position entry (`tle2geoRows`, `tle2geoKeep`,
//   `tle2geoForget`), for the hidden web view;
// - the short copy: the same bytes up to the end of `tle2geo`, for fresh contexts.
#pragma once

#include <optional>
#include <string>

namespace platform::js {

inline constexpr const char* kFullPropagationScript = "propagation/PropagationScript.js";
inline constexpr const char* kShortPropagationScript = "propagation/PropagationScriptShort.js";

// The copy's text from the resources directory; none (with a console line) when unreadable.
std::optional<std::string> fullPropagationScript();
std::optional<std::string> shortPropagationScript();

}  // namespace platform::js
