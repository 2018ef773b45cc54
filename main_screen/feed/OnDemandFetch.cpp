// Satellites and events fetched on demand: by purpose, origin, designator, NORAD number and id
// list, each request with its own completion, and the waiting screen's flag.
#include <algorithm>

#include "common/LinkValues.h"
#include "common/Utf8Text.h"
#include "main_screen/catalogue/CatalogueRules.h"
#include "main_screen/feed/CatalogueFeed.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"

namespace {

// A linear scan: the key lists are plain vectors, so each duplicate check walks the whole list.
bool contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Why a reply cannot be used, or "" when it can.
std::string replyProblem(const net::Response& reply) {
  // The checks run in order and the first one that fails names the problem: a transport error,
  // then a status other than 200, then a body that is not UTF-8. An empty string means the body
  // can be read.
  if (!reply.ok()) return reply.error;
  if (reply.status != 200) return "HTTP status " + std::to_string(reply.status);
  if (!isUtf8Text(reply.data)) return "the reply is not UTF-8 text";
  return "";
}

}  // namespace

// Called when a fetch has finished, whether or not it succeeded, or when there is nothing to send.
// A waiter for a list is told through the host; any other waiter is told through
// checkIfSatDataNeededBool.
void CatalogueFeed::raiseSatDataFlag(bool forList) {
  if (forList) {
    host_.feedListDataFlag(true);
  } else {
    checkIfSatDataNeededBool = 1;
  }
}

// Lowered just before a request goes out. Every completion in fetchRecords and fetchSatDataByIds
// raises it again once its replies are in.
void CatalogueFeed::lowerSatDataFlag(bool forList) {
  if (forList) {
    host_.feedListDataFlag(false);
  } else {
    checkIfSatDataNeededBool = 0;
  }
}

// Returns false when nothing is sent, and then `done` never runs and the flag is left as it was.
// Returns true when a request went out and `done` will run once its reply is applied.
bool CatalogueFeed::fetchSatDataByPurpose(const std::string& purposeId, bool forList,
                                          FetchCompletion done) {
  // A purpose the catalogue in force shows is in it already.
  if (purposeShownByFilter(pastRenderFilterString, purposeId)) return false;
  // The purposes fetched before are listed here. The list is cleared whenever a new catalogue is
  // requested, so after a reload each purpose can be fetched again.
  if (contains(satCachePurposeKey, purposeId)) return false;
  // The key list is passed as a member pointer, so the purpose is recorded only when its reply
  // succeeds. A failed fetch can therefore be asked for again.
  fetchRecords("appFetchSatDataByPurpose.php", "PurpID", purposeId,
               &CatalogueFeed::satCachePurposeKey, forList, std::move(done));
  return true;
}

bool CatalogueFeed::fetchSatDataByCountry(const std::string& countryId, bool forList,
                                          FetchCompletion done) {
  // Unlike a purpose, a country is not checked against the render filter; only its earlier
  // successful fetches stop a new request.
  if (contains(satCacheCountryKey, countryId)) return false;
  fetchRecords("appFetchSatDataByCountry.php", "CounID", countryId,
               &CatalogueFeed::satCacheCountryKey, forList, std::move(done));
  return true;
}

bool CatalogueFeed::fetchSatDataByIntldes(const std::string& designator, bool forList,
                                          FetchCompletion done) {
  if (contains(satCacheIntldesKey, designator)) return false;
  // The cache is looked up before the designator is checked. Either way, a false return leaves the
  // flag untouched.
  if (!app::checkedIntldes(designator)) return false;
  fetchRecords("appFetchSatDataByIntldes.php", "Intldes", designator,
               &CatalogueFeed::satCacheIntldesKey, forList, std::move(done));
  return true;
}

bool CatalogueFeed::fetchSatDataByNorad(const std::string& norad, bool forList,
                                        FetchCompletion done) {
  // An unusable number is the only refusal that raises the flag. `done` is still not called.
  if (!app::checkedNorad(norad)) {
    // Nothing to ask for: a waiter wakes at once and finds no such satellite.
    raiseSatDataFlag(forList);
    return false;
  }
  // No key list is kept, so every valid NORAD number is asked for again on each call.
  fetchRecords("appFetchSatDataByNorad.php", "Norad", norad, nullptr, forList, std::move(done));
  return true;
}

