// One JavaScriptCore global context, prepared the way the app's script engine must behave:
// - `console.log`, `console.info`, `console.warn`, `console.error` and `console.debug` write one
//   line each (the arguments converted to text and joined by a blank) to the app's console log;
// - the global `Date` reads the app's clock: `new Date()` without arguments, `Date()` called as a
//   function and `Date.now()` take their time from the source given at construction; every other
//   use of `Date` (arguments, parsing, the prototype's methods, instanceof) is the engine's own.
//
// Limits:
// - A context belongs to the thread that created it; every call, and the time source, run on it.
// - Nothing bounds the run time of a script: a script that never ends blocks its thread.
#pragma once

#include <JavaScriptCore/JavaScript.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/js/ScriptTypes.h"

namespace platform::js {

class ScriptContext {
 public:
  // `nowMilliseconds` gives the Unix time, in milliseconds, that the script's `Date` sees.
  explicit ScriptContext(std::function<double()> nowMilliseconds);
  ~ScriptContext();
  ScriptContext(const ScriptContext&) = delete;
  ScriptContext& operator=(const ScriptContext&) = delete;

  // Evaluates source text as a global script; the value of its last statement as text.
  ScriptResult evaluate(std::string_view source);
  // Calls the global function `name` with values (no source text is built); its result as text.
  ScriptResult callFunction(std::string_view name, const std::vector<ScriptArgument>& arguments);

 private:
  static JSValueRef appNow(JSContextRef ctx, JSObjectRef function, JSObjectRef thisObject,
                           size_t argumentCount, const JSValueRef arguments[],
                           JSValueRef* exception);
  void installConsole();
  void installClock();

  std::function<double()> now_;
  JSGlobalContextRef ctx_ = nullptr;
  JSClassRef clockClass_ = nullptr;
};

}  // namespace platform::js
