#include "tools/local_service/SampleCatalogue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <unordered_set>

#include "common/CivilCalendar.h"

namespace localservice {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEarthMu = 398600.4418;     // km^3/s^2
constexpr double kEarthRadiusKm = 6378.137;  // equatorial
constexpr double kDay = 86400.0;

// ---- Calendar (proleptic Gregorian, UTC) ----

using calendar::CivilDate;
using calendar::civilFromDays;
using calendar::daysFromCivil;

long dayIndexOf(double unix) {
  return static_cast<long>(std::floor(unix / kDay));
}

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
  char buf[128];
  va_list args;
  va_start(args, pattern);
  const int len = std::vsnprintf(buf, sizeof buf, pattern, args);
  va_end(args);
  if (len < 0 || static_cast<size_t>(len) >= sizeof buf) throw std::logic_error("format overflow");
  return std::string(buf, static_cast<size_t>(len));
}

std::string usDate(double unix) {  // MM/dd/yyyy
  const CivilDate c = civilFromDays(dayIndexOf(unix));
  return format("%02d/%02d/%04d", c.month, c.day, c.year);
}

std::string isoDate(double unix) {  // yyyy-MM-dd
  const CivilDate c = civilFromDays(dayIndexOf(unix));
  return format("%04d-%02d-%02d", c.year, c.month, c.day);
}

double unixOf(int y, int m, int d) {
  return static_cast<double>(daysFromCivil(y, m, d)) * kDay;
}

// ---- Orbit arithmetic ----

double semiMajorAxisKm(double meanMotion) {
  const double radPerSecond = meanMotion * 2.0 * kPi / kDay;
  return std::cbrt(kEarthMu / (radPerSecond * radPerSecond));
}

double meanMotionForAxis(double axisKm) {
  return kDay / (2.0 * kPi * std::sqrt(axisKm * axisKm * axisKm / kEarthMu));
}

double meanMotionForAltitude(double altitudeKm) {
  return meanMotionForAxis(kEarthRadiusKm + altitudeKm);
}

// Inclination of a sun-synchronous circular orbit at that altitude.
double sunSynchronousInclination(double altitudeKm) {
  const double ratio = (kEarthRadiusKm + altitudeKm) / 12352.0;
  return std::acos(-std::pow(ratio, 3.5)) * 180.0 / kPi;
}

// Largest eccentricity that keeps the perigee at least minPerigeeKm above the surface.
double maxEccentricity(double meanMotion, double minPerigeeKm) {
  const double a = semiMajorAxisKm(meanMotion);
  return std::max(0.0, (a - kEarthRadiusKm - minPerigeeKm) / a);
}

double wrapDegrees(double deg) {
  double r = std::fmod(deg, 360.0);
  if (r < 0) r += 360.0;
  return r;
}

// ---- TLE fields ----

// Catalogue number field: 5 digits, or Alpha-5 (letter for the leading 10..33, I and O skipped).
std::string catalogNumberField(long norad) {
  if (norad < 0 || norad > 339999) throw std::invalid_argument("NORAD number out of range");
  if (norad < 100000) return format("%05ld", norad);
  static constexpr char kLetters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ";
  return std::string(1, kLetters[norad / 10000 - 10]) + format("%04ld", norad % 10000);
}

// Designator field (8 columns): "YYNNNPPP" from "YYYY-NNNP"; blank when not assigned.
std::string designatorField(const std::string& intldes) {
  if (intldes.empty() || intldes == "TBD") return std::string(8, ' ');
  if (intldes.size() < 9 || intldes.size() > 11 || intldes[4] != '-')
    throw std::invalid_argument("bad international designator: " + intldes);
  std::string field = intldes.substr(2, 2) + intldes.substr(5, 3) + intldes.substr(8);
  field.resize(8, ' ');
  return field;
}

// Epoch field "YYDDD.DDDDDDDD", rounded to 1e-8 day.
std::string epochField(double unix) {
  const long long units = std::llround(unix / kDay * 1e8);
  const long long perDay = 100000000LL;
  long long day = units / perDay;
  long long frac = units % perDay;
  if (frac < 0) {
    frac += perDay;
    day -= 1;
  }
  const CivilDate c = civilFromDays(static_cast<long>(day));
  if (c.year < 1957 || c.year > 2056) throw std::invalid_argument("epoch year out of range");
  const long dayOfYear = static_cast<long>(day) - daysFromCivil(c.year, 1, 1) + 1;
  return format("%02d%03ld.%08lld", c.year % 100, dayOfYear, frac);
}

// First derivative field: sign or blank, then ".dddddddd" (10 columns).
std::string ndotField(double value) {
  const long long units = std::llround(std::fabs(value) * 1e8);
  if (units >= 100000000LL) throw std::invalid_argument("ndot out of range");
  return format("%c.%08lld", value < 0 && units != 0 ? '-' : ' ', units);
}

