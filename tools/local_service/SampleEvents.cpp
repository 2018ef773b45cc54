#include "tools/local_service/SampleEvents.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace localservice {

namespace {

constexpr int64_t kHour = 3600;
constexpr int64_t kDaySeconds = 86400;

struct Draft {
  int64_t time = 0;  // closest approach or re-entry, for the order
  nlohmann::json event;
};

// A probability as a plain decimal text with three significant digits ("0.000412").
std::string probabilityText(double p) {
  const int decimals = std::max(1, -static_cast<int>(std::floor(std::log10(p))) + 2);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, p);
  return buf;
}

int64_t draw(SampleRandom& rng, int64_t lo, int64_t hi) {
  return rng.between(lo, hi);
}

nlohmann::json conjunction(const SampleSatellite& a, const SampleSatellite& b, int64_t tca,
                           int64_t created, SampleRandom& rng) {
  const bool low = a.orbitClass == OrbitClass::Leo;
  nlohmann::json e;
  e["typeid"] = "0";
  e["Sat1Id"] = a.satID;
  e["Sat2Id"] = b.satID;
  e["Datetime"] = std::to_string(tca);
  e["created"] = std::to_string(created);
  const double logP = rng.uniform(std::log(1e-6), std::log(2e-2));
  e["Probability"] = rng.chance(0.12) ? std::string("0") : probabilityText(std::exp(logP));
  e["MinRange"] = std::to_string(low ? draw(rng, 20, 3000) : draw(rng, 200, 20000));
  e["Precedence"] = nlohmann::json::array();
  e["MainPrecedence"] = 0;
  return e;
}

// Report versions of one re-entry: rising levels, rising publication times, estimates that
// close in on the true time.
nlohmann::json decayReport(const SampleSatellite& sat, int64_t reentry, int64_t now,
                           SampleRandom& rng) {
  static const std::vector<double> kVersionWeights = {15, 35, 30, 20};  // 1 to 4 versions
  const size_t versions = rng.weighted(kVersionWeights) + 1;
  std::vector<int> levels = {1, 2, 3, 4};
  while (levels.size() > versions)
    levels.erase(levels.begin() + rng.between(0, static_cast<long>(levels.size()) - 1));

  std::vector<int64_t> created(versions);
  created[versions - 1] = now - draw(rng, 10 * 60, 12 * kHour);
  for (size_t i = versions - 1; i > 0; --i)
    created[i - 1] = created[i] - draw(rng, 6 * kHour, 30 * kHour);

  nlohmann::json entries = nlohmann::json::array();
  for (size_t i = 0; i < versions; ++i) {
    const int64_t lead = std::max<int64_t>(reentry - created[i], kHour);
    const int64_t spread = std::max<int64_t>(600, lead / 5);
    const int64_t estimate = reentry + draw(rng, -spread, spread);
    entries.push_back({{"precedence", levels[i]},
                       {"Datetime", std::to_string(estimate)},
                       {"created", std::to_string(created[i])}});
  }
  const nlohmann::json& main = entries.back();
  nlohmann::json e;
  e["typeid"] = "1";
  e["Sat1Id"] = sat.satID;
  e["Sat2Id"] = "0";
  e["Datetime"] = main["Datetime"];
  e["created"] = main["created"];
  e["Probability"] = "";
  e["MinRange"] = "";
  e["Precedence"] = std::move(entries);
  e["MainPrecedence"] = levels.back();
  return e;
}

}  // namespace

