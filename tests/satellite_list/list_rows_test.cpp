// The satellite list's row texts and colours: launch marks, rule colours, header and footer
// texts, check-in points and times, the text filter and favourites first.
#include <gtest/gtest.h>

#include <ctime>

#include "common/LaunchAnniversary.h"
#include "satellite_list/ListRows.h"
#include "support/ScopedTimeZone.h"

namespace {

// Local noon of a calendar day in the zone in force.
double localNoon(int year, int month, int day) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = 12;
  parts.tm_isdst = -1;
  return static_cast<double>(std::mktime(&parts));
}

TEST(ListRowsTest, TodaysDateHasNoLeadingZeros) {
  orbtest::ScopedTimeZone zone("America/New_York");
  EXPECT_EQ(launchdate::todaysDateText(localNoon(2026, 3, 5)), "3/5/");
  EXPECT_EQ(launchdate::todaysDateText(localNoon(2026, 10, 3)), "10/3/");
  EXPECT_EQ(launchdate::todaysDateText(localNoon(2026, 12, 25)), "12/25/");
  // 04:30 UTC on 1 January is still 31 December in New York.
  EXPECT_EQ(launchdate::todaysDateText(1798777800.0), "12/31/");
}

TEST(ListRowsTest, LaunchMarksTable) {
  // Across the spring change of 2026 in New York (8 March).
  orbtest::ScopedTimeZone zone("America/New_York");
  const double today = localNoon(2026, 3, 10) + 9 * 3600;  // 21:00 local
  const std::string todays = launchdate::todaysDateText(today);
  ASSERT_EQ(todays, "3/10/");
  const std::string cake = satlist::kAnniversaryMark;
  const std::string fresh = satlist::kNewMark;
  struct Case {
    std::string launch;
    std::string marks;
  };
  const std::vector<Case> cases = {
      {"3/10/2026", cake + fresh},  // launched that day: both
      {"3/10/2019", cake},          // an earlier year: the cake only
      {"03/10/2019", cake},         // the service's zero-padded form
      {"03/10/2026", cake + fresh},
      {"003/10/2019", ""},  // three digits is not a month
      {"3/100/2019", ""},
      {"13/10/2019", ""},
      {"03/03/2026", fresh},  // 7 days before, across the change: new
      {"03/02/2026", ""},     // 8 days before: none
      {"12/01/2027", fresh},  // a future date: new
      {"TBD", ""},            // not a date: nothing
      {"3/1/2026", ""},       // "3/1/" is not "3/10/"; 9 days before
      {"3/10", ""},           // no slash after the day
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(satlist::launchText(c.launch, todays, today), "LAUNCHED " + c.launch + c.marks)
        << c.launch;

  // A month and a day below 10: the service pads both, the screen's own date pads neither.
  const double january = localNoon(2026, 1, 5);
  const std::string janText = launchdate::todaysDateText(january);
  ASSERT_EQ(janText, "1/5/");
  const std::vector<Case> padded = {
      {"01/05/1998", cake}, {"1/5/1998", cake}, {"01/5/1998", cake},
      {"01/50/1998", ""},   {"10/05/1998", ""}, {"11/05/1998", ""},
  };
  for (const Case& c : padded)
    EXPECT_EQ(satlist::launchText(c.launch, janText, january), "LAUNCHED " + c.launch + c.marks)
        << c.launch;
}

TEST(ListRowsTest, RuleColourPrecedenceTable) {
  const std::vector<std::string> countries = {"3", "7", "x"};
  const std::vector<std::string> purposes = {"12", "61"};
  const auto rules = [](std::vector<ColorRule> set) {
    set.resize(11, ColorRule{});
    return set;
  };
  struct Case {
    const char* label;
    std::vector<std::string> fields;
    std::vector<ColorRule> rules;
    std::optional<size_t> slot;
  };
  const std::vector<Case> cases = {
      {"no rule", {"25544", "ISS", "3", "12", "1/1/2000", "1"}, rules({}), std::nullopt},
      {"origin", {"25544", "ISS", "3", "12", "1/1/2000", "1"}, rules({{0, 3, 0}}), 0},
      {"category beats origin",
       {"25544", "ISS", "3", "12", "1/1/2000", "1"},
       rules({{1, 12, 0}, {0, 3, 0}}),
       0},
      {"satellite beats category",
       {"25544", "ISS", "3", "12", "1/1/2000", "1"},
       rules({{2, 25544, 0}, {1, 12, 0}}),
       0},
      {"two satellite rules: the higher slot",
       {"25544", "ISS", "3", "12", "1/1/2000", "1"},
       rules({{2, 25544, 0}, {0, 3, 0}, {2, 25544, 1}}),
       2},
      {"an id that is not an integer never matches",
       {"2554a", "X", "x", "12", "1/1/2000", "1"},
       rules({{2, 2554, 0}, {0, 0, 0}}),
       std::nullopt},
      {"an origin not in the list",
       {"1", "X", "9", "12", "", "1"},
       rules({{0, 9, 0}}),
       std::nullopt},
      {"several categories: the first stands",
       {"1", "X", "7", "61;12", "", "1"},
       rules({{1, 12, 0}, {1, 61, 0}}),
       1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(satlist::satelliteRuleSlot(c.fields, c.rules, countries, purposes), c.slot)
        << c.label;
}

TEST(ListRowsTest, HeaderAndFooterTexts) {
  EXPECT_EQ(satlist::headerCountText(false, 1), "1 RESULT");
  EXPECT_EQ(satlist::headerCountText(false, 0), "0 RESULTS");
  EXPECT_EQ(satlist::headerCountText(false, 250), "250 RESULTS");
  EXPECT_EQ(satlist::headerCountText(true, 250), "LOADING");

  const std::string q = "DIDN'T FIND THE SATELLITE YOU WERE LOOKING FOR?\n\n";
  struct Case {
    satlist::FooterState state;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{0, false, false, 50, 50, ""}, q + "REQUEST A SATELLITE."},
      {{0, false, false, 250, 50, "sta"}, q + "LOAD THE REMAINING 200"},
      {{6, false, false, 250, 50, "sta"}, q + "LOAD THE REMAINING 200"},
      {{0, false, false, 250, 50, "st"}, q + "TRY NARROWING YOUR SEARCH"},
      {{0, false, false, 250, 50, "\u00e9\u00e9"}, q + "TRY NARROWING YOUR SEARCH"},
      {{6, false, false, 3, 3, "x"}, q + "DISABLE YOUR SEARCH FILTER."},
      {{0, true, false, 3, 3, "x"}, "LOADING"},
      {{0, false, true, 3, 3, "x"}, satlist::kSearchFailedText},
      {{1, false, false, 0, 0, ""},
       "DIDN'T FIND THE ORIGIN YOU WERE LOOKING FOR?\n\nREQUEST AN ORIGIN."},
      {{2, false, false, 0, 0, ""},
       "DIDN'T FIND THE CATEGORY YOU WERE LOOKING FOR?\n\nREQUEST A TYPE."},
      {{3, false, false, 0, 0, ""},
       "YOU'RE CURRENTLY ON THE CHECK-IN PAGE!\n\nTAP HERE TO GO TO THE SATLIST."},
      {{4, false, false, 0, 0, ""},
       "YOU'RE CURRENTLY ON THE LOCAL SEARCH PAGE!\n\nTAP HERE TO GO TO THE SATLIST."},
      {{5, false, false, 0, 0, ""},
       "YOU'RE VIEWING SATS FROM A SPECIFIC LAUNCH!\n\nTAP HERE TO GO TO THE SATLIST."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(satlist::footerText(c.state), c.text) << c.state.listMode << " " << c.text;
}

TEST(ListRowsTest, CheckinPointsAndLocalTime) {
  EXPECT_EQ(satlist::checkinPoints(650), 20);
  EXPECT_EQ(satlist::checkinPoints(0), 100);
  EXPECT_EQ(satlist::checkinPoints(325), 60);
  orbtest::ScopedTimeZone zone("Europe/Berlin");
  // Before and after the autumn change of 2026 (25 October, 01:00 UTC).
  EXPECT_EQ(satlist::checkinLocalTime("2026-10-25 00:30:00"), "10-25 02:30:00 AM");
  EXPECT_EQ(satlist::checkinLocalTime("2026-10-25 01:30:00"), "10-25 02:30:00 AM");
  EXPECT_EQ(satlist::checkinLocalTime("2026-07-01 13:05:09"), "07-01 03:05:09 PM");
  EXPECT_EQ(satlist::checkinLocalTime("yesterday"), "");
}

TEST(ListRowsTest, TextFilterAndFavouritesFirst) {
  const std::vector<std::string> rows = {"1>Alpha>",  "2>beta>", "3>ALPHABET>",
                                         "44>Gamma>", ">NoId>",  "12345678901>Long>"};
  EXPECT_EQ(satlist::filterRows(rows, "alpha"),
            (std::vector<std::string>{"1>Alpha>", "3>ALPHABET>"}));
  EXPECT_EQ(satlist::filterRows(rows, ""), rows);
  EXPECT_EQ(satlist::filterRows(rows, "a>b"), (std::vector<std::string>{}));
  // Letter case is folded in every script, not only ASCII.
  const std::vector<std::string> named = {"7>\u00c9CLAIR>", "8>\u041c\u0418\u0420>", "9>eclair>"};
  EXPECT_EQ(satlist::filterRows(named, "\u00e9clair"), (std::vector<std::string>{named[0]}));
  EXPECT_EQ(satlist::filterRows(named, "\u043c\u0438\u0440"), (std::vector<std::string>{named[1]}));
  // Favourites 3 and 44 (and the long id, which is no id) come first, the later one first.
  EXPECT_EQ(satlist::favouritesFirst(rows, {"44", "3", "12345678901", ""}),
            (std::vector<std::string>{"44>Gamma>", "3>ALPHABET>", "1>Alpha>", "2>beta>", ">NoId>",
                                      "12345678901>Long>"}));
  EXPECT_EQ(satlist::rowId("1234567890>x"), "1234567890");
  EXPECT_EQ(satlist::rowId("12345678901>x"), std::nullopt);
}

}  // namespace
