// The satellite list's scripts of the loopback service.
//
// Search rules: "searchText" (blanks trimmed) matches, letter case ignored, a name containing it,
// or an id, NORAD number or designator equal to it; "" matches everything. "orbitTypes" (array of
// 1 LEO, 2 MEO, 3 GEO, 4 HEO; absent or empty: all), "radio" ("active", "inactive", anything else
// any) and "maxAgeDays" (launched within that many days; 0 any) narrow the matches. "sortBy":
// "oldest", "name", "norad", otherwise newest launch first; the favourites among the matches
// come before the others. "pageNumber" counts from 1 (below 1 reads as 1).
#include "tools/local_service/ListScripts.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "tools/local_service/ServiceText.h"

namespace localservice {

namespace {

using nlohmann::json;

constexpr double kSecondsPerDay = 86400;

int orbitTypeOf(OrbitClass c) {
  switch (c) {
    case OrbitClass::Leo:
      return 1;
    case OrbitClass::Meo:
      return 2;
    case OrbitClass::Geo:
      return 3;
    case OrbitClass::Heo:
      return 4;
  }
  return 0;
}

json searchReply(const json& body, const CatalogueWorld& world, double nowUnix) {
  const json empty = json::object();
  const json& b = body.is_object() ? body : empty;
  const auto textOf = [&](const char* key) {
    return b.contains(key) && b[key].is_string() ? b[key].get<std::string>() : std::string();
  };
  const std::string text = lower(trimmed(textOf("searchText")));
  std::vector<int> orbitTypes;
  if (b.contains("orbitTypes") && b["orbitTypes"].is_array())
    for (const auto& v : b["orbitTypes"])
      if (v.is_number()) orbitTypes.push_back(v.get<int>());
  const std::string radio = textOf("radio");
  const double maxAge =
      b.contains("maxAgeDays") && b["maxAgeDays"].is_number() ? b["maxAgeDays"].get<double>() : 0.0;
  std::vector<std::string> favourites;
  if (b.contains("favorites") && b["favorites"].is_array())
    for (const auto& v : b["favorites"])
      if (v.is_string()) favourites.push_back(v.get<std::string>());
  long page = b.contains("pageNumber") && b["pageNumber"].is_number_integer()
                  ? b["pageNumber"].get<long>()
                  : 1;
  if (page < 1) page = 1;

  std::vector<const SampleSatellite*> matches;
  for (const SampleSatellite& sat : world.catalogue.satellites) {
    if (!text.empty() && lower(sat.satName).find(text) == std::string::npos && sat.satID != text &&
        sat.norad != text && lower(sat.intldes) != text)
      continue;
    if (!orbitTypes.empty() && std::find(orbitTypes.begin(), orbitTypes.end(),
                                         orbitTypeOf(sat.orbitClass)) == orbitTypes.end())
      continue;
    if (radio == "active" && sat.radio != RadioState::Active) continue;
    if (radio == "inactive" && sat.radio != RadioState::Inactive) continue;
    if (maxAge > 0 && sat.launchUnix < nowUnix - maxAge * kSecondsPerDay) continue;
    matches.push_back(&sat);
  }
  const std::string sortBy = textOf("sortBy");
  const auto favourite = [&](const SampleSatellite* s) {
    return std::find(favourites.begin(), favourites.end(), s->satID) != favourites.end();
  };
  std::stable_sort(matches.begin(), matches.end(),
                   [&](const SampleSatellite* a, const SampleSatellite* b) {
                     if (favourite(a) != favourite(b)) return favourite(a);
                     if (sortBy == "oldest") return a->launchUnix < b->launchUnix;
                     if (sortBy == "name") return a->satName < b->satName;
                     if (sortBy == "norad") return std::stol(a->norad) < std::stol(b->norad);
                     return a->launchUnix > b->launchUnix;
                   });
  json list = json::array();
  const size_t start = static_cast<size_t>(page - 1) * kSearchPageSize;
  for (size_t i = start; i < matches.size() && i < start + kSearchPageSize; ++i) {
    const SampleSatellite& s = *matches[i];
    list.push_back({{"satID", s.satID},
                    {"satName", s.satName},
                    {"country", s.country},
                    {"purpose", s.purpose},
                    {"launchDate", s.launchDate},
                    {"orbit", s.orbit}});
  }
  return {{"cacheList", list}, {"totalCount", matches.size()}};
}

}  // namespace

std::shared_ptr<CatalogueWorld> registerListScripts(LocalService& service,
                                                    std::shared_ptr<CatalogueWorld> world) {
  service.addScript("appSatlistSearch.php", [world](const ServiceRequest& request, ServiceData&) {
    static const json kNoBody = json::object();
    const json& body = request.json ? *request.json : kNoBody;
    return ServiceReply::json(searchReply(body, world->ready(), platform::now()));
  });
  service.addScript("appSuggestion4-23-2021.php", [](const ServiceRequest& request, ServiceData&) {
    const std::string content = request.field("content");
    // Characters, not bytes: continuation bytes of UTF-8 are not counted.
    size_t characters = 0;
    for (unsigned char c : content)
      if ((c & 0xC0) != 0x80) ++characters;
    return ServiceReply::text(!content.empty() && characters <= kSuggestionLimit ? "1" : "2");
  });
  return world;
}

}  // namespace localservice
