// The catalogue scripts of the loopback service and the simple rules by which they select.
//
// Scripts and replies:
// - "appSats8-19-2023.php" (POST, JSON body): the catalogue reply {"satellites":[records],
//   "cacheCreatedTime":n}. A body that is not a JSON object answers 400.
// - "appCats11-14-2021.php" (GET): the categories text (purposes "|" origins, ">" after each
// field).
// - "appValidateSatCat.php" (form "time", the app's save time in Unix seconds): "0" when the
//   catalogue was built after that time (the stored copy is stale), "1" when not, "-1" when the
//   time is not a number.
// - "appFetchSatDataByPurpose.php" ("PurpID"), "appFetchSatDataByCountry.php" ("CounID"): every
//   object of that purpose or origin as satellite record text; "" when none.
// - "appFetchSatDataByIntldes.php" ("Intldes"): the objects whose designator equals the value, or
//   every piece of a launch when the value is a launch designator ("1998-067"); "" when none.
// - "appFetchSatDataByNorad.php" ("Norad"): the object with that NORAD number; "" when none.
// - "appFetchSatData4-29-2023.php" ("IDstring", ids each followed by ","; "-e" names event e):
//   {"satData":[records],"eventData":[events]}. The satellites of every event sent are sent too.
//   Entries that are not integers are ignored; at most 1,000 entries are read.
//
// Which objects the catalogue reply holds (request keys of the app's catalogue request):
// - "renderFilter": ">"-joined; the first piece is the show-by-default flag, the others purpose
//   ids and origin ids written "-id". An object is an exception when its purpose or its origin is
//   listed; it is shown when (flag is not "0") differs from (it is an exception).
// - Shown as well, whatever the filter: the ids of "favString" (">" after each), the satellite ids
//   of kind-2 rules in "myColors" (kind>id>big triples), and, for objects in orbit, those the
//   show-all keys name: "leoEnabled", "meoEnabled", "geoEnabled", "eeoEnabled" (the highly
//   elliptical regime) by orbit regime, "activeRadio" and "inactiveRadio" by amateur radio on
//   board, "lessThanDaysOld" n > 0 by launch within the last n days, "upcomingReentry" and
//   "upcomingConjunction" by a decay report or a conjunction of the object still ahead.
#include "tools/local_service/CatalogueScripts.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>

#include "platform/dispatch/Dispatch.h"
#include "platform/json/NumberText.h"
#include "platform/system/ConsoleWarning.h"
#include "tools/local_service/SampleEvents.h"
#include "tools/local_service/SampleSky.h"
#include "tools/local_service/ServiceText.h"

namespace localservice {

namespace {

constexpr size_t kMaxIdEntries = 1000;
constexpr double kSecondsPerDay = 86400.0;

std::mutex& optionsMutex() {
  static std::mutex mutex;
  return mutex;
}
CatalogueWorldOptions& sharedOptions() {
  static CatalogueWorldOptions options;
  return options;
}

std::vector<std::string> pieces(std::string_view text, char separator) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    out.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

std::optional<long long> wholeNumber(std::string_view text) {
  return json::numberFromText<long long>(text, json::PlusSign::Refused);
}

std::string jsonText(const nlohmann::json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || !it->is_string()) return "";
  return it->get<std::string>();
}
bool jsonFlag(const nlohmann::json& body, const char* key) {
  auto it = body.find(key);
  return it != body.end() && it->is_boolean() && it->get<bool>();
}

std::string recordsText(const CatalogueWorld& world,
                        const std::function<bool(const SampleSatellite&)>& include) {
  std::string out;
  for (const SampleSatellite& sat : world.catalogue.satellites)
    if (include(sat)) out += satelliteRecordText(sat);
  return out;
}

// A launch designator without its piece letters: "1998-067".
bool isLaunchDesignator(std::string_view value) {
  if (value.size() != 8 || value[4] != '-') return false;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return std::all_of(value.begin(), value.begin() + 4, digit) &&
         std::all_of(value.begin() + 5, value.end(), digit);
}

nlohmann::json fetchByIds(const CatalogueWorld& world, std::string_view idString) {
  std::vector<std::string> satIds;
  std::vector<const nlohmann::json*> events;
  std::vector<std::string> entries = pieces(idString, ',');
  if (entries.size() > kMaxIdEntries) entries.resize(kMaxIdEntries);
  for (const std::string& entry : entries) {
    auto value = wholeNumber(entry);
    if (!value || *value == 0) continue;
    if (*value > 0) {
      satIds.push_back(std::to_string(*value));
      continue;
    }
    const std::string eventId = std::to_string(-*value);
    for (const nlohmann::json& event : world.events) {
      if (event.value("EventID", "") != eventId) continue;
      events.push_back(&event);
      satIds.push_back(event.value("Sat1Id", ""));
      satIds.push_back(event.value("Sat2Id", ""));
      break;
    }
  }
  nlohmann::json satData = nlohmann::json::array();
  std::set<std::string> sent;
  for (const std::string& id : satIds) {
    if (sent.count(id)) continue;
    for (const SampleSatellite& sat : world.catalogue.satellites) {
      if (sat.satID != id) continue;
      satData.push_back(satelliteRecordJson(sat));
      sent.insert(id);
      break;
    }
  }
  nlohmann::json eventData = nlohmann::json::array();
  for (const nlohmann::json* event : events) eventData.push_back(*event);
  return {{"satData", satData}, {"eventData", eventData}};
}

}  // namespace