// Implied-decimal exponent field: sign or blank, 5 digits, exponent sign, exponent digit.
std::string exponentField(double value) {
  if (!std::isfinite(value)) throw std::invalid_argument("non-finite TLE value");
  const double m = std::fabs(value);
  if (m < 1e-14) return " 00000-0";
  int e = static_cast<int>(std::floor(std::log10(m))) + 1;
  long long digits = std::llround(m / std::pow(10.0, e) * 1e5);
  if (digits >= 100000) {
    digits /= 10;
    e += 1;
  } else if (digits < 10000) {
    digits = std::llround(m / std::pow(10.0, e - 1) * 1e5);
    e -= 1;
  }
  if (e < -9) return " 00000-0";
  if (e > 9) throw std::invalid_argument("TLE exponent out of range");
  return format("%c%05lld%c%d", value < 0 ? '-' : ' ', digits, e < 0 ? '-' : '+', std::abs(e));
}

std::string angleField(double deg) {  // 8.4, in [0, 360)
  double rounded = std::round(wrapDegrees(deg) * 1e4) / 1e4;
  if (rounded >= 360.0) rounded -= 360.0;
  return format("%8.4f", rounded);
}

void requireWidth(const std::string& line, size_t width) {
  if (line.size() != width) throw std::logic_error("TLE line has the wrong width");
}

// ---- Categories ----

struct PurposeDef {
  const char* id;
  const char* name;
  bool descriptionSent;
  const char* slug;  // web link page, empty when none
  const char* text;
};

constexpr std::array<PurposeDef, 12> kPurposes = {{
    {"7", "EARTH OBSERVATION", true, "earth-observation",
     "Satellites that image and measure the land, the oceans and the air."},
    {"12", "WEATHER", false, "weather",
     "Satellites that watch clouds, storms and temperatures for weather forecasts."},
    {"15", "SCIENCE", true, "science",
     "Observatories and research satellites studying space, the Sun and the Earth."},
    {"20", "ROCKET BODIES", true, "",
     "Upper stages of launch vehicles left in orbit after delivering their payloads."},
    {"33", "AMATEUR RADIO", false, "amateur-radio",
     "Small satellites carrying radio equipment that licensed amateurs may use."},
    {"40", "MILITARY", true, "",
     "Satellites operated by armed forces for reconnaissance, warning and communication."},
    {"45", "TECHNOLOGY DEMONSTRATION", false, "",
     "Satellites that test new instruments, buses and techniques in orbit."},
    {"52", "SPACE STATIONS", true, "space-stations",
     "Crewed stations and their modules, permanently or periodically inhabited."},
    {"61", "DEBRIS", true, "debris",
     "Fragments from explosions, collisions and separations that no longer serve a purpose."},
    {"200", "COMMUNICATIONS", false, "communications",
     "Relays for telephone, television and data links, from low orbits to geostationary ones."},
    {"205", "NAVIGATION", true, "navigation",
     "Constellations broadcasting timing signals that receivers turn into positions."},
    {"232", "BROADBAND CONSTELLATIONS", false, "broadband",
     "Large fleets of low-orbit satellites providing internet access worldwide."},
}};

struct OriginDef {
  const char* id;
  const char* name;
  double weight;
  const char* rockets[3];  // stages of launches before 1995, before 2010, later
};

constexpr std::array<OriginDef, 16> kOrigins = {{
    {"1", "UNITED STATES", 38, {"THOR ABLESTAR R/B", "DELTA 2 R/B", "FALCON 9 R/B"}},
    {"2", "RUSSIA", 20, {"SL-8 R/B", "SL-16 R/B", "SL-4 R/B"}},
    {"3", "CHINA", 16, {"CZ-2C R/B", "CZ-4B R/B", "CZ-6A R/B"}},
    {"4", "JAPAN", 4, {"N-2 R/B", "H-2A R/B", "H-2A R/B"}},
    {"5", "FRANCE", 2, {"ARIANE 1 R/B", "ARIANE 44L R/B", "ARIANE 5 R/B"}},
    {"6", "INDIA", 3, {"ASLV R/B", "PSLV R/B", "GSLV R/B"}},
    {"7", "EUROPEAN SPACE AGENCY", 3, {"ARIANE 1 R/B", "ARIANE 5 R/B", "VEGA R/B"}},
    {"8", "UNITED KINGDOM", 2, {"SCOUT R/B", "SL-4 R/B", "FALCON 9 R/B"}},
    {"9", "GERMANY", 1.5, {"SCOUT R/B", "ARIANE 44L R/B", "FALCON 9 R/B"}},
    {"10", "INTERNATIONAL", 2, {"ATLAS CENTAUR R/B", "ARIANE 5 R/B", "FALCON 9 R/B"}},
    {"11", "CANADA", 1, {"THOR AGENA R/B", "DELTA 2 R/B", "FALCON 9 R/B"}},
    {"12", "ITALY", 1, {"SCOUT R/B", "ARIANE 5 R/B", "VEGA R/B"}},
    {"13", "SOUTH KOREA", 1, {"ARIANE 44L R/B", "SL-4 R/B", "NURI R/B"}},
    {"14", "ISRAEL", 0.5, {"SHAVIT R/B", "SHAVIT R/B", "SHAVIT R/B"}},
    {"15", "BRAZIL", 0.5, {"PEGASUS R/B", "CZ-4B R/B", "PSLV R/B"}},
    {"16", "LUXEMBOURG", 1, {"ARIANE 44L R/B", "SL-12 R/B", "FALCON 9 R/B"}},
}};