void CatalogueFeed::fetchRecords(const std::string& script, const std::string& field,
                                 const std::string& value, KeyList keys, bool forList,
                                 FetchCompletion done) {
  // While the request is out, the flag stays down for this kind of waiter.
  lowerSatDataFlag(forList);
  // The NORAD fetch is recognised by its script name, and it is the only fetch whose result lists
  // missing satellites.
  const bool byNorad = script == "appFetchSatDataByNorad.php";
  net::UrlSession::shared().postForm(
      platform::Config::serviceUrl(script), {{field, value}},
      [inbox = inbox(), script, value, keys, forList, byNorad, done](net::Response reply) {
        // The response is held by a shared_ptr, so the closure passed to the inbox carries it
        // without copying the body.
        auto shared = std::make_shared<net::Response>(std::move(reply));
        inbox([shared, script, value, keys, forList, byNorad, done](CatalogueFeed& self) {
          FetchResult result;
          const std::string problem = replyProblem(*shared);
          if (!problem.empty()) {
            platform::consoleError(script + ": " + problem);
          } else {
            result.ok = true;
            // The value is recorded once, on success only. A failed reply leaves it unrecorded, so
            // a later call asks for it again.
            if (keys && !contains(self.*keys, value)) (self.*keys).push_back(value);
            self.appendSatelliteRecords(shared->data);
          }
          // This check also runs after a failed reply. A NORAD number the catalogue still lacks,
          // for example because the request timed out, is reported as missing either way.
          if (byNorad && !contains(self.catalogue_.satNorad(), value))
            result.missing.push_back(value);
          // The flag is raised before `done` runs, so the completion already sees the data marked
          // as in.
          self.raiseSatDataFlag(forList);
          if (done) done(result);
        });
      });
}

// A row of -1 means the id is not in the catalogue. A type "1" event needs only Sat1Id, and a type
// "0" event needs both ids. Any other type is never complete.
bool CatalogueFeed::eventIsComplete(const CdmEvent& event) const {
  const std::string type = eventText(event, "typeid");
  if (type == "1") return catalogue_.rowOf(eventText(event, "Sat1Id")) != -1;
  if (type == "0")
    return catalogue_.rowOf(eventText(event, "Sat1Id")) != -1 &&
           catalogue_.rowOf(eventText(event, "Sat2Id")) != -1;
  return false;
}

std::vector<std::string> CatalogueFeed::missingIdEntries(
    const std::vector<std::string>& ids) const {
  const std::vector<CdmEvent>& eventCache = roles_.events.cachedEvents();
  std::vector<std::string> missing;
  for (const std::string& entry : ids) {
    // Entries are integers. A positive one is a satellite id, and a negative one is an event id
    // written with a leading sign. Zero and unparsable entries are skipped.
    const std::optional<int64_t> value = json::parseInteger(entry);
    if (!value || *value == 0) continue;
    // Asked for before in this opening and not sent: not asked for again in it.
    if (contains(satUnknownIdKey, entry)) continue;
    if (*value > 0) {
      // While the catalogue holds no ids at all, no satellite is reported missing.
      if (!catalogue_.satID().empty() && catalogue_.rowOf(entry) == -1) missing.push_back(entry);
      continue;
    }
    // The sign is dropped, so "-42" looks up the event "42" in the event cache.
    const std::string eventId = entry.substr(1);
    const auto cached = std::find_if(eventCache.begin(), eventCache.end(), [&](const CdmEvent& e) {
      return eventText(e, "EventID") == eventId;
    });
    // An event not cached is fetched, whether or not the cache holds others.
    if (cached == eventCache.end()) {
      missing.push_back(entry);
      continue;
    }
    // A cached event is fetched again only while one of its satellites is absent from a non-empty
    // catalogue.
    if (!catalogue_.satID().empty() && !eventIsComplete(*cached)) missing.push_back(entry);
  }
  return missing;
}

