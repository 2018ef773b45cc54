// The AR sky view's node rules: placement by look direction, sphere size by range, colour rules.
#include "main_screen/ar/ArNodes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "common/Geometry.h"
#include "main_screen/propagation/ColourRules.h"
#include "main_screen/propagation/GlobePositions.h"

// Turns the observer's degrees into a LookOrigin only when the observer changes, then hands each
// point to lookVector. The first three components become the node position and the fourth becomes
// the range in km.
ArPlacement arPlacement(float observerLatitude, float observerLongitude, double latitude,
                        double longitude, double heightKm) {
  // A step places thousands of satellites around the same observer: its sines and cosines are
  // kept from the last call (per thread) while it stays the same.
  struct Last {
    float latitude, longitude;
    LookOrigin origin;
  };
  static thread_local std::optional<Last> last;
  // Bit patterns are compared instead of values, so a NaN observer still matches the cached one
  // while 0.0 and -0.0 count as different places.
  if (!last ||
      std::bit_cast<uint32_t>(last->latitude) != std::bit_cast<uint32_t>(observerLatitude) ||
      std::bit_cast<uint32_t>(last->longitude) != std::bit_cast<uint32_t>(observerLongitude))
    last = Last{observerLatitude, observerLongitude,
                LookOrigin(observerLatitude * kArObserverPi / 180.0,
                           observerLongitude * kArObserverPi / 180.0)};
  const auto v = lookVector(last->origin, latitude, longitude, heightKm);
  return {{v[0], v[1], v[2]}, v[3]};
}

// A negative slot, or one at or past the palette's end (such as slot 3 with three colours), gives
// opaque grey. Any other slot takes its palette entry with alpha 1.
platform::ar::Colour arColour(int slot, const std::vector<RgbColor>& palette) {
  if (slot < 0 || static_cast<size_t>(slot) >= palette.size()) return {0.5, 0.5, 0.5, 1};
  const RgbColor& c = palette[static_cast<size_t>(slot)];
  return {c.red, c.green, c.blue, 1};
}

// The radius is linear, from 19 (22 when big) at zero range down to 5 (8) at 13000 km and beyond.
// For example, 6500 km gives 0.5 x 14 + 5 = 12, and 20000 km is capped and gives 5.
double arSphereRadius(double rangeKm, bool big) {
  const double range = std::min(rangeKm, kArMaxRangeKm);
  return (range / -kArMaxRangeKm + 1) * 14 + (big ? 8 : 5);
}

// The escape speed falls as one over the square root of the distance from the Earth's centre in
// Earth radii. For 400 km up and 1000 km away: radius 6771 / 6371 ≈ 1.063, speed 11.2 / 1.031 ≈
// 10.86, and (10.86 + 0.47) / 1000 ≈ 0.0113 radians a second.
double arFastestTurn(double heightKm, double rangeKm) {
  constexpr double kEarthRadiusKm = 6371.0;
  constexpr double kEscapeSpeedAtGroundKmS = 11.2;
  constexpr double kObserverSpeedKmS = 0.47;  // the equator's, the fastest on the turning Earth
  // Ranges below a kilometre count as one: the turn is then far above any frame rate anyway.
  const double distance = std::max(1.0, std::isfinite(rangeKm) ? rangeKm : 1.0);
  // A height below ground or a NaN height gives radius 1, because std::max keeps its first
  // argument when the comparison fails. An infinite height is set to 1 on the next line, giving
  // 11.2 km/s.
  const double radius = std::max(1.0, (kEarthRadiusKm + heightKm) / kEarthRadiusKm);
  const double speed = kEscapeSpeedAtGroundKmS / std::sqrt(std::isfinite(radius) ? radius : 1.0);
  return (speed + kObserverSpeedKmS) / distance;
}

ArSatelliteLook arSatelliteLook(double latitude, double longitude, double height,
                                std::string_view country, std::string_view purpose,
                                std::string_view satId, float observerLatitude,
                                float observerLongitude, const std::vector<ColorRule>& rules,
                                const std::vector<RgbColor>& palette) {
  const ArPlacement at =
      arPlacement(observerLatitude, observerLongitude, latitude, longitude, height);
  // The match picks both the palette slot and whether the sphere takes the big size.
  const RuleMatch match =
      matchColourRules(rules, RuleSubject{country, purpose, satId}, ColourVariant::arNode);
  return {at.position, arSphereRadius(at.rangeKm, match.big), arColour(match.slot, palette),
          arFastestTurn(height, at.rangeKm)};
}

