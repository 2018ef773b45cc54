// What can be put on the globe: spheres, 3D polylines and image stickers, added in batches that
// one Handle names. Units follow the callers: a sphere's centre is given in degrees; polyline
// points and sticker corners in radians; heights and radii in Earth radii (height above the
// surface; a satellite's km height / 6371).
#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace globe {

// Components between 0 and 1.
struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  bool operator==(const Color&) const = default;
};

// An RGBA image, 8 bits a component, rows top to bottom.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

struct Sphere {
  double longitude = 0.0;  // centre, degrees
  double latitude = 0.0;   // centre, degrees
  double radius = 0.01;    // Earth radii
  double height = 0.0;     // centre height above the surface, Earth radii
  Color color;
  bool selectable = false;
  int64_t tag = 0;  // the caller's own value (a row, an event index); reported on selection
};

// A point of a polyline: radians, height in Earth radii.
struct GeoPoint {
  double longitude = 0.0;
  double latitude = 0.0;
  double height = 0.0;
};

// Straight segments between consecutive points (drawn as seen, not along the surface).
struct Polyline {
  std::vector<GeoPoint> points;
  Color color;
  double width = 1.0;  // points on screen
  bool selectable = false;
  int64_t tag = 0;
};

// An image laid on the surface over a longitude/latitude rectangle (corners in radians).
struct Sticker {
  std::string image;                    // a named image resource, or
  std::shared_ptr<const Image> pixels;  // the pixels themselves
  double lowerLeftLongitude = 0.0;
  double lowerLeftLatitude = 0.0;
  double upperRightLongitude = 0.0;
  double upperRightLatitude = 0.0;
  double height = 0.0;  // Earth radii above the surface
};

using Shape = std::variant<Sphere, Polyline, Sticker>;

// Names one added batch. The default handle is empty; a removed handle stays invalid for good.
struct Handle {
  uint64_t id = 0;
  bool empty() const { return id == 0; }
  auto operator<=>(const Handle&) const = default;
};

// An added batch as the globe keeps it; never changed while anyone but the globe holds it.
struct Batch {
  Handle handle;
  uint64_t order = 0;  // increases with every add: earlier batches have smaller values
  // New with every add and every change of a shape, unique in the process (over every globe):
  // two batches of one revision hold the same.
  uint64_t revision = 0;
  std::vector<Shape> shapes;
};

}  // namespace globe