std::vector<nlohmann::json> generateEvents(const SampleCatalogue& catalogue, double serviceNowUnix,
                                           uint64_t seed) {
  SampleRandom rng(seed ^ 0x5EED0F3E17E5ULL);
  const int64_t now = static_cast<int64_t>(std::floor(serviceNowUnix));
  const auto& sats = catalogue.satellites;

  // Satellites in orbit by regime, each list sorted by mean motion so neighbours fly close.
  std::map<OrbitClass, std::vector<size_t>> byClass;
  for (size_t i = 0; i < sats.size(); ++i) {
    if (sats[i].orbit >= 1) byClass[sats[i].orbitClass].push_back(i);
  }
  for (auto& [cls, rows] : byClass) {
    std::stable_sort(rows.begin(), rows.end(),
                     [&](size_t a, size_t b) { return sats[a].meanMotion < sats[b].meanMotion; });
  }
  std::vector<size_t> pairable;  // in orbit, in a regime with a second satellite
  for (const auto& [cls, rows] : byClass) {
    if (rows.size() >= 2) pairable.insert(pairable.end(), rows.begin(), rows.end());
  }
  std::sort(pairable.begin(), pairable.end());

  // The neighbour at a small offset in the same regime's list.
  auto partnerOf = [&](size_t row, long maxOffset) {
    const std::vector<size_t>& rows = byClass[sats[row].orbitClass];
    const long at = std::find(rows.begin(), rows.end(), row) - rows.begin();
    long offset = rng.between(1, maxOffset) * (rng.chance(0.5) ? 1 : -1);
    long other = at + offset;
    if (other < 0 || other >= static_cast<long>(rows.size())) other = at - offset;
    other = std::clamp<long>(other, 0, static_cast<long>(rows.size()) - 1);
    if (other == at) other = at == 0 ? 1 : at - 1;
    return rows[static_cast<size_t>(other)];
  };

  std::vector<Draft> drafts;
  const size_t inOrbit = pairable.size();
  if (!pairable.empty()) {
    const size_t count = std::clamp<size_t>(inOrbit / 40, 4, 400);
    for (size_t k = 0; k < count; ++k) {
      size_t a;
      int64_t tca;
      if (k == 0 && sats.front().orbit >= 1 &&
          std::binary_search(pairable.begin(), pairable.end(), size_t{0})) {
        a = 0;  // the catalogue's first object, a few hours ahead
        tca = now + 3 * kHour + draw(rng, 0, 1800);
      } else {
        a = pairable[static_cast<size_t>(rng.between(0, static_cast<long>(pairable.size()) - 1))];
        tca = rng.chance(0.85) ? now + draw(rng, 10 * 60, 6 * kDaySeconds)
                               : now - draw(rng, 5 * 60, 18 * kHour);
      }
      const size_t b = partnerOf(a, k == 0 ? 1 : 3);
      const int64_t created = std::min(tca, now) - draw(rng, 30 * 60, 30 * kHour);
      drafts.push_back({tca, conjunction(sats[a], sats[b], tca, created, rng)});
    }
  }

  // Decay reports for the lowest satellites in orbit.
  std::vector<size_t> low;
  if (byClass.count(OrbitClass::Leo)) low = byClass[OrbitClass::Leo];
  std::reverse(low.begin(), low.end());  // fastest (lowest) first
  const size_t decays = low.empty() ? 0 : std::clamp<size_t>(low.size() / 200, 2, 60);
  low.resize(std::min(low.size(), std::max<size_t>(decays * 3, 10)));
  for (size_t k = 0; k < decays && !low.empty(); ++k) {
    const size_t pick = static_cast<size_t>(rng.between(0, static_cast<long>(low.size()) - 1));
    const size_t row = low[pick];
    low.erase(low.begin() + static_cast<long>(pick));
    const int64_t reentry = rng.chance(0.8) ? now + draw(rng, 2 * kHour, 9 * kDaySeconds)
                                            : now - draw(rng, kHour, 20 * kHour);
    nlohmann::json report = decayReport(sats[row], reentry, now, rng);
    const int64_t shown = std::stoll(report["Datetime"].get<std::string>());
    drafts.push_back({shown, std::move(report)});
  }

  std::stable_sort(drafts.begin(), drafts.end(),
                   [](const Draft& a, const Draft& b) { return a.time < b.time; });
  std::vector<nlohmann::json> events;
  events.reserve(drafts.size());
  int64_t id = 1000 + draw(rng, 0, 999);
  for (Draft& d : drafts) {
    id += draw(rng, 1, 7);
    d.event["EventID"] = std::to_string(id);
    events.push_back(std::move(d.event));
  }
  return events;
}

}  // namespace localservice
