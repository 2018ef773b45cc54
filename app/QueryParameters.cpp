// Query items of a link.
#include "app/QueryParameters.h"

namespace app {

QueryParameters::QueryParameters(const std::optional<std::string>& url) {
  if (!url) return;
  // An absent or unparsable link leaves queryItems empty, so firstItem finds nothing.
  if (auto parsed = net::Url::parse(*url)) queryItems = std::move(parsed->queryItems);
}

std::optional<net::QueryItem> QueryParameters::firstItem(const std::string& name) const {
  // Returns the earliest match, so a repeated name keeps its first value.
  for (const auto& item : queryItems)
    if (item.name == name) return item;
  return std::nullopt;
}

}  // namespace app
