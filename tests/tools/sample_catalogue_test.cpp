// The generated sample catalogue: element sets, numbering, orbit spread, category tables and the
// reply texts built from them. Every check reads the texts as a client would, not the generator's
// own helpers.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "support/TestEnv.h"
#include "tools/local_service/SampleCalendar.h"
#include "tools/local_service/SampleCatalogue.h"

namespace {

using namespace localservice;

// Checks the generated sample catalogue by reading its outputs the way a client reads them, using
// only local re-implementations of the TLE checksum, Alpha-5 numbering, epoch and date parsing.
// recordFaults turns one record into a list of broken rules, and expectSoundCatalogue runs it over
// every record and adds the uniqueness checks. The TEST cases then call generateCatalogue at
// various sizes, epochs and seeds and pass the result to expectSoundCatalogue or compare it with
// fixed texts. They also check the reply texts built from a catalogue: categoriesText,
// satelliteRecordText, satelliteRecordJson and catalogueJson. formatTle is checked on its own
// against a published element set.
constexpr double kEpoch = orbtest::kTestEpoch;
constexpr double kDay = 86400.0;

// Standard TLE checksum over the first 68 columns: each digit counts its value, each '-' counts
// one, and everything else counts nothing; the result is the sum mod 10, which must match column
// 68.
int referenceChecksum(const std::string& line) {
  int sum = 0;
  for (size_t i = 0; i < 68; ++i) {
    if (std::isdigit(static_cast<unsigned char>(line[i]))) sum += line[i] - '0';
    if (line[i] == '-') sum += 1;
  }
  return sum % 10;
}

// Uppercase only, so a lowercase letter or any other punctuation in a generated line is reported
// as a fault.
bool inTleAlphabet(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '.' || c == '+' ||
         c == '-';
}

// Midnight UTC of a civil date as Unix seconds, built with C++20 chrono calendar types so the
// check does not share the generator's own calendar code.
double unixOfDate(int y, unsigned m, unsigned d) {
  using namespace std::chrono;
  return static_cast<double>(
      sys_seconds(sys_days(year_month_day(year(y), month(m), day(d)))).time_since_epoch().count());
}

// Epoch columns of line 1 as Unix seconds.
double tleEpoch(const std::string& line1) {
  // Two-digit year window: 00–56 reads as 2000–2056 and 57–99 as 1900–1999.
  const int yy = std::stoi(line1.substr(18, 2));
  const double dayOfYear = std::stod(line1.substr(20, 12));
  // Day of year is 1-based, so one is subtracted; for example "08264.51782528" gives 2008-01-01
  // plus 263.51782528 days.
  return unixOfDate(yy < 57 ? 2000 + yy : 1900 + yy, 1, 1) + (dayOfYear - 1.0) * kDay;
}

long catalogNumber(const std::string& field) {
  static const std::string kLetters = "ABCDEFGHJKLMNPQRSTUVWXYZ";
  if (std::isdigit(static_cast<unsigned char>(field[0]))) return std::stol(field);
  return static_cast<long>(kLetters.find(field[0]) + 10) * 10000 + std::stol(field.substr(1));
}

// The text with every digit as '9' and every letter as 'A' ("09/14/2026" -> "99/99/9999").
std::string shape(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (std::isdigit(static_cast<unsigned char>(c))) c = '9';
    if (std::isalpha(static_cast<unsigned char>(c))) c = 'A';
  }
  return out;
}

// Cut at every separator, every piece kept (the clients' reading of the ">" texts).
std::vector<std::string> components(const std::string& text, char sep) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == sep)
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

