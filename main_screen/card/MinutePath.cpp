// Reading the minute path's answers and planning its segments and labels.
#include "main_screen/card/MinutePath.h"

#include "main_screen/propagation/GlobePositions.h"
#include "platform/js/PositionReader.h"

// The answer starts as leftOut, so unreadable text or non-numeric pieces return it unchanged. Only
// "undefined" or a latitude of "null" give the whole path up.
MinutePathAnswer readMinutePathAnswer(std::string_view text) {
  MinutePathAnswer answer;
  if (text == "undefined") {
    answer.kind = MinutePathAnswer::Kind::givesUp;
    return answer;
  }
  const auto pieces = platform::js::readPositionJson(text);
  if (!pieces) return answer;
  if (pieces->latitude == "null") {
    answer.kind = MinutePathAnswer::Kind::givesUp;
    return answer;
  }
  const auto latitude = globefx::positionNumber(pieces->latitude);
  const auto longitude = globefx::positionNumber(pieces->longitude);
  const auto height = globefx::positionNumber(pieces->height);
  if (!latitude || !longitude || !height) return answer;
  answer.kind = MinutePathAnswer::Kind::point;
  answer.latitude = *latitude;
  answer.longitude = *longitude;
  answer.heightKm = *height;
  return answer;
}

// Minutes 0 to 60 are checked. A segment at minute m needs both m and m + 1. For points {0, 1, 3},
// the segments are [0] and there are no labels, since a label needs a computed 10, 20 and so on.
MinutePathPlan planMinutePath(const std::map<int, platform::ar::Vector3>& points) {
  MinutePathPlan plan;
  for (int minute = 0; minute < kMinutePathSegments; ++minute) {
    if (!points.contains(minute)) continue;
    if (minute % 10 == 0 && minute > 0) plan.labels.push_back(minute);
    if (points.contains(minute + 1)) plan.segments.push_back(minute);
  }
  return plan;
}
