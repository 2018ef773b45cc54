// The loopback service's event search and the rules by which it selects and orders events.
//
// Selection (keys of the request body; a key of another type than stated counts as absent):
// - "searchText" (blanks trimmed; "" matches every event): the text, letter case ignored, is part
//   of a satellite's name, or equals the "EventID" or a satellite id of the event.
// - "eventTypes" (array of 0 conjunction, 1 decay): only those kinds; absent or empty: both.
// - "allowedPrecedence" (array of 1 to 4): a decay event is kept when one of its report versions
//   has a level in the array; absent: every decay event. Conjunctions are not narrowed by it.
// - "minDate", "maxDate" (Unix seconds, 0 for open): the event time "Datetime" is at or after
//   minDate and before maxDate.
// Order ("sortBy"): "latest" latest event first, "created" newest report first, anything else
// soonest event first; equal times keep the world's order.
#include "tools/local_service/EventSearchScripts.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <unordered_map>

#include "tools/local_service/ServiceText.h"

namespace localservice {

namespace {

using nlohmann::json;

long long seconds(const json& event, const char* key) {
  if (!event.contains(key) || !event[key].is_string()) return 0;
  const std::string& text = event[key].get_ref<const std::string&>();
  long long value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string textOf(const json& object, const char* key) {
  return object.contains(key) && object[key].is_string() ? object[key].get<std::string>() : "";
}

std::vector<long long> wholeNumbers(const json& body, const char* key, bool& present) {
  std::vector<long long> out;
  present = body.contains(key) && body[key].is_array();
  if (present)
    for (const json& v : body[key])
      if (v.is_number()) out.push_back(v.get<long long>());
  return out;
}

double numberOf(const json& body, const char* key) {
  return body.contains(key) && body[key].is_number() ? body[key].get<double>() : 0.0;
}

// The event with the names of its satellites, their categories and origins.
json withNames(const json& event, const CatalogueWorld& world,
               const std::unordered_map<std::string, const SampleSatellite*>& byId) {
  std::unordered_map<std::string, std::string> purposeNames, originNames;
  for (const PurposeCategory& p : world.catalogue.purposes) purposeNames[p.id] = p.name;
  for (const OriginCategory& o : world.catalogue.origins) originNames[o.id] = o.name;
  json out = event;
  for (const char* which : {"Sat1", "Sat2"}) {
    const std::string prefix = which;
    const auto found = byId.find(textOf(event, (prefix + "Id").c_str()));
    if (found == byId.end()) continue;
    const SampleSatellite& sat = *found->second;
    out[prefix + "Name"] = sat.satName;
    out[prefix + "Purpose"] = purposeNames[sat.purpose];
    out[prefix + "Country"] = originNames[sat.country];
  }
  return out;
}

}  // namespace

std::vector<json> matchingEvents(const json& requestBody, const CatalogueWorld& world) {
  const json empty = json::object();
  const json& body = requestBody.is_object() ? requestBody : empty;
  const std::string text = lower(trimmed(textOf(body, "searchText")));
  bool typesGiven = false, levelsGiven = false;
  const std::vector<long long> types = wholeNumbers(body, "eventTypes", typesGiven);
  const std::vector<long long> levels = wholeNumbers(body, "allowedPrecedence", levelsGiven);
  const double minDate = numberOf(body, "minDate"), maxDate = numberOf(body, "maxDate");

  std::unordered_map<std::string, const SampleSatellite*> byId;
  for (const SampleSatellite& sat : world.catalogue.satellites) byId[sat.satID] = &sat;
  const auto nameOf = [&](const std::string& id) {
    const auto found = byId.find(id);
    return found == byId.end() ? std::string() : lower(found->second->satName);
  };

  std::vector<const json*> kept;
  for (const json& event : world.events) {
    const bool decay = textOf(event, "typeid") != "0";
    if (!types.empty() && std::find(types.begin(), types.end(), decay ? 1 : 0) == types.end())
      continue;
    if (decay && levelsGiven) {
      bool allowed = false;
      if (event.contains("Precedence") && event["Precedence"].is_array())
        for (const json& version : event["Precedence"])
          if (version.contains("precedence") && version["precedence"].is_number() &&
              std::find(levels.begin(), levels.end(), version["precedence"].get<long long>()) !=
                  levels.end())
            allowed = true;
      if (!allowed) continue;
    }
    const long long when = seconds(event, "Datetime");
    if (minDate > 0 && static_cast<double>(when) < minDate) continue;
    if (maxDate > 0 && static_cast<double>(when) >= maxDate) continue;
    if (!text.empty()) {
      const std::string sat1 = textOf(event, "Sat1Id"), sat2 = textOf(event, "Sat2Id");
      const bool named = nameOf(sat1).find(text) != std::string::npos ||
                         (sat2 != sat1 && nameOf(sat2).find(text) != std::string::npos);
      if (!named && textOf(event, "EventID") != text && sat1 != text && sat2 != text) continue;
    }
    kept.push_back(&event);
  }

  const std::string sortBy = textOf(body, "sortBy");
  std::stable_sort(kept.begin(), kept.end(), [&](const json* a, const json* b) {
    if (sortBy == "latest") return seconds(*a, "Datetime") > seconds(*b, "Datetime");
    if (sortBy == "created") return seconds(*a, "created") > seconds(*b, "created");
    return seconds(*a, "Datetime") < seconds(*b, "Datetime");
  });
  std::vector<json> out;
  out.reserve(kept.size());
  for (const json* event : kept) out.push_back(withNames(*event, world, byId));
  return out;
}

std::shared_ptr<EventSearchState> registerEventSearchScripts(
    LocalService& service, std::shared_ptr<CatalogueWorld> world) {
  auto state = std::make_shared<EventSearchState>();
  service.addScript(
      kEventSearchScript, [world, state](const ServiceRequest& request, ServiceData&) {
        static const json kNoBody = json::object();
        const json& body = request.json && request.json->is_object() ? *request.json : kNoBody;
        const std::string oldCacheId = textOf(body, "oldCacheId");
        long long page = body.contains("pageNumber") && body["pageNumber"].is_number_integer()
                             ? body["pageNumber"].get<long long>()
                             : 1;
        if (page < 1) page = 1;

        std::string cacheId = oldCacheId;
        auto set = state->resultSets.find(oldCacheId);
        if (oldCacheId.empty() || set == state->resultSets.end()) {
          static std::atomic<long> nextSet{1};
          cacheId = "events-" + std::to_string(nextSet++);
          set = state->resultSets.emplace(cacheId, matchingEvents(body, world->ready())).first;
        }
        const std::vector<json>& events = set->second;
        json list = json::array();
        const size_t pageCount = static_cast<size_t>(page);
        if (pageCount <= events.size() / kEventPageSize + 1) {
          const size_t start = (pageCount - 1) * kEventPageSize;
          for (size_t i = start; i < events.size() && i < start + kEventPageSize; ++i)
            list.push_back(events[i]);
        }
        return ServiceReply::json(
            {{"cacheList", list}, {"cacheId", cacheId}, {"totalCount", events.size()}});
      });
  return state;
}

}  // namespace localservice
