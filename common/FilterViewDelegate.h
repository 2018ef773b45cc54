// How the filter popup `FilterView` tells its host screen (the news screen or the satellite list
// screen) that the user reset or applied the filter object. The popup holds a plain pointer and
// calls nothing when none is set; both calls come on the main queue.
#pragma once

#include <nlohmann/json.hpp>

class FilterViewDelegate {
 public:
  virtual ~FilterViewDelegate() = default;

  // Called after a reset, once the popup is closing.
  virtual void filterViewDidReset() = 0;
  // Called on apply before the popup closes; the argument is always an empty JSON object.
  virtual void filterViewDidApply(const nlohmann::json& unused) = 0;
};
