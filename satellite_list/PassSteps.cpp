// The pass search's positions from runs of steps in the shared script context.
#include "satellite_list/PassSteps.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/dispatch/Dispatch.h"
#include "platform/files/Files.h"
#include "platform/js/PropagationScript.h"
#include "platform/js/ScriptContext.h"
#include "platform/system/Console.h"
#include "satellite_list/PassSearch.h"

namespace passes {

namespace {

std::optional<std::string> readResource(const char* name) {
  const std::string path = platform::files::resourcePath(name);
  std::optional<std::string> text = platform::files::readFile(path);
  if (!text) platform::console("File at path " + path + " does not exist!");
  return text;
}

}  // namespace

namespace {

// One script context for every pass search of the run, so that the engine compiles the script
// once and not for each prediction. Searches take turns under its lock, from whichever worker
// thread runs them; the clock the script sees is set to the caller's window start for each call.
// It lives as long as the program (never destroyed: the engine may already be gone at exit).
class PassEngine {
 public:
  static PassEngine& shared() {
    static PassEngine* engine = new PassEngine;
    return *engine;
  }
  bool ready() {
    std::lock_guard<std::mutex> hold(lock_);
    load();
    return ready_;
  }
  // Calls `name` with the script's clock at `nowMs`; none when the function is not loaded.
  std::optional<platform::js::ScriptResult> call(
      const char* name, double nowMs, const std::vector<platform::js::ScriptArgument>& arguments) {
    std::lock_guard<std::mutex> hold(lock_);
    load();
    const bool steps = std::string_view(name) == "tle2geoSteps";
    if (!(steps ? stepsReady_ : ready_)) return std::nullopt;
    nowMs_ = nowMs;
    return context_->callFunction(name, arguments);
  }

 private:
  // A context that could not load the script (its evaluation may run over the time limit on a
  // loaded machine) is made again at the next search's turn.
  void load() {
    if (context_ && ready_) return;
    context_ = std::make_unique<platform::js::ScriptContext>([this] { return nowMs_; });
    const auto script = platform::js::shortPropagationScript();
    ready_ = script && context_->evaluate(*script).ok;
    const auto steps = readResource(PassSteps::kStepsScript);
    stepsReady_ = ready_ && steps && context_->evaluate(*steps).ok;
  }

  std::mutex lock_;
  double nowMs_ = 0;
  std::unique_ptr<platform::js::ScriptContext> context_;
  bool ready_ = false;
  bool stepsReady_ = false;
};

}  // namespace

void PassSteps::prepareInBackground() {
  static std::atomic<bool> asked{false};
  if (asked.exchange(true)) return;
  platform::globalQueue().async([] { PassEngine::shared().ready(); });
}

PassSteps::PassSteps(const std::string& tle, double windowStart, const std::atomic<bool>* stop)
    : tle_(scriptTleText(tle)),
      windowStartMs_(windowStart * 1000.0),
      stop_(stop),
      ready_(PassEngine::shared().ready()) {}

std::optional<platform::js::ScriptResult> PassSteps::call(
    const char* name, const std::vector<platform::js::ScriptArgument>& arguments) {
  // A stopped search asks nothing more; its steps read as no position.
  if (stop_ && stop_->load())
    return platform::js::ScriptResult::failure(platform::js::kStoppedText);
  ++scriptCalls_;
  return PassEngine::shared().call(name, windowStartMs_, arguments);
}

std::string PassSteps::singleStepText(int step) {
  const auto result = call("tle2geo", {tle_, static_cast<double>(step) * 60.0 * 0.25});
  return result && result->ok ? result->text : std::string("undefined");
}

std::optional<std::string_view> PassSteps::runText(int step) {
  const auto inRun = [&]() -> std::optional<std::string_view> {
    if (step < runFirst_ || step - runFirst_ >= static_cast<int>(runLines_.size()))
      return std::nullopt;
    const auto [begin, end] = runLines_[static_cast<size_t>(step - runFirst_)];
    return std::string_view(runReply_).substr(begin, end - begin);
  };
  if (auto text = inRun()) return text;
  if (!stepsUsable_) return std::nullopt;
  // A run never reaches past the window's last step.
  const int count = std::max(1, std::min(kStepsPerCall, kLastPassStep + 1 - step));
  auto result = call("tle2geoSteps", {tle_, static_cast<double>(step), static_cast<double>(count)});
  runLines_.clear();
  runReply_.clear();
  if (!result) stepsUsable_ = false;  // the steps function is not there: single steps only
  if (!result || !result->ok) return std::nullopt;
  runReply_ = std::move(result->text);
  size_t begin = 0;
  for (;;) {
    const size_t end = runReply_.find('\n', begin);
    runLines_.emplace_back(begin, end == std::string::npos ? runReply_.size() : end);
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  runFirst_ = step;
  // A reply of another length is not a run of these steps: each step is asked alone.
  if (runLines_.size() != static_cast<size_t>(count)) {
    runLines_.clear();
    return std::nullopt;
  }
  return inRun();
}

std::string PassSteps::positionText(int step) {
  if (!ready_) return "undefined";
  if (const auto text = runText(step)) return std::string(*text);
  return singleStepText(step);
}

std::optional<double> PassSteps::zenithAt(int step, double observerLatitudeDeg,
                                          double observerLongitudeDeg) {
  return zenithFromPositionText(positionText(step), observerLatitudeDeg, observerLongitudeDeg);
}

}  // namespace passes
