// The arithmetic of one propagation segment, apart from the chain that runs it: how long the
// first segment of a row lasts, how the way between two positions is cut into 16 steps, and how
// a position's texts become a sphere on the globe.
//
// Promises:
// - firstSegmentSeconds() spreads the first segment ends of a catalogue from 60 s (row 0) to
//   120 - satRenderTime s (last row); one row (or fewer) gives 60 s.
// - SegmentWalk gives the 17 points of a segment in order: the start, 15 points on the great
//   circle at k/16 of the way (by halving: each midpoint is the great-circle midpoint of its two
//   neighbours one halving up, the same arithmetic as midpointLatitude and midpointLongitude, so
//   their texts are those functions' texts), and the end. Heights of the inner points are linear
//   in k when both end heights are numbers, and 0 (no height) otherwise.
// - sphereAt() reads the texts as 32-bit numbers, converts radians to degrees as value * 180 /
//   3.1415 and the km height to Earth radii as km / 6371; nothing for a text that is not a
//   finite number.
//
// Limits: plain functions; the chain decides what a "null" end means before interpolating.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/globe/Shapes.h"

inline constexpr double kSegmentSeconds = 60.0;
inline constexpr int kInterpolationSteps = 16;

// One position as the chains and `posList` keep it: texts, latitude first (radians, radians, km).
struct PositionPoint {
  std::string latitude;
  std::string longitude;
  std::string height;
  bool operator==(const PositionPoint&) const = default;
};

// 60 + row / (rows - 1) * (60 - satRenderTime) seconds; 60 when rows is 1 or less.
double firstSegmentSeconds(long row, long rows, double satRenderTime);

// A position's texts read as numbers, as the interpolation reads them: latitude and longitude (0
// when not a number), and the height when it is a number.
struct PointNumbers {
  double latitude = 0;
  double longitude = 0;
  std::optional<double> height;
};
PointNumbers pointNumbers(const PositionPoint& point);

// The 17 points of a segment as numbers, walked in order by a chain that draws one place at a
// time: each midpoint is computed when first needed, and only the points still ahead on the way
// down the halvings are kept (at most five), not all 17. A chain keeps one walk for every
// satellite shown, so it is kept small: the places' numbers in two arrays, their indices apart.
class SegmentWalk {
 public:
  struct Point {
    double latitude = 0;
    double longitude = 0;
    double height = 0;  // 0 when the segment has no heights
  };
  // Starts at place 0 (the start itself): begin() is start() then end().
  void begin(const PointNumbers& start, const PointNumbers& end) {
    this->start(start);
    this->end(end);
  }
  // The segment's start, kept until its end is known.
  void start(const PointNumbers& start);
  // The segment's end: the walk starts at place 0, the start given last.
  void end(const PointNumbers& end);
  // Moves on to place `k` (at or after the current place, at most 16) and gives its point.
  Point advanceTo(size_t k);
  bool hasHeight() const { return hasHeight_; }

 private:
  struct Angles {
    double latitude = 0;
    double longitude = 0;
  };
  // The current place, and the known places to its right, nearest last, each with its index.
  Angles current_;
  std::array<Angles, 5> ahead_{};
  std::array<uint8_t, 5> aheadIndex_{};
  uint8_t currentIndex_ = 0;
  uint8_t aheadCount_ = 0;
  bool startHasHeight_ = false;
  bool hasHeight_ = false;
  double startHeight_ = 0;
  double endHeight_ = 0;
};

// The text as a finite 32-bit number, or nothing.
std::optional<float> positionNumber(const std::string& text);

// True when all three texts are finite numbers.
bool isNumericPosition(const PositionPoint& point);

// A satellite sphere at the point: centre in degrees, height in Earth radii, selectable.
std::optional<globe::Sphere> sphereAt(const PositionPoint& point, double radius,
                                      const globe::Color& color, long row);
