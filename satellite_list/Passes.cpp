// Visible-pass prediction over the user's location, in batches.
#include "satellite_list/SatListViewController.h"

void SatListViewController::startPassSearch() {
  // Predicts the visible passes of the row `MoreIDHold` unless `PassPredictionBlock` is 1.
}
