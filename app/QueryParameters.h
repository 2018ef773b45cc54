// The query items of one link, as the URL parser gives them (decoded, in order, an item without
// "=" having no value). A link that is absent or does not parse as a URL has no items.
#pragma once

#include <optional>
#include <string>

#include "platform/net/Url.h"

namespace app {

class QueryParameters {
 public:
  explicit QueryParameters(const std::optional<std::string>& url);

  // The first item with exactly this name (case-sensitive), or nothing.
  std::optional<net::QueryItem> firstItem(const std::string& name) const;

  net::QueryItems queryItems;
};

}  // namespace app