// Everything wrong with one record, as text; empty when it is sound.
std::string recordFaults(const SampleSatellite& s, double epoch) {
  std::string f;
  auto fault = [&](const std::string& what) { f += s.satID + ": " + what + "; "; };
  // 140 = 69 + 2 + 69. The function returns here because every substr offset below assumes this
  // layout.
  if (s.tle.size() != 140 || s.tle.substr(69, 2) != "\r\n") {
    fault("TLE is not two 69-character lines joined by CR LF");
    return f;
  }
  const std::string l1 = s.tle.substr(0, 69), l2 = s.tle.substr(71, 69);
  for (char c : l1 + l2) {
    if (!inTleAlphabet(c)) fault(std::string("character outside the TLE alphabet: ") + c);
  }
  if (l1.substr(0, 2) != "1 " || l2.substr(0, 2) != "2 " || l1[7] != 'U') fault("line markers");
  if (referenceChecksum(l1) != l1[68] - '0') fault("line 1 checksum");
  if (referenceChecksum(l2) != l2[68] - '0') fault("line 2 checksum");
  // Both lines must carry the same number, and it must decode, Alpha-5 included, to the record's
  // norad field.
  if (l1.substr(2, 5) != l2.substr(2, 5) || catalogNumber(l1.substr(2, 5)) != std::stol(s.norad))
    fault("catalog number");

  const double n = std::stod(l2.substr(52, 11));
  // The eccentricity columns hold an implied leading decimal point, so "0." is prefixed before
  // parsing.
  const double ecc = std::stod("0." + l2.substr(26, 7));
  if (std::abs(n - s.meanMotion) > 1e-9 || std::abs(ecc - s.eccentricity) > 1e-9)
    fault("element fields differ from the record's facts");
  // The period is in minutes (1440 / revs per day) and is printed to two decimals. The ISS's
  // 15.50103472 gives 92.897…, printed as "92.90". The tolerance allows the rounding plus a little
  // slack.
  if (std::abs(std::stod(s.period) - 1440.0 / n) > 0.006) fault("period " + s.period);
  if (orbitClassOf(n, ecc) != s.orbitClass) fault("orbit class");
  // Kepler's third law gives the semi-major axis in km from Earth's gravitational parameter and
  // the mean motion converted to rad/s. Perigee altitude is a(1 − e) minus the equatorial radius.
  // Decayed objects (orbit −1) are exempt.
  const double axisKm = std::cbrt(398600.4418 / std::pow(n * 2 * M_PI / kDay, 2));
  if (s.orbit >= 0 && axisKm * (1 - ecc) - 6378.137 < 150) fault("perigee below 150 km");

  // The launch date must be MM/DD/YYYY. Without that shape the substr reads below would throw, so
  // the check stops here.
  if (shape(s.launchDate) != "99/99/9999") {
    fault("launch date " + s.launchDate);
    return f;
  }
  const int launchYear = std::stoi(s.launchDate.substr(6));
  const double launch = unixOfDate(launchYear, std::stoul(s.launchDate.substr(0, 2)),
                                   std::stoul(s.launchDate.substr(3, 2)));
  // The launch must lie at least one day before the catalogue epoch.
  if (launch > epoch - kDay) fault("launched after the epoch");

  const std::string designatorShape = shape(s.intldes);
  if (s.intldes == "TBD") {
    if (l1.substr(9, 8) != "        ") fault("designator columns of a TBD object");
  } else if ((designatorShape != "9999-999A" && designatorShape != "9999-999AA" &&
              designatorShape != "9999-999AAA") ||
             s.intldes.find_first_of("IOabcdefghijklmnopqrstuvwxyz") != std::string::npos) {
    fault("designator " + s.intldes);
  } else {
    if (std::stoi(s.intldes.substr(0, 4)) != launchYear)
      fault("designator year differs from the launch date");
    // Columns 9–16 hold the two-digit year, the launch number and the piece, padded to eight:
    // "1998-067A" gives "98067A  ".
    std::string cols = s.intldes.substr(2, 2) + s.intldes.substr(5, 3) + s.intldes.substr(8);
    cols.resize(8, ' ');
    if (l1.substr(9, 8) != cols) fault("designator columns " + l1.substr(9, 8));
  }

  const double tleTime = tleEpoch(l1);
  // A tolerance of 1e-3 day (86.4 s) covers the printed precision of the epoch field.
  if (std::abs(tleTime - s.tleEpochUnix) > 1e-3 * kDay) fault("epoch columns");
  if (tleTime < launch) fault("element set older than the launch");
  if (s.orbit == 1 || s.orbit == 0) {
    if (!s.decayDate.empty()) fault("decay date on an object not decayed");
    // A live object (orbit 1 or 0) needs elements from the last two days before the catalogue
    // epoch; the extra second tolerates edge rounding.
    if (tleTime > epoch || tleTime < epoch - 2 * kDay - 1) fault("epoch not within two days");
  } else if (s.orbit == -1) {
    if (shape(s.decayDate) != "9999-99-99") {
      fault("decay date " + s.decayDate);
    } else {
      const double decayDay =
          unixOfDate(std::stoi(s.decayDate.substr(0, 4)), std::stoul(s.decayDate.substr(5, 2)),
                     std::stoul(s.decayDate.substr(8, 2)));
      // A decay must fall between launch and catalogue epoch, and the last element set must lie
      // within a day of it on either side.
      if (decayDay < launch || decayDay > epoch) fault("decay date outside launch..epoch");
      if (tleTime > decayDay + kDay || tleTime < decayDay - kDay)
        fault("last epoch far from decay");
    }
  } else {
    fault("orbit value " + std::to_string(s.orbit));
  }
  // '>' and '|' separate pieces in the reply texts, so a field holding one would shift every piece
  // a client reads after it.
  for (const std::string* text : {&s.satID, &s.satName, &s.country, &s.purpose, &s.tle,
                                  &s.launchDate, &s.norad, &s.decayDate, &s.intldes, &s.period}) {
    if (text->find_first_of(">|") != std::string::npos) fault("a field holds > or |");
  }
  return f;
}