// ---- Well-known objects ----

struct KnownObject {
  const char* satID;
  const char* name;
  const char* country;
  const char* purpose;
  long norad;
  const char* intldes;
  int year, month, day;  // launch
  double inclination, raan, eccentricity, argPerigee, meanAnomaly, meanMotion, ndot, bstar;
  RadioState radio;
};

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
     276.2013, 173.8012, 1.00271112, -0.00000243, 0.0, RadioState::None},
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

enum class Mission {
  Constellation,
  CommsLeo,
  EarthObservation,
  WeatherLeo,
  Science,
  Amateur,
  MilitaryLeo,
  Technology,
  Navigation,
  GeoComms,
  GeoWeather,
  Molniya,
};

struct MissionDef {
  Mission mission;
  double weight;
  const char* purpose;
  int firstYear, lastYear;  // launch window
  int minPayloads, maxPayloads;
  std::array<const char*, 5> names;
};

constexpr std::array<MissionDef, 12> kMissions = {{
    {Mission::Constellation,
     6,
     "232",
     2019,
     0,
     8,
     24,
     {"STARLINK", "STARLINK", "ONEWEB", "GUOWANG", "KUIPER"}},
    {Mission::CommsLeo,
     6,
     "200",
     1990,
     0,
     1,
     6,
     {"IRIDIUM", "ORBCOMM", "GLOBALSTAR", "GONETS-M", "SWARM"}},
    {Mission::EarthObservation,
     14,
     "7",
     1972,
     0,
     1,
     4,
     {"LANDSAT", "SENTINEL", "GAOFEN", "CARTOSAT", "FLOCK"}},
    {Mission::WeatherLeo,
     4,
     "12",
     1960,
     0,
     1,
     1,
     {"NOAA", "METEOR-M", "FENGYUN 3", "METOP", "DMSP"}},
    {Mission::Science,
     6,
     "15",
     1958,
     0,
     1,
     2,
     {"EXPLORER", "SWIFT", "FERMI", "CORONAS", "SHIJIAN"}},
    {Mission::Amateur, 5, "33", 1961, 0, 1, 3, {"OSCAR", "FUNCUBE", "CAS", "RS", "FOX"}},
    {Mission::MilitaryLeo, 10, "40", 1959, 0, 1, 2, {"USA", "COSMOS", "YAOGAN", "OFEQ", "CSO"}},
    {Mission::Technology, 8, "45", 1962, 0, 1, 3, {"TECHSAT", "PROBA", "SHIYAN", "CUBESAT", "TDS"}},
    {Mission::Navigation,
     5,
     "205",
     1978,
     0,
     1,
     2,
     {"GPS BIIR", "GLONASS-M", "GALILEO", "BEIDOU-3 M", "NAVSTAR"}},
    {Mission::GeoComms,
     12,
     "200",
     1965,
     0,
     1,
     2,
     {"INTELSAT", "SES", "EUTELSAT", "CHINASAT", "EXPRESS-AM"}},
    {Mission::GeoWeather,
     3,
     "12",
     1974,
     0,
     1,
     1,
     {"GOES", "HIMAWARI", "METEOSAT", "FENGYUN 4", "ELEKTRO-L"}},
    {Mission::Molniya,
     3,
     "200",
     1965,
     2015,
     1,
     1,
     {"MOLNIYA 1", "MOLNIYA 3", "MERIDIAN", "TUNDRA", "MOLNIYA 2"}},
}};

bool isLeoMission(Mission m) {
  return m != Mission::Navigation && m != Mission::GeoComms && m != Mission::GeoWeather &&
         m != Mission::Molniya;
}

enum class Kind { Payload, RocketBody, Debris };

struct Orbit {
  double inclination = 0, raan = 0, eccentricity = 0, argPerigee = 0, meanAnomaly = 0;
  double meanMotion = 0, ndot = 0, nddot = 0, bstar = 0;
};

