// Going to the background and coming back: every propagation chain stops and the spheres leave
// the globe; on return every row in orbit starts again, staggered over satRenderTime, each start
// carrying the run token current when it was scheduled, so starts left over from an earlier
// return die at their first step and every row ends up with exactly one chain.
#include "main_screen/session/Lifecycle.h"

#include <algorithm>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/ObserverCenter.h"

namespace {
constexpr double kRowsPerSecond = 3000.0;
}  // namespace

Lifecycle::Lifecycle(SatelliteCatalogue& catalogue, PropagationChains& chains, SphereLayer& spheres,
                     LifecycleHost& host)
    : catalogue_(catalogue), chains_(chains), spheres_(spheres), host_(host) {}

void Lifecycle::observe(std::function<void()> toForeground, std::function<void()> toBackground) {
  auto& observers = platform::observerCenter();
  for (uint64_t token : observers_) observers.removeObserver(token);
  observers_.clear();
  observers_.push_back(
      observers.addObserver(platform::kWillEnterForeground, std::move(toForeground)));
  observers_.push_back(
      observers.addObserver(platform::kDidEnterBackground, std::move(toBackground)));
}

void Lifecycle::willResignActive() {
  chains_.stop();
  chains_.newRunToken();
  // Only the satellites' spheres go; their handles, positions, events and tracks stay.
  host_.lifecycleHideSpheres();
}

void Lifecycle::willEnterForeground() {
  auto& chains = chains_;
  auto& catalogue = catalogue_;
  chains.markWaveRunning(true);
  if (spheres_.takeFirstShow()) return;
  chains.beginRestart();
  const auto rows = static_cast<int64_t>(catalogue.satID().size());
  // The bar shows only when a wave starts (a row in orbit), since only a wave's end takes it out.
  const size_t known = std::min(catalogue.orbit().size(), catalogue.satID().size());
  const bool waveStarts = std::any_of(catalogue.orbit().begin(),
                                      catalogue.orbit().begin() + static_cast<ptrdiff_t>(known),
                                      [](int64_t value) { return value >= 1; });
  if (waveStarts) {
    host_.lifecycleShowLoadingBar();
  } else {
    chains.markWaveRunning(false);
  }
  // The filter of the catalogue in force stays as its load recorded it: a filter whose catalogue
  // never loaded is not taken for it.
  if (rows == 0) return;

  // Check-in controls wait for the nearby loop to refresh them.
  host_.lifecycleWaitForNearby();

  chains.planWave(rows, kRowsPerSecond);
  catalogue.forgetPositions();

  if (rows == 1) {
    // A catalogue of one row starts at once.
    if (!catalogue.orbit().empty() && catalogue.orbit().front() >= 1) {
      chains.waveIncludes(0);
      startChain(0, chains.runToken());
    }
    return;
  }
  int64_t started = 0;
  for (int64_t row = 0; row < rows; ++row) {
    if (static_cast<size_t>(row) >= catalogue.orbit().size() ||
        catalogue.orbit()[static_cast<size_t>(row)] < 1)
      continue;
    chains.waveIncludes(row);
    const double delay =
        static_cast<double>(started) / static_cast<double>(rows - 1) * chains.renderTime();
    scheduleChainRestart(row, delay);
    ++started;
  }
}

void Lifecycle::startChain(int64_t row, int64_t token) {
  chains_.positionSatellite(row, 1, "0.0", "0.0", "0.0", token, 0);
}

void Lifecycle::scheduleChainRestart(int64_t row, double delay) {
  // The token is taken now: a start still pending when the app goes away and comes back again
  // carries an old token and ends at its first step.
  const int64_t token = chains_.runToken();
  platform::mainQueue().asyncAfter(delay, whileAlive(weakSelf(), [row, token](Lifecycle& self) {
                                     self.startChain(row, token);
                                   }));
}
