// The visible-pass search: one span of 15 s steps in which a satellite stands higher than the
// minimum angle over the observer, found step by step from a start step, over a 72-hour window.
//
// Promises:
// - Step s is the instant windowStart + 15 s x s; steps run from 0 to kLastPassStep inclusive.
//   The window is absolute: a later search of the same prediction sees the same instants.
// - A step is in view when its zenith angle is strictly below 90 - minimum angle; a zenith that
//   is not a number is out of view. No position (the script's "undefined", a "null" latitude, a
//   text that cannot be read) ends the search at once.
// - searchPass() ends at the latest at kLastPassStep (a start beyond it counts as that step).
// - PassPropagator runs the propagation script in a context of its own whose clock stands still
//   at the window's start, so the positions do not depend on when the search runs. It reads the
//   element set once per run of steps and asks the script for many steps in one call
//   (`tle2geoSteps`), keeping the last run, so the next search of the same prediction often finds
//   its first steps already there. Each step's text is the one `tle2geo` gives for that step; a
//   run the script cannot finish (time limit, stop) falls back to one `tle2geo` call per step.
// - One thread at a time uses a propagator; the searches of one prediction share one
//   (`PredictionPositions`), each holding its lock, on whichever worker thread runs them.
//
// Limits: no visibility by sunlight; the Earth is a sphere of radius 6371 km for the observer.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::js {
class ScriptContext;
}

namespace passes {

inline constexpr int kLastPassStep = 17280;  // 72 h in 15 s steps
inline constexpr double kStepSeconds = 15.0;
// The degree conversion the pass rule uses.
inline constexpr double kPassPi = 3.14159;

// The zenith angle in degrees at a step; none when there is no position.
using ZenithAtStep = std::function<std::optional<double>(int step)>;

enum class PassOutcome { noPosition, noMorePasses, pass, stopped };

struct PassSearchResult {
  PassOutcome outcome = PassOutcome::noMorePasses;
  // For a pass: the first step in view and the step at which it ended or was cut off.
  int passStart = -1;
  int endStep = -1;
  // The pass was still in view at, or ended exactly at, the window's last step.
  bool atLeast = false;
  // The last pass-beginning step seen (a pass, or one that began at the last step).
  int beginStep = -1;
};

// True when the zenith angle counts as in view for the minimum angle.
bool inView(double zenithDegrees, double minimumAngle);

// The zenith angle in degrees of a satellite at (latitude, longitude) radians and height km,
// seen from the observer at latitude and longitude in degrees.
double zenithDegrees(double observerLatitudeDeg, double observerLongitudeDeg,
                     double satelliteLatitude, double satelliteLongitude, double heightKm);

// The zenith angle for the script's answer `text`; none for "undefined", a "null" latitude or a
// text whose pieces cannot be read as numbers.
std::optional<double> zenithFromPositionText(const std::string& text, double observerLatitudeDeg,
                                             double observerLongitudeDeg);

// Finds the next pass from `startStep`. `stop` (may be null) ends the search early (outcome
// stopped) when it becomes true.
PassSearchResult searchPass(const ZenithAtStep& zenithAt, double minimumAngle, int startStep,
                            const std::atomic<bool>* stop = nullptr);

// The text handed to the script for a stored TLE: unchanged when line 2 starts at code unit
// 71 (a CR LF break); line 1, two blanks and line 2 when the break is one character.
std::string scriptTleText(const std::string& tle);

// Positions of one TLE from the propagation script, in a context of its own.
class PassPropagator {
 public:
  // Steps asked of the script in one call.
  static constexpr int kStepsPerCall = 480;

  // `windowStart` in Unix seconds; `stop` (may be null) also stops a running script.
  PassPropagator(std::string tle, double windowStart, const std::atomic<bool>* stop = nullptr);
  ~PassPropagator();
  PassPropagator(const PassPropagator&) = delete;
  PassPropagator& operator=(const PassPropagator&) = delete;

  // False when the script could not be loaded.
  bool ready() const { return ready_; }
  // The script's answer for a step, as text ("undefined" when it threw).
  std::string positionText(int step);
  // The zenith angle for the observer; none when there is no position.
  std::optional<double> zenithAt(int step, double observerLatitudeDeg, double observerLongitudeDeg);
  // The TLE as handed to the script.
  const std::string& scriptTle() const { return tle_; }
  // Script calls made so far (runs of steps and single steps).
  int scriptCalls() const { return scriptCalls_; }

 private:
  // The text of `step` inside the kept run, asking the script for a new run when it is not there.
  std::optional<std::string_view> runText(int step);
  std::string singleStepText(int step);

  std::string tle_;
  double windowStartMs_;
  std::unique_ptr<platform::js::ScriptContext> context_;
  bool ready_ = false;
  bool stepsReady_ = false;
  // The last run of steps: its first step, and where each step's line begins and ends.
  int runFirst_ = 0;
  std::string runReply_;
  std::vector<std::pair<size_t, size_t>> runLines_;
  int scriptCalls_ = 0;
};

// The positions one prediction's searches share: one propagator (one script context) for the
// whole prediction, made by the first search and kept while the TLE stays the same.
struct PredictionPositions {
  explicit PredictionPositions(double windowStart) : windowStart(windowStart) {}
  // The propagator for `tle`, made (or made again for another TLE) on first use; call with `lock`
  // held.
  PassPropagator& propagatorFor(const std::string& tle);

  const double windowStart;
  std::mutex lock;
  // Stops the prediction's script at once (a newer prediction, the screen gone).
  std::atomic<bool> stop{false};
  std::unique_ptr<PassPropagator> propagator;
  std::string tle;
};

}  // namespace passes