struct Piece {
  Kind kind;
  std::string name;
  std::string purpose;
  Orbit orbit;
  RadioState radio = RadioState::None;
};

struct Launch {
  double unix = 0;  // launch day 00:00 UTC
  size_t origin = 0;
  Mission mission = Mission::Technology;
  std::vector<Piece> pieces;
  bool tbd = false;
};

double logUniform(SampleRandom& rng, double lo, double hi) {
  return std::exp(rng.uniform(std::log(lo), std::log(hi)));
}

// Drag terms by regime.
void setDrag(SampleRandom& rng, Orbit& o) {
  if (o.meanMotion >= 11.25 && o.eccentricity < 0.25) {
    const double scale = 1e-6 * std::exp((o.meanMotion - 14.0) * 2.2);
    o.ndot = scale * rng.uniform(0.3, 3.0) * (rng.chance(0.08) ? -1.0 : 1.0);
    o.bstar = logUniform(rng, 1e-5, 8e-4);
  } else {
    o.ndot = rng.uniform(-3e-7, 3e-7);
    o.bstar = o.eccentricity >= 0.25 ? logUniform(rng, 1e-5, 5e-4) : 0.0;
  }
  o.nddot = 0.0;
}

// A circular-ish low orbit at an altitude, perigee kept above 180 km.
Orbit lowOrbit(SampleRandom& rng, double altitudeKm, double inclination, double maxEcc) {
  Orbit o;
  o.meanMotion = std::min(15.95, meanMotionForAltitude(altitudeKm));
  o.inclination = inclination;
  o.eccentricity = std::min(rng.uniform(0.0001, maxEcc), maxEccentricity(o.meanMotion, 180.0));
  o.eccentricity = std::max(o.eccentricity, 0.00005);
  return o;
}

// Baseline orbit of a launch's payloads.
Orbit missionOrbit(SampleRandom& rng, Mission m, int launchYear) {
  Orbit o;
  switch (m) {
    case Mission::Constellation: {
      static constexpr double kShells[] = {53.0, 53.2, 43.0, 70.0, 97.6};
      o.inclination = kShells[rng.between(0, 4)];
      o.meanMotion = rng.uniform(15.05, 15.35);
      o.eccentricity = rng.uniform(0.0001, 0.0003);
      break;
    }
    case Mission::CommsLeo: {
      static constexpr double kPlanes[][2] = {
          {86.4, 14.34}, {87.9, 13.16}, {52.0, 12.62}, {45.0, 14.30}, {82.5, 13.95}};
      const long k = rng.between(0, 4);
      o.inclination = kPlanes[k][0];
      o.meanMotion = kPlanes[k][1] + rng.uniform(-0.02, 0.02);
      o.eccentricity = rng.uniform(0.0001, 0.002);
      break;
    }
    case Mission::EarthObservation: {
      const double h = rng.uniform(450, 800);
      o = lowOrbit(rng, h, sunSynchronousInclination(h), 0.002);
      break;
    }
    case Mission::WeatherLeo: {
      const double h = rng.uniform(800, 870);
      o = lowOrbit(rng, h, sunSynchronousInclination(h), 0.002);
      break;
    }
    case Mission::Science:
      o = lowOrbit(rng, rng.uniform(400, 1200), rng.uniform(5, 100), 0.01);
      break;
    case Mission::Amateur: {
      const double h = rng.uniform(400, 800);
      o = lowOrbit(rng, h, rng.chance(0.6) ? sunSynchronousInclination(h) : rng.uniform(40, 100),
                   0.005);
      break;
    }
    case Mission::MilitaryLeo: {
      const double h = rng.uniform(250, 1100);
      o = lowOrbit(rng, h, rng.chance(0.4) ? sunSynchronousInclination(h) : rng.uniform(60, 100),
                   0.01);
      break;
    }
    case Mission::Technology: {
      const double h = rng.uniform(350, 700);
      static constexpr double kIncl[] = {51.6, 97.5, 45.0, 28.5};
      o = lowOrbit(
          rng, h, rng.chance(0.5) ? sunSynchronousInclination(h) : kIncl[rng.between(0, 3)], 0.003);
      break;
    }
    case Mission::Navigation: {
      static constexpr double kSystems[][2] = {
          {55.0, 2.00565}, {64.8, 2.13103}, {56.0, 1.70475}, {55.0, 1.86231}, {55.0, 2.00561}};
      const long k = rng.between(0, 4);
      o.inclination = kSystems[k][0] + rng.uniform(-1.5, 1.5);
      o.meanMotion = kSystems[k][1] + rng.uniform(-0.0002, 0.0002);
      o.eccentricity = rng.uniform(0.0005, 0.015);
      break;
    }
    case Mission::GeoComms:
    case Mission::GeoWeather: {
      const bool old = launchYear < 2000;
      o.inclination = old ? rng.uniform(0.0, 15.0) : rng.uniform(0.0, 0.1);
      o.meanMotion =
          old && rng.chance(0.5) ? rng.uniform(0.98, 0.999) : rng.uniform(1.0025, 1.0029);
      o.eccentricity = old ? rng.uniform(0.0001, 0.003) : rng.uniform(0.0001, 0.0008);
      break;
    }
    case Mission::Molniya:
      o.inclination = rng.uniform(62.5, 63.5);
      o.eccentricity = rng.uniform(0.68, 0.74);
      o.meanMotion = rng.uniform(2.005, 2.008);
      break;
  }
  o.raan = rng.uniform(0, 360);
  o.argPerigee = m == Mission::Molniya ? rng.uniform(250, 290) : rng.uniform(0, 360);
  o.meanAnomaly = rng.uniform(0, 360);
  setDrag(rng, o);
  return o;
}

