// The pass search's rule and texts on scripted in-view spans: where a pass begins and ends,
// the edges of the 72-hour window, the visibility boundary, and what each outcome reads as.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/js/PropagationScript.h"
#include "platform/js/ScriptContext.h"
#include "satellite_list/PassSearch.h"
#include "satellite_list/PassSteps.h"
#include "satellite_list/PassTexts.h"
#include "support/ScopedTimeZone.h"

namespace {

using passes::kLastPassStep;
using passes::PassOutcome;

// Zenith angles for steps: 10 degrees (high) inside the spans, 80 (low) outside.
passes::ZenithAtStep spans(std::vector<std::pair<int, int>> inView, int noPositionAt = -1) {
  return [inView, noPositionAt](int step) -> std::optional<double> {
    if (step == noPositionAt) return std::nullopt;
    for (const auto& [from, to] : inView)
      if (step >= from && step < to) return 10.0;
    return 80.0;
  };
}

// 2026-12-14 12:00:00 UTC.
constexpr double kNow = 1797249600.0;

TEST(PassSearchTest, ScriptedSpansGiveTheListedTexts) {
  orbtest::ScopedTimeZone zone("Europe/Berlin");
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> inView;  // [first step in view, first step out of view)
    int startStep;
    PassOutcome outcome;
    int passStart, endStep;
    std::string passString, passSubString;
    int notifyHold, nextPassHold;
  };
  const std::vector<Case> cases = {
      {"in view now, leaves at 25",
       {{0, 25}},
       0,
       PassOutcome::pass,
       0,
       25,
       "NOW",
       "FOR THE NEXT 6 MIN",
       1,
       0},
      {"40 to 66: 6.5 min rounds away from zero",
       {{40, 66}},
       0,
       PassOutcome::pass,
       40,
       66,
       "IN 10 MIN",
       "FOR 7 MIN",
       0,
       0},
      {"begins at step 3", {{3, 10}}, 0, PassOutcome::pass, 3, 10, "IN 0 MIN", "FOR 2 MIN", 0, 0},
      {"begins at 239",
       {{239, 260}},
       0,
       PassOutcome::pass,
       239,
       260,
       "IN 59 MIN",
       "FOR 5 MIN",
       0,
       0},
      // 14:00 the same day in Berlin.
      {"begins at 240: a clock time",
       {{240, 260}},
       0,
       PassOutcome::pass,
       240,
       260,
       "2:00 PM",
       "FOR 5 MIN",
       0,
       0},
      {"another day: month and day first",
       {{6000, 6040}},
       0,
       PassOutcome::pass,
       6000,
       6040,
       "DEC 15 2:00 PM",
       "FOR 10 MIN",
       0,
       0},
      {"a later search skips the span it starts after",
       {{40, 66}, {100, 120}},
       66,
       PassOutcome::pass,
       100,
       120,
       "IN 25 MIN",
       "FOR 5 MIN",
       0,
       0},
      {"still in view at the last step",
       {{17000, 17400}},
       0,
       PassOutcome::pass,
       17000,
       kLastPassStep,
       "DEC 17 11:50 AM",
       "FOR AT LEAST 70 MIN",
       0,
       1},
      {"ends exactly at the last step",
       {{17000, kLastPassStep}},
       0,
       PassOutcome::pass,
       17000,
       kLastPassStep,
       "DEC 17 11:50 AM",
       "FOR AT LEAST 70 MIN",
       0,
       1},
      {"begins exactly at the last step",
       {{kLastPassStep, 17400}},
       0,
       PassOutcome::noMorePasses,
       -1,
       -1,
       "NO MORE PASSES IN NEXT THREE DAYS",
       "TRY AGAIN LATER",
       1,
       1},
      {"never in view",
       {},
       0,
       PassOutcome::noMorePasses,
       -1,
       -1,
       "NO MORE PASSES IN NEXT THREE DAYS",
       "TRY AGAIN LATER",
       1,
       1},
      {"in view all along",
       {{0, 20000}},
       0,
       PassOutcome::pass,
       0,
       kLastPassStep,
       "NOW",
       "FOR AT LEAST THE NEXT 4320 MIN",
       1,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = passes::searchPass(spans(c.inView), 20.0, c.startStep);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.passStart, c.passStart);
    EXPECT_EQ(result.endStep, c.endStep);
    const auto texts = passes::passTexts(result, kNow, kNow);
    EXPECT_EQ(texts.passString, c.passString);
    EXPECT_EQ(texts.passSubString, c.passSubString);
    EXPECT_EQ(texts.notifyHold, c.notifyHold);
    EXPECT_EQ(texts.nextPassHold, c.nextPassHold);
  }
}

