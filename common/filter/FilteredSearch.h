// The request of a server search narrowed by the filter popup (the list screen's satellite
// search, the news screen's event search).
//
// Promises:
// - The body is the filter popup's object (nothing when it is no object), then the search's own
//   keys in the order given: a key the filter object holds keeps its place and takes the
//   search's value, a new one is added at the end.
// - The body is sent as JSON text ("Content-Type: application/json", POST) to the service
//   script; text that is not UTF-8 goes out with U+FFFD in place of each broken sequence.
// - The request keeps the URL session's default time limits.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/json/Json.h"
#include "platform/net/UrlSession.h"

class FilterView;

using SearchKeys = std::vector<std::pair<std::string, json::Document>>;

// The filter object with the search's keys put over it.
json::Document filteredSearchBody(const json::Document& filterObject, const SearchKeys& keys);

// The POST of that body to the service script (a null filter: no filter object).
net::Request filteredSearchRequest(const std::string& script, const FilterView* filter,
                                   const SearchKeys& keys);
