// Perspective projection and ray cast of the globe camera.
#include "platform/globe/Camera.h"

#include <algorithm>

namespace globe {

// Example: longitude 0, latitude 0 and height 0 give (1, 0, 0). A camera at height 1.2 above the
// same point has its eye at (2.2, 0, 0).
Vec3 geoToWorld(double longitude, double latitude, double height) {
  const double r = 1.0 + height;
  const double c = std::cos(latitude);
  return {r * c * std::cos(longitude), r * c * std::sin(longitude), r * std::sin(latitude)};
}

// Builds an orthonormal camera frame at the ground point. East and north are the unit tangents
// there. The heading turns them into the view's top and right directions, and the tilt then turns
// forward and up about that right axis.
Projection::Projection(const CameraState& camera, double width, double height)
    : width_(width), height_(height) {
  const double lon = camera.longitude;
  const double lat = camera.latitude;
  const Vec3 upward = geoToWorld(lon, lat, 0.0);
  const Vec3 east{-std::sin(lon), std::cos(lon), 0.0};
  const Vec3 north{-std::sin(lat) * std::cos(lon), -std::sin(lat) * std::sin(lon), std::cos(lat)};
  // A non-finite height falls back to 1.2, and any finite height is raised to at least kMinHeight,
  // so the eye always stays outside the unit sphere.
  const double h = std::isfinite(camera.height) ? std::max(camera.height, kMinHeight) : 1.2;
  eye_ = upward * (1.0 + h);

  // Tilt 0: look down, the heading's direction at the top, east/north turned by the heading.
  const double ch = std::cos(camera.heading);
  const double sh = std::sin(camera.heading);
  const Vec3 down = upward * -1.0;
  const Vec3 top = north * ch + east * sh;
  right_ = east * ch - north * sh;
  const double ct = std::cos(camera.tilt);
  const double st = std::sin(camera.tilt);
  forward_ = down * ct + top * st;
  up_ = top * ct - down * st;
  // Horizontal half-width over tan(30°). Example: a width of 400 points gives a focal length of
  // 200 / 0.577 ≈ 346.4 points.
  focal_ = (width_ / 2.0) / std::tan(kFieldOfView / 2.0);
}

std::optional<ProjectedPoint> Projection::project(const Vec3& world) const {
  const Vec3 d = world - eye_;
  const double depth = d.dot(forward_);
  // Written as a negated comparison so a NaN depth is rejected too.
  if (!(depth > 1e-9)) return std::nullopt;
  // Hidden by the Earth: the segment eye -> point enters the unit sphere before reaching it.
  const double a = d.dot(d);
  const double b = 2.0 * eye_.dot(d);
  const double c = eye_.dot(eye_) - 1.0;
  const double disc = b * b - 4.0 * a * c;
  if (disc > 0.0) {
    const double s = (-b - std::sqrt(disc)) / (2.0 * a);
    if (s > 0.0 && s < 1.0 - 1e-9) return std::nullopt;
  }
  ProjectedPoint p;
  p.x = width_ / 2.0 + focal_ * d.dot(right_) / depth;
  // Subtracted because screen y grows downward while up_ points up.
  p.y = height_ / 2.0 - focal_ * d.dot(up_) / depth;
  p.depth = depth;
  p.onScreen = p.x >= 0.0 && p.x <= width_ && p.y >= 0.0 && p.y <= height_;
  return p;
}

std::optional<ProjectedPoint> Projection::project(double longitude, double latitude,
                                                  double height) const {
  if (!std::isfinite(longitude) || !std::isfinite(latitude) || !std::isfinite(height))
    return std::nullopt;
  return project(geoToWorld(longitude, latitude, height));
}

ScreenPoint Projection::screenPoint(double longitude, double latitude, double height) const {
  const auto p = project(longitude, latitude, height);
  if (!p || !p->onScreen) return {};
  return {p->x, p->y};
}

Vec3 Projection::rayDirection(double x, double y) const {
  // Inverse of project() at depth 1 along forward_. The view centre (width/2, height/2) gives
  // forward_ itself.
  return forward_ + right_ * ((x - width_ / 2.0) / focal_) + up_ * ((height_ / 2.0 - y) / focal_);
}

std::optional<GeoCoord> Projection::groundPoint(double x, double y) const {
  if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  const Vec3 d = rayDirection(x, y);
  const double a = d.dot(d);
  const double b = 2.0 * eye_.dot(d);
  const double c = eye_.dot(eye_) - 1.0;
  const double disc = b * b - 4.0 * a * c;
  if (disc < 0.0) return std::nullopt;
  const double s = (-b - std::sqrt(disc)) / (2.0 * a);
  // Takes the nearer intersection. A non-positive s means the hit lies behind the eye.
  if (!(s > 0.0)) return std::nullopt;
  const Vec3 p = eye_ + d * s;
  const double r = p.length();
  // Clamping guards asin against rounding that pushes p.z / r just past ±1.
  return GeoCoord{std::atan2(p.y, p.x), std::asin(std::clamp(p.z / r, -1.0, 1.0))};
}

}  // namespace globe
