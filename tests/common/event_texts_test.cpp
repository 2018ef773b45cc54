// The event card's texts as tables: the probability, the countdown, the report time (in a zone
// with daylight-saving time, across its changeover and across New Year) and the shown version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/EventTexts.h"
#include "common/PrecedenceButtons.h"
#include "support/ScopedTimeZone.h"

namespace {

TEST(EventTextsTest, ProbabilityTable) {
  struct Case {
    std::string probability, text;
  };
  const std::vector<Case> cases = {
      {"0", "≈ 0 %"},
      {"0.0", "≈ 0 %"},
      {"0.0004", "1 / 2500"},
      {"0.0003", "1 / 3333"},
      {"0.00025", "1 / 4000"},
      {"abc", "1 / 1"},
      {"", "1 / 1"},
      {" 0.001", "1 / 1"},
      // Binary rounding must not lose one: 1 / 1e-5 is 99999.99999999999 as a double.
      {"0.00001", "1 / 100000"},
      {"0.0000025", "1 / 400000"},
      {"0.000005", "1 / 200000"},
      {"0.00002", "1 / 50000"},
      {"0.00004", "1 / 25000"},
      // The nudge is too small to round a true fraction up.
      {"0.00015", "1 / 6666"},
      {"0.3", "1 / 3"},
      {"1", "1 / 1"},
      {"1e-5", "1 / 100000"},
      {"+0.5", "1 / 2"},
      {"5e-1", "1 / 2"},
      // No ratio for what is no probability, nor for a reciprocal beyond 64 bits (or beyond the
      // double range: a subnormal probability).
      {"-0.001", "≈ 0 %"},
      {"1e-300", "≈ 0 %"},
      {"4e-320", "≈ 0 %"},
      // Only plain decimals are numbers: hexadecimal, infinities, "nan", numbers beyond the
      // double range, blanks and trailing text all count as a reciprocal of 1.
      {"0x10", "1 / 1"},
      {"0x1p-4", "1 / 1"},
      {"inf", "1 / 1"},
      {"-inf", "1 / 1"},
      {"infinity", "1 / 1"},
      {"nan", "1 / 1"},
      {"1e400", "1 / 1"},
      {"0.001 ", "1 / 1"},
      {"0.001x", "1 / 1"},
      {"++0.5", "1 / 1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cdmProbabilityText(c.probability), c.text) << "probability " << c.probability;
}

TEST(EventTextsTest, CountdownTable) {
  struct Case {
    int64_t d;
    std::string text;
  };
  const std::vector<Case> cases = {
      {0, "NOW"},
      {1, "T + 1 SEC"},
      {-1, "T - 1 SEC"},
      {59, "T + 59 SEC"},
      {-61, "T - 1 MIN 1 SEC"},
      {-120, "T - 2 MIN"},
      {-3599, "T - 59 MIN 59 SEC"},
      {-3600, "T - 1 HR"},
      {-3601, "T - 1 HR"},
      {-3660, "T - 1 HR 1 MIN"},
      {-7200, "T - 2 HRS"},
      {3600, "T + 1 HR"},
      {-86400, "T - 1 DAY"},
      {-86460, "T - 1 DAY 1 MIN"},
      {-93784, "T - 1 DAY 2 HRS 3 MIN"},
      {-172800, "T - 2 DAYS"},
      {-176400, "T - 2 DAYS 1 HR"},
  };
  for (const auto& c : cases) EXPECT_EQ(cdmCountdownText(c.d), c.text) << "d " << c.d;
}

TEST(EventTextsTest, ReportTimeUsesTheCalendarYearInTheLocalZone) {
  orbtest::ScopedTimeZone zone("UTC");
  struct Case {
    std::string zone, seconds, text;
  };
  const std::vector<Case> cases = {
      // 2023-11-14 22:13:20 UTC.
      {"UTC", "1700000000", "NOV 14 2023 10:13 PM"},
      // 2024-12-30 22:13:00 UTC: a week-based year would already say 2025.
      {"UTC", "1735596780", "DEC 30 2024 10:13 PM"},
      // 2024-12-31 00:05:00 UTC, just after midnight: 12 o'clock in the morning.
      {"UTC", "1735603500", "DEC 31 2024 12:05 AM"},
      // A fraction of a second does not change the minute; noon is PM.
      {"UTC", "1735646400.9", "DEC 31 2024 12:00 PM"},
      // New York across the end of daylight-saving time on 2026-11-01: 01:30 comes twice.
      {"America/New_York", "1793511000", "NOV 01 2026 01:30 AM"},
      {"America/New_York", "1793514600", "NOV 01 2026 01:30 AM"},
      {"America/New_York", "1793518200", "NOV 01 2026 02:30 AM"},
      // New Year's Eve in New York is already 1 January in UTC.
      {"America/New_York", "1767229200", "DEC 31 2025 08:00 PM"},
      // Not a plain decimal number: no time to show.
      {"UTC", "soon", ""},
      {"UTC", "", ""},
      {"UTC", "0x6553F100", ""},
      {"UTC", "inf", ""},
      {"UTC", "1e400", ""},
      {"UTC", " 1700000000", ""},
  };
  for (const auto& c : cases) {
    zone.set(c.zone);
    EXPECT_EQ(cdmReportTimeText(c.seconds), c.text) << c.zone << " " << c.seconds;
  }
}

TEST(EventTextsTest, ShownVersionOfConjunctionsAndDecayReports) {
  const CdmEvent conjunction = {{"typeid", "0"}, {"Datetime", "1797260400"}, {"created", "17"}};
  const auto shown = shownEventVersion(conjunction);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->datetime, "1797260400");
  EXPECT_EQ(shown->created, "17");

  CdmEvent decay = {{"typeid", "1"},
                    {"Datetime", "1"},
                    {"Precedence",
                     {{{"precedence", 1}, {"Datetime", "100"}, {"created", "10"}},
                      {{"precedence", 3}, {"Datetime", "300"}, {"created", "30"}},
                      {{"precedence", "3"}, {"Datetime", "301"}, {"created", "31"}}}},
                    {"MainPrecedence", 3}};
  // The last entry of the level counts, whether the level came as a number or a text.
  auto version = shownEventVersion(decay);
  ASSERT_TRUE(version);
  EXPECT_EQ(version->datetime, "301");
  EXPECT_EQ(version->created, "31");
  decay["MainPrecedence"] = "1";
  EXPECT_EQ(shownEventVersion(decay)->datetime, "100");
  // A level no entry has: no version, so no time (not the top-level "Datetime").
  decay["MainPrecedence"] = 2;
  EXPECT_FALSE(shownEventVersion(decay));
  decay["MainPrecedence"] = "two";
  EXPECT_FALSE(shownEventVersion(decay));

  for (int64_t level : {-1, 0, 1, 5, 7}) EXPECT_EQ(precedenceButtonLevel(level), 1) << level;
  for (int64_t level : {2, 3, 4}) EXPECT_EQ(precedenceButtonLevel(level), level);
}

TEST(EventTextsTest, LevelButtons) {
  const PrecedenceButtons buttons = {std::make_shared<ui::Button>(), std::make_shared<ui::Button>(),
                                     std::make_shared<ui::Button>(),
                                     std::make_shared<ui::Button>()};
  // {level, index of its own button (-1: none), index of the button that shows it (every level
  // shows on one, as the event card and the news list's cells show them)}.
  const struct {
    int64_t level;
    int own, shown;
  } cases[] = {{1, 0, 0},  {2, 1, 1},   {3, 2, 2},  {4, 3, 3},
               {0, -1, 0}, {-1, -1, 0}, {5, -1, 0}, {INT64_MIN, -1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    const auto expected = [&](int index) {
      return index < 0 ? nullptr : buttons[static_cast<size_t>(index)];
    };
    EXPECT_EQ(precedenceButton(buttons, c.level), expected(c.own));
    EXPECT_EQ(precedenceButton(buttons, precedenceButtonLevel(c.level)), expected(c.shown));
  }
  // A scene without a level's button gives nothing for it, and never another level's button.
  PrecedenceButtons missing = buttons;
  missing[2] = nullptr;
  EXPECT_EQ(precedenceButton(missing, 3), nullptr);
  EXPECT_EQ(precedenceButton(missing, 4), buttons[3]);
}

}  // namespace