void setDefaultCatalogueOptions(const CatalogueWorldOptions& options) {
  std::lock_guard lock(optionsMutex());
  sharedOptions() = options;
}

double sampleDayStart(double unixTime) {
  constexpr double kDay = 86400;
  return std::floor(unixTime / kDay) * kDay;
}

CatalogueWorldOptions defaultCatalogueOptions() {
  std::lock_guard lock(optionsMutex());
  return sharedOptions();
}

CatalogueSelection selectionFromRequest(const nlohmann::json& body) {
  CatalogueSelection s;
  if (!body.is_object()) return s;
  const std::vector<std::string> filter = pieces(jsonText(body, "renderFilter"), '>');
  s.showByDefault = filter.front() != "0";
  for (size_t i = 1; i < filter.size(); ++i) {
    if (filter[i].empty()) continue;
    if (filter[i].front() == '-')
      s.originExceptions.push_back(filter[i].substr(1));
    else
      s.purposeExceptions.push_back(filter[i]);
  }
  for (std::string& id : pieces(jsonText(body, "favString"), '>'))
    if (!id.empty()) s.favourites.push_back(std::move(id));
  const std::vector<std::string> colours = pieces(jsonText(body, "myColors"), '>');
  for (size_t i = 0; i + 1 < colours.size(); i += 3)
    if (colours[i] == "2") s.colouredIds.push_back(colours[i + 1]);
  s.upcomingReentry = jsonFlag(body, "upcomingReentry");
  s.upcomingConjunction = jsonFlag(body, "upcomingConjunction");
  s.activeRadio = jsonFlag(body, "activeRadio");
  s.inactiveRadio = jsonFlag(body, "inactiveRadio");
  s.leo = jsonFlag(body, "leoEnabled");
  s.meo = jsonFlag(body, "meoEnabled");
  s.geo = jsonFlag(body, "geoEnabled");
  s.eeo = jsonFlag(body, "eeoEnabled");
  auto days = body.find("lessThanDaysOld");
  if (days != body.end() && days->is_number()) s.lessThanDaysOld = days->get<int64_t>();
  return s;
}

bool catalogueIncludes(const SampleSatellite& sat, const CatalogueSelection& s,
                       const CatalogueWorld& world, double nowUnix) {
  const bool exception =
      contains(s.purposeExceptions, sat.purpose) || contains(s.originExceptions, sat.country);
  if (s.showByDefault != exception) return true;
  if (contains(s.favourites, sat.satID) || contains(s.colouredIds, sat.satID)) return true;
  if (sat.orbit < 1) return false;
  switch (sat.orbitClass) {
    case OrbitClass::Leo:
      if (s.leo) return true;
      break;
    case OrbitClass::Meo:
      if (s.meo) return true;
      break;
    case OrbitClass::Geo:
      if (s.geo) return true;
      break;
    case OrbitClass::Heo:
      if (s.eeo) return true;
      break;
  }
  if ((s.activeRadio && sat.radio == RadioState::Active) ||
      (s.inactiveRadio && sat.radio == RadioState::Inactive))
    return true;
  if (s.lessThanDaysOld > 0 &&
      sat.launchUnix > nowUnix - static_cast<double>(s.lessThanDaysOld) * kSecondsPerDay)
    return true;
  if ((s.upcomingReentry || s.upcomingConjunction) && world.built &&
      world.eventTimesFrom == world.events.size()) {
    const auto found = world.eventTimes.find(sat.satID);
    if (found == world.eventTimes.end()) return false;
    for (const CatalogueWorld::EventTime& event : found->second)
      if ((event.decay ? s.upcomingReentry : s.upcomingConjunction) &&
          static_cast<double>(event.when) >= nowUnix)
        return true;
  } else if (s.upcomingReentry || s.upcomingConjunction) {
    for (const nlohmann::json& event : world.events) {
      const bool decay = event.value("typeid", "") != "0";
      if (!(decay ? s.upcomingReentry : s.upcomingConjunction)) continue;
      if (event.value("Sat1Id", "") != sat.satID && event.value("Sat2Id", "") != sat.satID)
        continue;
      auto when = wholeNumber(event.value("Datetime", ""));
      if (when && static_cast<double>(*when) >= nowUnix) return true;
    }
  }
  return false;
}

