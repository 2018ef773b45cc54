// One straight segment of an AR path.
#include "common/LineNode.h"

#include <cmath>

std::shared_ptr<platform::ar::Node> lineNode(const platform::ar::SceneGraph& scene,
                                             const platform::ar::Colour& contents, float x1,
                                             float y1, float z1, float x2, float y2, float z2) {
  const double dx = double(x1) - x2, dy = double(y1) - y2, dz = double(z1) - z2;
  const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
  auto node = platform::ar::Node::make(
      "line", platform::ar::Geometry::cylinder(kLineNodeRadius, length, contents));
  node->geometry.radialSegments = kLineNodeRadialSegments;
  node->position = {(double(x1) + x2) / 2.0, (double(y1) + y2) / 2.0, (double(z1) + z2) / 2.0};
  // The cylinder's axis (its local y) toward the second point, up as the scene's.
  const platform::ar::Vector3 up = scene.rootNode()->worldTransform().column(1).normalized();
  node->look({x2, y2, z2}, up, {0, 1, 0});
  return node;
}
