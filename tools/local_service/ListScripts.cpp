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
#include <array>
#include <cctype>
#include <cstdint>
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

// The catalogue in each order, made once per catalogue (the search keys' `created` and size):
// each order's places sorted by its key, ties in catalogue order, and the places sorted by id.
// A search then walks the order asked for instead of ranking every match.
struct SearchOrders {
  int64_t created = -1;
  size_t size = 0;
  std::array<std::vector<uint32_t>, 4> byOrder;  // by Order
  std::vector<uint32_t> byId;
};

const SearchOrders& searchOrders(SearchOrders& orders, const CatalogueWorld::SearchKeys& keys,
                                 const std::vector<SampleSatellite>& satellites) {
  if (orders.created == keys.created && orders.size == satellites.size()) return orders;
  std::vector<uint32_t> places(satellites.size());
  for (size_t i = 0; i < places.size(); ++i) places[i] = static_cast<uint32_t>(i);
  for (const Order order : {Order::Newest, Order::Oldest, Order::Name, Order::Norad}) {
    // An unreadable NORAD number sorts as 0 here; a search in that order with two or more
    // matches fails before it reads the order.
    std::vector<uint32_t>& sorted = orders.byOrder[static_cast<size_t>(order)];
    sorted = places;
    std::sort(sorted.begin(), sorted.end(), [&](uint32_t a, uint32_t b) {
      Ranked x, y;
      x.launch = satellites[a].launchUnix;
      y.launch = satellites[b].launchUnix;
      x.norad = keys.norads[a];
      y.norad = keys.norads[b];
      x.name = &satellites[a].satName;
      y.name = &satellites[b].satName;
      x.place = a;
      y.place = b;
      return rankedBefore(order, x, y);
    });
  }
  orders.byId = std::move(places);
  std::sort(orders.byId.begin(), orders.byId.end(),
            [&](uint32_t a, uint32_t b) { return satellites[a].satID < satellites[b].satID; });
  orders.created = keys.created;
  orders.size = satellites.size();
  return orders;
}

json searchReply(const json& body, CatalogueWorld& world, SearchOrders& kept, double nowUnix) {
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
  const SearchOrders& orders = searchOrders(kept, keys, satellites);
  const std::string sortBy = textOf("sortBy");
  const Order order = sortBy == "oldest"  ? Order::Oldest
                      : sortBy == "name"  ? Order::Name
                      : sortBy == "norad" ? Order::Norad
                                          : Order::Newest;
  // Per place: 0 no match, 1 a match, 2 a favourite match.
  std::vector<uint8_t> matched(satellites.size(), 0);
  size_t total = 0;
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
    matched[i] = 1;
    ++total;
  }
  // A NORAD number that does not read fails the search, as soon as two matches are compared.
  if (order == Order::Norad && total > 1)
    for (size_t i = 0; i < satellites.size(); ++i)
      if (matched[i] && !keys.noradReadable[i]) (void)std::stol(satellites[i].norad);
  // The favourites among the matches, in the order asked for, come first.
  std::vector<Ranked> favouriteMatches;
  for (const std::string& id : favourites) {
    const auto at = std::lower_bound(
        orders.byId.begin(), orders.byId.end(), id,
        [&](uint32_t place, const std::string& value) { return satellites[place].satID < value; });
    if (at == orders.byId.end() || satellites[*at].satID != id || !matched[*at]) continue;
    matched[*at] = 2;
    Ranked ranked;
    ranked.favourite = true;
    ranked.launch = satellites[*at].launchUnix;
    ranked.norad = keys.norads[*at];
    ranked.name = &satellites[*at].satName;
    ranked.place = *at;
    favouriteMatches.push_back(ranked);
  }
  std::sort(favouriteMatches.begin(), favouriteMatches.end(),
            [order](const Ranked& x, const Ranked& y) { return rankedBefore(order, x, y); });
  // Only the page asked for is picked: the favourites, then the other matches in order.
  std::vector<size_t> shown;
  size_t skip = static_cast<size_t>(page - 1) * kSearchPageSize;
  for (const Ranked& ranked : favouriteMatches) {
    if (shown.size() == kSearchPageSize) break;
    if (skip > 0)
      --skip;
    else
      shown.push_back(ranked.place);
  }
  if (shown.size() < kSearchPageSize && skip < total - favouriteMatches.size())
    for (const uint32_t place : orders.byOrder[static_cast<size_t>(order)]) {
      if (matched[place] != 1) continue;
      if (skip > 0) {
        --skip;
        continue;
      }
      shown.push_back(place);
      if (shown.size() == kSearchPageSize) break;
    }
  json list = json::array();
  for (const size_t place : shown) {
    const SampleSatellite& s = satellites[place];
    list.push_back({{"satID", s.satID},
                    {"satName", s.satName},
                    {"country", s.country},
                    {"purpose", s.purpose},
                    {"launchDate", s.launchDate},
                    {"orbit", s.orbit}});
  }
  return {{"cacheList", list}, {"totalCount", total}};
}

}  // namespace

std::shared_ptr<CatalogueWorld> registerListScripts(LocalService& service,
                                                    std::shared_ptr<CatalogueWorld> world) {
  // Read and written under the service's lock, as the world is.
  auto orders = std::make_shared<SearchOrders>();
  service.addScript(
      "appSatlistSearch.php", [world, orders](const ServiceRequest& request, ServiceData&) {
        static const json kNoBody = json::object();
        const json& body = request.json ? *request.json : kNoBody;
        return ServiceReply::json(searchReply(body, world->ready(), *orders, platform::now()));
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

int prepareListSearch(LocalService& service) {
  ServiceRequest request;
  request.method = "POST";
  request.path = "appSatlistSearch.php";
  request.contentType = "application/json";
  request.body = "{}";
  request.json = std::make_shared<const nlohmann::json>(nlohmann::json::object());
  return service.prepare(request);
}

}  // namespace localservice
