// The globe's one camera convention, shared by the hit test, the screen-point conversion and the
// window's renderer: whoever draws or picks uses Projection, so a tap lands on what is drawn.
//
// World frame: the Earth is the unit sphere at the origin (1 unit = 6371 km); x points to
// longitude 0 / latitude 0, y to longitude 90° E, z to the north pole. A geographic point
// (longitude, latitude in radians, height in Earth radii above the surface) sits at
// (1 + height) * (cos lat cos lon, cos lat sin lon, sin lat).
//
// Camera (CameraState, every angle in radians, as the main screen reads and writes it):
// - the eye is at `height` Earth radii above its ground point (`longitude`, `latitude`);
// - tilt 0 looks straight down at the ground point, which then lies at the view's centre;
// - `heading` is the compass bearing of the view's top edge: 0 puts north up and east right,
//   π/2 puts east up and south right (it turns the view around its axis);
// - `tilt` tips the view at the eye about its right-hand axis: a positive tilt swings the line of
//   sight from straight down toward the top edge's direction (the horizon ahead), a negative one
//   toward the bottom edge's direction. The eye does not move.
// Screen: the globe view's frame in points, x to the right and y downward from its top-left
// corner. The projection is a pinhole perspective with a fixed horizontal field of view of 60°
// across the view's width (kFieldOfView); vertically it follows from the view's aspect ratio.
// A point "can be shown" when it lies in front of the eye, is not hidden by the Earth (the straight
// line from the eye to it does not pass through the unit sphere) and falls inside the frame,
// edges included; screenPoint() gives (0, 0) for any other point, so callers test x == 0.
//
// Limits: latitudes beyond ±90° and unnormalised longitudes are accepted as given (the frame just
// keeps turning); heights below kMinHeight are treated as kMinHeight.
#pragma once

#include <cmath>
#include <numbers>
#include <optional>

namespace globe {

inline constexpr double kEarthRadiusKm = 6371.0;
inline constexpr double kFieldOfView = std::numbers::pi / 3.0;  // horizontal, radians
inline constexpr double kMinHeight = 1e-6;                      // Earth radii
inline constexpr double kDegreesToRadians = std::numbers::pi / 180.0;

struct CameraState {
  double longitude = 0.0;  // radians
  double latitude = 0.0;   // radians
  double height = 1.2;     // Earth radii above the surface
  double heading = 0.0;    // radians
  double tilt = 0.0;       // radians
  bool operator==(const CameraState&) const = default;
};

struct Vec3 {
  double x = 0, y = 0, z = 0;
  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(double s) const { return {x * s, y * s, z * s}; }
  double dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
  Vec3 cross(const Vec3& o) const {
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
  }
  double length() const { return std::sqrt(dot(*this)); }
};

// The world position of a geographic point (radians, height in Earth radii).
Vec3 geoToWorld(double longitude, double latitude, double height);

struct ScreenPoint {
  double x = 0.0;
  double y = 0.0;
};

// Longitude in (-π, π] and latitude in [-π/2, π/2], radians.
struct GeoCoord {
  double longitude = 0.0;
  double latitude = 0.0;
};

// A world point as the camera sees it.
struct ProjectedPoint {
  double x = 0.0;      // points
  double y = 0.0;      // points
  double depth = 0.0;  // distance along the line of sight, Earth radii
  bool onScreen = false;
};

class Projection {
 public:
  // `width` and `height` are the globe view's size in points.
  Projection(const CameraState& camera, double width, double height);

  // The point seen in perspective; nullopt when it is behind the eye or hidden by the Earth.
  // Points outside the frame are returned with onScreen false (a renderer may still draw them).
  std::optional<ProjectedPoint> project(const Vec3& world) const;
  std::optional<ProjectedPoint> project(double longitude, double latitude, double height) const;
  // The screen point of a geographic point (radians); (0, 0) when it cannot be shown.
  ScreenPoint screenPoint(double longitude, double latitude, double height = 0.0) const;
  // The Earth's surface under a screen point (radians); nullopt when the ray misses the Earth.
  std::optional<GeoCoord> groundPoint(double x, double y) const;
  // The world-space direction of the ray through a screen point (not normalised).
  Vec3 rayDirection(double x, double y) const;

  // Screen size of a length at a depth: points = focalLength() * length / depth.
  double focalLength() const { return focal_; }
  const Vec3& eye() const { return eye_; }
  const Vec3& forward() const { return forward_; }
  const Vec3& right() const { return right_; }
  const Vec3& up() const { return up_; }
  double width() const { return width_; }
  double height() const { return height_; }

 private:
  Vec3 eye_, forward_, right_, up_;
  double width_, height_, focal_;
};

}  // namespace globe