void expectSoundCatalogue(const SampleCatalogue& cat, size_t n, double epoch) {
  ASSERT_EQ(cat.satellites.size(), n);
  std::string faults;
  size_t faulty = 0;
  std::set<std::string> ids;
  std::set<long> norads;
  std::set<std::string> designators;
  size_t tbd = 0;
  for (const SampleSatellite& s : cat.satellites) {
    const std::string f = recordFaults(s, epoch);
    // Every fault is counted, but only the first five faulty records are kept in the message so
    // that it stays readable at 25000 objects.
    if (!f.empty() && ++faulty <= 5) faults += f;
    ids.insert(s.satID);
    norads.insert(std::stol(s.norad));
    designators.insert(s.intldes);
    tbd += s.intldes == "TBD";
    // The round trip through stol and to_string requires a plain decimal satID, with no leading
    // zeros, sign or spaces.
    EXPECT_EQ(std::to_string(std::stol(s.satID)), s.satID);
  }
  EXPECT_EQ(faulty, 0u) << faults;
  EXPECT_EQ(ids.size(), n) << "satIDs are not unique";
  EXPECT_EQ(norads.size(), n) << "NORAD numbers are not unique";
  // Designators must be distinct except "TBD", which may repeat: the distinct count plus the extra
  // TBDs beyond the first must equal n.
  EXPECT_EQ(designators.size() + (tbd > 1 ? tbd - 1 : 0), n) << "pieces share a designator";
}

TEST(SampleCatalogueTest, EveryRecordIsSoundAndUniqueAtAppAndBenchmarkSizes) {
  // Two sizes and seeds, the app's size and a benchmark size, so rules that only break at scale,
  // such as numbering or uniqueness, are covered.
  for (auto [n, seed] : {std::pair<size_t, uint64_t>{2000, 1}, {25000, 2}}) {
    SCOPED_TRACE(n);
    expectSoundCatalogue(generateCatalogue(n, kEpoch, seed), n, kEpoch);
  }
}

