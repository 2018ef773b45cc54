// The rows' position texts written when read: what a reader sees after a step's numbers, after a
// write of its own, and through the ways a vector of rows is read whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "main_screen/catalogue/PositionList.h"
#include "main_screen/propagation/GlobePositions.h"

namespace {

using Texts = PositionList::Texts;

PositionList rows(size_t count) {
  PositionList list;
  for (size_t r = 0; r < count; ++r) list.push_back({"0", "0", "0"});
  return list;
}

// The texts of a point as the app has always written a double (shortest round trip, ".0" on whole
// numbers, exponent form below 1e-4), spelled out here by hand.
TEST(PositionListTest, AStepsNumbersReadAsTheAppWritesThem) {
  struct Case {
    double latitude, longitude, height;
    bool hasHeight;
    Texts texts;
  };
  const Case cases[] = {
      {0.5, -1.25, 420.5, true, {"0.5", "-1.25", "420.5"}},
      {0.1 + 0.2, 3.0, 6371.0, true, {"0.30000000000000004", "3.0", "6371.0"}},
      {-0.0, 0.0, 1e-5, true, {"-0.0", "0.0", "1e-05"}},
      {0.7853981633974483, 2.0, 0.0, false, {"0.7853981633974483", "2.0", ""}},
  };
  PositionList list = rows(std::size(cases));
  for (size_t r = 0; r < std::size(cases); ++r)
    list.setPoint(r, cases[r].latitude, cases[r].longitude, cases[r].height, cases[r].hasHeight);
  for (size_t r = 0; r < std::size(cases); ++r) EXPECT_EQ(list[r], cases[r].texts) << r;
  // Read again: the same texts (nothing written twice over).
  EXPECT_EQ(list[1], cases[1].texts);
}

// A reader always sees the last of a step and a write: a write replaces the step before it, a
// step replaces the write, and a row nobody stepped keeps its texts.
TEST(PositionListTest, TheLastOfAStepAndAWriteIsWhatIsRead) {
  PositionList list = rows(3);
  list.setPoint(0, 0.25, 0.5, 400.0, true);
  list[0] = {"null", "null", "null"};
  EXPECT_EQ(list[0], (Texts{"null", "null", "null"}));

  list[1][1] = "9";
  list.setPoint(1, 0.25, 0.5, 400.0, true);
  EXPECT_EQ(list[1], (Texts{"0.25", "0.5", "400.0"}));
  // Texts too long to sit inside the row (as the script's are) give way to the step as well, and
  // the row takes a write again after it.
  list[1] = {"0.30000000000000004", "-1.2345678901234567", "420.12345678901234"};
  list.setPoint(1, 0.1 + 0.2, -1.25, 0.0, false);
  EXPECT_EQ(list[1], (Texts{"0.30000000000000004", "-1.25", ""}));
  list[1][2] = "420.12345678901234";
  EXPECT_EQ(list[1], (Texts{"0.30000000000000004", "-1.25", "420.12345678901234"}));

  list.setPoint(2, 0.25, 0.5, 400.0, true);
  list.setPoint(2, 0.125, 0.5, 401.0, true);
  EXPECT_EQ(list[2], (Texts{"0.125", "0.5", "401.0"}));
  list[2][2] = "7";
  EXPECT_EQ(list.back(), (Texts{"0.125", "0.5", "7"}));

  // setTexts: the same as a write, without the step's texts written first.
  list.setPoint(2, 0.25, 0.5, 400.0, true);
  list.setTexts(2, {"1", "2", "3"});
  EXPECT_EQ(list.unwrittenPoint(2), nullptr);
  EXPECT_EQ(list[2], (Texts{"1", "2", "3"}));
  list.setPoint(2, 0.125, 0.5, 401.0, true);
  EXPECT_EQ(list[2], (Texts{"0.125", "0.5", "401.0"}));
}

// Rows set together (the catalogue's "0" rows, a fill, a copy of the list) hold one copy of their
// texts: a write to one row, through a reference or an iterator, changes that row alone.
TEST(PositionListTest, RowsSetTogetherAreWrittenOneByOne) {
  PositionList list = rows(3);
  list[1][1] = "9";
  EXPECT_EQ(list[0], (Texts{"0", "0", "0"}));
  EXPECT_EQ(list[1], (Texts{"0", "9", "0"}));
  EXPECT_EQ(list[2], (Texts{"0", "0", "0"}));

  const PositionList copy = list;
  list[0][0] = "5";
  *std::next(list.begin(), 2) = {"a", "b", "c"};
  EXPECT_EQ(copy[0], (Texts{"0", "0", "0"}));
  EXPECT_EQ(copy[2], (Texts{"0", "0", "0"}));
  EXPECT_EQ(list[0], (Texts{"5", "0", "0"}));
  EXPECT_EQ(list[2], (Texts{"a", "b", "c"}));

  list.setPoint(1, 0.5, 0.25, 1.0, true);
  list.fill({"1", "1", "1"});
  EXPECT_EQ(list.unwrittenPoint(1), nullptr) << "a fill leaves no step to write";
  list[2][2] = "x";
  EXPECT_EQ(std::vector<Texts>(list.begin(), list.end()),
            (std::vector<Texts>{{"1", "1", "1"}, {"1", "1", "1"}, {"1", "1", "x"}}));
  // setTexts on a row sharing its texts leaves the others as they were.
  list.setTexts(0, {"p", "q", "r"});
  EXPECT_EQ(list[0], (Texts{"p", "q", "r"}));
  EXPECT_EQ(list[1], (Texts{"1", "1", "1"}));
  list.resize(5);
  list[3][0] = "y";
  EXPECT_EQ(list[4], (Texts{"", "", ""}));
}

// Reads of the whole list (iteration, a copy, comparison) see steps no row read has written yet,
// and rows cut off by a resize or a clear leave nothing behind for the rows that come after.
TEST(PositionListTest, WholeListReadsSeeUnreadSteps) {
  PositionList list = rows(4);
  list.setPoint(1, 0.5, 1.5, 500.0, true);
  list.setPoint(3, 0.25, 1.0, 0.0, false);
  const PositionList copy = list;
  std::vector<Texts> seen(copy.begin(), copy.end());
  EXPECT_EQ(seen,
            (std::vector<Texts>{
                {"0", "0", "0"}, {"0.5", "1.5", "500.0"}, {"0", "0", "0"}, {"0.25", "1.0", ""}}));
  PositionList other = rows(4);
  EXPECT_FALSE(other == list);
  other.setPoint(1, 0.5, 1.5, 500.0, true);
  other[3] = {"0.25", "1.0", ""};
  EXPECT_TRUE(other == list);

  for (auto& texts : list) texts = {"0", "0", "0"};
  EXPECT_EQ(list[1], (Texts{"0", "0", "0"}));

  list.setPoint(3, 0.5, 0.5, 1.0, true);
  list.resize(2);
  list.push_back({"a", "b", "c"});
  list.push_back({"d", "e", "f"});
  EXPECT_EQ(list[3], (Texts{"d", "e", "f"}));
  list.setPoint(0, 1.0, 1.0, 1.0, true);
  list.clear();
  list.assign(2, {"0", "0", "0"});
  EXPECT_EQ(list[0], (Texts{"0", "0", "0"}));
  EXPECT_EQ(std::vector<Texts>(list.begin(), list.end()).size(), 2u);
}

// A tap's search for the nearest satellite reads every row's ground point: from a step's numbers
// it must find what the texts, once written, would give (the same floats, the same rows with no
// position), and it must write no texts on the way.
TEST(PositionListTest, GroundPointsFromNumbersAreThoseOfTheTexts) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<std::pair<double, double>> points = {{0.0, 0.0},
                                                   {-0.0, 1.0},
                                                   {1e-5, -1e-7},
                                                   {0.7853981633974483, 3.0},
                                                   {nan, 1.0},
                                                   {1.0, nan},
                                                   {inf, 0.5},
                                                   {0.5, -inf},
                                                   {1.5707963267948966, -3.141592653589793},
                                                   {1e300, 0.1},
                                                   {-2.5, 1e-300}};
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> angle(-3.2, 3.2);
  for (int i = 0; i < 2000; ++i) points.emplace_back(angle(rng), angle(rng));

