// The loopback service's scripts of the satellite list screen: the catalogue search with its
// filter object, favourites and paging ("appSatlistSearch.php"), and the suggestion form
// ("appSuggestion4-23-2021.php") that the list's request popup and the account page send.
//
// Promises:
// - The search answers {"cacheList": [...], "totalCount": n} for any body; a body that is not a
//   JSON object searches with everything empty. Pages hold kSearchPageSize rows; favourites that
//   match come first; the rules are written at the top of ListScripts.cpp. Each order of the
//   catalogue is made once (per catalogue), so a search costs a walk over the catalogue, not a
//   sort of its matches.
// - The suggestion form answers "1" for a non-empty "content" of at most kSuggestionLimit
//   characters and "2" otherwise.
#pragma once

#include <cstddef>
#include <memory>

#include "tools/local_service/CatalogueScripts.h"
#include "tools/local_service/LocalService.h"

namespace localservice {

inline constexpr size_t kSearchPageSize = 50;
inline constexpr size_t kSuggestionLimit = 500;

// Registers both scripts; the search reads the catalogue world. Returns the world.
std::shared_ptr<CatalogueWorld> registerListScripts(LocalService& service,
                                                    std::shared_ptr<CatalogueWorld> world);

// Makes the search's keys and orders ready with one search, as the catalogue reply is made
// before the port opens (a tenth of a second at 100,000 objects); the reply's status.
int prepareListSearch(LocalService& service);

}  // namespace localservice