TEST(SampleCatalogueTest, SmallAndEmptyCataloguesKeepTheWellKnownObjectsAndFullTables) {
  const SampleCatalogue none = generateCatalogue(0, kEpoch, 5);
  EXPECT_TRUE(none.satellites.empty());
  // An empty catalogue still carries all 12 purpose categories, each with a zero count.
  EXPECT_EQ(none.purposes.size(), 12u);
  for (const PurposeCategory& p : none.purposes) EXPECT_EQ(p.count, 0u);
  EXPECT_EQ(catalogueJson(none, 7), R"({"satellites":[],"cacheCreatedTime":7})");

  const SampleCatalogue three = generateCatalogue(3, kEpoch, 5);
  expectSoundCatalogue(three, 3, kEpoch);
  EXPECT_EQ(three.satellites[0].satName, "ISS (ZARYA)");

  EXPECT_THROW(generateCatalogue(kMaxSampleObjects + 1, kEpoch, 5), std::invalid_argument);
  // 2057 lies past the two-digit year window that tleEpoch reads, so an epoch there is refused.
  EXPECT_THROW(generateCatalogue(10, unixOfDate(2057, 1, 1), 5), std::invalid_argument);

  // An older epoch: objects launched later (Tiangong, Starlink, ...) are not in it.
  const double y2000 = unixOfDate(2000, 1, 1);
  const SampleCatalogue old = generateCatalogue(1000, y2000, 5);
  expectSoundCatalogue(old, 1000, y2000);
  // With a 2000 epoch, later well-known objects drop out, so the leading objects shift up; HST and
  // the debris piece take indices 1 and 2.
  EXPECT_EQ(old.satellites[1].satName, "HST");
  EXPECT_EQ(old.satellites[2].satName, "COSMOS 2251 DEB");
}

// The app marks a satellite launched within the week as new: a catalogue of a few hundred
// objects (the size the screen tour and the card's tests use) has one, read from its launch date
// text, and its records stay sound (a designator of the launch's year) also when the week
// reaches back over New Year.
TEST(SampleCatalogueTest, ACatalogueOfAFewHundredHoldsALaunchOfThePastWeek) {
  const struct {
    size_t n;
    uint64_t seed;
    double epoch;
  } cases[] = {{400, 20231119, kEpoch},
               {200, 3, kEpoch},
               {300, 7, unixOfDate(2026, 1, 4) + 9 * 3600.0},
               {2000, 1, kEpoch}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    const SampleCatalogue cat = generateCatalogue(c.n, c.epoch, c.seed);
    expectSoundCatalogue(cat, c.n, c.epoch);
    size_t recent = 0;
    for (const SampleSatellite& s : cat.satellites) {
      const double launch =
          unixOfDate(std::stoi(s.launchDate.substr(6)), std::stoul(s.launchDate.substr(0, 2)),
                     std::stoul(s.launchDate.substr(3, 2)));
      // An eight-day window, measured from each launch date's midnight, so a launch of any day in
      // the past week counts.
      recent += launch > c.epoch - 8 * kDay;
    }
    EXPECT_GE(recent, 1u);
  }
}

TEST(SampleCatalogueTest, WellKnownObjectsLeadWithRealisticElements) {
  const SampleCatalogue cat = generateCatalogue(2000, kEpoch, 3);
  struct Expect {
    const char* name;
    const char* norad;
    const char* intldes;
    OrbitClass cls;
  };
  // The well-known objects come first, in this exact order, for every seed.
  const std::vector<Expect> known = {
      {"ISS (ZARYA)", "25544", "1998-067A", OrbitClass::Leo},
      {"HST", "20580", "1990-037B", OrbitClass::Leo},
      {"CSS (TIANHE)", "48274", "2021-035A", OrbitClass::Leo},
      {"GPS BIIF-1  (PRN 25)", "36585", "2010-022A", OrbitClass::Meo},
      {"GOES 16", "41866", "2016-071A", OrbitClass::Geo},
      {"MOLNIYA 1-93", "28163", "2004-005A", OrbitClass::Heo},
      {"STARLINK-1007", "44713", "2019-074A", OrbitClass::Leo},
      {"NOAA 19", "33591", "2009-005A", OrbitClass::Leo},
      {"COSMOS 2251 DEB", "34427", "1993-036SX", OrbitClass::Leo},
  };
  for (size_t i = 0; i < known.size(); ++i) {
    const SampleSatellite& s = cat.satellites[i];
    EXPECT_EQ(s.satName, known[i].name);
    EXPECT_EQ(s.norad, known[i].norad);
    EXPECT_EQ(s.intldes, known[i].intldes);
    EXPECT_EQ(s.orbitClass, known[i].cls) << s.satName;
    EXPECT_EQ(s.orbit, 1);
  }
  const SampleSatellite& iss = cat.satellites[0];
  EXPECT_EQ(iss.satID, "1703");
  EXPECT_EQ(iss.purpose, "52");
  EXPECT_EQ(iss.launchDate, "11/20/1998");
  EXPECT_EQ(iss.tle.substr(71, 33), "2 25544  51.6393 212.5128 0006703");
  EXPECT_EQ(iss.tle.substr(71 + 52, 11), "15.50103472");
  EXPECT_EQ(iss.period, "92.90");
  // Index 8 is the COSMOS 2251 fragment. "61" is the purpose that the other tests treat as debris.
  EXPECT_EQ(cat.satellites[8].purpose, "61");
  // The default favourites and big-sphere colour rules name rows of the catalogue.
  std::set<std::string> ids;
  for (const SampleSatellite& s : cat.satellites) ids.insert(s.satID);
  // These ids must exist in any catalogue of this size, since default settings refer to them.
  for (const char* id : {"1703", "2401", "89668"}) EXPECT_TRUE(ids.count(id)) << id;
}

