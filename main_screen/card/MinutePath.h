// The card's minute path in the AR view as plain values: reading one `tle2geo` answer into a
// point of the path, and which segments and labels a set of points gives.
//
// Promises:
// - An answer is "undefined", or has the latitude "null": the whole path is given up.
// - An answer that cannot be cut into its three pieces (shorter than 14 characters, a comma
//   missing) or whose pieces are not numbers is no point: that minute is left out.
// - Segments join minute m to minute m + 1 only when both were computed, and a label sits only
//   at a computed minute 10, 20, ..., 60: a missing minute leaves a gap, never a line to a point
//   that does not exist.
//
// Limits: plain functions of their arguments, but for the script's answers, which come from a
// fresh script context of their own.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ar/SceneGraph.h"

// Minutes asked for (0 to 61) and the minutes that carry a label.
inline constexpr int kMinutePathCalls = 62;
inline constexpr int kMinutePathSegments = 61;

struct MinutePathAnswer {
  enum class Kind { point, leftOut, givesUp };
  Kind kind = Kind::leftOut;
  // Latitude and longitude in radians, height in km, for a point.
  double latitude = 0, longitude = 0, heightKm = 0;
};

MinutePathAnswer readMinutePathAnswer(std::string_view text);

struct MinutePathPlan {
  // Each segment's first minute (it ends at the next).
  std::vector<int> segments;
  // The minutes that get a label ("10 MIN" ... "60 MIN").
  std::vector<int> labels;
};

// What the points by minute give.
MinutePathPlan planMinutePath(const std::map<int, platform::ar::Vector3>& points);

// The 62 tle2geo answers of the minute path of a TLE (fewer when one gives the path up), from a
// fresh script context.
std::vector<std::string> minutePathScriptAnswers(const std::string& tle);