  PositionList unread = rows(points.size());
  PositionList read = rows(points.size());
  for (size_t r = 0; r < points.size(); ++r) {
    unread.setPoint(r, points[r].first, points[r].second, 400.0, true);
    read.setPoint(r, points[r].first, points[r].second, 400.0, true);
    (void)read[r];  // its texts written now: the text path
  }
  const auto bits = [](float value) {
    uint32_t out;
    std::memcpy(&out, &value, sizeof out);
    return out;
  };
  for (size_t r = 0; r < points.size(); ++r) {
    ASSERT_NE(unread.unwrittenPoint(r), nullptr);
    ASSERT_EQ(read.unwrittenPoint(r), nullptr);
    float latA = 9.0f, lonA = 9.0f, latB = 9.0f, lonB = 9.0f;
    const bool fromNumbers = globefx::groundPoint(unread, r, latA, lonA);
    const bool fromTexts = globefx::groundPoint(read, r, latB, lonB);
    ASSERT_EQ(fromNumbers, fromTexts) << r << " " << read[r][0];
    if (fromTexts) {
      EXPECT_EQ(bits(latA), bits(latB)) << r << " " << read[r][0];
      EXPECT_EQ(bits(lonA), bits(lonB)) << r << " " << read[r][1];
    }
    EXPECT_NE(unread.unwrittenPoint(r), nullptr) << "texts written by the search, row " << r;
  }
  // Rows whose texts were written by hand go by the texts.
  PositionList written = rows(3);
  written[1] = {"null", "null", "null"};
  written[2] = {"0.25", "+0.5", "400"};
  float lat = 0.0f, lon = 0.0f;
  EXPECT_FALSE(globefx::groundPoint(written, 0, lat, lon));
  EXPECT_FALSE(globefx::groundPoint(written, 1, lat, lon));
  ASSERT_TRUE(globefx::groundPoint(written, 2, lat, lon));
  EXPECT_EQ(lat, 0.25f);
  EXPECT_EQ(lon, 0.5f);
}

}  // namespace