CatalogueWorld& CatalogueWorld::ready() {
  if (built) return *this;
  catalogue = generateCatalogue(options.catalogueSize, epochUnix, options.seed);
  // The events make themselves true with the app's propagation; without it, no conjunctions.
  std::string error;
  const std::unique_ptr<SampleSky> sky = SampleSky::open(&error);
  if (!sky) platform::consoleWarning("local service: no conjunctions, " + error);
  events = generateEvents(catalogue, epochUnix, options.seed + 1, sky.get());
  cacheCreatedTime = static_cast<int64_t>(std::floor(epochUnix));
  for (const nlohmann::json& event : events) {
    const auto when = wholeNumber(event.value("Datetime", ""));
    if (!when) continue;
    const EventTime time{event.value("typeid", "") != "0", *when};
    const std::string first = event.value("Sat1Id", ""), second = event.value("Sat2Id", "");
    eventTimes[first].push_back(time);
    if (second != first) eventTimes[second].push_back(time);
  }
  eventTimesFrom = events.size();
  built = true;
  return *this;
}

const CatalogueWorld::SearchKeys& CatalogueWorld::searchKeys() {
  if (searchKeys_.lowerNames.size() != catalogue.satellites.size() ||
      searchKeys_.created != cacheCreatedTime) {
    searchKeys_.lowerNames.clear();
    searchKeys_.lowerDesignators.clear();
    searchKeys_.norads.clear();
    searchKeys_.noradReadable.clear();
    searchKeys_.lowerNames.reserve(catalogue.satellites.size());
    searchKeys_.lowerDesignators.reserve(catalogue.satellites.size());
    for (const SampleSatellite& sat : catalogue.satellites) {
      searchKeys_.lowerNames.push_back(lower(sat.satName));
      searchKeys_.lowerDesignators.push_back(lower(sat.intldes));
      long norad = 0;
      bool readable = true;
      try {
        norad = std::stol(sat.norad);
      } catch (const std::exception&) {
        readable = false;
      }
      searchKeys_.norads.push_back(norad);
      searchKeys_.noradReadable.push_back(readable ? 1 : 0);
    }
    searchKeys_.created = cacheCreatedTime;
  }
  return searchKeys_;
}

std::shared_ptr<const std::string> CatalogueWorld::catalogueReply(
    const CatalogueSelection& selection, double nowUnix) {
  if (replyRecords.size() != catalogue.satellites.size() ||
      replyRecordsCreated != cacheCreatedTime) {
    replyRecords.clear();
    replyRecords.reserve(catalogue.satellites.size());
    for (const SampleSatellite& sat : catalogue.satellites)
      replyRecords.push_back(catalogueRecordJsonText(sat));
    replyRecordsCreated = cacheCreatedTime;
  }
  // As catalogueJson writes it: {"satellites":[records],"cacheCreatedTime":n}. Its size is known
  // before it is written, so the text (tens of megabytes at large catalogues) is allocated once
  // instead of grown and copied again and again.
  std::vector<size_t> included;
  size_t size = 64;
  for (size_t i = 0; i < replyRecords.size(); ++i) {
    if (!catalogueIncludes(catalogue.satellites[i], selection, *this, nowUnix)) continue;
    included.push_back(i);
    size += replyRecords[i].size() + 1;
  }
  if (lastReply && lastReplyCreated == cacheCreatedTime && included == lastReplyRecords)
    return lastReply;
  std::string out;
  out.reserve(size);
  out += "{\"satellites\":[";
  bool first = true;
  for (const size_t i : included) {
    if (!first) out += ',';
    out += replyRecords[i];
    first = false;
  }
  out += "],\"cacheCreatedTime\":";
  out += std::to_string(cacheCreatedTime);
  out += '}';
  lastReply = std::make_shared<const std::string>(std::move(out));
  lastReplyRecords = std::move(included);
  lastReplyCreated = cacheCreatedTime;
  return lastReply;
}