// Geostationary transfer orbit of a rocket stage.
Orbit transferOrbit(SampleRandom& rng) {
  Orbit o;
  const double rp = kEarthRadiusKm + rng.uniform(180, 600);
  const double ra = kEarthRadiusKm + rng.uniform(30000, 35900);
  o.eccentricity = (ra - rp) / (ra + rp);
  o.meanMotion = meanMotionForAxis((ra + rp) / 2.0);
  o.inclination = rng.uniform(5.0, 28.5);
  o.raan = rng.uniform(0, 360);
  o.argPerigee = rng.uniform(0, 360);
  o.meanAnomaly = rng.uniform(0, 360);
  setDrag(rng, o);
  return o;
}

// An orbit near a parent's: a stage or a fragment of the same launch.
Orbit nearbyOrbit(SampleRandom& rng, const Orbit& parent, double spread) {
  Orbit o = parent;
  if (parent.meanMotion >= 11.25 && parent.eccentricity < 0.25) {
    o.meanMotion = std::clamp(parent.meanMotion + rng.uniform(-spread, spread * 0.5), 12.0, 15.9);
    o.inclination = std::clamp(parent.inclination + rng.uniform(-0.3, 0.3), 0.0, 180.0);
    const double cap = maxEccentricity(o.meanMotion, 180.0);
    o.eccentricity = std::max(0.00005, std::min(rng.uniform(0.0005, 0.03), cap));
  } else {
    o.meanMotion = parent.meanMotion * (1.0 + rng.uniform(-0.004, 0.004));
    o.inclination = std::clamp(parent.inclination + rng.uniform(-0.2, 0.2), 0.0, 180.0);
    const double cap = parent.eccentricity >= 0.25 ? 0.75 : 0.01;
    o.eccentricity = std::clamp(parent.eccentricity + rng.uniform(-0.003, 0.003), 0.00005, cap);
  }
  o.raan = wrapDegrees(parent.raan + rng.uniform(-5, 5));
  o.argPerigee = rng.uniform(0, 360);
  o.meanAnomaly = rng.uniform(0, 360);
  setDrag(rng, o);
  return o;
}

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
  const double days = std::max(0.0, (tleEpoch - s.launchUnix) / kDay);
  e.revNumber = static_cast<long>(days * o.meanMotion) % 100000 + 1;
  s.tle = formatTle(e);
  s.norad = std::to_string(norad);
  s.meanMotion = std::round(o.meanMotion * 1e8) / 1e8;
  s.eccentricity = std::round(o.eccentricity * 1e7) / 1e7;
  s.inclination = std::round(o.inclination * 1e4) / 1e4;
  s.tleEpochUnix = tleEpoch;
  s.period = periodText(s.meanMotion);
  s.orbitClass = orbitClassOf(s.meanMotion, s.eccentricity);
}

// A launch day, skewed toward recent years, inside the mission's window.
double launchDay(SampleRandom& rng, const MissionDef& def, double latestUnix) {
  const double first = std::max(unixOf(def.firstYear, 1, 1), unixOf(1958, 2, 1));
  double last = latestUnix;
  if (def.lastYear != 0) last = std::min(last, unixOf(def.lastYear, 12, 31));
  if (last <= first) last = first + kDay;
  const double t = first + (last - first) * std::pow(rng.uniform(), 0.3);
  return static_cast<double>(dayIndexOf(t)) * kDay;
}

