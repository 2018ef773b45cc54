// Going to the background and coming back: every propagation chain stops and the spheres leave
// the globe; on return every row in orbit starts again, staggered over satRenderTime, each start
// carrying the run token current when it was scheduled, so starts left over from an earlier
// return die at their first step and every row ends up with exactly one chain.
#include <algorithm>

#include "main_screen/ViewController.h"
#include "platform/dispatch/Dispatch.h"

namespace {
constexpr double kRowsPerSecond = 3000.0;
constexpr double kWaitingOpacity = 0.5;
constexpr int kTourCheckInStep = 1;
}  // namespace

void ViewController::willResignActive() {
  chains.killThread = 1;
  ++chains.CurrentThread;
  // Only the satellites' spheres go; their handles, positions, events and tracks stay.
  if (globeCamera.theViewC) {
    for (const auto& handle : catalogue.componentObjects) globeCamera.theViewC->remove(handle);
  }
}

void ViewController::willEnterForeground() {
  chains.currentlyUpdating = 1;
  if (spheres.firstTimeHold == 1) {
    spheres.firstTimeHold = 0;
    return;
  }
  chains.LoadingBarSatNum = 0;
  chains.shownSats = 0;
  ++chains.CurrentThread;
  chains.killThread = 0;
  const auto rows = static_cast<int64_t>(catalogue.satID.size());
  // The bar shows only when a wave starts (a row in orbit), since only a wave's end takes it out.
  const size_t known = std::min(catalogue.orbit.size(), catalogue.satID.size());
  const bool waveStarts =
      std::any_of(catalogue.orbit.begin(), catalogue.orbit.begin() + static_cast<ptrdiff_t>(known),
                  [](int64_t value) { return value >= 1; });
  if (waveStarts) {
    if (auto bar = feed.LoadingBar) ui::animate(kLoadingBarFadeIn, [bar] { bar->setAlpha(1); });
  } else {
    chains.currentlyUpdating = 0;
  }
  // The filter of the catalogue in force stays as its load recorded it: a filter whose catalogue
  // never loaded is not taken for it.
  if (rows == 0) return;

  // Check-in controls wait for the nearby loop to refresh them.
  checkins.showWaitingForNearby();
  if (TutorialModeOn == kTourCheckInStep && TutorialCheckinImage)
    TutorialCheckinImage->setAlpha(kWaitingOpacity);

  chains.shownSats = rows;
  chains.satRenderTime = static_cast<double>(rows) / kRowsPerSecond;
  for (auto& position : catalogue.posList) position = {"0", "0", "0"};

  if (rows == 1) {
    // A catalogue of one row starts at once.
    if (!catalogue.orbit.empty() && catalogue.orbit.front() >= 1) {
      chains.lastShownSat = 0;
      positionSatellite(0, 1, "0.0", "0.0", "0.0", chains.CurrentThread, 0);
    }
    return;
  }
  int64_t started = 0;
  for (int64_t row = 0; row < rows; ++row) {
    if (static_cast<size_t>(row) >= catalogue.orbit.size() ||
        catalogue.orbit[static_cast<size_t>(row)] < 1)
      continue;
    chains.lastShownSat = row;
    const double delay =
        static_cast<double>(started) / static_cast<double>(rows - 1) * chains.satRenderTime;
    scheduleChainRestart(row, delay);
    ++started;
  }
}

void ViewController::scheduleChainRestart(int64_t row, double delay) {
  // The token is taken now: a start still pending when the app goes away and comes back again
  // carries an old token and ends at its first step.
  const int64_t token = chains.CurrentThread;
  later(delay, [row, token](ViewController& self) {
    self.positionSatellite(row, 1, "0.0", "0.0", "0.0", token, 0);
  });
}
