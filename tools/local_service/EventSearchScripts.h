// The loopback service's event search ("appEventSearch.php"): the conjunction and decay events of
// the catalogue world, narrowed by the news screen's filter object and served page by page from a
// result set the service keeps under a cache id.
//
// Promises:
// - The reply is {"cacheList": [events], "cacheId": text, "totalCount": n} for any body; a body
//   that is not a JSON object searches with everything empty (every event, soonest first).
// - Cache ids are never handed out twice in one process, whichever registration made them.
// - A request whose "oldCacheId" names a result set the service keeps pages through that set
//   (same "cacheId"); any other "oldCacheId" ("" included) starts a new result set with a new
//   "cacheId", and the page asked for is cut from it. Pages hold kEventPageSize events;
//   "pageNumber" counts from 1 (below 1, or not a whole number, reads as 1).
// - Events are the world's events (the ones the fetch-by-ids script sends), each with the names,
//   category names and origin names of its satellites added ("Sat1Name", "Sat1Purpose",
//   "Sat1Country", and the same for "Sat2" when the second satellite is in the catalogue).
// - Filter keys read (the defaults of the start-up news bundle use them): "searchText", "sortBy",
//   "eventTypes", "allowedPrecedence", "minDate", "maxDate"; the rules are written at the top of
//   EventSearchScripts.cpp.
//
// Limits: result sets are kept for the service's whole life (a test may forget them with
// EventSearchState::forgetResultSets inside LocalService::update()).
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/local_service/CatalogueScripts.h"
#include "tools/local_service/LocalService.h"

namespace localservice {

inline constexpr size_t kEventPageSize = 20;
inline constexpr const char* kEventSearchScript = "appEventSearch.php";

// The result sets handed out so far, by cache id; read and changed under the service's lock.
struct EventSearchState {
  std::map<std::string, std::vector<nlohmann::json>> resultSets;
  void forgetResultSets() { resultSets.clear(); }
};

// The events that match a search body, in the order it asks for.
std::vector<nlohmann::json> matchingEvents(const nlohmann::json& body, const CatalogueWorld& world);

// Registers the script on the world's events; returns the state of its result sets.
std::shared_ptr<EventSearchState> registerEventSearchScripts(LocalService& service,
                                                             std::shared_ptr<CatalogueWorld> world);

}  // namespace localservice