bool showArSatelliteLook(platform::ar::Node& node, const ArSatelliteLook& look) {
  // This is taken before any write, so the result describes the node as it came in. The name and
  // fastestTurn are outside it, so changing only those returns false.
  const bool same = node.geometry.kind == platform::ar::Geometry::Kind::sphere &&
                    node.geometry.radius == look.radius && node.geometry.colour == look.colour &&
                    node.position == look.position &&
                    node.orientation == platform::ar::Quaternion{} &&
                    node.scale == platform::ar::Vector3{1, 1, 1} && !node.hidden &&
                    node.opacity == 1.0 && node.constraints.empty();
  if (node.name != kArSatelliteNodeName) node.name = kArSatelliteNodeName;
  const platform::ar::Geometry& g = node.geometry;
  // A sphere otherwise as new keeps its geometry; only its radius and colour are set.
  static const platform::ar::Geometry kNewSphere = platform::ar::Geometry::sphere(0, {});
  // Only a sphere whose other fields equal a freshly made sphere's keeps its geometry. A cylinder,
  // a text, or a sphere with other segments or height is replaced whole.
  if (g.kind == platform::ar::Geometry::Kind::sphere && g.height == kNewSphere.height &&
      g.radialSegments == kNewSphere.radialSegments && g.text.empty() &&
      g.extrusion == kNewSphere.extrusion && g.font == kNewSphere.font &&
      g.fontSize == kNewSphere.fontSize) {
    node.geometry.radius = look.radius;
    node.geometry.colour = look.colour;
  } else {
    node.geometry = platform::ar::Geometry::sphere(look.radius, look.colour);
  }
  node.position = look.position;
  node.orientation = {};
  node.scale = {1, 1, 1};
  node.hidden = false;
  node.opacity = 1.0;
  node.constraints.clear();
  node.fastestTurn = look.fastestTurn;
  return !same;
}

std::optional<ArSatelliteLook> arSatelliteRowLook(const ArSatelliteRow& row, float observerLatitude,
                                                  float observerLongitude,
                                                  const std::vector<ColorRule>& rules,
                                                  const std::vector<RgbColor>& palette) {
  // Rows are turned away before any parsing if the orbit is 0 or less, or if the latitude text
  // alone is exactly "0" or "null".
  if (row.orbit <= 0) return std::nullopt;
  if (row.position[0] == "0" || row.position[0] == "null") return std::nullopt;
  const auto latitude = globefx::positionNumber(row.position[0]);
  const auto longitude = globefx::positionNumber(row.position[1]);
  const auto height = globefx::positionNumber(row.position[2]);
  // If any one of the three texts cannot be read, the row gets no node.
  if (!latitude || !longitude || !height) return std::nullopt;
  return arSatelliteLook(*latitude, *longitude, *height, row.country, row.purpose, row.satId,
                         observerLatitude, observerLongitude, rules, palette);
}

std::shared_ptr<platform::ar::Node> makeArSatelliteNode(const ArSatelliteRow& row,
                                                        float observerLatitude,
                                                        float observerLongitude,
                                                        const std::vector<ColorRule>& rules,
                                                        const std::vector<RgbColor>& palette) {
  const std::optional<ArSatelliteLook> look =
      arSatelliteRowLook(row, observerLatitude, observerLongitude, rules, palette);
  if (!look) return nullptr;
  auto node = platform::ar::Node::make();
  // The change flag is ignored here, because a new node takes every field anyway.
  showArSatelliteLook(*node, *look);
  return node;
}

std::shared_ptr<platform::ar::Node> makeArEventNode(float observerLatitude, float observerLongitude,
                                                    double latitude, double longitude,
                                                    double heightKm) {
  const ArPlacement at =
      arPlacement(observerLatitude, observerLongitude, latitude, longitude, heightKm);
  // Events always take the big size for their range and a default Colour. Only the position is set
  // afterwards.
  auto node = platform::ar::Node::make(
      kArEventNodeName,
      platform::ar::Geometry::sphere(arSphereRadius(at.rangeKm, true), platform::ar::Colour{}));
  node->position = at.position;
  return node;
}
