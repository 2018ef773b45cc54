// Projection of scene points into the AR view and back: a pinhole camera with the session's
// vertical field of view over the view's size, as the scene kit's projectPoint answers it.
//
// Promises:
// - project(p) gives x, y in view points (origin top left, y down) and z the depth in [0, 1]
//   between the near plane (kZNear, depth 0) and the far plane (kZFar, depth 1), growing with
//   the distance along the line of sight: z = far / (far - near) * (1 - near / d). A point behind
//   the camera (d < 0) has a depth above 1 and one in the camera's plane an infinite depth, so
//   "depth below 1" means "in front of the camera and nearer than the far plane".
// - rayDirection(point) is the unit world direction through that view point.
// - basis() works the camera's axes and focal length out once: its project and viewDepth give
//   the view's figures bit for bit, for walks that project many points.
// Plain values: usable from any thread.
#pragma once

#include "platform/ar/Math.h"
#include "platform/ar/TrackingSession.h"

namespace platform::ar {

inline constexpr double kZNear = 0.001;  // metres
inline constexpr double kZFar = 2000.0;  // metres: the nodes stand 1000 m out

// The camera's position, axes and focal length over a view's size, for projecting many points.
struct ProjectionBasis {
  Vector3 position, right, up, forward;
  double focal = 0;
  double width = 0, height = 0;

  double viewDepth(Vector3 world) const { return (world - position).dot(forward); }
  Vector3 project(Vector3 world) const;
  bool operator==(const ProjectionBasis&) const = default;
};

struct ViewProjection {
  Camera camera;
  double width = 0;   // view points
  double height = 0;  // view points

  // Points per metre at one metre's distance along the line of sight.
  double focalLength() const;
  // The distance of `world` along the line of sight (negative behind the camera).
  double viewDepth(Vector3 world) const;
  Vector3 project(Vector3 world) const;
  Vector3 rayDirection(double x, double y) const;
  Vector3 cameraPosition() const { return camera.transform.position(); }
  // The camera's line of sight (its -z axis).
  Vector3 forward() const { return -camera.transform.column(2).normalized(); }
  ProjectionBasis basis() const;
};

}  // namespace platform::ar
