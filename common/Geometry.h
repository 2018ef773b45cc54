// Great-circle distance and midpoint on the globe, and the direction and range from an
// observer on the ground to a satellite.
//
// Promises:
// - `distanceBetween` uses the spherical law of cosines with the cosine clamped to [-1, 1], so
//   identical points give 0, never NaN. Unit "K" gives km, "N" nautical miles, anything else
//   statute miles.
// - The midpoint functions read their arguments as decimal texts of radians (a text that is not
//   a number counts as 0) and give the result as the app writes doubles (the shortest digits
//   that read back as the same double); the longitude is not brought back into [-pi, pi].
// - `lookVector` gives east, up and south of the observer-to-satellite vector as metres divided
//   by the range in km (1000 times the unit direction), then the range in km; the observer on a
//   sphere of radius 6371000 m, the satellite 1000 x height metres above it.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <string_view>

inline constexpr double kEarthRadiusMetres = 6371000.0;

double distanceBetween(double latitude1, double longitude1, double latitude2, double longitude2,
                       std::string_view unit);

// The great-circle midpoint of two points given in radians, in radians (the numeric form of the
// midpoint functions below, for callers that hold numbers).
struct GreatCircleMidpoint {
  double latitude;
  double longitude;
};
inline GreatCircleMidpoint greatCircleMidpoint(double latitude1, double longitude1,
                                               double latitude2, double longitude2) {
  const double dLon = longitude2 - longitude1;
  const double bx = std::cos(latitude2) * std::cos(dLon);
  const double by = std::cos(latitude2) * std::sin(dLon);
  const double latitude =
      std::atan2(std::sin(latitude1) + std::sin(latitude2),
                 std::sqrt((std::cos(latitude1) + bx) * (std::cos(latitude1) + bx) + by * by));
  return {latitude, longitude1 + std::atan2(by, std::cos(latitude1) + bx)};
}

std::string midpointLatitude(std::string_view latitude1, std::string_view longitude1,
                             std::string_view latitude2, std::string_view longitude2);
std::string midpointLongitude(std::string_view latitude1, std::string_view longitude1,
                              std::string_view latitude2, std::string_view longitude2);

std::array<double, 4> lookVector(double observerLatitude, double observerLongitude,
                                 double satelliteLatitude, double satelliteLongitude,
                                 double satelliteHeightKm);

// An observer's place (radians) by the sines and cosines lookVector takes of it, worked out once
// for many satellites.
struct LookOrigin {
  double sinLatitude, cosLatitude, sinLongitude, cosLongitude;
  LookOrigin(double latitude, double longitude)
      : sinLatitude(std::sin(latitude)),
        cosLatitude(std::cos(latitude)),
        sinLongitude(std::sin(longitude)),
        cosLongitude(std::cos(longitude)) {}
};

// lookVector from that observer: the same numbers, bit for bit.
std::array<double, 4> lookVector(const LookOrigin& observer, double satelliteLatitude,
                                 double satelliteLongitude, double satelliteHeightKm);
