// Day arithmetic of the proleptic Gregorian calendar, checked against published Julian day numbers
// and against the C library's timegm, gmtime_r and localtime_r, in zones with daylight-saving time
// across their changeovers.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <set>

#include "common/CivilCalendar.h"
#include "support/ScopedTimeZone.h"

namespace {

using calendar::CivilDate;

// Julian day number of 1970-01-01 (the Julian date 2440587.5 at its midnight).
constexpr int64_t kJdnOfUnixDayZero = 2440588;

TEST(CivilCalendarTest, DayNumbersMatchPublishedJulianDayNumbers) {
  struct Case {
    int year, month, day;
    int64_t julianDayNumber;
    const char* what;
  };
  const Case cases[] = {
      {-4713, 11, 24, 0, "day 0 of the Julian day count (4714 BC)"},
      {1, 1, 1, 1721426, "1 January AD 1"},
      {1582, 10, 15, 2299161, "first day of the Gregorian calendar"},
      {1858, 11, 17, 2400001, "modified Julian day 0"},
      {1957, 10, 4, 2436116, "Sputnik 1 launch"},
      {1970, 1, 1, 2440588, "Unix day 0"},
      {2000, 1, 1, 2451545, "J2000.0"},
      {2000, 2, 29, 2451604, "leap day of a year divisible by 400"},
      {2024, 2, 29, 2460370, "leap day"},
      {2100, 3, 1, 2488129, "day after 28 February of a century that is no leap year"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int64_t days = c.julianDayNumber - kJdnOfUnixDayZero;
    EXPECT_EQ(calendar::daysFromCivil(c.year, c.month, c.day), days);
    const CivilDate date = calendar::civilFromDays(days);
    EXPECT_EQ(date.year, c.year);
    EXPECT_EQ(date.month, c.month);
    EXPECT_EQ(date.day, c.day);
  }
}

TEST(CivilCalendarTest, EveryDayAgreesWithTheCLibrary) {
  // Every day of the years 1600 to 2400: whole 400-year cycles on both sides of 1970 and 2000.
  std::tm parts{};
  parts.tm_year = 1600 - 1900;
  parts.tm_mon = 0;
  parts.tm_mday = 1;
  const std::time_t first = timegm(&parts);
  ASSERT_NE(first, static_cast<std::time_t>(-1));
  int64_t expectedDays = static_cast<int64_t>(first) / 86400;
  int mismatches = 0;
  for (;; ++expectedDays) {
    const std::time_t t = static_cast<std::time_t>(expectedDays * 86400);
    std::tm utc{};
    ASSERT_NE(gmtime_r(&t, &utc), nullptr);
    if (utc.tm_year + 1900 > 2400) break;
    const int year = utc.tm_year + 1900, month = utc.tm_mon + 1, day = utc.tm_mday;
    const std::time_t nextDay = t + 86400;
    std::tm next{};
    ASSERT_NE(gmtime_r(&nextDay, &next), nullptr);
    const bool lastOfMonth = next.tm_mday == 1;
    const CivilDate date = calendar::civilFromDays(expectedDays);
    if (calendar::daysFromCivil(year, month, day) != expectedDays || date.year != year ||
        date.month != month || date.day != day || !calendar::isValidDate(year, month, day) ||
        calendar::isValidDate(year, month, day + 1) == lastOfMonth ||
        (day == calendar::daysInMonth(year, month)) != lastOfMonth) {
      if (++mismatches <= 5) ADD_FAILURE() << year << "-" << month << "-" << day;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(CivilCalendarTest, ChecksDatesAndCountsOnFromTheMonthStart) {
  struct Case {
    int64_t year, month, day;
    bool valid;
  };
  const Case cases[] = {
      {2026, 2, 29, false}, {2024, 2, 29, true},  {1900, 2, 29, false}, {2000, 2, 29, true},
      {2026, 4, 31, false}, {2026, 12, 31, true}, {2026, 0, 10, false}, {2026, 13, 1, false},
      {2026, 1, 0, false},  {2026, 1, -1, false}, {0, 2, 29, true},     {-1, 2, 29, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(calendar::isValidDate(c.year, c.month, c.day), c.valid)
        << c.year << "-" << c.month << "-" << c.day;
  // Day 0 and day 32 count on from the month's start.
  EXPECT_EQ(calendar::daysFromCivil(2026, 3, 0), calendar::daysFromCivil(2026, 2, 28));
  EXPECT_EQ(calendar::daysFromCivil(2026, 1, 32), calendar::daysFromCivil(2026, 2, 1));
  // Far years keep the round trip.
  for (const int64_t days : {int64_t{-365'000'000}, int64_t{-719'469}, int64_t{365'000'000}}) {
    const CivilDate date = calendar::civilFromDays(days);
    EXPECT_EQ(calendar::daysFromCivil(date.year, date.month, date.day), days) << days;
  }
}

TEST(CivilCalendarTest, LocalDatesCountOneDayAcrossDaylightSavingChanges) {
  // A local date's day number is the day of the local wall clock: floor((t + UTC offset) / day)
  // for every instant, also in the days of 23 and 25 hours around each changeover.
  struct Case {
    const char* zone;
    int year, month, day;  // the changeover's local date
  };
  const Case cases[] = {
      {"Europe/Berlin", 2026, 3, 29},      {"Europe/Berlin", 2026, 10, 25},
      {"America/New_York", 2026, 3, 8},    {"America/New_York", 2026, 11, 1},
      {"Australia/Sydney", 2026, 4, 5},    {"Australia/Sydney", 2026, 10, 4},
      {"Australia/Lord_Howe", 2026, 4, 5},  // a half-hour change
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.month) + "/" + std::to_string(c.day));
    orbtest::ScopedTimeZone zone(c.zone);
    const int64_t changeDay = calendar::daysFromCivil(c.year, c.month, c.day);
    std::set<int64_t> offsets;
    int64_t previousDay = 0;
    // Every quarter hour from two days before to two days after, in UTC.
    for (int64_t t = (changeDay - 2) * 86400; t <= (changeDay + 2) * 86400; t += 900) {
      const std::time_t when = static_cast<std::time_t>(t);
      std::tm local{};
      ASSERT_NE(localtime_r(&when, &local), nullptr);
      offsets.insert(local.tm_gmtoff);
      const int64_t day =
          calendar::daysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
      EXPECT_EQ(day, static_cast<int64_t>(std::floor((t + local.tm_gmtoff) / 86400.0))) << t;
      const CivilDate date = calendar::civilFromDays(day);
      EXPECT_EQ(date.year * 10000 + date.month * 100 + date.day,
                (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday);
      if (previousDay != 0) {
        EXPECT_LE(day - previousDay, 1);
      }
      previousDay = day;
    }
    EXPECT_EQ(offsets.size(), 2u) << "the span holds the changeover";
  }
}

}  // namespace
