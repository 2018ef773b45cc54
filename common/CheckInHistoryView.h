// What a screen that lists the member's past check-ins promises the main screen: it keeps the
// check-ins it is handed, in the order handed, each as an id, a UTC time text and a points text.
// Main queue only; it works before the screen's view is loaded.
#pragma once

#include <string>
#include <vector>

#include "common/SharedTypes.h"

class CheckInHistoryView {
 public:
  virtual ~CheckInHistoryView() = default;

  // Replaces the colour rules, their palette and the past check-ins (the first hand-over).
  virtual void setPaletteAndCheckIns(const std::vector<ColorRule>& rules,
                                     const std::vector<RgbColor>& palette,
                                     const std::vector<std::string>& checkIds,
                                     const std::vector<std::string>& checkTimes,
                                     const std::vector<std::string>& checkPoints) = 0;
  // Appends check-ins after those it holds; the three lists are parallel.
  virtual void appendCheckIns(const std::vector<std::string>& checkIds,
                              const std::vector<std::string>& checkTimes,
                              const std::vector<std::string>& checkPoints) = 0;
  // True when it holds no check-in at all.
  virtual bool hasNoCheckIns() const = 0;
};
