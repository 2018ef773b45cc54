// Segment timing, great-circle interpolation and the sphere of a position.
#include "main_screen/propagation/PropagationSegment.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/Geometry.h"
#include "main_screen/propagation/GlobePositions.h"
#include "platform/json/Json.h"

double firstSegmentSeconds(long row, long rows, double satRenderTime) {
  if (rows <= 1) return kSegmentSeconds;
  return kSegmentSeconds + static_cast<double>(row) / static_cast<double>(rows - 1) *
                               (kSegmentSeconds - satRenderTime);
}

namespace {

double numberOrZero(std::string_view text) {
  return json::parseNumber(text).value_or(0.0);
}

struct Angles {
  double latitude;
  double longitude;
};

// The great-circle midpoint, as midpointLatitude and midpointLongitude compute it.
Angles midpoint(const Angles& a, const Angles& b) {
  const GreatCircleMidpoint m =
      greatCircleMidpoint(a.latitude, a.longitude, b.latitude, b.longitude);
  return {m.latitude, m.longitude};
}

}  // namespace

PointNumbers pointNumbers(const PositionPoint& point) {
  return {numberOrZero(point.latitude), numberOrZero(point.longitude),
          json::parseNumber(point.height)};
}

void interpolateSegmentSteps(const PointNumbers& start, const PointNumbers& end,
                             SegmentSteps& steps) {
  // Four passes of midpoints between neighbours fill the places 8, then 4 and 12, then the odd
  // multiples of 2, then the odd places: the same points, computed from the same neighbours.
  Angles angles[kInterpolationSteps + 1];
  angles[0] = {start.latitude, start.longitude};
  angles[kInterpolationSteps] = {end.latitude, end.longitude};
  for (int gap = kInterpolationSteps; gap > 1; gap /= 2) {
    for (int left = 0; left < kInterpolationSteps; left += gap) {
      angles[left + gap / 2] = midpoint(angles[left], angles[left + gap]);
    }
  }
  const std::optional<double>& h0 = start.height;
  const std::optional<double>& h16 = end.height;
  steps.hasHeight = h0 && h16;
  for (int k = 0; k <= kInterpolationSteps; ++k) {
    const auto place = static_cast<size_t>(k);
    steps.latitude[place] = angles[k].latitude;
    steps.longitude[place] = angles[k].longitude;
    steps.height[place] = steps.hasHeight ? *h0 + (*h16 - *h0) * k / kInterpolationSteps : 0.0;
  }
}

void SegmentWalk::begin(const PointNumbers& start, const PointNumbers& end) {
  current_ = {start.latitude, start.longitude, 0};
  ahead_[0] = {end.latitude, end.longitude, kInterpolationSteps};
  aheadCount_ = 1;
  hasHeight_ = start.height && end.height;
  startHeight_ = hasHeight_ ? *start.height : 0.0;
  endHeight_ = hasHeight_ ? *end.height : 0.0;
}

SegmentWalk::Point SegmentWalk::advanceTo(size_t k) {
  k = std::min<size_t>(k, kInterpolationSteps);
  while (current_.index < k && aheadCount_ > 0) {
    // The halving [current, nearest known place ahead] is cut until its right end is the next
    // place: the midpoints of the same pairs the four passes take, in the same order of ends.
    for (;;) {
      const Place& right = ahead_[aheadCount_ - 1];
      if (right.index == current_.index + 1) break;
      const Angles m =
          midpoint({current_.latitude, current_.longitude}, {right.latitude, right.longitude});
      ahead_[aheadCount_++] = {m.latitude, m.longitude, (current_.index + right.index) / 2};
    }
    current_ = ahead_[--aheadCount_];
  }
  const int place = static_cast<int>(current_.index);
  return {
      current_.latitude, current_.longitude,
      hasHeight_ ? startHeight_ + (endHeight_ - startHeight_) * place / kInterpolationSteps : 0.0};
}

void interpolateSegmentSteps(const PositionPoint& start, const PositionPoint& end,
                             SegmentSteps& steps) {
  interpolateSegmentSteps(pointNumbers(start), pointNumbers(end), steps);
}

PositionPoint stepTexts(const SegmentSteps& steps, size_t k) {
  return {json::formatDouble(steps.latitude[k]), json::formatDouble(steps.longitude[k]),
          steps.hasHeight ? json::formatDouble(steps.height[k]) : std::string()};
}

std::vector<PositionPoint> interpolateSegment(const PositionPoint& start,
                                              const PositionPoint& end) {
  SegmentSteps steps;
  interpolateSegmentSteps(start, end, steps);
  std::vector<PositionPoint> points(kInterpolationSteps + 1);
  points.front() = start;
  points.back() = end;
  for (int k = 1; k < kInterpolationSteps; ++k) {
    points[static_cast<size_t>(k)] = stepTexts(steps, static_cast<size_t>(k));
  }
  return points;
}

std::optional<float> positionNumber(const std::string& text) {
  float value = 0;
  const char* begin = text.data();
  const char* stop = begin + text.size();
  if (begin != stop && *begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, stop, value);
  if (text.empty() || ec != std::errc() || ptr != stop || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

bool isNumericPosition(const PositionPoint& point) {
  return positionNumber(point.latitude) && positionNumber(point.longitude) &&
         positionNumber(point.height);
}

std::optional<globe::Sphere> sphereAt(const PositionPoint& point, double radius,
                                      const globe::Color& color, long row) {
  const auto latitude = positionNumber(point.latitude);
  const auto longitude = positionNumber(point.longitude);
  const auto height = positionNumber(point.height);
  if (!latitude || !longitude || !height) return std::nullopt;
  globe::Sphere sphere;
  sphere.longitude = *longitude * 180.0f / static_cast<float>(globefx::kSatellitePi);
  sphere.latitude = *latitude * 180.0f / static_cast<float>(globefx::kSatellitePi);
  sphere.height = *height / 6371.0f;
  sphere.radius = radius;
  sphere.color = color;
  sphere.selectable = true;
  sphere.tag = row;
  return sphere;
}
