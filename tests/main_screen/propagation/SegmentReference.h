// The 17 points of a segment computed whole, as the reference the chains' step-by-step walk is
// checked against: four passes of great-circle midpoints between neighbours fill the places 8,
// then 4 and 12, then the odd multiples of 2, then the odd places; heights are linear in k when
// both ends have one. Texts are the app-written forms of the numbers (json::formatDouble), the
// ends as given.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/Geometry.h"
#include "main_screen/propagation/PropagationSegment.h"
#include "platform/json/Json.h"

namespace orbtest {

struct SegmentSteps {
  std::array<double, kInterpolationSteps + 1> latitude{};
  std::array<double, kInterpolationSteps + 1> longitude{};
  std::array<double, kInterpolationSteps + 1> height{};
  bool hasHeight = false;
};

inline void interpolateSegmentSteps(const PositionPoint& startText, const PositionPoint& endText,
                                    SegmentSteps& steps) {
  const PointNumbers start = pointNumbers(startText);
  const PointNumbers end = pointNumbers(endText);
  struct Angles {
    double latitude, longitude;
  };
  Angles angles[kInterpolationSteps + 1];
  angles[0] = {start.latitude, start.longitude};
  angles[kInterpolationSteps] = {end.latitude, end.longitude};
  for (int gap = kInterpolationSteps; gap > 1; gap /= 2) {
    for (int left = 0; left < kInterpolationSteps; left += gap) {
      const Angles& a = angles[left];
      const Angles& b = angles[left + gap];
      const GreatCircleMidpoint m =
          greatCircleMidpoint(a.latitude, a.longitude, b.latitude, b.longitude);
      angles[left + gap / 2] = {m.latitude, m.longitude};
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

// The 17 points as texts.
inline std::vector<PositionPoint> interpolateSegment(const PositionPoint& start,
                                                     const PositionPoint& end) {
  SegmentSteps steps;
  interpolateSegmentSteps(start, end, steps);
  std::vector<PositionPoint> points(kInterpolationSteps + 1);
  points.front() = start;
  points.back() = end;
  for (size_t k = 1; k < kInterpolationSteps; ++k) {
    points[k] = {json::formatDouble(steps.latitude[k]), json::formatDouble(steps.longitude[k]),
                 steps.hasHeight ? json::formatDouble(steps.height[k]) : std::string()};
  }
  return points;
}

}  // namespace orbtest
