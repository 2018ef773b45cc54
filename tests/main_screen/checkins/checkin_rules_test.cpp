// The check-in game's texts and rules: replies read, requests written, banners and promotions.
#include <gtest/gtest.h>

#include "common/TitleLadder.h"
#include "main_screen/checkins/CheckinRules.h"

namespace {

using checkins::NearbyReply;

std::vector<std::string> v(std::initializer_list<const char*> items) {
  return {items.begin(), items.end()};
}

TEST(NearbyReplyTest, ReadsCountsAndListsAndRefusesWhatIsNoReply) {
  struct Case {
    const char* text;
    bool valid;
    int64_t count, total;
    std::vector<std::string> ids, points;
  };
  const Case cases[] = {
      {"1>5|12>|5>", true, 1, 5, v({"12", ""}), v({"5", ""})},
      {"2>8|12>45>|5>3>", true, 2, 8, v({"12", "45", ""}), v({"5", "3", ""})},
      {"0>0|||", true, 0, 0, v({""}), v({""})},
      {"2>0|12>45>|0>0>", true, 2, 0, v({"12", "45", ""}), v({"0", "0", ""})},
      // Counts that are not whole numbers read 0; further pieces of part 0 are ignored.
      {"x>2.5>9|12>|5>", true, 0, 0, v({"12", ""}), v({"5", ""})},
      {">|12>|5>", true, 0, 0, v({"12", ""}), v({"5", ""})},
      // Not a nearby reply.
      {"garbage", false, 0, 0, {}, {}},
      {"1|2", false, 0, 0, {}, {}},
      {"1|12>|5>", false, 0, 0, {}, {}},
      {"", false, 0, 0, {}, {}},
      // Fewer points than ids.
      {"2>8|12>45>|5>", false, 0, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<NearbyReply> reply = checkins::parseNearbyReply(c.text);
    ASSERT_EQ(reply.has_value(), c.valid);
    if (!reply) continue;
    EXPECT_EQ(reply->satCount, c.count);
    EXPECT_EQ(reply->pointCount, c.total);
    EXPECT_EQ(reply->ids, c.ids);
    EXPECT_EQ(reply->points, c.points);
  }
}

TEST(NearbyRequestTest, QueryTextIsExact) {
  EXPECT_EQ(checkins::nearbyQuery(37.7749f, -122.4194f, {"12", "45"}),
            "lat=37.7749&lon=-122.4194&alreadyCheckedIdList=12,45,");
  EXPECT_EQ(checkins::nearbyQuery(37.7749f, -122.4194f, {}),
            "lat=37.7749&lon=-122.4194&alreadyCheckedIdList=");
  // An id from the service that is not a number cannot add or cut query items.
  EXPECT_EQ(checkins::nearbyQuery(1.5f, 2.25f, {"7&x=1#", "8 9"}),
            "lat=1.5&lon=2.25&alreadyCheckedIdList=7%26x%3D1%23,8%209,");
}

TEST(CheckinBodyTest, EntriesLeaveOutWhatIsNoSatellite) {
  // The last id piece (after the last ">") is never a satellite; ids or points that are not
  // numbers, and ids without points, are left out.
  const auto entries = checkins::checkinEntries(v({"12", "x", "45", "46", "47", ""}),
                                                v({"5", "3", "2.5", "inf", "", "", ""}));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].id, 12);
  EXPECT_EQ(entries[0].pointsText, "5");
  EXPECT_EQ(entries[1].id, 45);
  EXPECT_DOUBLE_EQ(entries[1].points, 2.5);
  EXPECT_TRUE(checkins::checkinEntries(v({"12", "45", ""}), v({"5"})).size() == 1);
  EXPECT_TRUE(checkins::checkinEntries(v({""}), v({""})).empty());
}

TEST(CheckinBodyTest, BodyIsEncodedAsAQueryInItsOrder) {
  const auto entries = checkins::checkinEntries(v({"12", "45", ""}), v({"5", "3", ""}));
  EXPECT_EQ(checkins::checkinBody(-1, entries, "2024-01-02 03:04:05"),
            "userID=-1&satID=12%3E45%3E&dateTime=2024-01-02%2003:04:05&points=5%3E3%3E");
  // "+" and "&" in a points text cannot pass as a blank or a new item.
  const auto odd = std::vector<checkins::CheckinEntry>{{7, "1+1&a=b", 2}};
  EXPECT_EQ(checkins::checkinBody(101, odd, "x"),
            "userID=101&satID=7%3E&dateTime=x&points=1%2B1%26a%3Db%3E");
}

