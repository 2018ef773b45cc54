/*
 * Builds the POST of a filtered server search: the search keys are laid over the filter's JSON
 * object, and the result is written as the body for the service script's URL.
 */
#include "common/filter/FilteredSearch.h"

#include "common/filter/FilterView.h"
#include "platform/system/Config.h"

json::Document filteredSearchBody(const json::Document& filterObject, const SearchKeys& keys) {
  json::Document body = filterObject.is_object() ? filterObject : json::Document::object();
  // A key the filter object already holds takes the search's value.
  for (const auto& [key, value] : keys) body[key] = value;
  return body;
}

net::Request filteredSearchRequest(const std::string& script, const FilterView* filter,
                                   const SearchKeys& keys) {
  const json::Document none = json::Document::object();
  net::Request request;
  request.method = "POST";
  request.url = platform::Config::serviceUrl(script);
  request.headers = {"Content-Type: application/json"};
  // Compact text, non-ASCII left unescaped, and broken UTF-8 replaced.
  request.body = filteredSearchBody(filter ? filter->state().filterObject : none, keys)
                     .dump(-1, ' ', false, json::Document::error_handler_t::replace);
  return request;
}