TEST(SampleCatalogueTest, ObjectsSpreadOverRegimesStatesAndPurposes) {
  const SampleCatalogue cat = generateCatalogue(2000, kEpoch, 4);
  std::map<OrbitClass, size_t> classes;
  std::map<int, size_t> states;
  std::map<std::string, size_t> purposes;
  size_t tbd = 0;
  for (const SampleSatellite& s : cat.satellites) {
    ++classes[s.orbitClass];
    ++states[s.orbit];
    ++purposes[s.purpose];
    tbd += s.intldes == "TBD";
  }
  EXPECT_GT(classes[OrbitClass::Leo], 1400u);
  for (OrbitClass c : {OrbitClass::Meo, OrbitClass::Geo, OrbitClass::Heo})
    EXPECT_GE(classes[c], 20u) << static_cast<int>(c);
  EXPECT_GT(states[1], 1700u);
  EXPECT_GE(states[0], 5u);
  EXPECT_GE(states[-1], 20u);
  EXPECT_GE(purposes["61"], 200u);
  EXPECT_GE(purposes["20"], 50u);
  // Exactly one object in the catalogue is TBD.
  EXPECT_EQ(tbd, 1u);
}

// A name belongs to its operator: a COSMOS is Russian, a GALILEO European; and no name is older
// than the fleet it names. Fragments and stages share their launch's origin.
TEST(SampleCatalogueTest, NamesFitTheirOriginsAndYears) {
  const SampleCatalogue cat = generateCatalogue(20000, kEpoch, 4);
  struct Fleet {
    const char* prefix;
    const char* origin;
    int firstYear;
  };
  const Fleet fleets[] = {
      {"COSMOS ", "2", 1962},    {"STARLINK-", "1", 2019},  {"ONEWEB-", "8", 2019},
      {"GLONASS-M ", "2", 2003}, {"GALILEO ", "7", 2011},   {"BEIDOU-3 M ", "3", 2017},
      {"HIMAWARI ", "4", 1977},  {"METEOSAT ", "7", 1977},  {"YAOGAN ", "3", 2006},
      {"CARTOSAT ", "6", 2005},  {"OFEQ ", "14", 1988},     {"INTELSAT ", "10", 1965},
      {"MOLNIYA 1 ", "2", 1965}, {"FENGYUN 4 ", "3", 2016},
  };
  for (const Fleet& fleet : fleets) {
    size_t found = 0;
    for (const SampleSatellite& s : cat.satellites) {
      // Well-known objects are skipped; only generated members of a fleet are held to its origin
      // and first year.
      if (s.satName.rfind(fleet.prefix, 0) != 0 || s.wellKnown) continue;
      ++found;
      EXPECT_EQ(s.country, fleet.origin) << s.satName;
      // The launch time is converted to a civil year through the service's own calendar helpers.
      EXPECT_GE(calendar::civilFromDays(sample::dayIndexOf(s.launchUnix)).year, fleet.firstYear)
          << s.satName;
    }
    EXPECT_GT(found, 0u) << fleet.prefix;
  }
}

TEST(SampleCatalogueTest, SameSeedSameCatalogueOtherSeedOther) {
  const SampleCatalogue a = generateCatalogue(1500, kEpoch, 11);
  const SampleCatalogue b = generateCatalogue(1500, kEpoch, 11);
  const SampleCatalogue c = generateCatalogue(1500, kEpoch, 12);
  EXPECT_EQ(catalogueJson(a, 1), catalogueJson(b, 1));
  // The same seed must give byte-identical texts, both the JSON reply and the category table.
  EXPECT_EQ(categoriesText(a), categoriesText(b));
  EXPECT_NE(catalogueJson(a, 1), catalogueJson(c, 1));
}

