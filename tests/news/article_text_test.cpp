// The article feed's text rules: HTML entities, publication times as rows show them (in a zone
// with daylight-saving time, around New Year), and which addresses count as web addresses.
#include <gtest/gtest.h>

#include "news/ArticleText.h"
#include "support/ScopedTimeZone.h"

namespace {

TEST(ArticleTextTest, DecodesTheFiveEntitiesOneAfterTheOther) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a&amp;b", "a&b"},
      {"&lt;p&gt;", "<p>"},
      {"say &quot;hi&quot;", "say \"hi\""},
      {"it&apos;s", "it's"},
      {"https://x.example/p.jpg?w=1&amp;h=2", "https://x.example/p.jpg?w=1&h=2"},
      // One entity after the other: "&amp;" first, so an escaped entity is decoded twice.
      {"&amp;lt;", "<"},
      {"&amp;amp;", "&amp;"},
      {"&unknown; & &", "&unknown; & &"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeHtmlEntities(c.in), c.out) << c.in;
}

TEST(ArticleTextTest, PublicationTimesInTheLocalZoneWithTheCalendarYear) {
  orbtest::ScopedTimeZone zone("America/New_York");
  struct Case {
    const char* in;
    bool withFraction;
    const char* out;
  } cases[] = {
      {"2026-12-14T06:00:00Z", false, "Dec 14 2026 01:00 AM"},
      {"2026-12-14T17:05:00Z", false, "Dec 14 2026 12:05 PM"},
      {"2026-12-14T05:30:00Z", false, "Dec 14 2026 12:30 AM"},
      // Around New Year the week-based year would differ; the row shows the calendar year.
      {"2026-12-30T15:00:00Z", false, "Dec 30 2026 10:00 AM"},
      {"2027-01-01T04:59:00Z", false, "Dec 31 2026 11:59 PM"},
      {"2027-01-01T05:00:00Z", false, "Jan 01 2027 12:00 AM"},
      {"2021-01-02T17:00:00Z", false, "Jan 02 2021 12:00 PM"},
      // Across the spring changeover: 01:30 EST, then 03:30 EDT an hour later.
      {"2026-03-08T06:30:00Z", false, "Mar 08 2026 01:30 AM"},
      {"2026-03-08T07:30:00Z", false, "Mar 08 2026 03:30 AM"},
      // Offsets written as numbers.
      {"2026-07-04T12:00:00+0200", false, "Jul 04 2026 06:00 AM"},
      {"2026-07-04T12:00:00-05:30", false, "Jul 04 2026 01:30 PM"},
      // Text-only rows read fractional seconds.
      {"2026-12-14T06:00:00.123Z", true, "Dec 14 2026 01:00 AM"},
      // Text that does not fit the row's pattern shows nothing.
      {"2026-12-14T06:00:00.123Z", false, ""},
      {"2026-12-14T06:00:00Z", true, ""},
      {"2026-12-14 06:00:00Z", false, ""},
      {"2026-12-14T06:00:00", false, ""},
      {"2026-02-30T06:00:00Z", false, ""},
      {"2026-12-14T06:00:00Zjunk", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(articleDateText(c.in, c.withFraction), c.out) << c.in;
  }
}

TEST(ArticleTextTest, OnlyHttpAndHttpsAddressesWithAHostAreWebAddresses) {
  EXPECT_TRUE(isWebAddress("https://news.example/a.jpg"));
  EXPECT_TRUE(isWebAddress("http://127.0.0.1:8631/news/picture.png?id=1"));
  for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "ftp://x.example/a",
                          "https://", "news.example/a.jpg", "data:image/png;base64,AAAA"}) {
    EXPECT_FALSE(isWebAddress(bad)) << bad;
  }
}

}  // namespace