Launch makeLaunch(SampleRandom& rng, double latestUnix, std::map<std::string, int>& nameCounters) {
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
  const int year = civilFromDays(dayIndexOf(launch.unix)).year;

  const Orbit base = missionOrbit(rng, def.mission, year);
  const long payloads = rng.between(def.minPayloads, def.maxPayloads);
  const std::string prefix = def.names[rng.between(0, 4)];
  if (def.mission == Mission::Constellation)  // each fleet has one operator
    launch.origin = prefix == "ONEWEB" ? 7 : prefix == "GUOWANG" ? 2 : 0;
  for (long i = 0; i < payloads; ++i) {
    Piece p;
    p.kind = Kind::Payload;
    p.name = prefix + (def.mission == Mission::Constellation ? "-" : " ") +
             std::to_string(++nameCounters[prefix]);
    p.purpose = def.purpose;
    p.orbit = i == 0 ? base : nearbyOrbit(rng, base, 0.05);
    if (def.mission == Mission::Constellation || def.mission == Mission::CommsLeo) {
      p.orbit.meanMotion = base.meanMotion + rng.uniform(-0.01, 0.01);
      p.orbit.eccentricity = base.eccentricity;
      p.orbit.inclination = base.inclination;
    }
    const double r = rng.uniform();
    p.radio = r < 0.15 ? RadioState::Active : r < 0.23 ? RadioState::Inactive : RadioState::None;
    if (def.mission == Mission::Amateur)
      p.radio = r < 0.7 ? RadioState::Active : RadioState::Inactive;
    launch.pieces.push_back(std::move(p));
  }

  const double stageChance = def.mission == Mission::Constellation ? 0.2 : 0.65;
  if (rng.chance(stageChance)) {
    Piece p;
    p.kind = Kind::RocketBody;
    p.name = kOrigins[launch.origin].rockets[year < 1995 ? 0 : year < 2010 ? 1 : 2];
    p.purpose = "20";
    if (def.mission == Mission::GeoComms || def.mission == Mission::GeoWeather)
      p.orbit = transferOrbit(rng);
    else
      p.orbit = nearbyOrbit(rng, base, 0.6);
    launch.pieces.push_back(std::move(p));
  }

  long debris = 0;
  if (isLeoMission(def.mission) && year < 2015 && rng.chance(0.05))
    debris = rng.between(10, 60);  // a breakup
  else if (rng.chance(0.12))
    debris = rng.between(1, 4);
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

// A decayed object's last element set: a very low orbit the day before its decay.
Orbit decayingOrbit(SampleRandom& rng, const Orbit& before) {
  Orbit o = before;
  o.meanMotion = rng.uniform(16.05, 16.35);
  o.eccentricity = rng.uniform(0.0003, 0.002);
  o.ndot = rng.uniform(0.005, 0.05);
  o.nddot = rng.uniform(1e-6, 5e-5);
  o.bstar = rng.uniform(2e-4, 3e-3);
  return o;
}

PurposeCategory makePurpose(const PurposeDef& d) {
  PurposeCategory p;
  p.id = d.id;
  p.name = d.name;
  p.longDescription = d.text;
  p.description = d.descriptionSent ? d.text : " ";
  p.webLink = d.slug[0] ? std::string("https://www.example.com/orbelune/categories/") + d.slug
                        : std::string(" ");
  p.imageLink = " ";
  // Categories with a web page have a picture too.
  if (d.slug[0]) p.picture = std::string("purposePicture.png?id=") + d.id;
  return p;
}

template <class Json>
Json recordJson(const SampleSatellite& s) {
  Json j = Json::object();
  j["satID"] = s.satID;
  j["satName"] = s.satName;
  j["country"] = s.country;
  j["purpose"] = s.purpose;
  j["tle"] = s.tle;
  j["launchDate"] = s.launchDate;
  j["norad"] = s.norad;
  j["orbit"] = s.orbit;
  j["decayDate"] = s.decayDate;
  j["intldes"] = s.intldes;
  j["period"] = s.period;
  return j;
}

}  // namespace

// ---- SampleRandom ----

uint64_t SampleRandom::next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

