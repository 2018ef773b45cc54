// The pass search's positions, many steps per script call.
//
// Promises:
// - PassSteps gives each step the very text `tle2geo` gives for it (PassPropagator's promise),
//   with the script's clock standing still at the window's start. It reads the element set once
//   per run of kStepsPerCall steps (`tle2geoSteps`) and keeps the last run; a run the script
//   cannot give falls back to one `tle2geo` call per step.
// - Every PassSteps of the run shares one script context, taken in turns under a lock from any
//   thread, so the engine compiles the script once and not for each prediction; the clock is set
//   to the caller's window start for each call.
// - Once `stop` is set a PassSteps asks the script nothing more, and every step reads as no
//   position ("undefined").
//
// Limits: one thread at a time uses a PassSteps.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/js/ScriptTypes.h"

namespace passes {

class PassSteps {
 public:
  // Steps asked of the script in one call.
  static constexpr int kStepsPerCall = 480;
  // The steps function's script in the resources.
  static constexpr const char* kStepsScript = "propagation/tle2geoSteps.js";

  // `windowStart` in Unix seconds; `stop` (may be null) ends the script calls.
  PassSteps(const std::string& tle, double windowStart, const std::atomic<bool>* stop = nullptr);

  // Makes the run's script context ready on a worker thread (the engine compiles the script
  // there), so that the first search of the run starts at once; asked once per run, later calls
  // do nothing. A context that could not load is made again at the next search, as before.
  static void prepareInBackground();

  // False when the propagation script could not be loaded.
  bool ready() const { return ready_; }
  // The script's answer for a step, as text ("undefined" when it threw).
  std::string positionText(int step);
  // The zenith angle for the observer; none when there is no position.
  std::optional<double> zenithAt(int step, double observerLatitudeDeg, double observerLongitudeDeg);
  // Script calls made so far (runs of steps and single steps).
  int scriptCalls() const { return scriptCalls_; }

 private:
  std::optional<std::string_view> runText(int step);
  std::string singleStepText(int step);
  std::optional<platform::js::ScriptResult> call(
      const char* name, const std::vector<platform::js::ScriptArgument>& arguments);

  std::string tle_;
  double windowStartMs_;
  const std::atomic<bool>* stop_;
  bool ready_ = false;
  bool stepsUsable_ = true;
  // The last run of steps: its first step, and where each step's line begins and ends.
  int runFirst_ = 0;
  std::string runReply_;
  std::vector<std::pair<size_t, size_t>> runLines_;
  int scriptCalls_ = 0;
};

}  // namespace passes
