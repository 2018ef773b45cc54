// Event search replies for the news screen's tests: the loopback service answering every event
// search with given events, and such a reply handed to the screen as its newest search's.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/SharedTypes.h"
#include "news/NewsViewController.h"
#include "platform/json/Json.h"
#include "platform/net/UrlSession.h"
#include "tools/local_service/LocalService.h"

namespace orbtest {

inline constexpr const char* kEventSearchScript = "appEventSearch.php";

// The body of an event search reply: `events`, `total` in all, of the result `cacheId`.
inline std::string eventSearchBody(const std::vector<CdmEvent>& events, int total,
                                   const std::string& cacheId) {
  const json::Document body = {{"cacheList", events}, {"cacheId", cacheId}, {"totalCount", total}};
  return body.dump();
}

// The service answers every event search with `events` from now on.
inline void serveEvents(localservice::LocalService& service, const std::vector<CdmEvent>& events,
                        int total, const std::string& cacheId = "served") {
  service.addScript(kEventSearchScript,
                    [body = nlohmann::json::parse(eventSearchBody(events, total, cacheId))](
                        const localservice::ServiceRequest&, localservice::ServiceData&) {
                      return localservice::ServiceReply::json(body);
                    });
}

// `events` as the reply to the screen's newest event search (page 1 of a new result).
inline void answerNewestEventSearch(NewsViewController& news, const std::vector<CdmEvent>& events) {
  net::Response reply;
  reply.status = 200;
  reply.data = eventSearchBody(events, static_cast<int>(events.size()), "answered");
  news.applyEventSearchReply({1, news.state().SearchNumber, ""}, reply);
}

}  // namespace orbtest
