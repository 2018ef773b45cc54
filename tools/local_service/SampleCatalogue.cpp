// The sample catalogue's generation: the well-known objects, then launches in launch order with
// their payloads, stages and fragments, designators and numbers, decays and element sets.
#include "tools/local_service/SampleCatalogue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <unordered_set>

#include "tools/local_service/SampleCalendar.h"
#include "tools/local_service/SampleCategories.h"
#include "tools/local_service/SampleOrbits.h"
#include "tools/local_service/SampleText.h"

namespace localservice {

using calendar::civilFromDays;
using sample::dayIndexOf;
using sample::decayingOrbit;
using sample::fillCategories;
using sample::format;
using sample::isLeoMission;
using sample::isoDate;
using sample::kDay;
using sample::kOrigins;
using sample::Mission;
using sample::missionOrbit;
using sample::nearbyOrbit;
using sample::Orbit;
using sample::OriginDef;
using sample::transferOrbit;
using sample::unixOf;
using sample::usDate;
using sample::wrapDegrees;

namespace {

// NaN marks "no kept longitude". It is tested with std::isnan, since NaN compares unequal even to
// itself.
constexpr double kNoSlot = std::numeric_limits<double>::quiet_NaN();
// Solar days are longer than a rotation, so a stationary orbit makes this many revolutions per
// day. Payloads within 0.001 of it get their fleet's slot.
constexpr double kSiderealRevsPerDay = 1.00273791;
// Generated objects from which a catalogue holds a launch of the past week (fewer: a test's
// small catalogue, kept as drawn).
constexpr size_t kLeastForRecentLaunch = 100;

// Greenwich mean sidereal time (IAU 1982) in degrees.
double siderealDegrees(double unix) {
  // unix / kDay + 2440587.5 is the Julian date, and subtracting 2451545.0 counts from J2000,
  // giving Julian centuries. For 946728000 s (2000-01-01 12:00 UTC): 10957.5 + 2440587.5 -
  // 2451545.0 = 0, so t = 0.
  const double t = (unix / kDay + 2440587.5 - 2451545.0) / 36525.0;
  // Sidereal seconds; the 876600 * 3600 term adds the whole turns per century. Dividing by 240
  // converts time seconds to degrees (86400 s per 360 degrees): at t = 0 this gives about 280.46
  // degrees.
  const double seconds =
      -6.2e-6 * t * t * t + 0.093104 * t * t + (876600.0 * 3600 + 8640184.812866) * t + 67310.54841;
  return wrapDegrees(seconds / 240.0);
}

// The mean anomaly at the element-set epoch that puts a near-circular geostationary orbit over
// the given longitude then.
double meanAnomalyOver(const Orbit& o, double longitude, double epochUnix) {
  // For a near-circular orbit the right ascension is raan + argPerigee + meanAnomaly, and
  // longitude is that minus sidereal time. Solving for the mean anomaly gives this sum.
  return wrapDegrees(longitude + siderealDegrees(epochUnix) - o.raan - o.argPerigee);
}

// ---- Well-known objects ----

struct KnownObject {
  const char* satID;
  const char* name;
  const char* country;
  const char* purpose;
  long norad;
  const char* intldes;
  int year, month, day;  // launch
  // The element values as the TLE writes them: angles in degrees, mean motion in rev/day.
  double inclination, raan, eccentricity, argPerigee, meanAnomaly, meanMotion, ndot, bstar;
  RadioState radio;
  // Only the geostationary row sets it; the others keep the NaN default.
  double slotLongitude = kNoSlot;  // geostationary: the longitude it is kept over
};

// Nine rows, in the order the catalogue lists them. Their satIDs, NORAD numbers and launch
// designators are reserved so generated objects never reuse them. The row index also staggers
// their element-set epochs.
constexpr std::array<KnownObject, 9> kKnown = {{
    {"1703", "ISS (ZARYA)", "10", "52", 25544, "1998-067A", 1998, 11, 20, 51.6393, 212.5128,
     0.0006703, 45.2157, 314.9446, 15.50103472, 0.00016717, 0.00030270, RadioState::Active},
    {"2401", "HST", "1", "15", 20580, "1990-037B", 1990, 4, 24, 28.4699, 135.2140, 0.0002514,
     98.3021, 261.8104, 15.18417602, 0.00004390, 0.00018590, RadioState::None},
    {"89668", "CSS (TIANHE)", "3", "52", 48274, "2021-035A", 2021, 4, 29, 41.4690, 300.1152,
     0.0005826, 14.3318, 345.8022, 15.60196612, 0.00027112, 0.00031280, RadioState::Active},
    {"3105", "GPS BIIF-1  (PRN 25)", "1", "205", 36585, "2010-022A", 2010, 5, 28, 54.6143, 215.3270,
     0.0109548, 56.4120, 304.8261, 2.00563414, -0.00000062, 0.0, RadioState::None},
    {"4120", "GOES 16", "1", "12", 41866, "2016-071A", 2016, 11, 19, 0.0781, 95.4127, 0.0000925,
     276.2013, 173.8012, 1.00271112, -0.00000243, 0.0, RadioState::None, -75.2},
    {"3377", "MOLNIYA 1-93", "2", "200", 28163, "2004-005A", 2004, 2, 18, 62.7880, 160.2043,
     0.6876547, 286.1180, 13.2093, 2.00623490, 0.00000081, 0.00021345, RadioState::None},
    {"5012", "STARLINK-1007", "1", "232", 44713, "2019-074A", 2019, 11, 11, 53.0543, 68.9124,
     0.0001400, 87.5318, 272.6015, 15.06399775, 0.00002182, 0.00016720, RadioState::None},
    {"3892", "NOAA 19", "1", "12", 33591, "2009-005A", 2009, 2, 6, 99.1971, 166.3048, 0.0013612,
     158.6002, 201.5607, 14.12739458, 0.00000210, 0.00013550, RadioState::None},
    {"2777", "COSMOS 2251 DEB", "2", "61", 34427, "1993-036SX", 1993, 6, 16, 74.0321, 210.7105,
     0.0072345, 101.2043, 259.7011, 14.40123456, 0.00000345, 0.00021345, RadioState::None},
}};

// ---- Launch missions ----

struct MissionDef {
  Mission mission;
  // Relative chance in rng.weighted; makeLaunch zeroes it for missions not yet flown.
  double weight;
  const char* purpose;
  // lastYear 0 means the window runs to the latest launch day; only the Molniya row ends, in 2015.
  int firstYear, lastYear;  // launch window
  // Every row has minPayloads of at least 1, so each launch holds a payload before any stage or
  // debris.
  int minPayloads, maxPayloads;
  std::array<const char*, 5> names;
  // Per name: its operator's origin (an index of kOrigins; -1 drawn, for names any country
  // flies), the first year it flew, and for geostationary weather satellites the longitude its
  // fleet is kept over.
  std::array<int, 5> origins;
  std::array<int, 5> firstYears;
  // Only the geostationary weather row overrides these NaNs.
  std::array<double, 5> slots = {kNoSlot, kNoSlot, kNoSlot, kNoSlot, kNoSlot};
};

constexpr std::array<MissionDef, 12> kMissions = {{
    {Mission::Constellation,
     6,
     "232",
     2019,
     0,
     8,
     24,
     {"STARLINK", "STARLINK", "ONEWEB", "GUOWANG", "KUIPER"},
     {0, 0, 7, 2, 0},
     {2019, 2019, 2019, 2024, 2025}},
    {Mission::CommsLeo,
     6,
     "200",
     1990,
     0,
     1,
     6,
     {"IRIDIUM", "ORBCOMM", "GLOBALSTAR", "GONETS-M", "SWARM"},
     {0, 0, 0, 1, 0},
     {1997, 1995, 1998, 2005, 2018}},
    {Mission::EarthObservation,
     14,
     "7",
     1972,
     0,
     1,
     4,
     {"LANDSAT", "SENTINEL", "GAOFEN", "CARTOSAT", "FLOCK"},
     {0, 6, 2, 5, 0},
     {1972, 2014, 2013, 2005, 2014}},
    {Mission::WeatherLeo,
     4,
     "12",
     1960,
     0,
     1,
     1,
     {"NOAA", "METEOR-M", "FENGYUN 3", "METOP", "DMSP"},
     {0, 1, 2, 6, 0},
     {1970, 2009, 2008, 2006, 1965}},
    {Mission::Science,
     6,
     "15",
     1958,
     0,
     1,
     2,
     {"EXPLORER", "SWIFT", "FERMI", "CORONAS", "SHIJIAN"},
     {0, 0, 0, 1, 2},
     {1958, 2004, 2008, 1994, 1971}},
    {Mission::Amateur,
     5,
     "33",
     1961,
     0,
     1,
     3,
     {"OSCAR", "FUNCUBE", "CAS", "RS", "FOX"},
     {-1, 7, 2, 1, 0},
     {1961, 2013, 2015, 1978, 2015}},
    {Mission::MilitaryLeo,
     10,
     "40",
     1959,
     0,
     1,
     2,
     {"USA", "COSMOS", "YAOGAN", "OFEQ", "CSO"},
     {0, 1, 2, 13, 4},
     {1984, 1962, 2006, 1988, 2018}},
    {Mission::Technology,
     8,
     "45",
     1962,
     0,
     1,
     3,
     {"TECHSAT", "PROBA", "SHIYAN", "CUBESAT", "TDS"},
     {-1, 6, 2, -1, 7},
     {1962, 2001, 2004, 2003, 2014}},
    {Mission::Navigation,
     5,
     "205",
     1978,
     0,
     1,
     2,
     {"GPS BIIR", "GLONASS-M", "GALILEO", "BEIDOU-3 M", "NAVSTAR"},
     {0, 1, 6, 2, 0},
     {1997, 2003, 2011, 2017, 1978}},
    {Mission::GeoComms,
     12,
     "200",
     1965,
     0,
     1,
     2,
     {"INTELSAT", "SES", "EUTELSAT", "CHINASAT", "EXPRESS-AM"},
     {9, 15, 4, 2, 1},
     {1965, 1988, 1983, 1988, 2003}},
    {Mission::GeoWeather,
     3,
     "12",
     1974,
     0,
     1,
     1,
     {"GOES", "HIMAWARI", "METEOSAT", "FENGYUN 4", "ELEKTRO-L"},
     {0, 3, 6, 2, 1},
     {1975, 1977, 1977, 2016, 2011},
     {-137.2, 140.7, 0.0, 105.0, 76.0}},
    {Mission::Molniya,
     3,
     "200",
     1965,
     2015,
     1,
     1,
     {"MOLNIYA 1", "MOLNIYA 3", "MERIDIAN", "TUNDRA", "MOLNIYA 2"},
     {1, 1, 1, 1, 1},
     {1965, 1974, 2006, 2015, 1971}},
}};

enum class Kind { Payload, RocketBody, Debris };

struct Piece {
  Kind kind;
  std::string name;
  std::string purpose;
  Orbit orbit;
  RadioState radio = RadioState::None;
  double slotLongitude = kNoSlot;
};

struct Launch {
  double unix = 0;  // launch day 00:00 UTC
  size_t origin = 0;
  Mission mission = Mission::Technology;
  std::vector<Piece> pieces;
  // A launch still waiting for its designator; it is skipped by the year numbering and written as
  // "TBD".
  bool tbd = false;
};

// Piece letters: A..Z without I and O, then two and three letters.
std::string pieceLetters(size_t index) {
  static constexpr char kLetters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ";
  constexpr size_t k = 24;
  if (index < k) return std::string(1, kLetters[index]);
  index -= k;
  if (index < k * k) return std::string{kLetters[index / k], kLetters[index % k]};
  index = (index - k * k) % (k * k * k);
  return std::string{kLetters[index / (k * k)], kLetters[(index / k) % k], kLetters[index % k]};
}

std::string periodText(double meanMotion) {
  // Minutes per day over revolutions per day: 15.5 rev/day gives "92.90".
  return format("%.2f", 1440.0 / meanMotion);
}

// Fills the record fields that follow from the element values.
void finishSatellite(SampleSatellite& s, const Orbit& o, double tleEpoch, long norad,
                     int elementSetNumber) {
  TleElements e;
  e.norad = norad;
  e.intldes = s.intldes;
  e.epochUnix = tleEpoch;
  e.ndot = o.ndot;
  e.nddot = o.nddot;
  e.bstar = o.bstar;
  e.elementSetNumber = elementSetNumber;
  e.inclination = o.inclination;
  e.raan = o.raan;
  e.eccentricity = o.eccentricity;
  e.argPerigee = o.argPerigee;
  e.meanAnomaly = o.meanAnomaly;
  e.meanMotion = o.meanMotion;
  // Days since launch are clamped at zero, so an epoch before launch never gives a negative count.
  // The revolution number keeps five digits for the TLE field: 1000 days at 15.50103472 give 15501
  // + 1 = 15502.
  const double days = std::max(0.0, (tleEpoch - s.launchUnix) / kDay);
  e.revNumber = static_cast<long>(days * o.meanMotion) % 100000 + 1;
  s.tle = formatTle(e);
  s.norad = std::to_string(norad);
  // Rounding to the TLE's printed precision (8, 7 and 4 decimals) keeps filter values equal to the
  // written ones. The period and regime are then derived from the rounded mean motion and
  // eccentricity.
  s.meanMotion = std::round(o.meanMotion * 1e8) / 1e8;
  s.eccentricity = std::round(o.eccentricity * 1e7) / 1e7;
  s.inclination = std::round(o.inclination * 1e4) / 1e4;
  s.tleEpochUnix = tleEpoch;
  s.bstar = o.bstar;
  s.ndot = o.ndot;
  s.nddot = o.nddot;
  s.elementSetNumber = elementSetNumber;
  s.period = periodText(s.meanMotion);
  s.orbitClass = orbitClassOf(s.meanMotion, s.eccentricity);
}

// A launch day, skewed toward recent years, inside the mission's window.
double launchDay(SampleRandom& rng, const MissionDef& def, double latestUnix) {
  // The window starts at the mission's first year or February 1958, whichever is later.
  const double first = std::max(unixOf(def.firstYear, 1, 1), unixOf(1958, 2, 1));
  double last = latestUnix;
  if (def.lastYear != 0) last = std::min(last, unixOf(def.lastYear, 12, 31));
  // An empty or reversed window is widened to one day, so the draw below stays inside a real
  // interval.
  if (last <= first) last = first + kDay;
  // u^0.3 leans toward 1: only u below 0.5^(1/0.3), about 0.099, lands in the first half. So
  // roughly nine launches in ten fall in the later half of the window.
  const double t = first + (last - first) * std::pow(rng.uniform(), 0.3);
  // The day index times kDay puts the launch at 00:00 UTC.
  return static_cast<double>(dayIndexOf(t)) * kDay;
}

Launch makeLaunch(SampleRandom& rng, double latestUnix, std::map<std::string, int>& nameCounters) {
  // A mission whose first year starts on or after the latest launch day gets weight 0, so it
  // cannot be drawn.
  std::vector<double> missionWeights;  // only missions flown before the latest launch day
  for (const MissionDef& d : kMissions)
    missionWeights.push_back(unixOf(d.firstYear, 1, 1) < latestUnix ? d.weight : 0.0);
  std::vector<double> originWeights;
  for (const OriginDef& d : kOrigins) originWeights.push_back(d.weight);

  const MissionDef& def = kMissions[rng.weighted(missionWeights)];
  Launch launch;
  launch.mission = def.mission;
  launch.origin = rng.weighted(originWeights);
  launch.unix = launchDay(rng, def, latestUnix);
  // The launch year drives the base orbit, the name choice, the rocket era and the breakup rule.
  const int year = civilFromDays(dayIndexOf(launch.unix)).year;

  const Orbit base = missionOrbit(rng, def.mission, year);
  const long payloads = rng.between(def.minPayloads, def.maxPayloads);
  // The drawn name, or the first of the list that flew by that year; its operator's origin.
  size_t named = static_cast<size_t>(rng.between(0, 4));
  for (size_t i = 0; i < def.names.size() && def.firstYears[named] > year; ++i)
    if (def.firstYears[i] <= year) named = i;
  const std::string prefix = def.names[named];
  // -1 keeps the origin drawn by weight above.
  if (def.origins[named] >= 0) launch.origin = static_cast<size_t>(def.origins[named]);
  for (long i = 0; i < payloads; ++i) {
    Piece p;
    p.kind = Kind::Payload;
    // Counters are keyed by prefix and shared across launches, so names keep rising: STARLINK-1,
    // STARLINK-2 and so on. Both STARLINK list entries use the same counter, and only
    // constellations use a hyphen.
    p.name = prefix + (def.mission == Mission::Constellation ? "-" : " ") +
             std::to_string(++nameCounters[prefix]);
    p.purpose = def.purpose;
    // The first payload flies the base orbit; the others are spread around it.
    p.orbit = i == 0 ? base : nearbyOrbit(rng, base, 0.05);
    // Only near-stationary payloads take their fleet's slot. Only the weather row holds numbers;
    // every other row's slots are NaN.
    if (std::fabs(p.orbit.meanMotion - kSiderealRevsPerDay) < 0.001)
      p.slotLongitude = def.slots[named];
    // Shell missions keep the base eccentricity and inclination and vary mean motion only, within
    // 0.01 rev/day.
    if (def.mission == Mission::Constellation || def.mission == Mission::CommsLeo) {
      p.orbit.meanMotion = base.meanMotion + rng.uniform(-0.01, 0.01);
      p.orbit.eccentricity = base.eccentricity;
      p.orbit.inclination = base.inclination;
    }
    const double r = rng.uniform();
    // One draw r gives 15% active, 8% inactive and 77% none. Amateur payloads reuse r for a 70/30
    // active/inactive split.
    p.radio = r < 0.15 ? RadioState::Active : r < 0.23 ? RadioState::Inactive : RadioState::None;
    if (def.mission == Mission::Amateur)
      p.radio = r < 0.7 ? RadioState::Active : RadioState::Inactive;
    launch.pieces.push_back(std::move(p));
  }

  const double stageChance = def.mission == Mission::Constellation ? 0.2 : 0.65;
  if (rng.chance(stageChance)) {
    Piece p;
    p.kind = Kind::RocketBody;
    // The rocket is picked from the launch origin by era: index 0 before 1995, 1 before 2010, 2
    // from then on.
    p.name = kOrigins[launch.origin].rockets[year < 1995 ? 0 : year < 2010 ? 1 : 2];
    p.purpose = "20";
    // Geostationary missions leave their stage in a transfer orbit, not near the payloads.
    if (def.mission == Mission::GeoComms || def.mission == Mission::GeoWeather)
      p.orbit = transferOrbit(rng);
    else
      p.orbit = nearbyOrbit(rng, base, 0.6);
    launch.pieces.push_back(std::move(p));
  }

  long debris = 0;
  // A 5% breakup of 10 to 60 pieces applies only to low-orbit missions before 2015. Any other
  // launch, including a low one whose breakup draw failed, gets a 12% chance of 1 to 4 pieces.
  if (isLeoMission(def.mission) && year < 2015 && rng.chance(0.05))
    debris = rng.between(10, 60);  // a breakup
  else if (rng.chance(0.12))
    debris = rng.between(1, 4);
  // front() is always the first payload, since pieces are pushed as payloads, stage, debris and
  // every mission has a payload.
  const std::string parentName = launch.pieces.front().name;
  for (long i = 0; i < debris; ++i) {
    Piece p;
    p.kind = Kind::Debris;
    p.name = parentName + " DEB";
    p.purpose = "61";
    p.orbit = nearbyOrbit(rng, base, 0.4);
    launch.pieces.push_back(std::move(p));
  }
  return launch;
}

}  // namespace

void setElementSet(SampleSatellite& sat, const Orbit& orbit, double tleEpochUnix,
                   int elementSetNumber) {
  // The NORAD number is parsed back from the record's text and the designator is kept. Only the
  // orbit-derived fields and the TLE change.
  finishSatellite(sat, orbit, tleEpochUnix, std::stol(sat.norad), elementSetNumber);
}

OrbitClass orbitClassOf(double meanMotion, double eccentricity) {
  // The order of the tests matters: eccentricity comes first, so a Molniya at 2.006 rev/day with
  // eccentricity 0.69 is Heo, not Meo. GOES 16 at 1.0027 is Geo, and GPS at 2.0056 is Meo.
  if (eccentricity >= 0.25) return OrbitClass::Heo;
  if (meanMotion >= 11.25) return OrbitClass::Leo;
  if (meanMotion >= 0.9 && meanMotion <= 1.1) return OrbitClass::Geo;
  return OrbitClass::Meo;
}

// ---- Catalogue ----

SampleCatalogue generateCatalogue(size_t n, double epochUnix, uint64_t seed) {
  if (n > kMaxSampleObjects) throw std::invalid_argument("too many sample objects");
  // Written as a negated range so a NaN epoch is rejected too.
  if (!(epochUnix >= unixOf(1970, 1, 1) && epochUnix < unixOf(2057, 1, 1)))
    throw std::invalid_argument("sample epoch outside 1970..2056");
  SampleRandom rng(seed);
  SampleCatalogue cat;
  cat.epochUnix = epochUnix;
  cat.satellites.reserve(n);

  std::unordered_set<long> reservedNorads;
  std::unordered_set<std::string> reservedIds;
  // The first eight characters, "1998-067" from "1998-067A", so a whole launch number is reserved,
  // not just one piece.
  std::unordered_set<std::string> reservedLaunches;  // "YYYY-NNN" of the well-known objects
  for (const KnownObject& k : kKnown) {
    reservedNorads.insert(k.norad);
    reservedIds.insert(k.satID);
    reservedLaunches.insert(std::string(k.intldes).substr(0, 8));
  }

  // Well-known objects first (those launched by then).
  for (size_t i = 0; i < kKnown.size() && cat.satellites.size() < n; ++i) {
    const KnownObject& k = kKnown[i];
    // A known object is kept only if launched at least three days before the epoch, the same
    // cutoff as generated launches. For an epoch in 2020, the 2021 station is dropped.
    if (unixOf(k.year, k.month, k.day) > epochUnix - 3 * kDay) continue;
    SampleSatellite s;
    s.satID = k.satID;
    s.satName = k.name;
    s.country = k.country;
    s.purpose = k.purpose;
    s.launchUnix = unixOf(k.year, k.month, k.day);
    s.launchDate = usDate(s.launchUnix);
    s.intldes = k.intldes;
    s.radio = k.radio;
    s.wellKnown = true;
    Orbit o;
    o.inclination = k.inclination;
    o.raan = k.raan;
    o.eccentricity = k.eccentricity;
    o.argPerigee = k.argPerigee;
    o.meanAnomaly = k.meanAnomaly;
    o.meanMotion = k.meanMotion;
    o.ndot = k.ndot;
    o.bstar = k.bstar;
    // Known objects' element sets are staggered by row index: row 0 is 0.2731 days old and row 8
    // is 0.2731 + 8 * 0.1187 = 1.2227 days old.
    const double tleEpoch = epochUnix - (0.2731 + 0.1187 * static_cast<double>(i)) * kDay;
    // Only GOES 16 has a slot; its mean anomaly is recomputed so it sits over -75.2 degrees at its
    // own element-set epoch.
    if (!std::isnan(k.slotLongitude)) o.meanAnomaly = meanAnomalyOver(o, k.slotLongitude, tleEpoch);
    finishSatellite(s, o, tleEpoch, k.norad, 999);
    cat.satellites.push_back(std::move(s));
  }

  // Launches until the rest is filled; the newest objects (one in a thousand) still wait for
  // a designator.
  const size_t generated = n - cat.satellites.size();
  // For n = 10000 with 9 known objects: generated is 9991 and tbdCount is 9.
  const size_t tbdCount = generated / 1000;
  const double latestLaunch = epochUnix - 3 * kDay;
  std::map<std::string, int> nameCounters;
  std::vector<Launch> launches;
  size_t pieces = 0;
  // Launches are drawn until their pieces reach the target. The overshoot comes from the last
  // launch only, so trimming it leaves that launch at least one piece. Trimming removes pieces
  // from the end, debris first.
  while (pieces < generated - tbdCount) {
    launches.push_back(makeLaunch(rng, latestLaunch, nameCounters));
    pieces += launches.back().pieces.size();
  }
  if (pieces > generated - tbdCount && !launches.empty()) {
    Launch& last = launches.back();
    last.pieces.resize(last.pieces.size() - (pieces - (generated - tbdCount)));
  }
  // A stable sort keeps same-day launches in draw order, so equal dates never break determinism.
  std::stable_sort(launches.begin(), launches.end(),
                   [](const Launch& a, const Launch& b) { return a.unix < b.unix; });
  // A catalogue near its clock holds a launch of the past week, as the real one does: the newest
  // launch is moved up to the latest launch day when it was drawn earlier (before the numbering,
  // so that its designator and revolution numbers follow the day).
  if (generated >= kLeastForRecentLaunch && !launches.empty())
    launches.back().unix =
        std::max(launches.back().unix, static_cast<double>(dayIndexOf(latestLaunch)) * kDay);
  for (size_t i = 0; i < tbdCount; ++i) {
    Launch l;
    l.tbd = true;
    // TBD launches fall 3 to 10 days before the epoch. Because they are appended after the sort,
    // they always take the last rows and the highest numbers.
    l.unix = static_cast<double>(dayIndexOf(epochUnix - rng.uniform(3, 10) * kDay)) * kDay;
    l.mission = Mission::Technology;
    l.origin = rng.between(0, static_cast<long>(kOrigins.size()) - 1);
    Piece p;
    p.kind = Kind::Payload;
    p.name = "OBJECT " + pieceLetters(i);
    p.purpose = "45";
    // A fixed year for the orbit model, independent of the drawn date.
    p.orbit = missionOrbit(rng, Mission::Technology, 2026);
    l.pieces.push_back(std::move(p));
    launches.push_back(std::move(l));
  }

  // Numbers: NORAD numbers rise with launch order, satIDs with row order, with gaps.
  const long noradGap = std::max<long>(1, static_cast<long>(170000 / std::max<size_t>(n, 1)) - 1);
  long norad = 4;
  long satId = 100;
  // Per year: the last launch number used and the letter index for that launch's next piece.
  std::map<int, std::pair<int, size_t>> yearLaunches;  // year -> (last number, next piece)
  for (Launch& launch : launches) {
    const int year = civilFromDays(dayIndexOf(launch.unix)).year;
    std::string designatorStem;
    size_t pieceIndex = 0;
    if (!launch.tbd) {
      auto& [number, nextPiece] = yearLaunches[year];
      // Past 999 launches in a year, the rest join the year's last launch.
      if (number < 999) {
        do {
          ++number;
        } while (number < 999 && reservedLaunches.count(format("%04d-%03d", year, number)) != 0);
        // A new launch number starts its pieces at "A".
        nextPiece = 0;
      }
      pieceIndex = nextPiece;
      nextPiece += launch.pieces.size();
      designatorStem = format("%04d-%03d", year, number);
    }
    for (Piece& piece : launch.pieces) {
      SampleSatellite s;
      do {
        // Strictly rising numbers that skip the reserved ones stay unique; the same holds for
        // satIDs, with steps of 1 to 3.
        norad += rng.between(1, noradGap);
      } while (reservedNorads.count(norad) != 0);
      do {
        satId += rng.between(1, 3);
      } while (reservedIds.count(std::to_string(satId)) != 0);
      s.satID = std::to_string(satId);
      s.satName = piece.name;
      s.country = kOrigins[launch.origin].id;
      s.purpose = piece.purpose;
      s.launchUnix = launch.unix;
      s.launchDate = usDate(launch.unix);
      s.intldes = launch.tbd ? "TBD" : designatorStem + pieceLetters(pieceIndex++);
      s.radio = piece.radio;

      Orbit o = piece.orbit;
      // Element sets of objects still in orbit or untracked are 0.02 to 2 days old.
      double tleEpoch = epochUnix - rng.uniform(0.02, 2.0) * kDay;
      // The same low-orbit test as orbitClassOf, applied to the unrounded values.
      const bool low = o.meanMotion >= 11.25 && o.eccentricity < 0.25;
      const double decayChance = piece.kind == Kind::Debris       ? 0.10
                                 : piece.kind == Kind::RocketBody ? 0.12
                                                                  : 0.03;
      // Only designated low objects launched more than 40 days ago can decay. That keeps the decay
      // range, from 30 days after launch to a day before the epoch, non-empty. Their last element
      // set is then 0.05 to 0.95 days before the decay.
      if (!launch.tbd && low && launch.unix < epochUnix - 40 * kDay && rng.chance(decayChance)) {
        const double decay = rng.uniform(launch.unix + 30 * kDay, epochUnix - kDay);
        s.orbit = -1;
        s.decayDate = isoDate(decay);
        o = decayingOrbit(rng, o);
        tleEpoch = decay - rng.uniform(0.05, 0.95) * kDay;
      } else if (!launch.tbd && rng.chance(0.015)) {
        s.orbit = 0;
      }
      // Decayed objects keep their drawn anomaly; only ones still in orbit are placed over their
      // slot.
      if (!std::isnan(piece.slotLongitude) && s.orbit == 1)
        o.meanAnomaly = meanAnomalyOver(o, piece.slotLongitude, tleEpoch);
      finishSatellite(s, o, tleEpoch, norad, static_cast<int>(rng.between(1, 999)));
      cat.satellites.push_back(std::move(s));
    }
  }

  // Counting runs only after every satellite exists, so category counts cover the whole catalogue.
  fillCategories(cat);
  return cat;
}

}  // namespace localservice
