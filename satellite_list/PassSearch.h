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
//   at the window's start, so the positions do not depend on when the search runs; it belongs to
//   the thread that made it (a worker thread for the screen).
//
// Limits: no visibility by sunlight; the Earth is a sphere of radius 6371 km for the observer.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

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

// Positions of one TLE from the propagation script's `tle2geo`, in a fresh context.
class PassPropagator {
 public:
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

 private:
  std::string tle_;
  double windowStartMs_;
  std::unique_ptr<platform::js::ScriptContext> context_;
  bool ready_ = false;
};

}  // namespace passes
