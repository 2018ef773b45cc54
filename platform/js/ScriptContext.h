// One JavaScriptCore global context, prepared the way the app's script engine must behave:
// - `console.log`, `console.info`, `console.warn`, `console.error` and `console.debug` write one
//   line each (the arguments converted to text and joined by a blank) to the app's console log;
// - the global `Date` reads the app's clock: `new Date()` without arguments, `Date()` called as a
//   function and `Date.now()` take their time from the source given at construction; every other
//   use of `Date` (arguments, parsing, the prototype's methods, instanceof) is the engine's own.
//
// - Every evaluation and call is bounded: one that runs longer than the time limit is stopped by
//   the engine and fails with kStoppedText. The limit is one second unless told otherwise, of the
//   running thread's processor time: time spent waiting for a processor on a loaded machine is not
//   counted, nor is the context's own set-up. A stop flag, set from any thread, stops the running
//   script within about a tenth of a second; while it is set, every later evaluation or call is
//   stopped the same way. The context stays usable after a stop.
//
// Limits:
// - A context belongs to the thread that created it; every call, and the time source, run on it.
// - Native code the script calls (the console, the clock) is not interrupted; only script code is.
#pragma once

#include <JavaScriptCore/JavaScript.h>

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/js/ScriptTypes.h"

namespace platform::js {

// The longest a single evaluation or call may run, in seconds of its thread's processor time.
inline constexpr double kScriptTimeLimit = 1.0;
// The failure text of an evaluation or call that was stopped.
inline constexpr const char* kStoppedText = "script stopped: it ran over its time limit";
// The failure text of every evaluation and call of a context whose clock could not be installed:
// it runs nothing rather than run on the engine's own clock.
inline constexpr const char* kNoClockText = "script engine: the app clock is not installed";

class ScriptContext {
 public:
  // `nowMilliseconds` gives the Unix time, in milliseconds, that the script's `Date` sees.
  // `stopFlag` (may be null; must outlive the context) stops scripts while it holds true.
  explicit ScriptContext(std::function<double()> nowMilliseconds,
                         const std::atomic<bool>* stopFlag = nullptr,
                         double timeLimitSeconds = kScriptTimeLimit);
  ~ScriptContext();
  ScriptContext(const ScriptContext&) = delete;
  ScriptContext& operator=(const ScriptContext&) = delete;

  // Evaluates source text as a global script; the value of its last statement as text.
  ScriptResult evaluate(std::string_view source);
  // Calls the global function `name` with values (no source text is built); its result as text.
  ScriptResult callFunction(std::string_view name, const std::vector<ScriptArgument>& arguments);

  // For entries that hand numbers over in typed arrays (PositionRows), on this thread only: the
  // engine's context, the global function `name` (null when it is not one), a call of a function
  // with values made in this context (timed and stopped as callFunction is; a success carries no
  // text), and a value's text as the engine's String() gives it.
  JSGlobalContextRef engineContext() const { return ctx_; }
  JSObjectRef functionNamed(std::string_view name);
  ScriptResult callWithValues(JSObjectRef function, const JSValueRef* values, size_t count);
  std::string textOf(JSValueRef value);

  // The engine's heap, in bytes, as its statistics give it: in use, reserved, and held outside
  // the collector's cells (typed arrays' numbers, long strings' characters). This thread only.
  struct HeapFigures {
    double size = 0.0, capacity = 0.0, outside = 0.0;
  };
  HeapFigures heapFigures();

 private:
  static JSValueRef appNow(JSContextRef ctx, JSObjectRef function, JSObjectRef thisObject,
                           size_t argumentCount, const JSValueRef arguments[],
                           JSValueRef* exception);
  static bool shouldTerminate(JSContextRef ctx, void* self);
  void installConsole();
  bool installClock();
  void startRunning();
  ScriptResult finish(JSValueRef value, JSValueRef exception);
  // The global function `name`, or null with the failure (what the engine threw, or a TypeError).
  JSObjectRef globalFunction(std::string_view name, ScriptResult* failure);

  std::function<double()> now_;
  const std::atomic<bool>* stopFlag_;
  double timeLimit_;
  // Steady-clock seconds at which the running evaluation or call began.
  std::atomic<double> runStarted_;
  std::atomic<bool> terminated_{false};
  bool clockInstalled_ = false;
  JSContextGroupRef group_ = nullptr;
  JSGlobalContextRef ctx_ = nullptr;
  JSClassRef clockClass_ = nullptr;
};

}  // namespace platform::js
