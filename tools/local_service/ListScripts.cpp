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
#include <unordered_set>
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

// What a satellite is ordered by: favourite first, then the key of the order asked for (launch
// time, NORAD number or name), then its place in the catalogue, so that any sort of these keys
// gives the order a stable sort by the first two gives.
struct Ranked {
  bool favourite = false;
  double launch = 0;
  long norad = 0;
  const std::string* name = nullptr;
  size_t place = 0;
};

enum class Order { Newest, Oldest, Name, Norad };

bool rankedBefore(Order order, const Ranked& a, const Ranked& b) {
  if (a.favourite != b.favourite) return a.favourite;
  switch (order) {
    case Order::Oldest:
      if (a.launch != b.launch) return a.launch < b.launch;
      break;
    case Order::Newest:
      if (a.launch != b.launch) return a.launch > b.launch;
      break;
    case Order::Name:
      if (const int c = a.name->compare(*b.name); c != 0) return c < 0;
      break;
    case Order::Norad:
      if (a.norad != b.norad) return a.norad < b.norad;
      break;
  }
  return a.place < b.place;
}

json searchReply(const json& body, CatalogueWorld& world, double nowUnix) {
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
  std::unordered_set<std::string> favourites;
  if (b.contains("favorites") && b["favorites"].is_array())
    for (const auto& v : b["favorites"])
      if (v.is_string()) favourites.insert(v.get<std::string>());
  long page = b.contains("pageNumber") && b["pageNumber"].is_number_integer()
                  ? b["pageNumber"].get<long>()
                  : 1;
  if (page < 1) page = 1;

  const std::vector<SampleSatellite>& satellites = world.catalogue.satellites;
  const CatalogueWorld::SearchKeys& keys = world.searchKeys();
  const std::string sortBy = textOf("sortBy");
  const Order order = sortBy == "oldest"  ? Order::Oldest
                      : sortBy == "name"  ? Order::Name
                      : sortBy == "norad" ? Order::Norad
                                          : Order::Newest;
  std::vector<Ranked> matches;
  for (size_t i = 0; i < satellites.size(); ++i) {
    const SampleSatellite& sat = satellites[i];
    if (!text.empty() && keys.lowerNames[i].find(text) == std::string::npos && sat.satID != text &&
        sat.norad != text && keys.lowerDesignators[i] != text)
      continue;
    if (!orbitTypes.empty() && std::find(orbitTypes.begin(), orbitTypes.end(),
                                         orbitTypeOf(sat.orbitClass)) == orbitTypes.end())
      continue;
    if (radio == "active" && sat.radio != RadioState::Active) continue;
    if (radio == "inactive" && sat.radio != RadioState::Inactive) continue;
    if (maxAge > 0 && sat.launchUnix < nowUnix - maxAge * kSecondsPerDay) continue;
    Ranked ranked;
    ranked.favourite = favourites.count(sat.satID) > 0;
    ranked.launch = sat.launchUnix;
    ranked.name = &sat.satName;
    ranked.place = i;
    matches.push_back(ranked);
  }
  // A NORAD number that does not read fails the search, as soon as two matches are compared.
  if (order == Order::Norad && matches.size() > 1)
    for (Ranked& ranked : matches)
      ranked.norad = keys.noradReadable[ranked.place] ? keys.norads[ranked.place]
                                                      : std::stol(satellites[ranked.place].norad);
  // Only the page asked for is put in order.
  const size_t start = static_cast<size_t>(page - 1) * kSearchPageSize;
  const auto before = [order](const Ranked& x, const Ranked& y) {
    return rankedBefore(order, x, y);
  };
  if (start < matches.size()) {
    const size_t end = std::min(matches.size(), start + kSearchPageSize);
    std::nth_element(matches.begin(), matches.begin() + static_cast<std::ptrdiff_t>(start),
                     matches.end(), before);
    std::partial_sort(matches.begin() + static_cast<std::ptrdiff_t>(start),
                      matches.begin() + static_cast<std::ptrdiff_t>(end), matches.end(), before);
  }
  json list = json::array();
  for (size_t i = start; i < matches.size() && i < start + kSearchPageSize; ++i) {
    const SampleSatellite& s = satellites[matches[i].place];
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