double SampleRandom::uniform() {
  return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

long SampleRandom::between(long lo, long hi) {
  if (hi <= lo) return lo;
  const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
  return lo + static_cast<long>(next() % span);
}

size_t SampleRandom::weighted(const std::vector<double>& weights) {
  double total = 0;
  for (double w : weights) total += w;
  double r = uniform() * total;
  for (size_t i = 0; i < weights.size(); ++i) {
    if (r < weights[i]) return i;
    r -= weights[i];
  }
  return weights.empty() ? 0 : weights.size() - 1;
}

// ---- TLE ----

int tleChecksum(std::string_view line) {
  int sum = 0;
  for (size_t i = 0; i < line.size() && i < 68; ++i) {
    const char c = line[i];
    if (c >= '0' && c <= '9') sum += c - '0';
    if (c == '-') sum += 1;
  }
  return sum % 10;
}

std::string formatTle(const TleElements& e) {
  if (!(e.inclination >= 0 && e.inclination <= 180)) throw std::invalid_argument("inclination");
  if (!(e.eccentricity >= 0 && e.eccentricity < 1)) throw std::invalid_argument("eccentricity");
  if (!(e.meanMotion > 0 && e.meanMotion < 100)) throw std::invalid_argument("mean motion");
  if (e.elementSetNumber < 0 || e.elementSetNumber > 9999)
    throw std::invalid_argument("element set number");
  const long long ecc = std::llround(e.eccentricity * 1e7);
  if (ecc > 9999999) throw std::invalid_argument("eccentricity");
  const std::string number = catalogNumberField(e.norad);

  std::string line1 = "1 " + number + "U " + designatorField(e.intldes) + " " +
                      epochField(e.epochUnix) + " " + ndotField(e.ndot) + " " +
                      exponentField(e.nddot) + " " + exponentField(e.bstar) + " 0 " +
                      format("%4d", e.elementSetNumber);
  requireWidth(line1, 68);
  line1 += static_cast<char>('0' + tleChecksum(line1));

  std::string line2 = "2 " + number + " " + format("%8.4f", e.inclination) + " " +
                      angleField(e.raan) + " " + format("%07lld", ecc) + " " +
                      angleField(e.argPerigee) + " " + angleField(e.meanAnomaly) + " " +
                      format("%11.8f", e.meanMotion) + format("%5ld", e.revNumber % 100000);
  requireWidth(line2, 68);
  line2 += static_cast<char>('0' + tleChecksum(line2));
  return line1 + "\r\n" + line2;
}

OrbitClass orbitClassOf(double meanMotion, double eccentricity) {
  if (eccentricity >= 0.25) return OrbitClass::Heo;
  if (meanMotion >= 11.25) return OrbitClass::Leo;
  if (meanMotion >= 0.9 && meanMotion <= 1.1) return OrbitClass::Geo;
  return OrbitClass::Meo;
}

// ---- Catalogue ----

SampleCatalogue generateCatalogue(size_t n, double epochUnix, uint64_t seed) {
  if (n > kMaxSampleObjects) throw std::invalid_argument("too many sample objects");
  if (!(epochUnix >= unixOf(1970, 1, 1) && epochUnix < unixOf(2057, 1, 1)))
    throw std::invalid_argument("sample epoch outside 1970..2056");
  SampleRandom rng(seed);
  SampleCatalogue cat;
  cat.epochUnix = epochUnix;
  cat.satellites.reserve(n);

  std::unordered_set<long> reservedNorads;
  std::unordered_set<std::string> reservedIds;
  std::unordered_set<std::string> reservedLaunches;  // "YYYY-NNN" of the well-known objects
  for (const KnownObject& k : kKnown) {
    reservedNorads.insert(k.norad);
    reservedIds.insert(k.satID);
    reservedLaunches.insert(std::string(k.intldes).substr(0, 8));
  }

  // Well-known objects first (those launched by then).
  for (size_t i = 0; i < kKnown.size() && cat.satellites.size() < n; ++i) {
    const KnownObject& k = kKnown[i];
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
    Orbit o;
    o.inclination = k.inclination;
    o.raan = k.raan;
    o.eccentricity = k.eccentricity;
    o.argPerigee = k.argPerigee;
    o.meanAnomaly = k.meanAnomaly;
    o.meanMotion = k.meanMotion;
    o.ndot = k.ndot;
    o.bstar = k.bstar;
    finishSatellite(s, o, epochUnix - (0.2731 + 0.1187 * static_cast<double>(i)) * kDay, k.norad,
                    999);
    cat.satellites.push_back(std::move(s));
  }

  // Launches until the rest is filled; the newest objects (one in a thousand) still wait for
  // a designator.
  const size_t generated = n - cat.satellites.size();
  const size_t tbdCount = generated / 1000;
  const double latestLaunch = epochUnix - 3 * kDay;
  std::map<std::string, int> nameCounters;
  std::vector<Launch> launches;
  size_t pieces = 0;
  while (pieces < generated - tbdCount) {
    launches.push_back(makeLaunch(rng, latestLaunch, nameCounters));
    pieces += launches.back().pieces.size();
  }
  if (pieces > generated - tbdCount && !launches.empty()) {
    Launch& last = launches.back();
    last.pieces.resize(last.pieces.size() - (pieces - (generated - tbdCount)));
  }
  std::stable_sort(launches.begin(), launches.end(),
                   [](const Launch& a, const Launch& b) { return a.unix < b.unix; });
  for (size_t i = 0; i < tbdCount; ++i) {
    Launch l;
    l.tbd = true;
    l.unix = static_cast<double>(dayIndexOf(epochUnix - rng.uniform(3, 10) * kDay)) * kDay;
    l.mission = Mission::Technology;
    l.origin = rng.between(0, static_cast<long>(kOrigins.size()) - 1);
    Piece p;
    p.kind = Kind::Payload;
    p.name = "OBJECT " + pieceLetters(i);
    p.purpose = "45";
    p.orbit = missionOrbit(rng, Mission::Technology, 2026);
    l.pieces.push_back(std::move(p));
    launches.push_back(std::move(l));
  }

  // Numbers: NORAD numbers rise with launch order, satIDs with row order, with gaps.
  const long noradGap = std::max<long>(1, static_cast<long>(170000 / std::max<size_t>(n, 1)) - 1);
  long norad = 4;
  long satId = 100;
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
        nextPiece = 0;
      }
      pieceIndex = nextPiece;
      nextPiece += launch.pieces.size();
      designatorStem = format("%04d-%03d", year, number);
    }
    for (Piece& piece : launch.pieces) {
      SampleSatellite s;
      do {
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
      double tleEpoch = epochUnix - rng.uniform(0.02, 2.0) * kDay;
      const bool low = o.meanMotion >= 11.25 && o.eccentricity < 0.25;
      const double decayChance = piece.kind == Kind::Debris       ? 0.10
                                 : piece.kind == Kind::RocketBody ? 0.12
                                                                  : 0.03;
      if (!launch.tbd && low && launch.unix < epochUnix - 40 * kDay && rng.chance(decayChance)) {
        const double decay = rng.uniform(launch.unix + 30 * kDay, epochUnix - kDay);
        s.orbit = -1;
        s.decayDate = isoDate(decay);
        o = decayingOrbit(rng, o);
        tleEpoch = decay - rng.uniform(0.05, 0.95) * kDay;
      } else if (!launch.tbd && rng.chance(0.015)) {
        s.orbit = 0;
      }
      finishSatellite(s, o, tleEpoch, norad, static_cast<int>(rng.between(1, 999)));
      cat.satellites.push_back(std::move(s));
    }
  }

  // Category tables with their counts.
  std::map<std::string, size_t> purposeCounts, originCounts;
  for (const SampleSatellite& s : cat.satellites) {
    ++purposeCounts[s.purpose];
    ++originCounts[s.country];
  }
  for (const PurposeDef& d : kPurposes) {
    PurposeCategory p = makePurpose(d);
    p.count = purposeCounts[p.id];
    cat.purposes.push_back(std::move(p));
  }
  for (const OriginDef& d : kOrigins) {
    OriginCategory o;
    o.id = d.id;
    o.name = d.name;
    o.count = originCounts[o.id];
    o.description = std::string(d.id) == "10"
                        ? std::string("Objects built and operated by several nations together.")
                        : std::string("Objects launched or operated from ") + d.name + ".";
    cat.origins.push_back(std::move(o));
  }
  return cat;
}

