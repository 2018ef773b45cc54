// Choosing what an AR tap opens.
#include "main_screen/ar/ArTap.h"

#include <cmath>
#include <limits>

std::optional<std::string> arTapChoice(
    const ArTapObjects& objects, const std::shared_ptr<platform::ar::Node>& hit, double x, double y,
    const std::function<ArViewPoint(const platform::ar::Vector3&)>& project) {
  // Only indices present in both lists of a pair are read, so ids missing from a shorter id list
  // leave their nodes unchoosable.
  const size_t rows = std::min(objects.nodes.size(), objects.satIds.size());
  const size_t events = std::min(objects.cdmNodes.size(), objects.eventIds.size());
  // A hit decides alone. A node that is neither a row's nor an event's gives nothing, with no
  // fallback to the nearest projection.
  if (hit) {
    for (size_t r = 0; r < rows; ++r)
      if (objects.nodes[r] == hit) return objects.satIds[r];
    for (size_t e = 0; e < events; ++e)
      if (objects.cdmNodes[e] == hit) return "-" + objects.eventIds[e];
    return std::nullopt;
  }
  std::optional<std::string> choice;
  double nearest = std::numeric_limits<double>::infinity();
  const auto consider = [&](const std::shared_ptr<platform::ar::Node>& node, std::string id) {
    // A row or event without a node holds an empty one that is in no scene: not a choice.
    if (!node || !node->parent()) return;
    const ArViewPoint p = project(node->position);
    // The negated test also drops a NaN depth.
    if (!(p.z < 1)) return;
    const double distance = std::hypot(p.x - x, p.y - y);
    // Only a strictly nearer node replaces the choice, so on a tie the earlier node wins and rows
    // beat events.
    if (distance < nearest) {
      nearest = distance;
      choice = std::move(id);
    }
  };
  for (size_t r = 0; r < rows; ++r) consider(objects.nodes[r], objects.satIds[r]);
  for (size_t e = 0; e < events; ++e) consider(objects.cdmNodes[e], "-" + objects.eventIds[e]);
  return choice;
}
