// Generated conjunction and decay events: keys and value forms, satellites of the catalogue and
// what the events change in it, times near the service's clock, consistent report versions,
// determinism. (Whether the pairs truly meet is checked against another SGP4 by tests/sky.)
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "support/TestEnv.h"
#include "tools/local_service/SampleCalendar.h"
#include "tools/local_service/SampleCatalogue.h"
#include "tools/local_service/SampleEvents.h"
#include "tools/local_service/SampleSky.h"

namespace {

using namespace localservice;
using nlohmann::json;

// Checks the conjunction and decay events that generateEvents builds for a generated catalogue. It
// also checks what generateEvents does to that catalogue, which is passed in and changed in place.
// A fixture builds the sky, the catalogue, an untouched copy of it and the event list once for the
// whole suite, so every test reads the same shared data and none may modify it. The tests read
// events only through their JSON keys and text forms, parsing times with small helpers. They
// compare the changed catalogue with the copy record by record, and check determinism on separate
// small catalogues.
constexpr double kEpoch = orbtest::kTestEpoch;
constexpr int64_t kNow = static_cast<int64_t>(kEpoch) + 1234;

// A whole-number text: an optional leading '-', then at least one digit and only digits, so "-"
// and "" are rejected.
bool isWholeText(const json& v) {
  if (!v.is_string()) return false;
  const std::string t = v.get<std::string>();
  const size_t digits = t.rfind('-', 0) == 0 ? 1 : 0;
  return t.size() > digits && t.find_first_not_of("0123456789", digits) == std::string::npos;
}

int64_t seconds(const json& v) {
  return std::stoll(v.get<std::string>());
}

class SampleEventsTest : public ::testing::Test {
 protected:
  // Everything is built once per suite. catalogue_ starts as a copy of original_ and is then
  // changed by generateEvents, which lets later tests compare the two record by record.
  static void SetUpTestSuite() {
    sky_ = SampleSky::open().release();
    original_ = new SampleCatalogue(generateCatalogue(4000, kEpoch, 21));
    catalogue_ = new SampleCatalogue(*original_);
    events_ = new std::vector<json>(generateEvents(*catalogue_, kNow + 0.75, 9, sky_));
  }
  static void TearDownTestSuite() {
    delete events_;
    delete catalogue_;
    delete original_;
    delete sky_;
  }
  // SampleSky::open may yield null. Each test then fails here instead of dereferencing sky_.
  void SetUp() override { ASSERT_NE(sky_, nullptr) << "the propagation script did not load"; }
  static SampleSky* sky_;
  static SampleCatalogue* original_;
  static SampleCatalogue* catalogue_;
  static std::vector<json>* events_;
};
SampleSky* SampleEventsTest::sky_ = nullptr;
SampleCatalogue* SampleEventsTest::original_ = nullptr;
SampleCatalogue* SampleEventsTest::catalogue_ = nullptr;
std::vector<json>* SampleEventsTest::events_ = nullptr;

TEST_F(SampleEventsTest, EveryEventHasTheKeysInTheirFormsAndNamesSatellitesOfItsKind) {
  std::map<std::string, const SampleSatellite*> byId;
  // byId[...] on an unknown id inserts a null pointer, which the ASSERT_NE checks below catch.
  for (const SampleSatellite& s : catalogue_->satellites) byId[s.satID] = &s;

  std::set<std::string> eventIds;
  size_t conjunctions = 0, decays = 0;
  int64_t previousId = 0;
  for (const json& e : *events_) {
    SCOPED_TRACE(e.dump());
    for (const char* key : {"EventID", "typeid", "Sat1Id", "Sat2Id", "Datetime", "created",
                            "Probability", "MinRange"})
      ASSERT_TRUE(e.contains(key) && e[key].is_string()) << key;
    ASSERT_TRUE(e["Precedence"].is_array());
    ASSERT_TRUE(e["MainPrecedence"].is_number_integer());
    ASSERT_TRUE(isWholeText(e["EventID"]) && isWholeText(e["Datetime"]) &&
                isWholeText(e["created"]));
    EXPECT_GT(seconds(e["EventID"]), previousId) << "EventIDs rise with the list";
    previousId = seconds(e["EventID"]);
    eventIds.insert(e["EventID"].get<std::string>());

    const SampleSatellite* first = byId[e["Sat1Id"].get<std::string>()];
    ASSERT_NE(first, nullptr) << "Sat1Id is not a satellite of the catalogue";
    // typeid "0" is a conjunction of two live satellites in the same orbit class; "1" is a decay
    // with Sat2Id "0".
    if (e["typeid"] == "0") {
      EXPECT_GE(first->orbit, 1);
      ++conjunctions;
      const SampleSatellite* second = byId[e["Sat2Id"].get<std::string>()];
      ASSERT_NE(second, nullptr) << "Sat2Id is not a satellite of the catalogue";
      EXPECT_NE(first, second);
      EXPECT_GE(second->orbit, 1);
      EXPECT_EQ(first->orbitClass, second->orbitClass);
      const std::string p = e["Probability"];
      // Probability is either "0" or a plain decimal "0.ddd", never an exponent form, and lies
      // strictly between 0 and 1.
      if (p != "0") {
        EXPECT_TRUE(p.size() > 2 && p.rfind("0.", 0) == 0 &&
                    p.find_first_not_of("0123456789", 2) == std::string::npos)
            << "plain decimal: " << p;
        const double value = std::stod(p);
        EXPECT_GT(value, 0.0);
        EXPECT_LT(value, 1.0);
      }
      EXPECT_TRUE(isWholeText(e["MinRange"]));
      EXPECT_GT(seconds(e["MinRange"]), 0);
      EXPECT_TRUE(e["Precedence"].empty());
    } else {
      ASSERT_EQ(e["typeid"], "1");
      ++decays;
      EXPECT_EQ(e["Sat2Id"], "0");
      EXPECT_FALSE(first->wellKnown);
      // A re-entry ahead names an object in orbit; one behind, a decayed one, on that day.
      if (seconds(e["Datetime"]) > kNow) {
        EXPECT_EQ(first->orbit, 1);
        EXPECT_EQ(first->orbitClass, OrbitClass::Leo);
      } else {
        EXPECT_EQ(first->orbit, -1);
        EXPECT_EQ(first->decayDate, sample::isoDate(static_cast<double>(seconds(e["Datetime"]))));
        EXPECT_LT(first->tleEpochUnix, static_cast<double>(seconds(e["Datetime"])));
      }
    }
  }
  EXPECT_EQ(eventIds.size(), events_->size());
  EXPECT_EQ(events_->front()["EventID"], "1001");
  EXPECT_GE(conjunctions, 50u);
  EXPECT_GE(decays, 10u);

  // The catalogue's first object (the ISS) has a conjunction a few hours ahead.
  bool issSoon = false;
  for (const json& e : *events_) {
    // The lower bound is one second short of three hours, so an event right at the three-hour mark
    // still counts.
    issSoon |= e["typeid"] == "0" && e["Sat1Id"] == "1703" &&
               seconds(e["Datetime"]) - kNow >= 3 * 3600 - 1 &&
               seconds(e["Datetime"]) - kNow <= 4 * 3600;
  }
  EXPECT_TRUE(issSoon);
}

TEST_F(SampleEventsTest, TimesLieNearTheServiceClockAndReportsPrecedeNow) {
  size_t past = 0, future = 0;
  for (const json& e : *events_) {
    SCOPED_TRACE(e.dump());
    const int64_t when = seconds(e["Datetime"]);
    const int64_t created = seconds(e["created"]);
    // Event times lie within two days before to ten days after kNow. Report times lie within the
    // eight days up to kNow.
    EXPECT_GE(when, kNow - 2 * 86400);
    EXPECT_LE(when, kNow + 10 * 86400);
    EXPECT_LE(created, kNow);
    EXPECT_GE(created, kNow - 8 * 86400);
    if (e["typeid"] == "0") {
      EXPECT_LT(created, when) << "a report comes before its approach";
    }
    (when < kNow ? past : future) += 1;
  }
  // Upcoming events must outnumber past ones, but at least three past events are still required.
  EXPECT_GT(future, past);
  EXPECT_GE(past, 3u);
}

TEST_F(SampleEventsTest, DecayReportVersionsAreConsistent) {
  std::set<size_t> versionCounts;
  for (const json& e : *events_) {
    if (e["typeid"] != "1") continue;
    SCOPED_TRACE(e.dump());
    const json& versions = e["Precedence"];
    // Each decay carries one to four versions, with precedence levels and creation times both
    // strictly rising.
    ASSERT_GE(versions.size(), 1u);
    ASSERT_LE(versions.size(), 4u);
    versionCounts.insert(versions.size());
    int previousLevel = 0;
    int64_t previousCreated = 0;
    for (const json& v : versions) {
      ASSERT_TRUE(v["precedence"].is_number_integer());
      ASSERT_TRUE(isWholeText(v["Datetime"]) && isWholeText(v["created"]));
      const int level = v["precedence"];
      EXPECT_GT(level, previousLevel);
      EXPECT_LE(level, 4);
      EXPECT_GT(seconds(v["created"]), previousCreated);
      EXPECT_LE(seconds(v["created"]), kNow);
      previousLevel = level;
      previousCreated = seconds(v["created"]);
    }
    const json& latest = versions.back();
    // The event's top-level fields repeat its latest version.
    EXPECT_EQ(e["MainPrecedence"], latest["precedence"]);
    EXPECT_EQ(e["Datetime"], latest["Datetime"]);
    EXPECT_EQ(e["created"], latest["created"]);
  }
  // Across all decays, at least three different version counts must appear.
  EXPECT_GE(versionCounts.size(), 3u) << "decay reports carry several numbers of versions";
}

// The events change only what they speak of: each conjunction's second satellite gets a new
// element set (same object, same regime, its epoch kept), used by no other event; a past re-entry
// leaves its object decayed; the well-known objects and everything else stay as generated.
TEST_F(SampleEventsTest, EventsChangeOnlyTheElementSetsTheyRebuildAndTheDecayedObjects) {
  std::map<std::string, size_t> roles;  // satellite id -> events naming it
  std::set<std::string> rebuilt, decayed;
  for (const json& e : *events_) {
    ++roles[e["Sat1Id"].get<std::string>()];
    if (e["typeid"] == "0") {
      ++roles[e["Sat2Id"].get<std::string>()];
      rebuilt.insert(e["Sat2Id"].get<std::string>());
    } else if (seconds(e["Datetime"]) <= kNow) {
      decayed.insert(e["Sat1Id"].get<std::string>());
    }
  }
  ASSERT_EQ(original_->satellites.size(), catalogue_->satellites.size());
  size_t changed = 0;
  for (size_t i = 0; i < catalogue_->satellites.size(); ++i) {
    const SampleSatellite& before = original_->satellites[i];
    const SampleSatellite& after = catalogue_->satellites[i];
    SCOPED_TRACE(after.satID + " " + after.satName);
    EXPECT_EQ(before.satID, after.satID);
    EXPECT_EQ(before.norad, after.norad);
    EXPECT_EQ(before.intldes, after.intldes);
    // A record counts as changed only when its TLE or orbit state differs; the number and
    // designator must never change.
    if (before.tle == after.tle && before.orbit == after.orbit) continue;
    ++changed;
    EXPECT_FALSE(after.wellKnown);
    if (rebuilt.count(after.satID)) {
      EXPECT_EQ(roles[after.satID], 1u) << "a rebuilt element set serves one event";
      EXPECT_EQ(after.orbitClass, before.orbitClass);
      EXPECT_EQ(after.tleEpochUnix, before.tleEpochUnix);
      EXPECT_EQ(after.tle.substr(2, 16), before.tle.substr(2, 16)) << "number and designator";
    } else {
      EXPECT_TRUE(decayed.count(after.satID)) << "changed without an event";
      EXPECT_EQ(after.orbit, -1);
      EXPECT_EQ(roles[after.satID], 1u) << "a decayed object is in no conjunction";
    }
  }
  // The equality also proves that no satellite is both rebuilt and decayed and that every one of
  // them really changed.
  EXPECT_EQ(changed, rebuilt.size() + decayed.size());
  EXPECT_GE(decayed.size(), 1u);
}

TEST_F(SampleEventsTest, SameInputsSameEventsAndSmallCataloguesStaySafe) {
  const SampleCatalogue small = generateCatalogue(600, kEpoch, 21);
  SampleCatalogue first = small, second = small, third = small;
  const std::vector<json> events = generateEvents(first, kNow + 0.75, 9, sky_);
  EXPECT_EQ(generateEvents(second, kNow + 0.75, 9, sky_), events);
  // The catalogue changes themselves must repeat for the same inputs, not just the event list.
  EXPECT_EQ(catalogueJson(first, 1), catalogueJson(second, 1));
  EXPECT_NE(generateEvents(third, kNow + 0.75, 10, sky_), events);

  SampleCatalogue none = generateCatalogue(0, kEpoch, 1);
  EXPECT_TRUE(generateEvents(none, kNow, 1, sky_).empty());
  // One satellite: nothing to pair with, and a well-known object never re-enters here.
  SampleCatalogue one = generateCatalogue(1, kEpoch, 1);
  EXPECT_TRUE(generateEvents(one, kNow, 1, sky_).empty());
  // Only the ISS and the Hubble telescope: both in low orbit, but neither may be rebuilt.
  SampleCatalogue two = generateCatalogue(2, kEpoch, 1);
  EXPECT_TRUE(generateEvents(two, kNow, 1, sky_).empty());
  // Without the propagation no conjunction can be made true: decay reports only.
  SampleCatalogue blind = small;
  // A null sky is accepted and yields decay events only.
  const std::vector<json> decaysOnly = generateEvents(blind, kNow, 9, nullptr);
  EXPECT_FALSE(decaysOnly.empty());
  for (const json& e : decaysOnly) EXPECT_EQ(e["typeid"], "1");
}

}  // namespace
