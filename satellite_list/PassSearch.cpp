// The visible-pass search over the 72-hour window and its script-backed positions.
#include "satellite_list/PassSearch.h"

#include <cmath>

#include "common/Geometry.h"
#include "platform/js/PositionReader.h"
#include "platform/js/PropagationScript.h"
#include "platform/js/ScriptContext.h"
#include "platform/json/Json.h"

namespace passes {

// Strictly below: with a minimum of 10, a zenith of 79.9 is in view and 80 is not; NaN fails the
// comparison.
bool inView(double zenith, double minimumAngle) {
  return zenith < 90.0 - minimumAngle;  // false for NaN
}

double zenithDegrees(double observerLatitudeDeg, double observerLongitudeDeg,
                     double satelliteLatitude, double satelliteLongitude, double heightKm) {
  // Only the observer's degrees are converted here; the satellite's latitude and longitude are
  // passed on as they came, in radians.
  const auto look =
      lookVector(observerLatitudeDeg * kPassPi / 180.0, observerLongitudeDeg * kPassPi / 180.0,
                 satelliteLatitude, satelliteLongitude, heightKm);
  // The look vector's second component, divided by 1000, is taken as the cosine; a value outside
  // -1..1 gives NaN, which inView counts as out of view.
  return std::acos(look[1] / 1000.0) * 180.0 / kPassPi;
}

// Walks one step at a time, tracking whether the step before was in view, and returns on the first
// edge that settles the outcome.
PassSearchResult searchPass(const ZenithAtStep& zenithAt, double minimumAngle, int startStep,
                            const std::atomic<bool>* stop) {
  PassSearchResult result;
  bool inViewBefore = false;
  // A start of -5 becomes step 0 and 20000 becomes kLastPassStep, so the loop always reaches the
  // last step.
  int a = std::min(std::max(startStep, 0), kLastPassStep);
  for (;; ++a) {
    // The stop flag is read before each step's position is asked for.
    if (stop && stop->load()) {
      result.outcome = PassOutcome::stopped;
      return result;
    }
    const bool last = a >= kLastPassStep;
    const std::optional<double> zenith = zenithAt(a);
    // A missing position ends the search even in the middle of a pass.
    if (!zenith) {
      result.outcome = PassOutcome::noPosition;
      return result;
    }
    const bool now = inView(*zenith, minimumAngle);
    // Rising edge: a pass that rises only at the last step is reported as noMorePasses with
    // beginStep set and passStart left at -1.
    if (now && !inViewBefore) {
      result.beginStep = a;
      if (last) {
        result.outcome = PassOutcome::noMorePasses;
        return result;
      }
      result.passStart = a;
      inViewBefore = true;
    } else if (now && inViewBefore) {
      // Still in view at the last step: the pass is cut off there and flagged atLeast.
      if (last) {
        result.outcome = PassOutcome::pass;
        result.endStep = a;
        result.atLeast = true;
        return result;
      }
    } else if (!now && inViewBefore) {
      // Falling edge: endStep is the first step out of view, so steps 100..139 in view give
      // passStart 100 and endStep 140.
      result.outcome = PassOutcome::pass;
      result.endStep = a;
      result.atLeast = last;
      return result;
    } else if (last) {
      result.outcome = PassOutcome::noMorePasses;
      return result;
    }
  }
}

std::string scriptTleText(const std::string& tle) {
  constexpr size_t kLine = 69;
  if (tle.size() > kLine + 1 && (tle[kLine] == '\n' || tle[kLine] == '\r') &&
      !(tle[kLine] == '\r' && tle[kLine + 1] == '\n'))
    return tle.substr(0, kLine) + "  " + tle.substr(kLine + 1);
  return tle;
}

namespace {
// The short script copy, read once for the whole run.
const std::optional<std::string>& scriptText() {
  static const std::optional<std::string> text = platform::js::shortPropagationScript();
  return text;
}
}  // namespace

PassPropagator::PassPropagator(std::string tle, double windowStart, const std::atomic<bool>* stop)
    : tle_(scriptTleText(tle)), windowStartMs_(windowStart * 1000.0) {
  const double pinned = windowStartMs_;
  // The clock lambda returns the same captured value on every call, so the script never sees time
  // move.
  context_ = std::make_unique<platform::js::ScriptContext>([pinned] { return pinned; }, stop);
  const auto& script = scriptText();
  // Without the script text or a clean evaluation, every position reads as "undefined".
  ready_ = script && context_->evaluate(*script).ok;
}

PassPropagator::~PassPropagator() = default;

std::string PassPropagator::positionText(int step) {
  if (!ready_) return "undefined";
  const auto result =
      context_->callFunction("tle2geo", {tle_, static_cast<double>(step) * 60.0 * 0.25});
  return result.ok ? result.text : std::string("undefined");
}

std::optional<double> PassPropagator::zenithAt(int step, double observerLatitudeDeg,
                                               double observerLongitudeDeg) {
  return zenithFromPositionText(positionText(step), observerLatitudeDeg, observerLongitudeDeg);
}

std::optional<double> zenithFromPositionText(const std::string& text, double observerLatitudeDeg,
                                             double observerLongitudeDeg) {
  // "undefined" is what positionText returns when the script is not ready or the call failed.
  if (text == "undefined") return std::nullopt;
  const auto position = platform::js::readPositionJson(text);
  if (!position || position->latitude == "null") return std::nullopt;
  const auto longitude = json::parseNumber(position->longitude);
  const auto latitude = json::parseNumber(position->latitude);
  const auto height = json::parseNumber(position->height);
  if (!longitude || !latitude || !height) return std::nullopt;
  return zenithDegrees(observerLatitudeDeg, observerLongitudeDeg, *latitude, *longitude, *height);
}

}  // namespace passes