// ---- Reply texts ----

std::string satelliteRecordText(const SampleSatellite& s) {
  std::string out;
  out.reserve(s.tle.size() + 160);
  for (const std::string* f :
       {&s.satID, &s.satName, &s.country, &s.purpose, &s.tle, &s.launchDate, &s.norad}) {
    out += *f;
    out += '>';
  }
  out += std::to_string(s.orbit);
  out += '>';
  for (const std::string* f : {&s.decayDate, &s.intldes, &s.period}) {
    out += *f;
    out += '>';
  }
  return out;
}

nlohmann::json satelliteRecordJson(const SampleSatellite& s) {
  return recordJson<nlohmann::json>(s);
}

std::string catalogueRecordJsonText(const SampleSatellite& s) {
  return recordJson<nlohmann::ordered_json>(s).dump();
}

std::string catalogueJson(const SampleCatalogue& catalogue, int64_t cacheCreatedTime,
                          const std::function<bool(const SampleSatellite&)>& include) {
  nlohmann::ordered_json root = nlohmann::ordered_json::object();
  nlohmann::ordered_json& list = root["satellites"] = nlohmann::ordered_json::array();
  for (const SampleSatellite& s : catalogue.satellites) {
    if (!include || include(s)) list.push_back(recordJson<nlohmann::ordered_json>(s));
  }
  root["cacheCreatedTime"] = cacheCreatedTime;
  return root.dump();
}

std::string categoriesText(const SampleCatalogue& catalogue, const std::string& pictureBase) {
  std::string out;
  for (const PurposeCategory& p : catalogue.purposes) {
    const std::string picture =
        !pictureBase.empty() && !p.picture.empty() ? pictureBase + p.picture : p.imageLink;
    for (const std::string& f :
         {p.id, p.name, std::to_string(p.count), p.description, p.webLink, picture}) {
      out += f;
      out += '>';
    }
  }
  out += '|';
  for (const OriginCategory& o : catalogue.origins) {
    for (const std::string& f : {o.id, o.name, std::to_string(o.count), o.description}) {
      out += f;
      out += '>';
    }
  }
  return out;
}

}  // namespace localservice
