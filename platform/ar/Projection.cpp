// Projection of scene points into the AR view.
#include "platform/ar/Projection.h"

#include <cmath>
#include <limits>

namespace platform::ar {

// fieldOfView is read as the vertical angle in degrees, and half of it in radians is fed to tan;
// for example, 90 degrees over a height of 800 gives 400 / tan(45°) = 400 points.
double ViewProjection::focalLength() const {
  const double half = camera.fieldOfView * M_PI / 360.0;
  return (height / 2.0) / std::tan(half);
}

ProjectionBasis ViewProjection::basis() const {
  return {cameraPosition(),
          camera.transform.column(0).normalized(),
          camera.transform.column(1).normalized(),
          forward(),
          focalLength(),
          width,
          height};
}

Vector3 ProjectionBasis::project(Vector3 world) const {
  const Vector3 d = world - position;
  const double along = d.dot(forward);
  // A point in the camera's plane would divide by zero, so it lands at the view's centre with
  // infinite depth.
  if (along == 0) return {width / 2, height / 2, std::numeric_limits<double>::infinity()};
  const double x = width / 2 + focal * d.dot(right) / along;
  // View y grows downward, so the offset along up is subtracted.
  const double y = height / 2 - focal * d.dot(up) / along;
  const double z = kZFar / (kZFar - kZNear) * (1 - kZNear / along);
  return {x, y, z};
}

double ViewProjection::viewDepth(Vector3 world) const {
  return (world - cameraPosition()).dot(forward());
}

Vector3 ViewProjection::project(Vector3 world) const {
  return basis().project(world);
}

Vector3 ViewProjection::rayDirection(double x, double y) const {
  const double f = focalLength();
  const Vector3 right = camera.transform.column(0).normalized();
  const Vector3 up = camera.transform.column(1).normalized();
  // This undoes project's x and y: the view's centre gives the line of sight itself.
  return (forward() * f + right * (x - width / 2) - up * (y - height / 2)).normalized();
}

}  // namespace platform::ar