TEST(CheckinReplyTest, DuplicatesRanksAndValidity) {
  struct Case {
    const char* text;
    size_t satellites;
    bool valid;
    std::vector<size_t> duplicates;
    std::vector<std::string> ranks;
    std::string records;
  };
  const Case cases[] = {
      {"0>1>|0>0>0|R", 2, true, {0}, v({"0", "0", "0"}), "R"},
      {"0>0>0>|12>9>2|", 3, true, {2, 1, 0}, v({"12", "9", "2"}), ""},
      {"1>1>|5>3>1|", 2, true, {}, v({"5", "3", "1"}), ""},
      // Missing rank pieces read "0".
      {"1>||", 1, true, {}, v({"0", "0", "0"}), ""},
      {"1>|7|", 1, true, {}, v({"7", "0", "0"}), ""},
      // A duplicate past the satellites of the check-in, or fewer than three parts.
      {"1>1>0>|0>0>0|", 2, false, {}, {}, ""},
      {"1>|0>0>0", 1, false, {}, {}, ""},
      {"-1", 1, false, {}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto reply = checkins::parseCheckinReply(c.text, c.satellites);
    ASSERT_EQ(reply.has_value(), c.valid);
    if (!reply) continue;
    EXPECT_EQ(reply->duplicates, c.duplicates);
    EXPECT_EQ(reply->rankPieces, c.ranks);
    EXPECT_EQ(reply->records, c.records);
  }
}

TEST(CheckinPointsTest, IntegerPartsAreSummedAndListedWithADecimalPoint) {
  EXPECT_EQ(checkins::pointsTotal({2.7, 3.9}), 5);
  EXPECT_EQ(checkins::pointsTotal({-1.5, 3.0}), 2);
  EXPECT_EQ(checkins::pointsTotal({}), 0);
  EXPECT_EQ(checkins::pointsListText(5), "5.0");
  EXPECT_EQ(checkins::pointsListText(2.7), "2.7");
  EXPECT_EQ(checkins::pointsListText(0), "0.0");
}

// The runs as (text, size) pairs.
std::vector<std::pair<std::string, double>> runs(const ui::AttributedText& text) {
  std::vector<std::pair<std::string, double>> out;
  for (const auto& run : text) {
    EXPECT_EQ(run.font.name, "Futura-Bold");
    EXPECT_EQ(run.color, ui::Color::white());
    EXPECT_EQ(run.outlineColor, ui::Color::black());
    EXPECT_EQ(run.outlineWidth, -4);
    out.emplace_back(run.text, run.font.size);
  }
  return out;
}

TEST(CheckinBannerTest, ResultBannerTable) {
  using Runs = std::vector<std::pair<std::string, double>>;
  struct Case {
    size_t n;
    int64_t p, removed;
    Runs expected;
  };
  const Runs head1 = {{"YOU CHECKED IN WITH ", 17},
                      {"1", 25},
                      {" SATELLITE", 17},
                      {"\nFOR ", 17},
                      {"5", 25},
                      {" POINTS!", 17}};
  Runs withOne = head1;
  withOne.push_back({"\nONE WAS A DUPLICATE.", 17});
  Runs withTwo = head1;
  withTwo.push_back({"\n2 WERE DUPLICATES.", 17});
  const Case cases[] = {
      {1, 5, 0, head1},
      {1, 5, 1, withOne},
      {1, 5, 2, withTwo},
      {3,
       12,
       0,
       {{"YOU CHECKED IN WITH ", 17},
        {"3", 25},
        {" SATELLITES", 17},
        {"\nFOR ", 17},
        {"12", 25},
        {" POINTS!", 17}}},
      {0, 0, 4, {{"YOU ALREADY CHECKED IN WITH THESE SATELLITES", 17}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " " + std::to_string(c.p) + " " + std::to_string(c.removed));
    EXPECT_EQ(runs(checkins::resultBanner(c.n, c.p, c.removed)), c.expected);
  }
}

TEST(CheckinBannerTest, RankBannerTable) {
  using Runs = std::vector<std::pair<std::string, double>>;
  EXPECT_EQ(runs(checkins::rankBanner(v({"12", "9", "2"}))),
            (Runs{{"2", 25},
                  {" YOU HAVE NOT SEEN BEFORE", 17},
                  {"\nAND\n", 17},
                  {"YOU MOVED FROM RANK \n", 17},
                  {"12", 25},
                  {" TO ", 17},
                  {"9", 25}}));
  EXPECT_EQ(runs(checkins::rankBanner(v({"12", "9", "0"}))),
            (Runs{{"YOU MOVED FROM RANK \n", 17}, {"12", 25}, {" TO ", 17}, {"9", 25}}));
  EXPECT_EQ(runs(checkins::rankBanner(v({"4", "0", "3"}))),
            (Runs{{"3", 25}, {" YOU HAVE NOT SEEN BEFORE", 17}}));
  EXPECT_TRUE(checkins::rankBanner(v({"4", "0", "0"})).empty());
  EXPECT_EQ(runs(checkins::accountReminder()),
            (Runs{{"CREATE AN ACCOUNT TO\nKEEP YOUR POINTS", 15}}));
}

TitleLadder ladder(std::vector<int64_t> marks) {
  TitleLadder s;
  s.startMarks = marks;
  for (size_t i = 0; i < marks.size(); ++i) {
    s.titles.push_back("T" + std::to_string(i));
    s.descriptions.push_back("D" + std::to_string(i));
    s.links.push_back("https://example.org/L" + std::to_string(i));
  }
  return s;
}

TEST(PromotionTest, TitleReachedTable) {
  struct Case {
    std::vector<int64_t> marks;
    int64_t before, points;
    bool promoted;
    std::string prev, post, upcoming;
    int64_t image;
  };
  const std::vector<int64_t> m = {0, 100, 250, 500};
  const Case cases[] = {
      // One mark crossed: from T0 to T1, 145 points to T2.
      {m, 90, 15, true, "T0", "T1", "NEXT PROMOTION IN 145 POINTS:\nT2", 2},
      // Exactly on the mark.
      {m, 90, 10, true, "T0", "T1", "NEXT PROMOTION IN 150 POINTS:\nT2", 2},
      {m, 110, 15, false, "", "", "", 0},
      {m, 600, 50, false, "", "", "", 0},
      // Two marks at once: the title reached, with a countdown that is not negative.
      {m, 90, 200, true, "T0", "T2", "NEXT PROMOTION IN 210 POINTS:\nT3", 3},
      {m, 90, 160, true, "T0", "T2", "NEXT PROMOTION IN 250 POINTS:\nT3", 3},
      // To the top title: no next mark.
      {m, 400, 150, true, "T2", "T3", "", 4},
      {m, 90, 900, true, "T0", "T3", "", 4},
      // From below the first mark: no title before.
      {{50, 100}, 10, 45, true, "", "T0", "NEXT PROMOTION IN 45 POINTS:\nT1", 1},
      {{50, 100}, 10, 30, false, "", "", "", 0},
      // No points.
      {m, 90, 0, false, "", "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + "+" + std::to_string(c.points));
    const TitleLadder s = ladder(c.marks);
    const auto promotion = checkins::promotionFor(s, c.before, c.before + c.points);
    ASSERT_EQ(promotion.has_value(), c.promoted);
    if (!promotion) continue;
    EXPECT_EQ(promotion->prevTitle, c.prev);
    EXPECT_EQ(promotion->postTitle, c.post);
    EXPECT_EQ(promotion->body, "D" + c.post.substr(1));
    EXPECT_EQ(promotion->link, "https://example.org/L" + c.post.substr(1));
    EXPECT_EQ(promotion->upcoming, c.upcoming);
    EXPECT_EQ(promotion->imageNumber, c.image);
  }
}

TEST(PromotionTest, AMissingOrShortLadderNeverIndexesOutside) {
  EXPECT_FALSE(checkins::promotionFor(TitleLadder{}, 0, 1000));
  // Marks without their titles: only the complete entries count.
  TitleLadder s = ladder({0, 100, 250});
  s.descriptions.pop_back();
  const auto promotion = checkins::promotionFor(s, 90, 300);
  ASSERT_TRUE(promotion);
  EXPECT_EQ(promotion->postTitle, "T1");
  EXPECT_EQ(promotion->upcoming, "");
}

// The stored check-ins of the hour: written one a line, read back keeping only the well-formed
// lines whose hour is not over.
TEST(RecentCheckinsTest, StoredLinesReadBackWithinTheirHourOnly) {
  using checkins::RecentCheckin;
  const double now = 1'800'000'000;
  const std::vector<RecentCheckin> kept = {{101, "25544", now - 3599.5}, {-1, "43013", now - 10}};
  EXPECT_EQ(checkins::parseRecentCheckins(checkins::recentCheckinsText(kept), now), kept);

  struct Case {
    const char* text;
    std::vector<RecentCheckin> read;
  };
  const Case cases[] = {
      {"", {}},
      {"101 25544 1799999000\n", {{101, "25544", 1799999000}}},
      {"101 25544 1799996400\n", {}},  // an hour ago to the second: over
      {"101 25544 1799996401", {{101, "25544", 1799996401}}},
      {"101 0025544 1799999000\n", {{101, "25544", 1799999000}}},
      // A time after now (the clock was set back) counts from now.
      {"7 12 1800000500\n", {{7, "12", now}}},
      // Not three fields, not numbers, no satellite, not finite: left out, the rest kept.
      {"101 25544\n7 12 1799999999\n", {{7, "12", 1799999999}}},
      {"x 25544 1799999999\n101 ISS 1799999999\n101 0 1799999999\n101 -5 1799999999\n", {}},
      {"101 25544 nan\n101 25544 inf\n101 25544 1e999\n101 25544 17999999x\n", {}},
      {"101  25544 1799999999\n101 25544 1799999999 9\n", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(checkins::parseRecentCheckins(c.text, now), c.read) << c.text;
}

TEST(RecentCheckinsTest, TheHourIsTheMembersOwnAndEachSatelliteIsNamedOnce) {
  using checkins::RecentCheckin;
  const double now = 5000;
  const std::vector<RecentCheckin> all = {
      {101, "25544", 1500}, {101, "43013", 1400}, {202, "12", 4000},
      {101, "25544", 4500}, {101, "77", 4999},
  };
  EXPECT_EQ(checkins::recentlyCheckedIds(all, 101, now), v({"25544", "77"}));
  EXPECT_EQ(checkins::recentlyCheckedIds(all, 202, now), v({"12"}));
  EXPECT_TRUE(checkins::recentlyCheckedIds(all, -1, now).empty());
}

}  // namespace