TEST(PassSearchTest, NoPositionEndsTheSearchAtThatStep) {
  int asked = 0;
  const auto zenith = spans({{50, 60}}, 30);
  const auto result = passes::searchPass(
      [&](int step) {
        asked = step;
        return zenith(step);
      },
      20.0, 0);
  EXPECT_EQ(result.outcome, PassOutcome::noPosition);
  EXPECT_EQ(asked, 30);
  const auto texts = passes::passTexts(result, kNow, kNow);
  EXPECT_EQ(texts.passString, "THIS SATELLITE HAS BEEN DEORBITED");
  EXPECT_EQ(texts.passSubString, "POSITION DATA OUTDATED");
  EXPECT_EQ(texts.notifyHold, 1);
  EXPECT_EQ(texts.nextPassHold, 1);
}

TEST(PassSearchTest, InViewIsStrictlyBelowNinetyMinusTheAngle) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double zenith, angle;
    bool inView;
  };
  const Case cases[] = {{70.0, 20.0, false}, {std::nextafter(70.0, 0.0), 20.0, true},
                        {69.0, 20.0, true},  {nan, 20.0, false},
                        {55.0, 35.0, false}, {54.999, 35.0, true},
                        {90.0, 0.0, false},  {89.99, 0.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.zenith << " at " << c.angle);
    EXPECT_EQ(passes::inView(c.zenith, c.angle), c.inView);
    // The search reads the same rule: a step at exactly the boundary never starts a pass.
    const auto result = passes::searchPass(
        [&](int step) -> std::optional<double> { return step == 5 ? c.zenith : 95.0; }, c.angle, 0);
    EXPECT_EQ(result.outcome == PassOutcome::pass, c.inView);
  }
}

TEST(PassSearchTest, ZenithFromTheLookVectorMatchesHandWorkedGeometry) {
  // Straight overhead, on the horizon's side and below it, worked out by hand on the sphere.
  EXPECT_NEAR(passes::zenithDegrees(10.0, 20.0, 10.0 * M_PI / 180, 20.0 * M_PI / 180, 400), 0.0,
              0.01);
  // 400 km up, 20 degrees of arc away: tan(elevation) = (cos d - R/(R+h)) / sin d.
  const double R = 6371, h = 400, d = 20.0 * M_PI / 180;
  const double elevation = std::atan((std::cos(d) - R / (R + h)) / std::sin(d)) * 180 / M_PI;
  EXPECT_NEAR(passes::zenithDegrees(0, 0, 0, d, h), 90 - elevation, 0.01);
  EXPECT_GT(passes::zenithDegrees(0, 0, 0, 40.0 * M_PI / 180, h), 90.0);
}

TEST(PassSearchTest, ThePositionTextIsReadByCharacterPositions) {
  // Straight over the observer at 0, 0: zenith 0.
  const auto overhead =
      passes::zenithFromPositionText(R"({"longitude":0,"latitude":0,"height":400})", 0, 0);
  ASSERT_TRUE(overhead);
  EXPECT_NEAR(*overhead, 0.0, 1e-6);
  struct Case {
    const char* name;
    std::string text;
  };
  const Case noPosition[] = {
      {"the script's undefined", "undefined"},
      {"a decayed satellite", R"({"longitude":null,"latitude":null,"height":null})"},
      {"no commas", R"({"longitude":1})"},
      {"numbers that do not parse", R"({"longitude":abc,"latitude":0.1,"height":400})"},
      {"empty", ""},
  };
  for (const Case& c : noPosition) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(passes::zenithFromPositionText(c.text, 52.5, 13.4));
  }
}

