// Segment timing, great-circle interpolation and the sphere of a position.
#include "main_screen/propagation/PropagationSegment.h"

#include <algorithm>
#include <cmath>

#include "common/Geometry.h"
#include "main_screen/propagation/GlobePositions.h"
#include "platform/json/Json.h"
#include "platform/json/NumberText.h"

// The `rows <= 1` guard keeps `rows - 1` from dividing by zero. With rows 5 and satRenderTime 3,
// row 2 gets 60 + 2/4 * 57 = 88.5 s and row 4 gets 117 s.
double firstSegmentSeconds(long row, long rows, double satRenderTime) {
  if (rows <= 1) return kSegmentSeconds;
  return kSegmentSeconds + static_cast<double>(row) / static_cast<double>(rows - 1) *
                               (kSegmentSeconds - satRenderTime);
}

namespace {

// Unreadable latitude or longitude text falls back to 0; the height stays optional in pointNumbers
// so its absence can be seen.
double numberOrZero(std::string_view text) {
  return json::parseNumber(text).value_or(0.0);
}

// The great-circle midpoint, as midpointLatitude and midpointLongitude compute it.
template <typename Angles>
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

void SegmentWalk::start(const PointNumbers& start) {
  current_ = {start.latitude, start.longitude};
  currentIndex_ = 0;
  aheadCount_ = 0;
  startHasHeight_ = start.height.has_value();
  startHeight_ = start.height.value_or(0.0);
  hasHeight_ = false;
}

void SegmentWalk::end(const PointNumbers& end) {
  ahead_[0] = {end.latitude, end.longitude};
  aheadIndex_[0] = kInterpolationSteps;
  aheadCount_ = 1;
  // Heights are interpolated only when both ends have one; otherwise the start height is zeroed so
  // every point reports 0.
  hasHeight_ = startHasHeight_ && end.height;
  if (!hasHeight_) startHeight_ = 0.0;
  endHeight_ = hasHeight_ ? *end.height : 0.0;
}

SegmentWalk::Point SegmentWalk::advanceTo(size_t k) {
  k = std::min<size_t>(k, kInterpolationSteps);
  // The loop ends when place k is reached, or when no known place is left ahead (the end, place
  // 16, was consumed).
  while (currentIndex_ < k && aheadCount_ > 0) {
    // The halving [current, nearest known place ahead] is cut until its right end is the next
    // place; each cut is the midpoint of the halving's two ends, left end first.
    for (;;) {
      // From place 0 toward 16, cuts land at 8, 4, 2 and 1, so the stack holds 16, 8, 4, 2 and 1.
      // That is five entries, the size of `ahead_`. Moving on to place 2 then finds it on top and
      // needs no cut.
      const uint8_t rightIndex = aheadIndex_[aheadCount_ - 1];
      if (rightIndex == currentIndex_ + 1) break;
      ahead_[aheadCount_] = midpoint(current_, ahead_[aheadCount_ - 1]);
      aheadIndex_[aheadCount_] = static_cast<uint8_t>((currentIndex_ + rightIndex) / 2);
      ++aheadCount_;
    }
    --aheadCount_;
    current_ = ahead_[aheadCount_];
    currentIndex_ = aheadIndex_[aheadCount_];
  }
  const int place = currentIndex_;
  // The height is linear in the place: place 8 between 400 and 420 km gives 410.
  return {
      current_.latitude, current_.longitude,
      hasHeight_ ? startHeight_ + (endHeight_ - startHeight_) * place / kInterpolationSteps : 0.0};
}

std::optional<float> positionNumber(const std::string& text) {
  return json::numberFromText<float>(text, json::PlusSign::Accepted);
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
  // Any text that is not a number means no sphere at all, rather than a sphere at a zero
  // coordinate.
  if (!latitude || !longitude || !height) return std::nullopt;
  globe::Sphere sphere;
  sphere.longitude = *longitude * 180.0f / static_cast<float>(globefx::kSatellitePi);
  sphere.latitude = *latitude * 180.0f / static_cast<float>(globefx::kSatellitePi);
  // Latitude and longitude radians become degrees through 180 / kSatellitePi; the height in km
  // becomes Earth radii.
  sphere.height = *height / 6371.0f;
  sphere.radius = radius;
  sphere.color = color;
  sphere.selectable = true;
  sphere.tag = row;
  return sphere;
}
