// What the start-up news bundle's reply failed with, as the bundle's completion is told it.
#pragma once

#include <string>

#include "platform/net/UrlSession.h"

// The transport error, or for an error status "news bundle: HTTP status N" (an error page is no
// bundle); "" for a reply to read.
inline std::string newsBundleFailure(const net::Response& response) {
  if (!response.ok()) return response.error;
  if (response.status != 200)
    return "news bundle: HTTP status " + std::to_string(response.status) +
           "; the previous state stays";
  return "";
}
