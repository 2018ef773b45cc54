// The start-up news bundle of the loopback web service: "appNews3-3-2023.php" answers a GET (or a
// POST, the service does not mind) with one JSON object, the same for every caller.
//
// Promises:
// - sampleNewsBundle() is a complete bundle for the sample catalogue: an in-app notice, article
//   display rules, filter pages and default filter objects for the news screen and the satellite
//   list screen, a title ladder in ascending "startMark" order, satellite descriptions, tag
//   assignments and tag names. Its satellite ids are those of the catalogue's well-known objects.
// - Filter keys the defaults use (the searches of the service read these):
//   satellite search: "sortBy" (text: "newest", "oldest", "name", "norad"), "orbitTypes" (array
//   of 1 LEO, 2 MEO, 3 GEO, 4 HEO), "radio" (text: "any", "active", "inactive"),
//   "maxAgeDays" (whole days, 0 for no limit);
//   event search: "sortBy" (text: "soonest", "latest", "created"), "eventTypes" (array of 0
//   conjunction, 1 decay), "allowedPrecedence" (array of 1 to 4), "minDate" and "maxDate" (Unix
//   seconds, 0 for open).
// - registerNewsScripts() serves the given bundle (the sample by default); registering again
//   replaces what is served, which is how tests change it.
//
// Limits: the bundle is fixed per registration; nothing depends on the request.
#pragma once

#include <nlohmann/json.hpp>

#include "tools/local_service/LocalService.h"

namespace localservice {

inline constexpr const char* kNewsBundleScript = "appNews3-3-2023.php";

// The sample bundle (NewsBundleJson).
nlohmann::json sampleNewsBundle();

// "appNews3-3-2023.php": the bundle as JSON.
void registerNewsScripts(LocalService& service, nlohmann::json bundle = sampleNewsBundle());

}  // namespace localservice
