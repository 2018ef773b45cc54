// A child screen the main screen's help tour passes through (the account page, the list screen).
//
// Promises (the implementer keeps them): after `setTourStep(step)` the screen reads `step` as the
// tour's step wherever it asks whether the tour is on (0: no tour; 1: the account step; 2: the
// later hints; 3: the GEO hint); it shows or starts nothing by itself.
#pragma once

class TourScreen {
 public:
  virtual ~TourScreen() = default;
  virtual void setTourStep(int step) = 0;
};