std::shared_ptr<CatalogueWorld> registerCatalogueScripts(LocalService& service,
                                                         const CatalogueWorldOptions& options) {
  auto world = std::make_shared<CatalogueWorld>();
  world->options = options;
  world->epochUnix = options.sameAllDay ? sampleDayStart(platform::now()) : platform::now();

  // Every handler runs under the service's lock and makes the world ready first.
  const auto script = [&service, world](const std::string& name, auto answer) {
    service.addScript(name, [world, answer](const ServiceRequest& request, ServiceData&) {
      return answer(request, world->ready());
    });
  };
  script("appSats8-19-2023.php", [](const ServiceRequest& request, CatalogueWorld& w) {
    if (!request.json || !request.json->is_object())
      return ServiceReply::error(400, "a JSON object body is expected");
    const CatalogueSelection selection = selectionFromRequest(*request.json);
    const double now = platform::now();
    ServiceReply reply = ServiceReply::kept(w.catalogueReply(selection, now));
    reply.contentType = "application/json";
    return reply;
  });
  // The categories link to the pictures this service serves.
  service.addScript(
      "appCats11-14-2021.php", [world, &service](const ServiceRequest&, ServiceData&) {
        return ServiceReply::text(categoriesText(world->ready().catalogue, service.baseUrl()));
      });
  script("appValidateSatCat.php", [](const ServiceRequest& request, CatalogueWorld& w) {
    const std::optional<double> saved =
        json::numberFromText<double>(request.field("time"), json::PlusSign::Refused);
    if (!saved) return ServiceReply::text("-1");
    return ServiceReply::text(static_cast<double>(w.cacheCreatedTime) > *saved ? "0" : "1");
  });
  script("appFetchSatDataByPurpose.php", [](const ServiceRequest& request, CatalogueWorld& w) {
    const std::string id = request.field("PurpID");
    return ServiceReply::text(
        recordsText(w, [&](const SampleSatellite& s) { return s.purpose == id; }));
  });
  script("appFetchSatDataByCountry.php", [](const ServiceRequest& request, CatalogueWorld& w) {
    const std::string id = request.field("CounID");
    return ServiceReply::text(
        recordsText(w, [&](const SampleSatellite& s) { return s.country == id; }));
  });
  script("appFetchSatDataByIntldes.php", [](const ServiceRequest& request, CatalogueWorld& w) {
    const std::string value = request.field("Intldes");
    const bool launch = isLaunchDesignator(value);
    return ServiceReply::text(recordsText(w, [&](const SampleSatellite& s) {
      if (value.empty()) return false;
      return s.intldes == value || (launch && s.intldes.size() > value.size() &&
                                    s.intldes.compare(0, value.size(), value) == 0);
    }));
  });
  script("appFetchSatDataByNorad.php", [](const ServiceRequest& request, CatalogueWorld& w) {
    const std::string norad = request.field("Norad");
    return ServiceReply::text(recordsText(
        w, [&](const SampleSatellite& s) { return !norad.empty() && s.norad == norad; }));
  });
  script("appFetchSatData4-29-2023.php", [](const ServiceRequest& request, CatalogueWorld& w) {
    return ServiceReply::json(fetchByIds(w, request.field("IDstring")));
  });
  return world;
}

int prepareCatalogueReply(LocalService& service) {
  ServiceRequest request;
  request.method = "POST";
  request.path = "appSats8-19-2023.php";
  request.contentType = "application/json";
  request.acceptEncoding = "gzip";
  request.body = R"({"renderFilter":"1"})";
  request.json = std::make_shared<const nlohmann::json>(nlohmann::json::parse(request.body));
  return service.prepare(request);
}

std::shared_ptr<CatalogueWorld> registerCatalogueScripts(LocalService& service) {
  return registerCatalogueScripts(service, defaultCatalogueOptions());
}

}  // namespace localservice