TEST(PassSearchTest, AStoppedSearchEndsWithoutAnOutcome) {
  std::atomic<bool> stop{false};
  const auto result = passes::searchPass(
      [&](int step) -> std::optional<double> {
        if (step == 100) stop = true;
        return 80.0;
      },
      20.0, 0, &stop);
  EXPECT_EQ(result.outcome, PassOutcome::stopped);
}

TEST(PassSearchTest, TheScriptGetsLineTwoAtCodeUnitSeventyOne) {
  const std::string line1(69, '1'), line2(69, '2');
  struct Case {
    const char* name;
    std::string stored;
    std::string handed;
  };
  const Case cases[] = {
      {"CR LF: unchanged", line1 + "\r\n" + line2, line1 + "\r\n" + line2},
      {"LF: two blanks", line1 + "\n" + line2, line1 + "  " + line2},
      {"CR: two blanks", line1 + "\r" + line2, line1 + "  " + line2},
      {"two blanks: unchanged", line1 + "  " + line2, line1 + "  " + line2},
      {"short text: unchanged", "abc", "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string handed = passes::scriptTleText(c.stored);
    EXPECT_EQ(handed, c.handed);
    if (handed.size() > 71) {
      EXPECT_EQ(handed.substr(71), line2);
    }
  }
}

TEST(PassTextsTest, ClockTimesAreLocalAcrossTheSpringChange) {
  orbtest::ScopedTimeZone zone("Europe/Berlin");
  // 2026-03-29 01:30 CET (00:30 UTC); at 02:00 the clocks go to 03:00 CEST.
  const double beforeChange = 1774744200.0;
  struct Case {
    double time, now;
    std::string clock, reminder;
  };
  const Case cases[] = {
      {beforeChange, beforeChange - 3600, "1:30 AM", "MAR 29 1:30 AM"},
      {beforeChange + 3600, beforeChange, "3:30 AM", "MAR 29 3:30 AM"},
      {beforeChange + 12 * 3600, beforeChange, "2:30 PM", "MAR 29 2:30 PM"},
      {beforeChange + 23 * 3600, beforeChange, "MAR 30 1:30 AM", "MAR 30 1:30 AM"},
      {beforeChange - 2 * 86400 - 3600, beforeChange, "MAR 27 12:30 AM", "MAR 27 12:30 AM"},
      {beforeChange + 8 * 86400 + 10 * 3600, beforeChange, "APR 06 12:30 PM", "APR 6 12:30 PM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock);
    EXPECT_EQ(passes::passClockText(c.time, c.now), c.clock);
    EXPECT_EQ(passes::reminderTimeText(c.time), c.reminder);
  }
}

TEST(PassTextsTest, ReminderTitles) {
  EXPECT_EQ(passes::reminderTitle("ISS (ZARYA)", 1), "ISS (ZARYA) OVERHEAD IN 1 MINUTE!");
  EXPECT_EQ(passes::reminderTitle("ISS (ZARYA)", 5), "ISS (ZARYA) OVERHEAD IN 5 MINUTES!");
  EXPECT_EQ(passes::reminderTitle("ISS (ZARYA)", 15), "ISS (ZARYA) OVERHEAD IN 15 MINUTES!");
  EXPECT_EQ(passes::reminderTitle("ISS (ZARYA)", 0), "ISS (ZARYA) OVERHEAD NOW!");
  EXPECT_EQ(passes::nearestWholeText(6.5), "7");
  EXPECT_EQ(passes::nearestWholeText(6.25), "6");
  EXPECT_EQ(passes::nearestWholeText(-6.5), "-7");
}

}  // namespace

// Runs of steps (one script call for many steps) give each step the very text a call of
// `tle2geo` for that step alone gives, across the runs' edges and up to the window's last step,
// for a low orbit, a deep-space one (integrated from epoch at every step), one that decays inside
// the window and a text the library cannot read.
TEST(PassStepsTest, RunsOfStepsGiveTheTextsOfSingleCalls) {
  constexpr double kWindowStart = 1797249600.0;  // 2026-12-14 12:00:00 UTC
  struct Case {
    const char* name;
    std::string tle;
    std::vector<int> steps;
  };
  constexpr int run = passes::PassSteps::kStepsPerCall;
  const std::vector<int> edges = {0,       1,           run - 1,           run,
                                  run + 1, 5 * run + 7, kLastPassStep - 1, kLastPassStep};
  const Case cases[] = {
      {"low orbit",
       "1 25544U 98067A   26348.50000000  .00016717  00000-0  10270-3 0  9993\r\n"
       "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.50103472 12347",
       edges},
      {"geostationary, line feed",
       "1 40000U 14001A   26348.50000000  .00000000  00000-0  00000-0 0  9998\n"
       "2 40000   0.0500  90.0000 0002000   0.0000 180.0000  1.00270000 12341",
       edges},
      // Very low and with a large drag term: the orbit falls apart within the window.
      {"decaying",
       "1 99999U 26001A   26348.50000000  .50000000  00000-0  50000-0 0  9990\r\n"
       "2 99999  51.6000 100.0000 0005000 100.0000 260.0000 16.40000000000018",
       {0, 1, 2, 100, 1000, 3000, 6000, kLastPassStep}},
      {"unreadable", "not an element set", {0, run, kLastPassStep}},
  };
  const auto script = platform::js::shortPropagationScript();
  ASSERT_TRUE(script);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Single calls in a context of their own, the script's clock standing still as the search's.
    platform::js::ScriptContext single([] { return kWindowStart * 1000.0; });
    ASSERT_TRUE(single.evaluate(*script).ok);
    passes::PassSteps propagator(c.tle, kWindowStart);
    ASSERT_TRUE(propagator.ready());
    std::set<std::string> kinds;
    for (const int step : c.steps) {
      SCOPED_TRACE(step);
      const auto alone = single.callFunction(
          "tle2geo", {passes::scriptTleText(c.tle), static_cast<double>(step) * 60.0 * 0.25});
      const std::string expected = alone.ok ? alone.text : "undefined";
      EXPECT_EQ(propagator.positionText(step), expected);
      kinds.insert(expected == "undefined"                      ? "undefined"
                   : expected.find("null") != std::string::npos ? "null"
                                                                : "position");
    }
    // The decaying orbit shows both sides; the others keep to one kind.
    if (std::string(c.name) == "decaying") {
      EXPECT_GT(kinds.size(), 1u);
    }
  }
}

// The steps of a search, read in order, cost one script call per run of steps, and a later search
// of the same prediction starting inside the kept run asks for nothing again.
TEST(PassStepsTest, ASearchAsksTheScriptOncePerRunOfSteps) {
  passes::PassSteps propagator(
      "1 40001U 14001B   26348.50000000  .00000000  00000-0  00000-0 0  9999\r\n"
      "2 40001   0.0500  90.0000 0002000   0.0000   0.0000  1.00270000 12343",
      1797249600.0);
  ASSERT_TRUE(propagator.ready());
  const auto result = passes::searchPass(
      [&](int step) { return propagator.zenithAt(step, 52.52, 13.405); }, 20.0, 0);
  EXPECT_EQ(result.outcome, PassOutcome::noMorePasses);
  const int runs =
      (kLastPassStep + passes::PassSteps::kStepsPerCall) / passes::PassSteps::kStepsPerCall;
  EXPECT_EQ(propagator.scriptCalls(), runs);
  // The last run is kept: its step is read again without a call.
  (void)propagator.positionText(kLastPassStep);
  EXPECT_EQ(propagator.scriptCalls(), runs);
}
