// The details popup's texts as tables: status and decay lines, the details reply, the share
// phrase and link, and the character count.
#include <gtest/gtest.h>

#include "satellite_list/DetailsText.h"

namespace orbtest {
namespace {

// Each case goes through statusText and then statusCaption. Orbit -1 gives "DECAYED: " with a
// year-month-day date rewritten month/day/year without leading zeros, so "2023-10-01" becomes
// "10/1/2023". Other dates, such as "2023-3", pass through unchanged. Orbit 0 gives CANNOT TRACK
// even when a date is set, and the other orbits tried give TRACKABLE.
TEST(DetailsTextTest, StatusAndDecayLines) {
  struct Case {
    int orbit;
    const char* decayDate;
    const char* caption;
    const char* value;
  };
  const Case cases[] = {
      {-1, "2023-03-05", "DECAYED: ", "3/5/2023"},
      {-1, "2023-11-20", "DECAYED: ", "11/20/2023"},
      {-1, "2023-10-01", "DECAYED: ", "10/1/2023"},
      {-1, "3/5/2023", "DECAYED: ", "3/5/2023"},  // a date with "/" as stored
      {-1, "2023-3", "DECAYED: ", "2023-3"},      // too short for the year-month-day form
      {-1, "", "DECAYED: ", ""},
      {0, "2023-03-05", "STATUS: ", "CANNOT TRACK"},
      {1, "", "STATUS: ", "TRACKABLE"},
      {7, "", "STATUS: ", "TRACKABLE"},
      {-2, "", "STATUS: ", "TRACKABLE"},
  };
  for (const Case& c : cases) {
    const auto [caption, value] = satlist::statusCaption(satlist::statusText(c.orbit, c.decayDate));
    EXPECT_EQ(caption, c.caption) << c.orbit << " " << c.decayDate;
    EXPECT_EQ(value, c.value) << c.orbit << " " << c.decayDate;
  }
  // decayText uses the same date rewrite but joins it with "DECAYED " and no colon.
  EXPECT_EQ(satlist::decayText("2023-03-05"), "DECAYED 3/5/2023");
}

// Checks and points count only when checkedInWith is "YES". JSON numbers and integer strings both
// parse, while "abc", "" and "2.5" give 0. A body that isn't a JSON object gives zeros and no
// radio text.
TEST(DetailsTextTest, DetailsReplyGivesChecksPointsAndRadio) {
  struct Case {
    const char* body;
    long long checks;
    long long points;
    const char* radio;  // "-" when no radio details are shown
  };
  // Radio text appears only when radioIncluded is JSON true, not the string "true". Each item
  // prints its non-empty fields in a fixed order unrelated to key order (status follows downlink),
  // then a blank line.
  const Case cases[] = {
      {R"({"checkedInWith":"YES","count":"3","sum":"abc"})", 3, 0, "-"},
      {R"({"checkedInWith":"YES","count":4,"sum":120})", 4, 120, "-"},
      {R"({"checkedInWith":"YES","count":"","sum":"2.5"})", 0, 0, "-"},
      {R"({"checkedInWith":"NO","count":"3","sum":"9"})", 0, 0, "-"},
      {R"({"count":"3","sum":"9"})", 0, 0, "-"},
      {"not json", 0, 0, "-"},
      {"[1,2]", 0, 0, "-"},
      {R"({"radioIncluded":true,"radioItems":[{"name":"X","mode":""}]})", 0, 0,
       "\nRadio Details:\nName: X\n\n"},
      {R"({"radioIncluded":true,"radioItems":[{"status":"on","downlink":145.8,"name":"A"},)"
       R"({"callsign":"K1","beacon":"","uplink":"437"}]})",
       0, 0,
       "\nRadio Details:\nName: A\nDownlink: 145.8\nStatus: on\n\nUplink: 437\nCallsign: K1\n\n"},
      {R"({"radioIncluded":"true","radioItems":[{"name":"X"}]})", 0, 0, "-"},
      {R"({"radioIncluded":true})", 0, 0, "\nRadio Details:\n"},
  };
  for (const Case& c : cases) {
    const satlist::UserSatDetails details = satlist::readUserSatDetails(c.body);
    EXPECT_EQ(details.checks, c.checks) << c.body;
    EXPECT_EQ(details.points, c.points) << c.body;
    // "-" stands in when radioIncluded is false, so radioText is compared only when it is shown.
    EXPECT_EQ(details.radioIncluded ? details.radioText : "-", c.radio) << c.body;
  }
}

// With an empty go-to list, the phrase names the satellite and the link carries its own id. The
// cases show that negative ids pick "conjunction" wording, singular for one and plural for two.
// Ids are joined by commas after "?ID=", each percent-encoded, so "5&x=1" becomes "5%26x%3D1".
TEST(DetailsTextTest, SharePhraseAndLink) {
  struct Case {
    std::vector<std::string> goTo;
    const char* phrase;
    const char* link;
  };
  const Case cases[] = {
      {{"-12", "254"}, "Check out this conjunction on Orbelune!", "https://o.test/?ID=-12,254"},
      {{"254", "430"}, "Check out these satellites on Orbelune!", "https://o.test/?ID=254,430"},
      {{"-12", "-13", "5"},
       "Check out these conjunctions on Orbelune!",
       "https://o.test/?ID=-12,-13,5"},
      // Ids from a deep link go into the link encoded.
      {{"5&x=1", "6 7"},
       "Check out these satellites on Orbelune!",
       "https://o.test/?ID=5%26x%3D1,6%207"},
      {{}, "Check out ISS (ZARYA) on Orbelune!", "https://o.test/?ID=25544"},
  };
  for (const Case& c : cases) {
    const satlist::ShareText share =
        satlist::detailsShareText(c.goTo, "25544", "ISS (ZARYA)", "https://o.test");
    EXPECT_EQ(share.phrase, c.phrase);
    EXPECT_EQ(share.link, c.link);
  }
}

// Counting is by whole characters, so an "e" followed by a combining accent doesn't match "e".
TEST(DetailsTextTest, CountOccurrencesCountsCharacters) {
  EXPECT_EQ(satlist::countOccurrences("a-b-c", "-"), 2u);
  EXPECT_EQ(satlist::countOccurrences("", "-"), 0u);
  EXPECT_EQ(satlist::countOccurrences("---", "-"), 3u);
  // A letter with a combining mark is one character, not "e" and a mark.
  EXPECT_EQ(satlist::countOccurrences("e\u0301e", "e"), 1u);
  EXPECT_EQ(satlist::countOccurrences("\U0001F680-\U0001F680", "\U0001F680"), 2u);
}

// The eight arguments are joined with ">" in argument order.
TEST(DetailsTextTest, LaunchRowFieldsInOrder) {
  EXPECT_EQ(satlist::launchRow("5", "SAT", "7", "12", "1/2/2020", -1, "2020-001A", "45000"),
            "5>SAT>7>12>1/2/2020>-1>2020-001A>45000");
}

}  // namespace
}  // namespace orbtest
