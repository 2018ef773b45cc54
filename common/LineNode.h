// The scene node that draws one straight segment of an AR path: a thin cylinder from one point
// to another, for the orbit tracks and the card's minute path.
//
// Promises: a cylinder of radius 2 with 5 radial segments whose height is the distance between
// the points, centred at their midpoint, with its axis from the first point to the second; its
// material's diffuse contents are the given colour. The node is in no scene: the caller adds it.
#pragma once

#include <memory>

#include "platform/ar/SceneGraph.h"

inline constexpr double kLineNodeRadius = 2.0;
inline constexpr int kLineNodeRadialSegments = 5;

std::shared_ptr<platform::ar::Node> lineNode(const platform::ar::SceneGraph& scene,
                                             const platform::ar::Colour& contents, float x1,
                                             float y1, float z1, float x2, float y2, float z2);
