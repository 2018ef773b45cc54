// Going to the background and coming back: every propagation chain stops and the spheres leave the
// globe; on return every row in orbit starts again, staggered over the render time.
//
// Promises:
// - Each start carries the run token current when it was scheduled, so starts left over from an
//   earlier return die at their first step and every row ends up with exactly one chain.
// - The launch's own coming-back notice is absorbed: nothing restarts for it.
// - The observers are registered once however often `observe` runs.
// - It writes only the chains' run state, the rows' positions and the spheres' first-show hold,
//   and reaches the rest of the screen through `LifecycleHost`.
//
// Limits: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "common/WeakSelf.h"
#include "main_screen/catalogue/SatelliteCatalogue.h"
#include "main_screen/propagation/PropagationChains.h"
#include "main_screen/propagation/SphereLayer.h"

// What going to the background and back needs of the screen it belongs to.
class LifecycleHost {
 public:
  virtual ~LifecycleHost() = default;

  // Takes the satellites' spheres off the globe (their handles, positions and tracks stay).
  virtual void lifecycleHideSpheres() = 0;
  // Fades the loading bar in.
  virtual void lifecycleShowLoadingBar() = 0;
  // The check-in controls wait for the nearby loop to refresh them.
  virtual void lifecycleWaitForNearby() = 0;
};

class Lifecycle : public WeakSelf<Lifecycle> {
 public:
  // The spheres' first-show hold absorbs the launch's own coming-back notice.
  Lifecycle(SatelliteCatalogue& catalogue, PropagationChains& chains, SphereLayer& spheres,
            LifecycleHost& host);
  Lifecycle(const Lifecycle&) = delete;
  Lifecycle& operator=(const Lifecycle&) = delete;

  // Registers the two notices' handlers, replacing any registered before.
  void observe(std::function<void()> toForeground, std::function<void()> toBackground);
  void willResignActive();
  void willEnterForeground();

  static constexpr double kLoadingBarFadeIn = 0.7;

 private:
  // Schedules the first positioning of a row after `delay` seconds with the run token now.
  void scheduleChainRestart(int64_t row, double delay);
  // Starts a row's chain anew (its position now) with that run token.
  void startChain(int64_t row, int64_t token);

  SatelliteCatalogue& catalogue_;
  PropagationChains& chains_;
  SphereLayer& spheres_;
  LifecycleHost& host_;
  // The notices' observers (registered once per start-up run).
  std::vector<uint64_t> observers_;
};
