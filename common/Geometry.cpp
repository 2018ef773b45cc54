/*
 * Spherical geometry for the app's screens. It covers the distance between two places, the
 * midpoint of two places given as texts, and the observer-to-satellite look vector. Both look
 * vector overloads go through `LookOrigin`, so the numeric form and the precomputed form run the
 * same arithmetic.
 */
#include "common/Geometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "platform/json/Json.h"

double distanceBetween(double latitude1, double longitude1, double latitude2, double longitude2,
                       std::string_view unit) {
  constexpr double kToRadians = std::numbers::pi / 180.0;
  const double lat1 = latitude1 * kToRadians;
  const double lat2 = latitude2 * kToRadians;
  // The subtraction order does not matter because only the cosine of this difference is used, and
  // cosine is even.
  const double dLon = (longitude1 - longitude2) * kToRadians;
  double c = std::sin(lat1) * std::sin(lat2) + std::cos(lat1) * std::cos(lat2) * std::cos(dLon);
  // Rounding can push the sum a little past 1 for identical or antipodal points, and `acos` of
  // such a value would return NaN.
  c = std::clamp(c, -1.0, 1.0);
  // The central angle goes back to degrees, then 60 nautical miles per degree, then 1.1515 statute
  // miles per nautical mile. For example, two points 1 degree apart on the equator give 69.09
  // miles, or 111.19 km with "K".
  const double miles = std::acos(c) / kToRadians * 60.0 * 1.1515;
  if (unit == "K") return miles * 1.609344;
  if (unit == "N") return miles * 0.8684;
  return miles;
}

namespace {

double numberOrZero(std::string_view text) {
  return json::parseNumber(text).value_or(0.0);
}

// Every midpoint text function parses all four texts and works out the whole midpoint again, then
// keeps only one coordinate.
GreatCircleMidpoint midpoint(std::string_view latitude1, std::string_view longitude1,
                             std::string_view latitude2, std::string_view longitude2) {
  return greatCircleMidpoint(numberOrZero(latitude1), numberOrZero(longitude1),
                             numberOrZero(latitude2), numberOrZero(longitude2));
}

}  // namespace

std::string midpointLatitude(std::string_view latitude1, std::string_view longitude1,
                             std::string_view latitude2, std::string_view longitude2) {
  return json::formatDouble(midpoint(latitude1, longitude1, latitude2, longitude2).latitude);
}

std::string midpointLongitude(std::string_view latitude1, std::string_view longitude1,
                              std::string_view latitude2, std::string_view longitude2) {
  return json::formatDouble(midpoint(latitude1, longitude1, latitude2, longitude2).longitude);
}

std::array<double, 4> lookVector(double observerLatitude, double observerLongitude,
                                 double satelliteLatitude, double satelliteLongitude,
                                 double satelliteHeightKm) {
  return lookVector(LookOrigin(observerLatitude, observerLongitude), satelliteLatitude,
                    satelliteLongitude, satelliteHeightKm);
}

std::array<double, 4> lookVector(const LookOrigin& observer, double satelliteLatitude,
                                 double satelliteLongitude, double satelliteHeightKm) {
  // Both points are placed in Earth-centred coordinates in metres. The satellite's latitude and
  // longitude are taken in radians.
  const double rO = kEarthRadiusMetres;
  const double rS = kEarthRadiusMetres + satelliteHeightKm * 1000.0;
  const double ox = rO * observer.cosLatitude * observer.cosLongitude;
  const double oy = rO * observer.cosLatitude * observer.sinLongitude;
  const double oz = rO * observer.sinLatitude;
  const double sx = rS * std::cos(satelliteLatitude) * std::cos(satelliteLongitude);
  const double sy = rS * std::cos(satelliteLatitude) * std::sin(satelliteLongitude);
  const double sz = rS * std::sin(satelliteLatitude);
  const double dx = sx - ox, dy = sy - oy, dz = sz - oz;
  // The difference vector is rotated into the observer's local frame. `h` is its part in the
  // observer's meridian plane, which is then split into up and south.
  const double east = -observer.sinLongitude * dx + observer.cosLongitude * dy;
  const double h = observer.cosLongitude * dx + observer.sinLongitude * dy;
  const double up = observer.cosLatitude * h + observer.sinLatitude * dz;
  const double south = observer.sinLatitude * h - observer.cosLatitude * dz;
  // The difference is in metres, so dividing by 1000 gives the range in km.
  const double range = std::sqrt(east * east + up * up + south * south) / 1000.0;
  // When the satellite coincides with the observer, the function returns all zeros instead of
  // dividing by zero.
  if (range == 0) return {0, 0, 0, 0};
  // Metres divided by km give 1000 times the unit direction. For example, an observer at latitude
  // 0 and longitude 0 with a satellite straight overhead at 500 km gives {0, 1000, 0, 500}.
  return {east / range, up / range, south / range, range};
}