TEST(SampleCatalogueTest, CategoryTablesCountTheCatalogueAndReadBackAsTheClientReadsThem) {
  const SampleCatalogue cat = generateCatalogue(3000, kEpoch, 6);
  std::map<std::string, size_t> purposeCount, originCount;
  for (const SampleSatellite& s : cat.satellites) {
    ++purposeCount[s.purpose];
    ++originCount[s.country];
  }

  const std::vector<std::string> parts = components(categoriesText(cat), '|');
  // The text has two tables, purposes then origins, split by one '|'.
  ASSERT_EQ(parts.size(), 2u);
  const std::vector<std::string> p = components(parts[0], '>');
  const std::vector<std::string> o = components(parts[1], '>');
  // Six pieces per purpose and four per origin, each piece ended by '>', plus the empty piece that
  // follows the final '>'.
  ASSERT_EQ(p.size(), 6 * cat.purposes.size() + 1);
  ASSERT_EQ(o.size(), 4 * cat.origins.size() + 1);
  EXPECT_EQ(p.back(), "");
  EXPECT_EQ(o.back(), "");

  std::map<std::string, size_t> readPurposes, readOrigins;
  bool debris = false;
  // Piece 0 is the id and piece 2 the count. Pieces 4 and 5 are either a single space, so they are
  // never empty, or an https link.
  for (size_t i = 0; i + 6 < p.size(); i += 6) {
    for (size_t k = 0; k < 6; ++k) EXPECT_FALSE(p[i + k].empty()) << "purpose piece " << i + k;
    readPurposes[p[i]] = std::stoul(p[i + 2]);
    debris |= p[i] == "61";
    EXPECT_TRUE(p[i + 4] == " " || p[i + 4].rfind("https://", 0) == 0) << p[i + 4];
    EXPECT_TRUE(p[i + 5] == " " || p[i + 5].rfind("https://", 0) == 0) << p[i + 5];
  }
  for (size_t i = 0; i + 4 < o.size(); i += 4) {
    for (size_t k = 0; k < 4; ++k) EXPECT_FALSE(o[i + k].empty()) << "origin piece " << i + k;
    readOrigins[o[i]] = std::stoul(o[i + 2]);
  }
  EXPECT_TRUE(debris);
  EXPECT_EQ(readPurposes.size(), cat.purposes.size()) << "purpose ids repeat";
  EXPECT_EQ(readOrigins.size(), cat.origins.size()) << "origin ids repeat";
  // Each table count must equal the number of records that carry that id. Together with the total
  // below, this means no table row is missing or overcounted.
  for (const auto& [id, count] : purposeCount) EXPECT_EQ(readPurposes[id], count) << id;
  for (const auto& [id, count] : originCount) EXPECT_EQ(readOrigins[id], count) << id;
  size_t total = 0;
  for (const auto& [id, count] : readPurposes) total += count;
  EXPECT_EQ(total, cat.satellites.size()) << "a satellite's purpose is missing from the table";
}

