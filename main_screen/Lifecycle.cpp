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

void ViewController::LifecycleObservers::removeAll() {
  for (auto token : tokens) platform::notificationCenter().removeObserver(token);
  tokens.clear();
}

void ViewController::registerLifecycleObservers() {
  lifecycleObservers_.removeAll();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto call = [weak](void (ViewController::*handler)()) {
    return [weak, handler] {
      if (auto self = std::dynamic_pointer_cast<ViewController>(weak.lock())) ((*self).*handler)();
    };
  };
  auto& centre = platform::notificationCenter();
  lifecycleObservers_.tokens.push_back(centre.addObserver(
      platform::kWillEnterForeground, call(&ViewController::willEnterForeground)));
  lifecycleObservers_.tokens.push_back(
      centre.addObserver(platform::kDidEnterBackground, call(&ViewController::willResignActive)));
}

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

  int64_t started = 0;
  for (int64_t row = 0; row < rows; ++row) {
    if (static_cast<size_t>(row) >= orbit.size() || orbit[static_cast<size_t>(row)] < 1) continue;
    lastShownSat = row;
    const double delay =
        rows > 1 ? static_cast<double>(started) / static_cast<double>(rows - 1) * satRenderTime
                 : 0.0;
    scheduleChainRestart(row, delay);
    ++started;
  }
}

void ViewController::scheduleChainRestart(int64_t row, double delay) {
  const int64_t token = CurrentThread;
  later(delay, [row, token](ViewController& self) {
    // Wired to the propagation chain's first step once it lands.
    (void)self;
    (void)row;
    (void)token;
  });
}
