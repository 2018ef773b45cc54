// Segment arithmetic: first-segment lengths, the 17 interpolated points and the sphere's numbers.
#include <gtest/gtest.h>

#include <cmath>

#include "common/Geometry.h"
#include "main_screen/propagation/PropagationSegment.h"
#include "main_screen/propagation/SegmentReference.h"
#include "platform/json/Json.h"

namespace {

using orbtest::interpolateSegment;
using orbtest::interpolateSegmentSteps;
using orbtest::SegmentSteps;

double num(std::string_view text) {
  return json::parseNumber(text).value_or(0.0);
}

TEST(PropagationSegment, FirstSegmentTable) {
  struct Case {
    long row, rows;
    double renderTime, expected;
  };
  const Case cases[] = {
      {0, 3000, 1.0, 60.0},     {1500, 3000, 1.0, 60.0 + 1500.0 / 2999.0 * 59.0},
      {2999, 3000, 1.0, 119.0}, {0, 1, 1.0 / 3000, 60.0},
      {0, 0, 0.0, 60.0},        {24999, 25000, 25000.0 / 3000, 120.0 - 25000.0 / 3000},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(firstSegmentSeconds(c.row, c.rows, c.renderTime), c.expected)
        << c.row << " of " << c.rows;
  }
  EXPECT_NEAR(firstSegmentSeconds(1500, 3000, 1.0), 89.51, 0.005);
  EXPECT_NEAR(firstSegmentSeconds(1500, 3000, 1.0) / 16, 5.59, 0.005);
}

TEST(PropagationSegment, SeventeenPointsOnTheGreatCircleWithLinearHeights) {
  const PositionPoint start{"0.1", "-2.5", "400"};
  const PositionPoint end{"0.7", "-1.9", "432"};
  const auto points = interpolateSegment(start, end);
  ASSERT_EQ(points.size(), 17u);
  EXPECT_EQ(points.front(), start);
  EXPECT_EQ(points.back(), end);
  // Point 8 is the great-circle midpoint of the ends, as the shared helpers compute it.
  EXPECT_EQ(points[8].latitude, midpointLatitude("0.1", "-2.5", "0.7", "-1.9"));
  EXPECT_EQ(points[8].longitude, midpointLongitude("0.1", "-2.5", "0.7", "-1.9"));
  // Point 4 from its pass's neighbours (the texts of points 0 and 8).
  EXPECT_EQ(points[4].latitude,
            midpointLatitude("0.1", "-2.5", points[8].latitude, points[8].longitude));
  EXPECT_EQ(points[3].longitude, midpointLongitude(points[2].latitude, points[2].longitude,
                                                   points[4].latitude, points[4].longitude));
  for (int k = 1; k < 16; ++k) {
    EXPECT_EQ(points[k].height, json::formatDouble(400.0 + 32.0 * k / 16)) << k;
  }
  EXPECT_EQ(points[8].height, "416.0");
  // Each step covers the same arc: the points are evenly spaced along the great circle.
  const double step = distanceBetween(0.1 * 57.29577951308232, -2.5 * 57.29577951308232,
                                      num(points[1].latitude) * 57.29577951308232,
                                      num(points[1].longitude) * 57.29577951308232, "K");
  for (int k = 1; k < 16; ++k) {
    const double d = distanceBetween(num(points[k].latitude) * 57.29577951308232,
                                     num(points[k].longitude) * 57.29577951308232,
                                     num(points[k + 1].latitude) * 57.29577951308232,
                                     num(points[k + 1].longitude) * 57.29577951308232, "K");
    EXPECT_NEAR(d, step, 1e-3) << k;
  }
}

TEST(PropagationSegment, HeightsOnlyBetweenNumbers) {
  const auto points = interpolateSegment({"0.1", "0.2", "400"}, {"null", "null", "null"});
  ASSERT_EQ(points.size(), 17u);
  for (int k = 1; k < 16; ++k) EXPECT_EQ(points[k].height, "") << k;
}

// A chain walks its segment place by place; every number must be the one the whole-segment
// interpolation gives, to the bit, whether it draws each place or misses some.
TEST(PropagationSegment, TheWalkGivesTheSamePointsAsTheWholeSegment) {
  struct Case {
    const char* what;
    PositionPoint start, end;
  };
  const Case cases[] = {
      {"short arc", {"0.1", "-2.5", "400"}, {"0.7", "-1.9", "432"}},
      {"across the date line", {"0.2", "3.1", "550.25"}, {"0.25", "-3.05", "551"}},
      {"over a pole", {"1.55", "0.3", "800"}, {"1.5", "3.4", "790"}},
      {"no height at the end", {"0.1", "0.2", "400"}, {"0.3", "0.4", ""}},
      {"no height at the start", {"0.1", "0.2", "null"}, {"0.3", "0.4", "410"}},
      {"standing still", {"-0.4", "1.0", "35786"}, {"-0.4", "1.0", "35786"}},
  };
  for (const Case& c : cases) {
    SegmentSteps whole;
    interpolateSegmentSteps(c.start, c.end, whole);
    for (const size_t stride : {size_t{1}, size_t{3}}) {
      SegmentWalk walk;
      walk.begin(pointNumbers(c.start), pointNumbers(c.end));
      EXPECT_EQ(walk.hasHeight(), whole.hasHeight) << c.what;
      for (size_t k = 1; k <= 16; k += stride) {
        const SegmentWalk::Point p = walk.advanceTo(k);
        // Bit for bit: EXPECT_EQ on doubles, not a tolerance.
        EXPECT_EQ(p.latitude, whole.latitude[k]) << c.what << " place " << k;
        EXPECT_EQ(p.longitude, whole.longitude[k]) << c.what << " place " << k;
        EXPECT_EQ(p.height, whole.height[k]) << c.what << " place " << k;
      }
    }
    SegmentWalk walk;
    walk.begin(pointNumbers(c.start), pointNumbers(c.end));
    EXPECT_EQ(walk.advanceTo(16).latitude, whole.latitude[16]) << c.what << ": straight to the end";
    EXPECT_EQ(walk.advanceTo(40).longitude, whole.longitude[16]) << c.what << ": never past it";

    // A chain keeps one walk: its start is given when drawn, its end when the script answers,
    // and nothing of the segment before (here one with heights, walked halfway) is left over.
    SegmentWalk reused;
    reused.begin(pointNumbers(cases[0].start), pointNumbers(cases[0].end));
    reused.advanceTo(7);
    reused.start(pointNumbers(c.start));
    reused.end(pointNumbers(c.end));
    EXPECT_EQ(reused.hasHeight(), whole.hasHeight) << c.what << ": walk reused";
    for (size_t k = 0; k <= 16; ++k) {
      const SegmentWalk::Point p = reused.advanceTo(k);
      EXPECT_EQ(p.latitude, whole.latitude[k]) << c.what << " reused, place " << k;
      EXPECT_EQ(p.longitude, whole.longitude[k]) << c.what << " reused, place " << k;
      EXPECT_EQ(p.height, whole.height[k]) << c.what << " reused, place " << k;
    }
  }
}

TEST(PropagationSegment, SphereNumbers) {
  const auto sphere = sphereAt({"0.5", "-1", "637.1"}, 0.006, {1, 0, 0, 0.8f}, 42);
  ASSERT_TRUE(sphere);
  EXPECT_FLOAT_EQ(static_cast<float>(sphere->latitude), 0.5f * 180.0f / 3.1415f);
  EXPECT_FLOAT_EQ(static_cast<float>(sphere->longitude), -180.0f / 3.1415f);
  EXPECT_NEAR(sphere->height, 0.1, 1e-6);
  EXPECT_TRUE(sphere->selectable);
  EXPECT_EQ(sphere->tag, 42);
  EXPECT_FALSE(sphereAt({"null", "null", "null"}, 0.006, {}, 0));
  EXPECT_FALSE(sphereAt({"0.5", "", "1"}, 0.006, {}, 0));
  EXPECT_FALSE(isNumericPosition({"0", "nan", "1"}));
  EXPECT_TRUE(isNumericPosition({"0", "-0.5", "1e3"}));
}

}  // namespace