TEST(SampleCatalogueTest, RecordTextJsonAndCatalogueReplyHoldTheElevenFields) {
  SampleSatellite s;
  s.satID = "42";
  s.satName = "TEST SAT";
  s.country = "3";
  s.purpose = "61";
  s.tle = "L1\r\nL2";
  s.launchDate = "01/02/2003";
  s.norad = "12345";
  s.orbit = -1;
  s.decayDate = "2020-05-06";
  s.intldes = "2003-001C";
  s.period = "95.10";
  EXPECT_EQ(satelliteRecordText(s),
            "42>TEST SAT>3>61>L1\r\nL2>01/02/2003>12345>-1>2020-05-06>2003-001C>95.10>");
  // nlohmann::json stores object keys sorted, so dump() prints the keys alphabetically. Orbit is
  // the only numeric field.
  EXPECT_EQ(satelliteRecordJson(s).dump(),
            R"({"country":"3","decayDate":"2020-05-06","intldes":"2003-001C",)"
            R"("launchDate":"01/02/2003","norad":"12345","orbit":-1,"period":"95.10",)"
            R"("purpose":"61","satID":"42","satName":"TEST SAT","tle":"L1\r\nL2"})");

  const SampleCatalogue cat = generateCatalogue(300, kEpoch, 8);
  std::string all;
  for (const SampleSatellite& sat : cat.satellites) all += satelliteRecordText(sat);
  const std::vector<std::string> pieces = components(all, '>');
  // Eleven fields per record, each ended by '>'. A TLE holds CR LF but no '>', so it stays one
  // piece, which index 4 confirms.
  ASSERT_EQ(pieces.size(), 11 * cat.satellites.size() + 1);
  EXPECT_EQ(pieces[4], cat.satellites[0].tle);

  const std::string body = catalogueJson(cat, 1797240000);
  // catalogueJson writes its own key order, satID first, unlike satelliteRecordJson's sorted dump.
  // The records are therefore compared as parsed values below.
  EXPECT_EQ(body.rfind(R"j({"satellites":[{"satID":"1703","satName":"ISS (ZARYA)",)j", 0), 0u);
  const nlohmann::json reply = nlohmann::json::parse(body);
  ASSERT_TRUE(reply["satellites"].is_array());
  ASSERT_EQ(reply["satellites"].size(), cat.satellites.size());
  EXPECT_TRUE(reply["cacheCreatedTime"].is_number_integer());
  EXPECT_EQ(reply["cacheCreatedTime"].get<int64_t>(), 1797240000);
  for (size_t i = 0; i < cat.satellites.size(); ++i)
    ASSERT_EQ(reply["satellites"][i], satelliteRecordJson(cat.satellites[i])) << i;

  const nlohmann::json debrisOnly = nlohmann::json::parse(
      catalogueJson(cat, 5, [](const SampleSatellite& x) { return x.purpose == "61"; }));
  ASSERT_FALSE(debrisOnly["satellites"].empty());
  for (const nlohmann::json& r : debrisOnly["satellites"]) EXPECT_EQ(r["purpose"], "61");
}

TEST(SampleCatalogueTest, FormatTleReproducesAPublishedElementSetAndRefusesBadValues) {
  TleElements e;
  e.norad = 25544;
  e.intldes = "1998-067A";
  e.epochUnix = unixOfDate(2008, 1, 1) + 263.51782528 * kDay;
  e.ndot = -0.00002182;
  e.nddot = 0;
  e.bstar = -0.11606e-4;
  e.elementSetNumber = 292;
  e.inclination = 51.6416;
  e.raan = 247.4627;
  e.eccentricity = 0.0006703;
  e.argPerigee = 130.5360;
  e.meanAnomaly = 325.0288;
  e.meanMotion = 15.72125391;
  e.revNumber = 56353;
  // A published ISS set. The trailing "2927" is element set 292 with checksum 7, and "563537" is
  // revolution 56353 with checksum 7.
  EXPECT_EQ(formatTle(e),
            "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927\r\n"
            "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537");

  e.norad = 123456;  // Alpha-5
  e.intldes = "TBD";
  const std::string alpha = formatTle(e);
  // 123456 exceeds five digits, so Alpha-5 writes it as "C3456", and TBD leaves the designator
  // columns blank.
  EXPECT_EQ(alpha.substr(2, 5), "C3456");
  EXPECT_EQ(alpha.substr(9, 8), "        ");
  EXPECT_EQ(referenceChecksum(alpha.substr(0, 69)), alpha[68] - '0');

  for (auto spoil : std::vector<void (*)(TleElements&)>{
           [](TleElements& x) { x.eccentricity = 1.0; },
           [](TleElements& x) { x.inclination = 181; },
           [](TleElements& x) { x.meanMotion = 0; },
           [](TleElements& x) { x.norad = 340000; },
           [](TleElements& x) { x.ndot = 1.5; },
           [](TleElements& x) { x.intldes = "98067A"; },
       }) {
    TleElements bad = e;
    spoil(bad);
    EXPECT_THROW(formatTle(bad), std::invalid_argument);
  }
}

}  // namespace
