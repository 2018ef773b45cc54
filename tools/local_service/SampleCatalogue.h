// A generated satellite catalogue for the local web service, and the reply texts built from it.
//
// Promises:
// - generateCatalogue(n, epoch, seed) gives exactly n objects and is deterministic for (n, epoch,
//   seed): its own random source, no library distributions (only the maths library's rounding
//   could differ between machines).
// - The first objects are a handful of well-known satellites with realistic elements (ISS, Hubble,
//   Tiangong, a GPS satellite, a geostationary weather satellite, a Molniya, a Starlink, a weather
//   satellite in sun-synchronous orbit, a piece of debris), those launched by the epoch; the rest
//   are grouped into launches in launch order, with designators "YYYY-NNNP" that follow the launch
//   date, and the newest few ("OBJECT A", ...) still wait for theirs ("TBD"). From a hundred
//   generated objects on, the newest launch flew three days before the epoch.
// - Every TLE is two 69-character lines of the TLE alphabet (digits, upper-case letters, blank,
//   ".", "+", "-") joined by CR LF, in the standard columns, with valid modulo-10 checksums.
// - satID and NORAD numbers are unique. Objects in orbit (orbit 1) and untrackable ones (orbit 0)
//   have an element-set epoch at most two days before the given epoch; decayed objects (orbit -1)
//   carry their last element set, from the day before their decay date ("yyyy-MM-dd").
// - Category counts are the numbers of objects of the catalogue with that purpose or origin.
//
// Limits: at most kMaxSampleObjects objects (NORAD numbers above 99999 use the Alpha-5 form in
// the TLE). The elements are plausible, not real: nothing here is downloaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "tools/local_service/SampleRandom.h"
#include "tools/local_service/TleFormat.h"

namespace localservice {

namespace sample {
struct Orbit;
}

inline constexpr size_t kMaxSampleObjects = 250000;

// Orbit regime by mean motion and eccentricity (see orbitClassOf).
enum class OrbitClass { Leo, Meo, Geo, Heo };

// Amateur radio on board, for the service's radio filters.
enum class RadioState { None, Active, Inactive };

struct SampleSatellite {
  // Record fields, in record order.
  std::string satID;       // decimal, unique
  std::string satName;     // never holds ">" or "|"
  std::string country;     // origin id
  std::string purpose;     // purpose id ("61" debris)
  std::string tle;         // line 1, CR LF, line 2
  std::string launchDate;  // "MM/dd/yyyy"
  std::string norad;       // decimal, unique
  int orbit = 1;           // 1 in orbit, 0 cannot be tracked, -1 decayed
  std::string decayDate;   // "yyyy-MM-dd" when decayed, else empty
  std::string intldes;     // "YYYY-NNNP", or "TBD" while not assigned
  std::string period;      // minutes, two decimals
  // Facts the service may filter by; not part of any reply.
  OrbitClass orbitClass = OrbitClass::Leo;
  double meanMotion = 0;                  // rev/day, as written in the TLE
  double eccentricity = 0;                // as written in the TLE
  double inclination = 0;                 // degrees, as written in the TLE
  double tleEpochUnix = 0;                // element-set epoch, Unix seconds
  double launchUnix = 0;                  // launch day at 00:00 UTC, Unix seconds
  double bstar = 0, ndot = 0, nddot = 0;  // drag terms, as written in the TLE
  int elementSetNumber = 0;
  RadioState radio = RadioState::None;
  bool wellKnown = false;  // one of the well-known objects, whose facts are the real ones
};

struct PurposeCategory {
  std::string id;
  std::string name;
  size_t count = 0;
  std::string description;      // as the categories reply sends it; " " when not sent
  std::string longDescription;  // always a text, for a description request
  std::string webLink;          // " " when none
  std::string imageLink;        // " " when none
  std::string picture;          // the service's picture of the category; empty when none
};

struct OriginCategory {
  std::string id;
  std::string name;
  size_t count = 0;
  std::string description;
};

struct SampleCatalogue {
  std::vector<SampleSatellite> satellites;  // row order
  std::vector<PurposeCategory> purposes;    // table order; always holds "61"
  std::vector<OriginCategory> origins;      // table order
  double epochUnix = 0;                     // the epoch it was generated for
};

// n objects with element sets from shortly before epochUnix. Throws std::invalid_argument when n
// exceeds kMaxSampleObjects or the epoch lies outside 1970..2056 (the TLE's two-digit years).
SampleCatalogue generateCatalogue(size_t n, double epochUnix, uint64_t seed);

// Gives the satellite a new element set (its NORAD number and designator kept) and the facts
// that follow from it: the TLE, mean motion, eccentricity, inclination, period and regime.
void setElementSet(SampleSatellite& sat, const sample::Orbit& orbit, double tleEpochUnix,
                   int elementSetNumber);

// Orbit regime: eccentricity 0.25 or more is Heo; else 11.25 rev/day or more is Leo; else 0.9 to
// 1.1 rev/day is Geo; anything else Meo.
OrbitClass orbitClassOf(double meanMotion, double eccentricity);

// One record as SatelliteRecordText: the 11 fields, each followed by ">".
std::string satelliteRecordText(const SampleSatellite& sat);

// One record as SatelliteRecordJson: texts everywhere except "orbit", an integer.
nlohmann::json satelliteRecordJson(const SampleSatellite& sat);

// One record as the catalogue reply writes it: the text of catalogueJson's element for it.
std::string catalogueRecordJsonText(const SampleSatellite& sat);

// The catalogue reply: {"satellites":[records in row order],"cacheCreatedTime":integer}, keys in
// that order. With a filter, only the satellites it accepts.
std::string catalogueJson(const SampleCatalogue& catalogue, int64_t cacheCreatedTime,
                          const std::function<bool(const SampleSatellite&)>& include = {});

// The categories reply: purposes (id, name, count, description, web link, picture link), "|",
// origins (id, name, count, description); every field followed by ">". With a picture base (the
// service's address), a category with a picture links to it there.
std::string categoriesText(const SampleCatalogue& catalogue, const std::string& pictureBase = "");

}  // namespace localservice
