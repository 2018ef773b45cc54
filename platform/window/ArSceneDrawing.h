// Draws the AR view from a scene snapshot (platform/ar/Snapshot.h): a dark sky over a darker
// ground, the horizon line with compass marks, then the nodes projected through the snapshot's
// camera, farthest first.
//
// Promises:
// - The camera never rolls, so the horizon is a level line at height/2 + f * tan(elevation);
//   the ground below it is darker than the sky. Compass ticks stand every 15 degrees of heading
//   on the horizon, taller every 45 with their letters (N, NE, E, SE, S, SW, W, NW).
// - Nodes in front of the camera only, sorted by their distance along the line of sight, the
//   farthest drawn first: a sphere is a shaded disc of its projected radius (at least kMinDot
//   points); a cylinder is a segment of its projected thickness (at least kMinLine points) along
//   its axis, clipped at the near plane; a text faces the camera, its baseline's left end at the
//   node, its font size projected (texts below kMinTextPoints are not drawn). Colours are the
//   diffuse colours with the node's opacity.
// - Only the snapshot is read: the live scene graph is never touched here.
// - The pacing figure: a node turning at w radians a second about the camera, f pixels from the
//   view's centre to its edge at r pixels from the centre, crosses at most f w (1 + (r / f)^2)
//   pixels a second (the stretch of f tan(angle) across the view).
// - Into an image surface, a long run of spheres (thousands, none of the other kinds between them
//   in the drawing order) is drawn in bands of rows on up to four threads, the same pixels as on
//   one.
// Limits: main thread only (the text painter's).
#pragma once

#include <cairo.h>

#include "platform/ar/Snapshot.h"
#include "platform/ui/Geometry.h"
#include "platform/window/TextPainter.h"

namespace window {

inline constexpr double kMinDot = 0.75;
inline constexpr double kMinLine = 1.0;
inline constexpr double kMinTextPoints = 3.0;

// The sky's colours: above and below the horizon, the horizon line and the compass marks.
inline constexpr ui::Color kArSkyColor{0.04, 0.06, 0.14, 1};
inline constexpr ui::Color kArGroundColor{0.02, 0.03, 0.05, 1};
inline constexpr ui::Color kArHorizonColor{0.45, 0.55, 0.70, 1};

// Draws `snapshot` into `bounds` (points, in `cr`'s user space). The snapshot's projection is
// scaled to the bounds when its view size differs. Returns how soon a node drawn may have moved
// half a pixel on the target, the camera held still: from each drawn node's fastest turn
// (Node::fastestTurn) and its place in the view; infinity when none of them moves.
// Each thread keeps where the last snapshot it drew put each item: a snapshot made from that one
// (SceneSnapshot::basedOn) under the same camera and scale has only its changed items placed
// again, with the same result as placing all of them.
double drawArScene(cairo_t* cr, const platform::ar::SceneSnapshot& snapshot, ui::Rect bounds,
                   TextPainter& text);

}  // namespace window
