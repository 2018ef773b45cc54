// Today's month and day and the birthday rule both screens share, in a zone with daylight-saving
// time; the moments are Unix seconds worked out apart from the time library.
#include <gtest/gtest.h>

#include "common/LaunchAnniversary.h"
#include "support/ScopedTimeZone.h"

namespace {

TEST(LaunchAnniversary, TodaysDateAroundTheDaylightSavingChanges) {
  orbtest::ScopedTimeZone zone("America/New_York");
  const std::pair<double, const char*> cases[] = {
      {1772945940, "3/7/"},    // 2026-03-07 23:59 EST, the night of the spring change
      {1772946000, "3/8/"},    // 00:00 EST on the day of 23 hours
      {1773028740, "3/8/"},    // 23:59 EDT, the same day
      {1773028800, "3/9/"},    // 00:00 EDT
      {1793507400, "11/1/"},   // 00:30 EDT on the day of 25 hours
      {1793511000, "11/1/"},   // 01:30 EDT, an hour that comes twice
      {1793595540, "11/1/"},   // 23:59 EST, the same day
      {1793595600, "11/2/"},   // 00:00 EST
      {1767632400, "1/5/"},    // 12:00 EST: neither part padded
      {1790769600, "9/30/"},   // 08:00 EDT
      {1790856000, "10/1/"},   // 08:00 EDT
      {1798777800, "12/31/"},  // 04:30 UTC on 1 January 2027 is still 31 December
  };
  for (const auto& [moment, text] : cases)
    EXPECT_EQ(launchdate::todaysDateText(moment), text) << static_cast<long long>(moment);
}

TEST(LaunchAnniversary, MonthAndDayMatchPaddedOrNot) {
  struct Case {
    const char* launch;
    const char* today;
    bool birthday;
  };
  const Case cases[] = {
      {"03/05/2019", "3/5/", true},  // the service's padded form, month and day below 10
      {"3/5/2019", "3/5/", true},
      {"03/5/2019", "3/5/", true},
      {"3/05/2019", "3/5/", true},
      {"01/09/1998", "1/9/", true},
      {"09/30/2001", "9/30/", true},
      {"10/01/2001", "10/1/", true},
      {"12/25/1990", "12/25/", true},
      {"03/05/20xx", "3/5/", true},  // the year is not read
      {"03/05/2019", "3/6/", false},
      {"03/05/2019", "5/3/", false},  // month and day are not swapped
      {"3/50/2019", "3/5/", false},
      {"13/05/2019", "1/5/", false},
      {"1/15/2019", "1/1/", false},    // "1/1" is the start of the text but not its day
      {"11/05/2019", "1/5/", false},   // nor is "1/05" the end of "11/05"
      {"003/05/2019", "3/5/", false},  // three digits are no month
      {"3/5", "3/5/", false},          // no "/" after the day
      {"", "3/5/", false},
      {"03/05/2019", "", false},
      {"TBD", "3/5/", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(launchdate::isLaunchAnniversary(c.launch, c.today), c.birthday)
        << c.launch << " on " << c.today;
}

}  // namespace
