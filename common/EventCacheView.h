// What a screen that lists the main screen's conjunction and decay events promises the main
// screen: it keeps a copy of the whole event cache, replaced at every change, and redraws its list
// when asked. Main queue only.
#pragma once

#include <vector>

#include "common/SharedTypes.h"

class EventCacheView {
 public:
  virtual ~EventCacheView() = default;

  // Replaces the screen's copy of the event cache; `redraw` also redraws the list it shows (when
  // its view is loaded).
  virtual void takeEventCache(const std::vector<CdmEvent>& cache, bool redraw) = 0;
};
