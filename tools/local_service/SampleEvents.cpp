#include "tools/local_service/SampleEvents.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "tools/local_service/SampleCalendar.h"
#include "tools/local_service/SampleEncounters.h"
#include "tools/local_service/SampleOrbits.h"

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

// Probability of a collision from the miss distance: the combined objects (hard-body radius) in a
// round cloud of position uncertainty, both by regime; "0" when negligible.
std::string probabilityOf(double missMetres, bool low) {
  const double radius = low ? 20.0 : 30.0;
  const double sigma = low ? 400.0 : 3000.0;
  const double p = radius * radius / (2 * sigma * sigma) *
                   std::exp(-missMetres * missMetres / (2 * sigma * sigma));
  return p < 1e-8 ? std::string("0") : probabilityText(p);
}

nlohmann::json conjunction(const SampleSatellite& a, const SampleSatellite& b, int64_t tca,
                           int64_t created, int64_t missMetres) {
  const bool low = a.orbitClass == OrbitClass::Leo;
  nlohmann::json e;
  e["typeid"] = "0";
  e["Sat1Id"] = a.satID;
  e["Sat2Id"] = b.satID;
  e["Datetime"] = std::to_string(tca);
  e["created"] = std::to_string(created);
  e["Probability"] = probabilityOf(static_cast<double>(missMetres), low);
  e["MinRange"] = std::to_string(missMetres);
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
    int64_t estimate = reentry + draw(rng, -spread, spread);
    // The latest word on a re-entry still ahead keeps it ahead; one that happened, behind.
    if (i + 1 == versions)
      estimate = reentry > now ? std::max(estimate, now + 900) : std::min(estimate, now - 600);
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

std::vector<nlohmann::json> generateEvents(SampleCatalogue& catalogue, double serviceNowUnix,
                                           uint64_t seed, SampleSky* sky) {
  SampleRandom rng(seed ^ 0x5EED0F3E17E5ULL);
  const int64_t now = static_cast<int64_t>(std::floor(serviceNowUnix));
  auto& sats = catalogue.satellites;

  // Satellites in orbit by regime, each list sorted by mean motion so neighbours fly close.
  std::map<OrbitClass, std::vector<size_t>> byClass;
  for (size_t i = 0; i < sats.size(); ++i) {
    if (sats[i].orbit >= 1) byClass[sats[i].orbitClass].push_back(i);
  }
  for (auto& [cls, rows] : byClass) {
    std::stable_sort(rows.begin(), rows.end(),
                     [&](size_t a, size_t b) { return sats[a].meanMotion < sats[b].meanMotion; });
  }
  std::vector<Draft> drafts;
  // Rows whose element set an event fixed: decayed ones and those a conjunction reads; and the
  // rows whose element set a conjunction rebuilt (never read by another event).
  std::set<size_t> fixed, rebuilt;

  // Decay reports for the lowest satellites in orbit, never a well-known one. A re-entry that
  // happened leaves the object decayed in the catalogue, with its last element set.
  std::vector<size_t> low;
  if (byClass.count(OrbitClass::Leo))
    for (size_t row : byClass[OrbitClass::Leo])
      if (!sats[row].wellKnown) low.push_back(row);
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
    if (shown < now) {
      SampleSatellite& sat = sats[row];
      sat.orbit = -1;
      sat.decayDate = sample::isoDate(static_cast<double>(shown));
      const double lastSet = static_cast<double>(shown) - rng.uniform(0.05, 0.95) * kDaySeconds;
      sample::Orbit before;
      before.inclination = sat.inclination;
      before.raan = rng.uniform(0, 360);
      before.argPerigee = rng.uniform(0, 360);
      before.meanAnomaly = rng.uniform(0, 360);
      setElementSet(sat, sample::decayingOrbit(rng, before), lastSet, sat.elementSetNumber);
    }
    fixed.insert(row);
    drafts.push_back({shown, std::move(report)});
  }

  // Conjunctions: the second satellite's element set is rebuilt from the first's so that the two
  // truly pass at the stated distance at the stated time.
  const auto usable = [&](size_t row) { return !fixed.count(row) && !rebuilt.count(row); };
  std::vector<size_t> pairable;  // in orbit, in a regime with a second satellite
  for (const auto& [cls, rows] : byClass) {
    if (rows.size() >= 2) pairable.insert(pairable.end(), rows.begin(), rows.end());
  }
  std::sort(pairable.begin(), pairable.end());
  // The nearest usable neighbour from a small drawn offset in the same regime's list.
  const auto partnerOf = [&](size_t row, long maxOffset) -> std::optional<size_t> {
    const std::vector<size_t>& rows = byClass[sats[row].orbitClass];
    const long at = std::find(rows.begin(), rows.end(), row) - rows.begin();
    const long side = rng.chance(0.5) ? 1 : -1;
    const long start = rng.between(1, maxOffset);
    for (long step = start; step < static_cast<long>(rows.size()) + maxOffset; ++step)
      for (const long other : {at + side * step, at - side * step}) {
        if (other < 0 || other >= static_cast<long>(rows.size()) || other == at) continue;
        const size_t candidate = rows[static_cast<size_t>(other)];
        if (usable(candidate) && !sats[candidate].wellKnown) return candidate;
      }
    return std::nullopt;
  };
  const size_t inOrbit = pairable.size();
  if (!pairable.empty() && sky) {
    const size_t count = std::clamp<size_t>(inOrbit / 40, 4, 400);
    for (size_t k = 0; k < count; ++k) {
      size_t a;
      int64_t tca;
      if (k == 0 && sats.front().orbit >= 1 &&
          std::binary_search(pairable.begin(), pairable.end(), size_t{0}) && !rebuilt.count(0)) {
        a = 0;  // the catalogue's first object, a few hours ahead
        tca = now + 3 * kHour + draw(rng, 0, 1800);
      } else {
        a = pairable[static_cast<size_t>(rng.between(0, static_cast<long>(pairable.size()) - 1))];
        tca = rng.chance(0.85) ? now + draw(rng, 10 * 60, 6 * kDaySeconds)
                               : now - draw(rng, 5 * 60, 18 * kHour);
      }
      if (rebuilt.count(a) || (fixed.count(a) && sats[a].orbit < 1)) continue;
      const bool low = sats[a].orbitClass == OrbitClass::Leo;
      const double aim = std::exp(low ? rng.uniform(std::log(20.0), std::log(3000.0))
                                      : rng.uniform(std::log(200.0), std::log(20000.0)));
      // A partner whose elements do not settle gives way to another one.
      std::optional<size_t> b;
      std::optional<sample::Crossing> crossing;
      for (long attempt = 0; attempt < 3 && !crossing; ++attempt) {
        b = partnerOf(a, (k == 0 ? 1 : 3) + 2 * attempt);
        if (!b) break;
        crossing =
            sample::crossingOrbit(*sky, sats[a], sats[*b], static_cast<double>(tca), aim, rng);
      }
      if (!crossing) continue;
      setElementSet(sats[*b], crossing->orbit, sats[*b].tleEpochUnix, sats[*b].elementSetNumber);
      fixed.insert(a);
      rebuilt.insert(*b);
      // Whole metres above the true distance, by more than the script's time resolution moves
      // the two apart (its day numbers resolve 40 microseconds: half a metre at 15 km/s).
      const int64_t miss = static_cast<int64_t>(std::ceil(crossing->missMetres + 1.0));
      const int64_t created = std::min(tca, now) - draw(rng, 30 * 60, 30 * kHour);
      drafts.push_back({tca, conjunction(sats[a], sats[*b], tca, created, miss)});
    }
  }

  std::stable_sort(drafts.begin(), drafts.end(),
                   [](const Draft& a, const Draft& b) { return a.time < b.time; });
  std::vector<nlohmann::json> events;
  events.reserve(drafts.size());
  // The earliest event is always 1001; the others follow with gaps.
  int64_t id = 1000;
  for (Draft& d : drafts) {
    id += events.empty() ? 1 : draw(rng, 1, 7);
    d.event["EventID"] = std::to_string(id);
    events.push_back(std::move(d.event));
  }
  return events;
}

}  // namespace localservice
