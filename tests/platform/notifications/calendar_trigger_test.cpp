// The calendar trigger: local date fields of an instant and back, in a zone with daylight-saving
// time, on both changeovers; and a request built from it falls due at that instant.
#include <gtest/gtest.h>

#include "platform/notifications/CalendarTrigger.h"
#include "support/ScopedTimeZone.h"
#include "support/TestEnv.h"

namespace {

using platform::CalendarTrigger;
using platform::DateComponents;

TEST(CalendarTriggerTest, FieldsAndInstantsAcrossBothChangeovers) {
  orbtest::ScopedTimeZone zone("Europe/Berlin");
  struct Case {
    const char* name;
    double instant;  // Unix seconds
    DateComponents fields;
  };
  const Case cases[] = {
      {"a winter evening: 20:40:30 UTC", 1797280830, {2026, 12, 14, 21, 40, 30, 3600}},
      {"spring: 01:05:30 UTC is 03:05:30 summer time", 1774746330, {2026, 3, 29, 3, 5, 30, 7200}},
      {"spring: ten minutes earlier is 01:55:30 winter time",
       1774746330 - 600,
       {2026, 3, 29, 1, 55, 30, 3600}},
      {"autumn: 02:10 the first time (summer time)", 1792887000, {2026, 10, 25, 2, 10, 0, 7200}},
      {"autumn: 02:10 the second time (winter time)", 1792890600, {2026, 10, 25, 2, 10, 0, 3600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::dateComponents(c.instant + 0.75), c.fields);
    EXPECT_EQ(CalendarTrigger{c.fields}.triggerTime(), c.instant);
  }
}

TEST(CalendarTriggerTest, FieldsWithoutOffsetTakeTheFirstOccurrenceAndSkipForward) {
  orbtest::ScopedTimeZone zone("Europe/Berlin");
  // The repeated hour: the first 02:10 (summer time).
  EXPECT_EQ((CalendarTrigger{{2026, 10, 25, 2, 10, 0, {}}}.triggerTime()), 1792887000.0);
  // The skipped hour: 02:30 reads as 03:30 summer time.
  EXPECT_EQ((CalendarTrigger{{2026, 3, 29, 2, 30, 0, {}}}.triggerTime()), 1774747800.0);
  // An offset that fits neither occurrence falls back to the first.
  EXPECT_EQ((CalendarTrigger{{2026, 10, 25, 2, 10, 0, 0}}.triggerTime()), 1792887000.0);
  // Fields that name no day.
  for (const DateComponents& bad :
       {DateComponents{2026, 13, 1, 0, 0, 0, {}}, DateComponents{2026, 0, 1, 0, 0, 0, {}},
        DateComponents{2026, 1, 0, 0, 0, 0, {}}, DateComponents{2026, 2, 29, 12, 0, 0, {}},
        DateComponents{2026, 1, 1, 24, 0, 0, {}}, DateComponents{2026, 1, 1, 0, 60, 0, {}}})
    EXPECT_FALSE(CalendarTrigger{bad}.triggerTime());
}

class CalendarRequestTest : public orbtest::ManualTimeTest {};

TEST_F(CalendarRequestTest, ARequestFromLocalFieldsFallsDueAtTheirInstant) {
  orbtest::ScopedTimeZone zone("Europe/Berlin");
  auto& centre = platform::NotificationCentre::shared();
  centre.resetForTests();
  centre.requestAuthorization({});
  std::vector<std::string> delivered;
  centre.setDeliveredHandler(
      [&](const platform::NotificationRequest& r) { delivered.push_back(r.content.title); });
  // The test clock is 2026-12-14 12:00:00 UTC (13:00 in Berlin); a reminder at 13:30:15.
  const auto request =
      platform::calendarRequest("25544", {"ISS OVERHEAD IN 10 MINUTES!", "body", {}},
                                CalendarTrigger{{2026, 12, 14, 13, 30, 15, {}}});
  ASSERT_TRUE(request);
  EXPECT_EQ(request->triggerTime, orbtest::kTestEpoch + 1815);
  centre.add(*request);
  advance(1814);
  EXPECT_TRUE(delivered.empty());
  advance(1);
  EXPECT_EQ(delivered, std::vector<std::string>{"ISS OVERHEAD IN 10 MINUTES!"});
  EXPECT_FALSE(platform::calendarRequest("1", {}, CalendarTrigger{{2026, 2, 30, 25, 0, 0, {}}}));
  centre.setDeliveredHandler({});
  centre.resetForTests();
}

}  // namespace
