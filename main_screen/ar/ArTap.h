// What a tap in the AR sky view opens: the satellite or event whose node the tap hit, or else
// the one whose node's projection lies nearest to the tap.
//
// Promises:
// - A hit node that is a row's node gives that row's satellite id; an event's node gives "-"
//   and its EventID; any other node (the arrow, a path segment) gives nothing.
// - Without a hit, every row's node and then every event's node is projected; a node whose
//   projected depth is 1 or more (behind the far plane) never qualifies; a later node replaces
//   the choice only when strictly nearer; there is no distance limit. The empty node of a row
//   or event that has none shown (in no scene) is never chosen.
//
// Limits: a plain function; the caller projects (the view's projection) and hit-tests.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ar/SceneGraph.h"

// A point projected into the view: x and y in view points, z the depth (0 near, 1 far).
struct ArViewPoint {
  double x = 0, y = 0, z = 0;
};

struct ArTapObjects {
  const std::vector<std::shared_ptr<platform::ar::Node>>& nodes;
  const std::vector<std::string>& satIds;
  const std::vector<std::shared_ptr<platform::ar::Node>>& cdmNodes;
  const std::vector<std::string>& eventIds;
};

std::optional<std::string> arTapChoice(
    const ArTapObjects& objects, const std::shared_ptr<platform::ar::Node>& hit, double x, double y,
    const std::function<ArViewPoint(const platform::ar::Vector3&)>& project);
