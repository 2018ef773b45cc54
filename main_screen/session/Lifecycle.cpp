// Going to the background and coming back: every propagation chain stops and the spheres leave
// the globe; on return every row in orbit starts again, staggered over satRenderTime, each start
// carrying the run token current when it was scheduled, so starts left over from an earlier
// return die at their first step and every row ends up with exactly one chain.
#include "main_screen/ViewController.h"
#include "platform/dispatch/Dispatch.h"

namespace {
constexpr double kRowsPerSecond = 3000.0;
constexpr const char* kNothingOverhead = "NO NEW SATELLITES OVERHEAD";
constexpr const char* kNoCheckIn = "CHECK-IN NOT AVAILABLE";
constexpr double kNearbyFontSize = 15;
constexpr double kWaitingOpacity = 0.5;
constexpr int kTourCheckInStep = 1;
}  // namespace

void ViewController::willResignActive() {
  killThread = 1;
  ++CurrentThread;
  // Only the satellites' spheres go; their handles, positions, events and tracks stay.
  if (theViewC) {
    for (const auto& handle : componentObjects) theViewC->remove(handle);
  }
}

void ViewController::willEnterForeground() {
  currentlyUpdating = 1;
  if (firstTimeHold == 1) {
    firstTimeHold = 0;
    return;
  }
  LoadingBarSatNum = 0;
  shownSats = 0;
  ++CurrentThread;
  if (auto bar = LoadingBar) ui::animate(kLoadingBarFadeIn, [bar] { bar->setAlpha(1); });
  killThread = 0;
  const auto rows = static_cast<int64_t>(satID.size());
  if (rows == 0) return;
  pastRenderFilterString = renderFilterString;

  // Check-in controls wait for the nearby loop to refresh them.
  if (CheckIn) CheckIn->setEnabled(false);
  for (const auto& [label, text] :
       {std::pair{NearbyLabel1, kNothingOverhead}, std::pair{NearbyLabel2, kNoCheckIn}}) {
    if (!label) continue;
    label->setText(text);
    label->setFont(ui::Font::medium(kNearbyFontSize));
  }
  if (CheckInImage) CheckInImage->setAlpha(kWaitingOpacity);
  if (TutorialModeOn == kTourCheckInStep && TutorialCheckinImage)
    TutorialCheckinImage->setAlpha(kWaitingOpacity);

  shownSats = rows;
  satRenderTime = static_cast<double>(rows) / kRowsPerSecond;
  for (auto& position : posList) position = {"0", "0", "0"};

  if (rows == 1) {
    // A catalogue of one row starts at once.
    if (!orbit.empty() && orbit.front() >= 1) {
      lastShownSat = 0;
      positionSatellite(0, 1, "0.0", "0.0", "0.0", CurrentThread, 0);
    }
    return;
  }
  int64_t started = 0;
  for (int64_t row = 0; row < rows; ++row) {
    if (static_cast<size_t>(row) >= orbit.size() || orbit[static_cast<size_t>(row)] < 1) continue;
    lastShownSat = row;
    const double delay =
        static_cast<double>(started) / static_cast<double>(rows - 1) * satRenderTime;
    scheduleChainRestart(row, delay);
    ++started;
  }
}

void ViewController::scheduleChainRestart(int64_t row, double delay) {
  // The token is taken now: a start still pending when the app goes away and comes back again
  // carries an old token and ends at its first step.
  const int64_t token = CurrentThread;
  later(delay, [row, token](ViewController& self) {
    self.positionSatellite(row, 1, "0.0", "0.0", "0.0", token, 0);
  });
}
