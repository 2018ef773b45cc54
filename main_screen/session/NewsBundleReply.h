// The start-up news bundle's reply as its completion reads it, on the session's completion thread:
// a bundle can be tens of megabytes, too long a parse for the main queue, and so is every copy of
// its pieces. The reply is taken apart there into what each screen keeps, so the main queue only
// moves the pieces into place.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/StartUpScreen.h"
#include "common/TitleLadder.h"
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

// Descriptions and tags of single satellites (id and text; id and tag id; tag id and name).
struct SatelliteNotes {
  std::vector<std::vector<std::string>> descriptions;
  std::vector<std::vector<std::string>> tags;
  std::vector<std::vector<std::string>> tagNames;
};

// A bundle's pieces, one for each place that keeps one (copies made where the bundle was read).
struct NewsBundle {
  // The notice object (the empty object when none) and its id's text.
  nlohmann::json notice = nlohmann::json::object();
  std::string noticeId;
  // The article rules (objects as the bundle gave them).
  std::vector<json::Document> articleRules;
  FilterPages newsFilters;
  FilterPages listFilters;
  // The title ladder: the session's, the account page's and the leaderboard's.
  TitleLadder titles;
  TitleLadder accountTitles;
  TitleLadder leaderboardTitles;
  // The card's and the list screen's.
  SatelliteNotes cardNotes;
  SatelliteNotes listNotes;
};

// Takes a bundle's document apart, moving its pieces out (NewsBundle.cpp).
NewsBundle newsBundleOf(json::Document document);

// A reply read: its bundle (nothing when it is not one JSON object), or what it failed with.
struct NewsBundleReply {
  std::optional<NewsBundle> bundle;
  std::string failure;
};

// Reads a reply where it arrives; the main queue only applies the result.
inline NewsBundleReply readNewsBundleReply(const net::Response& response) {
  NewsBundleReply reply;
  reply.failure = newsBundleFailure(response);
  if (!reply.failure.empty()) return reply;
  if (auto document = json::parseDocument(response.data); document && document->is_object())
    reply.bundle = newsBundleOf(std::move(*document));
  return reply;
}
