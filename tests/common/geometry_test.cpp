// Distance, midpoint, look vector and UTC time texts, with tolerances.
#include "common/Geometry.h"

#include <cmath>
#include <numbers>

#include "common/TimeText.h"
#include "platform/json/Json.h"
#include "support/ScopedTimeZone.h"
#include "support/TestEnv.h"

namespace {

constexpr double kPi = std::numbers::pi;

double number(const std::string& text) {
  return json::parseNumber(text).value_or(-999);
}

TEST(GeometryTest, DistanceBetweenUnitsAndIdenticalPoints) {
  const double miles = 60 * 1.1515;
  EXPECT_NEAR(distanceBetween(0, 0, 0, 1, "K"), miles * 1.609344, 1e-9);
  EXPECT_NEAR(distanceBetween(0, 0, 0, 1, "K"), 111.19, 0.01);
  EXPECT_NEAR(distanceBetween(0, 0, 0, 1, "N"), miles * 0.8684, 1e-9);
  EXPECT_NEAR(distanceBetween(0, 0, 0, 1, "M"), miles, 1e-9);
  EXPECT_NEAR(distanceBetween(0, 0, 0, 1, ""), miles, 1e-9);
  // Identical points: for many latitudes the unclamped cosine rounds just above 1 (NaN).
  EXPECT_EQ(distanceBetween(0, 0, 0, 0, "K"), 0.0);
  for (double lat = -89.9; lat < 90; lat += 0.37) {
    const double d = distanceBetween(lat, 17.0, lat, 17.0, "K");
    ASSERT_FALSE(std::isnan(d)) << lat;
    EXPECT_LT(d, 1e-3) << lat;
  }
  EXPECT_NEAR(distanceBetween(0, 0, 0, 180, "K"), 180 * miles * 1.609344, 1e-6);
}

TEST(GeometryTest, MidpointNumbersAndUnwrappedLongitude) {
  EXPECT_NEAR(number(midpointLatitude("0", "0", "0", "1")), 0.0, 1e-12);
  EXPECT_NEAR(number(midpointLongitude("0", "0", "0", "1")), 0.5, 1e-12);
  // Across the antimeridian: 3.1 and -3.1 meet near +pi, not near 0, and stay unwrapped.
  const double lon = number(midpointLongitude("0", "3.1", "0", "-3.1"));
  EXPECT_NEAR(lon, kPi, 1e-9);
  const double lonBack = number(midpointLongitude("0", "-3.1", "0", "3.1"));
  EXPECT_NEAR(lonBack, -kPi, 1e-9);
  // Latitude between two latitudes on one meridian.
  EXPECT_NEAR(number(midpointLatitude("0.2", "1", "0.4", "1")), 0.3, 1e-12);
  // A text that is not a number counts as 0.
  EXPECT_NEAR(number(midpointLongitude("x", "", "0", "1")), 0.5, 1e-12);
}

TEST(GeometryTest, MidpointTextsAreTheAppsDoubleTexts) {
  EXPECT_EQ(midpointLongitude("0", "0", "0", "1"), "0.5");
  EXPECT_EQ(midpointLatitude("0", "0", "0", "1"), "0.0");
  for (const char* lon : {"0.1", "1.0000001", "-2.75", "3.0e-7"}) {
    const std::string mid = midpointLongitude("0.3", lon, "0.3", lon);
    EXPECT_NEAR(number(mid), json::parseNumber(lon).value(), 1e-15) << lon;
  }
}

TEST(GeometryTest, LookVectorDirections) {
  const auto overhead = lookVector(0.3, 1.2, 0.3, 1.2, 400);
  EXPECT_NEAR(overhead[0], 0, 1e-6);
  EXPECT_NEAR(overhead[1], 1000, 1e-6);
  EXPECT_NEAR(overhead[2], 0, 1e-6);
  EXPECT_NEAR(overhead[3], 400, 1e-6);

  // A point due east near the horizon: positive x, y close to 0 (slightly below for a point on
  // the ground a little way off), z close to 0.
  const auto east = lookVector(0, 0, 0, 0.001, 0);
  EXPECT_GT(east[0], 999);
  EXPECT_NEAR(east[1], 0, 1.0);
  EXPECT_NEAR(east[2], 0, 1e-6);

  // Due south of an observer in the northern hemisphere: positive z.
  const auto south = lookVector(0.5, 0.2, 0.49, 0.2, 0);
  EXPECT_GT(south[2], 999);
  EXPECT_NEAR(south[0], 0, 1e-6);

  // The first three always make 1000 units of length.
  const auto any = lookVector(-0.7, 2.0, -0.1, 2.5, 20000);
  EXPECT_NEAR(std::hypot(any[0], any[1], any[2]), 1000, 1e-6);
}

class TimeTextTest : public orbtest::ManualTimeTest {};

TEST_F(TimeTextTest, NowUtcTextIgnoresTheTimeZone) {
  orbtest::ScopedTimeZone zone("America/Los_Angeles");
  EXPECT_EQ(nowUtcText(), "2026-12-14 12:00:00");
  advance(0.75);  // the fraction of a second is dropped
  EXPECT_EQ(nowUtcText(), "2026-12-14 12:00:00");
  zone.set("Asia/Kolkata");
  clock_->setMonotonic(12 * 3600 + 59.5);
  EXPECT_EQ(nowUtcText(), "2026-12-15 00:00:59");
}

}  // namespace