// Returns every missing entry followed by a comma, for example "5,-42,". Returns "" when nothing
// is missing, and then `done` never runs.
std::string CatalogueFeed::fetchSatDataByIds(const std::vector<std::string>& ids, bool forList,
                                             FetchCompletion done) {
  const std::vector<std::string> entries = missingIdEntries(ids);
  if (entries.empty()) return "";
  // Sent in pieces the service takes (it reads at most 1,000 entries of one request and may
  // refuse a long body); the rows and events of each piece are applied as it comes, and the
  // completion runs once, when the last piece is in.
  struct Pieces {
    size_t outstanding = 0;
    bool ok = true;
    std::vector<std::string> failed;  // entries of the pieces that failed
    std::vector<std::string> answered;
  };
  auto pieces = std::make_shared<Pieces>();
  // The piece count is rounded up. If kMaxIdsPerRequest were 1,000, then 2,500 entries would give
  // (2500 + 999) / 1000 = 3 pieces, and the last piece would hold 500.
  pieces->outstanding = (entries.size() + kMaxIdsPerRequest - 1) / kMaxIdsPerRequest;
  std::string idString;
  for (const std::string& entry : entries) idString += entry + ",";
  lowerSatDataFlag(forList);
  for (size_t first = 0; first < entries.size(); first += kMaxIdsPerRequest) {
    // The end of each slice is capped at entries.size(), which makes the final piece shorter
    // rather than overrunning.
    const std::vector<std::string> piece(
        entries.begin() + static_cast<std::ptrdiff_t>(first),
        entries.begin() +
            static_cast<std::ptrdiff_t>(std::min(entries.size(), first + kMaxIdsPerRequest)));
    std::string pieceString;
    for (const std::string& entry : piece) pieceString += entry + ",";
    net::UrlSession::shared().postForm(
        platform::Config::serviceUrl("appFetchSatData4-29-2023.php"), {{"IDstring", pieceString}},
        [inbox = inbox(), piece, pieces, forList, done](net::Response reply) {
          auto shared = std::make_shared<net::Response>(std::move(reply));
          inbox([shared, piece, pieces, forList, done](CatalogueFeed& self) {
            // All pieces share one Pieces record, so failures and answered entries build up across
            // the replies in whatever order they arrive.
            self.applyIdPieceReply(*shared, piece, pieces->ok, pieces->failed, pieces->answered);
            // Only the reply that brings `outstanding` down to zero builds the result, whichever
            // piece that is.
            if (--pieces->outstanding > 0) return;
            FetchResult result;
            result.ok = pieces->ok;
            // What the replies did not bring is not asked for again in this opening.
            result.missing = self.missingIdEntries(pieces->answered);
            for (const std::string& entry : result.missing) self.satUnknownIdKey.push_back(entry);
            result.missing.insert(result.missing.end(), pieces->failed.begin(),
                                  pieces->failed.end());
            self.raiseSatDataFlag(forList);
            if (done) done(result);
          });
        });
  }
  return idString;
}

void CatalogueFeed::applyIdPieceReply(const net::Response& reply,
                                      const std::vector<std::string>& piece, bool& ok,
                                      std::vector<std::string>& failed,
                                      std::vector<std::string>& answered) {
  // A piece that cannot be read, or that is not a JSON object, fails as a whole. All of its
  // entries go to `failed` and `ok` becomes false.
  std::string problem = replyProblem(reply);
  json::Reader document;
  if (problem.empty()) {
    document = json::Reader::parse(reply.data);
    if (!document.isObject()) problem = "the reply is not a JSON object";
  }
  if (!problem.empty()) {
    platform::consoleError("appFetchSatData4-29-2023.php: " + problem);
    ok = false;
    failed.insert(failed.end(), piece.begin(), piece.end());
    return;
  }
  CatalogueRows rows;
  // The records are collected into one CatalogueRows, so appendRows runs once per piece.
  for (const json::Reader& record : document["satData"].array()) appendRecordJson(rows, record);
  appendRows(std::move(rows));
  std::vector<CdmEvent> events;
  for (const json::Reader& event : document["eventData"].array())
    events.emplace_back(event.document());
  roles_.events.mergeConjunctionEvents(events);
  // An entry is marked answered only after its rows and events were applied, so the last
  // completion can check them against the updated catalogue and event cache.
  answered.insert(answered.end(), piece.begin(), piece.end());
}

void CatalogueFeed::startOpening() {
  // Clears the ids that no earlier reply brought, so a new opening asks for them again.
  satUnknownIdKey.clear();
}
