// The start-up news bundle's reply as its completion reads it, on the session's completion thread:
// a bundle can be tens of megabytes, too long a parse for the main queue.
#pragma once

#include <string>

#include "platform/json/Json.h"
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

// A reply read: its document (the empty one when it is not JSON), or what it failed with.
struct NewsBundleReply {
  json::Reader bundle;
  std::string failure;
};

// Reads a reply where it arrives; the main queue only applies the result.
inline NewsBundleReply readNewsBundleReply(const net::Response& response) {
  NewsBundleReply reply;
  reply.failure = newsBundleFailure(response);
  if (reply.failure.empty()) reply.bundle = json::Reader::parse(response.data);
  return reply;
}
