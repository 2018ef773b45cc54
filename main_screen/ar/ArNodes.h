// The AR sky view's nodes as plain values: where a satellite or an event stands around the
// observer, how big its sphere is, its colour, and the pointer arrow's parts.
//
// Promises:
// - Directions come from `lookVector` with the observer's degrees turned into radians with
//   3.14159 / 180; a node stands at the first three components (1000 m from the origin, x east,
//   y up, z south).
// - The range is capped at 13000 km; the sphere radius is (range / -13000 + 1) x 14 + 5 (19 at
//   zero range, 5 from 13000 km on), + 8 instead of + 5 for a big rule and for events.
// - A satellite gets no node without a position ("0", "null"), with a position text that is not
//   a number, or when its orbit is not above 0.
// - A satellite's node says how fast it may turn about the observer (arFastestTurn), so the view
//   draws it again only as often as it may move half a pixel.
// - Colours: grey (0.5, 0.5, 0.5, 1) unless a rule matches (the purpose's first id before ";");
//   the last match wins and a big match keeps the sphere big.
//
// Limits: plain functions (arPlacement keeps the last observer's sines and cosines, per thread);
// the nodes they make are in no scene until the caller adds them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/SharedTypes.h"
#include "platform/ar/SceneGraph.h"

inline constexpr double kArMaxRangeKm = 13000.0;
// The observer's degrees to radians in every AR direction (this approximation, not pi).
inline constexpr double kArObserverPi = 3.14159;

// Where an object stands in the AR scene: the node's position and the range in km.
struct ArPlacement {
  platform::ar::Vector3 position;
  double rangeKm = 0;
};

// The direction of a point (radians, km) from the observer (degrees).
ArPlacement arPlacement(float observerLatitude, float observerLongitude, double latitude,
                        double longitude, double heightKm);

// The colour of a rule match in the AR view: the slot's palette colour, else grey; opaque.
platform::ar::Colour arColour(int slot, const std::vector<RgbColor>& palette);

// The sphere radius for a range in km (capped at 13000): + 5, or + 8 when big.
double arSphereRadius(double rangeKm, bool big);

// A catalogue row as the AR node rules read it.
struct ArSatelliteRow {
  // Latitude, longitude (radians) and height (km) texts.
  std::array<std::string, 3> position;
  int64_t orbit = 0;
  std::string_view country;
  std::string_view purpose;
  std::string_view satId;
};

// A satellite node's place and look: where it stands, its sphere's radius and colour, and the
// fastest it may turn about the observer (Node::fastestTurn, radians a second).
struct ArSatelliteLook {
  platform::ar::Vector3 position;
  double radius = 0;
  platform::ar::Colour colour;
  double fastestTurn = 0;
};

// The fastest a satellite `heightKm` above the ground and `rangeKm` from the observer turns about
// the observer, radians a second: the escape speed where it is (above the speed of anything in
// orbit there) and the observer's own speed on the turning Earth, across the range.
double arFastestTurn(double heightKm, double rangeKm);

// The look of a satellite at a point (radians, km), its colour by the rules for its country,
// purpose and id.
ArSatelliteLook arSatelliteLook(double latitude, double longitude, double height,
                                std::string_view country, std::string_view purpose,
                                std::string_view satId, float observerLatitude,
                                float observerLongitude, const std::vector<ColorRule>& rules,
                                const std::vector<RgbColor>& palette);

// Gives a node the look makeArSatelliteNode gives a new one: named, the sphere in its colour, at
// its place, turned, scaled, shown and opaque as new, without constraints. Returns whether that
// changed anything drawn (its sphere, colour, place, turn, scale, visibility or constraints).
bool showArSatelliteLook(platform::ar::Node& node, const ArSatelliteLook& look);

// The row's look by its texts, or none when the row gets no node.
std::optional<ArSatelliteLook> arSatelliteRowLook(const ArSatelliteRow& row, float observerLatitude,
                                                  float observerLongitude,
                                                  const std::vector<ColorRule>& rules,
                                                  const std::vector<RgbColor>& palette);

// The row's node (sphere, colour, position), or none when the row gets no node: a new node given
// the row's look (showArSatelliteLook).
std::shared_ptr<platform::ar::Node> makeArSatelliteNode(const ArSatelliteRow& row,
                                                        float observerLatitude,
                                                        float observerLongitude,
                                                        const std::vector<ColorRule>& rules,
                                                        const std::vector<RgbColor>& palette);

// An event's white node at the event point (radians, km).
std::shared_ptr<platform::ar::Node> makeArEventNode(float observerLatitude, float observerLongitude,
                                                    double latitude, double longitude,
                                                    double heightKm);

// Names the nodes carry, so a hit test or a snapshot can tell them apart.
inline constexpr const char* kArSatelliteNodeName = "satellite";
inline constexpr const char* kArEventNodeName = "event";
inline constexpr const char* kArArrowNodeName = "arrow";
