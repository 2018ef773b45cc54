// A JavaScriptCore context with the app's console and clock.
#include "platform/js/ScriptContext.h"

#include <jsc/jsc.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/system/Console.h"
#include "platform/ui/Text.h"

// Not in the public headers, but exported by the library: the engine's watchdog. The callback is
// asked once `limit` seconds of script run time have passed; true stops the script, false lets it
// go on, and the callback is asked again only if the limit is set again.
extern "C" {
typedef bool (*JSShouldTerminateCallback)(JSContextRef ctx, void* context);
JS_EXPORT void JSContextGroupSetExecutionTimeLimit(JSContextGroupRef group, double limit,
                                                   JSShouldTerminateCallback callback,
                                                   void* context);
// The heap's statistics, as an object of numbers ("heapSize", "heapCapacity", "extraMemorySize").
JS_EXPORT JSObjectRef JSGetMemoryUsageStatistics(JSContextRef ctx);
}

namespace platform::js {

namespace {

// How often the watchdog asks whether to stop the running script, in seconds.
constexpr double kWatchdogTick = 0.1;

// How far past what was live after a collection the engine lets its heap grow before it
// collects again, as a share of that live size. The engine's own default lets it more than double
// on a machine of a few gigabytes: the element sets it keeps (about 700 bytes each, mostly typed
// arrays' numbers, which count as live) then let as much short-lived garbage of the propagations
// pile up between collections, reserved and resident (about 90 MB at 100,000 objects). A quarter
// holds it to a small part of that; the collections it takes more often cost little, as the
// engine's live objects are few (the sets' numbers lie outside its cells).
constexpr double kHeapGrowthMaxIncrease = 0.25;

// Set once, before the first context exists.
// - The engine interrupts optimised code for its watchdog with a signal by default, which does not
//   always reach the running thread: a hot function in a loop then never stops. Polling traps (a
//   check in every loop) stop it for sure.
// - The heap's growth (above).
void setEngineOptions() {
  static const bool set = [] {
    jsc_options_set_boolean("usePollingTraps", TRUE);
    jsc_options_set_double("heapGrowthMaxIncrease", kHeapGrowthMaxIncrease);
    return true;
  }();
  (void)set;
}

// Processor time of the calling thread: a run is timed by the work it does, so a script that
// waits for a processor on a loaded machine is not stopped for the wait. The engine asks on the
// thread that runs the script (polling traps), the thread that started the run.
double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// UTF-8 to the engine's UTF-16; a malformed sequence becomes U+FFFD, a NUL stays a NUL. The
// conversion buffer is kept per thread (the engine copies the characters).
JSStringRef makeString(std::string_view utf8) {
  thread_local std::u16string units;
  units.clear();
  units.reserve(utf8.size());
  size_t i = 0;
  const size_t n = utf8.size();
  auto continuation = [&](size_t at) {
    return at < n && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80;
  };
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t cp = 0xFFFD;
    size_t length = 1;
    if (c < 0x80) {
      cp = c;
    } else if (c >= 0xC2 && c <= 0xDF && continuation(i + 1)) {
      cp = ((c & 0x1Fu) << 6) | (utf8[i + 1] & 0x3Fu);
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF && continuation(i + 1) && continuation(i + 2)) {
      cp = ((c & 0x0Fu) << 12) | ((utf8[i + 1] & 0x3Fu) << 6) | (utf8[i + 2] & 0x3Fu);
      length = 3;
      if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    } else if (c >= 0xF0 && c <= 0xF4 && continuation(i + 1) && continuation(i + 2) &&
               continuation(i + 3)) {
      cp = ((c & 0x07u) << 18) | ((utf8[i + 1] & 0x3Fu) << 12) | ((utf8[i + 2] & 0x3Fu) << 6) |
           (utf8[i + 3] & 0x3Fu);
      length = 4;
      if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(cp));
    }
    i += length;
  }
  return JSStringCreateWithCharacters(reinterpret_cast<const JSChar*>(units.data()), units.size());
}

// The engine's UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string toUtf8(JSStringRef string) {
  const JSChar* units = JSStringGetCharactersPtr(string);
  const size_t n = JSStringGetLength(string);
  std::string out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    char32_t cp = units[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    ui::appendUtf8(out, static_cast<char32_t>(cp));
  }
  return out;
}

// A value as the engine's String() gives it; false when the conversion itself threw.
bool valueText(JSContextRef ctx, JSValueRef value, std::string& out, JSValueRef* exception) {
  JSStringRef text = JSValueToStringCopy(ctx, value, exception);
  if (!text) return false;
  out = toUtf8(text);
  JSStringRelease(text);
  return true;
}

std::string exceptionText(JSContextRef ctx, JSValueRef exception) {
  std::string text;
  JSValueRef nested = nullptr;
  if (!valueText(ctx, exception, text, &nested)) return "exception";
  return text;
}

ScriptResult resultOf(JSContextRef ctx, JSValueRef value, JSValueRef exception) {
  if (exception) return ScriptResult::failure(exceptionText(ctx, exception));
  if (!value) return ScriptResult::failure("no result");
  std::string text;
  JSValueRef conversionError = nullptr;
  if (!valueText(ctx, value, text, &conversionError))
    return ScriptResult::failure(exceptionText(ctx, conversionError));
  return ScriptResult::success(std::move(text));
}

JSValueRef consoleWrite(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t argumentCount,
                        const JSValueRef arguments[], JSValueRef*) {
  std::string line;
  for (size_t i = 0; i < argumentCount; ++i) {
    if (i > 0) line += ' ';
    std::string piece;
    JSValueRef ignored = nullptr;
    line += valueText(ctx, arguments[i], piece, &ignored) ? piece : "[unprintable]";
  }
  platform::console(line);
  return JSValueMakeUndefined(ctx);
}

void setProperty(JSContextRef ctx, JSObjectRef object, const char* name, JSValueRef value) {
  JSStringRef key = JSStringCreateWithUTF8CString(name);
  JSObjectSetProperty(ctx, object, key, value, kJSPropertyAttributeDontEnum, nullptr);
  JSStringRelease(key);
}

// Replaces the global Date by one whose current time comes from `appNow` (milliseconds).
constexpr const char* kClockPrelude = R"JS((function (global, appNow) {
  "use strict";
  var EngineDate = global.Date;
  function Date(year, monthIndex, day, hours, minutes, seconds, milliseconds) {
    if (new.target === undefined) return String(new EngineDate(appNow()));
    var args = arguments.length === 0 ? [appNow()] : Array.prototype.slice.call(arguments);
    return Reflect.construct(EngineDate, args, new.target);
  }
  Object.defineProperty(Date, "prototype", {value: EngineDate.prototype, writable: false});
  Object.defineProperty(EngineDate.prototype, "constructor",
                        {value: Date, writable: true, enumerable: false, configurable: true});
  var statics = {
    now: function now() { return Math.floor(appNow()); },
    parse: EngineDate.parse,
    UTC: EngineDate.UTC
  };
  Object.keys(statics).forEach(function (name) {
    Object.defineProperty(Date, name,
                          {value: statics[name], writable: true, enumerable: false, configurable: true});
  });
  Object.defineProperty(global, "Date",
                        {value: Date, writable: true, enumerable: false, configurable: true});
}))JS";

}  // namespace

ScriptContext::ScriptContext(std::function<double()> nowMilliseconds,
                             const std::atomic<bool>* stopFlag, double timeLimitSeconds)
    : now_(std::move(nowMilliseconds)),
      stopFlag_(stopFlag),
      timeLimit_(timeLimitSeconds),
      runStarted_(threadCpuSeconds()) {
  setEngineOptions();
  group_ = JSContextGroupCreate();
  ctx_ = JSGlobalContextCreateInGroup(group_, nullptr);
  installConsole();
  // The set-up is our own short script and no run of the caller's: it is not timed. Timed, a
  // set-up slowed past the limit on a loaded machine was stopped halfway and left the script on
  // the engine's own clock.
  clockInstalled_ = installClock();
  JSContextGroupSetExecutionTimeLimit(group_, std::min(kWatchdogTick, timeLimit_),
                                      &ScriptContext::shouldTerminate, this);
}

ScriptContext::~ScriptContext() {
  if (ctx_) JSGlobalContextRelease(ctx_);
  if (group_) JSContextGroupRelease(group_);
  if (clockClass_) JSClassRelease(clockClass_);
}

bool ScriptContext::shouldTerminate(JSContextRef, void* self) {
  auto* context = static_cast<ScriptContext*>(self);
  const bool stop = (context->stopFlag_ && context->stopFlag_->load()) ||
                    threadCpuSeconds() - context->runStarted_.load() >= context->timeLimit_;
  if (stop) {
    context->terminated_ = true;
  } else {
    // The engine asks once per limit set: set it again to be asked after the next tick.
    JSContextGroupSetExecutionTimeLimit(context->group_,
                                        std::min(kWatchdogTick, context->timeLimit_),
                                        &ScriptContext::shouldTerminate, context);
  }
  return stop;
}

void ScriptContext::startRunning() {
  runStarted_ = threadCpuSeconds();
  terminated_ = false;
}

ScriptResult ScriptContext::finish(JSValueRef value, JSValueRef exception) {
  if (terminated_.exchange(false)) {
    // A stop disarms the engine's watchdog: arm it again for the next evaluation or call.
    JSContextGroupSetExecutionTimeLimit(group_, std::min(kWatchdogTick, timeLimit_),
                                        &ScriptContext::shouldTerminate, this);
    return ScriptResult::failure(kStoppedText);
  }
  return resultOf(ctx_, value, exception);
}

JSValueRef ScriptContext::appNow(JSContextRef ctx, JSObjectRef function, JSObjectRef, size_t,
                                 const JSValueRef[], JSValueRef*) {
  auto* now = static_cast<std::function<double()>*>(JSObjectGetPrivate(function));
  double ms = now && *now ? (*now)() : 0.0;
  if (!std::isfinite(ms)) ms = 0.0;
  return JSValueMakeNumber(ctx, ms);
}

void ScriptContext::installConsole() {
  JSObjectRef console = JSObjectMake(ctx_, nullptr, nullptr);
  for (const char* name : {"log", "info", "warn", "error", "debug"}) {
    JSStringRef fnName = JSStringCreateWithUTF8CString(name);
    JSObjectRef fn = JSObjectMakeFunctionWithCallback(ctx_, fnName, consoleWrite);
    JSStringRelease(fnName);
    setProperty(ctx_, console, name, fn);
  }
  setProperty(ctx_, JSContextGetGlobalObject(ctx_), "console", console);
}

bool ScriptContext::installClock() {
  JSClassDefinition definition = kJSClassDefinitionEmpty;
  definition.className = "AppClock";
  definition.callAsFunction = &ScriptContext::appNow;
  clockClass_ = JSClassCreate(&definition);
  JSObjectRef appNowFunction = JSObjectMake(ctx_, clockClass_, &now_);

  JSValueRef exception = nullptr;
  JSStringRef source = JSStringCreateWithUTF8CString(kClockPrelude);
  JSValueRef prelude = JSEvaluateScript(ctx_, source, nullptr, nullptr, 1, &exception);
  JSStringRelease(source);
  if (exception || !prelude || !JSValueIsObject(ctx_, prelude)) {
    platform::consoleError("script engine: cannot install the app clock");
    return false;
  }
  JSValueRef arguments[] = {JSContextGetGlobalObject(ctx_), appNowFunction};
  JSObjectCallAsFunction(ctx_, JSValueToObject(ctx_, prelude, nullptr), nullptr, 2, arguments,
                         &exception);
  if (exception) {
    platform::consoleError("script engine: cannot install the app clock");
    return false;
  }
  return true;
}

ScriptResult ScriptContext::evaluate(std::string_view source) {
  if (stopFlag_ && stopFlag_->load()) return ScriptResult::failure(kStoppedText);
  if (!clockInstalled_) return ScriptResult::failure(kNoClockText);
  JSStringRef script = makeString(source);
  JSValueRef exception = nullptr;
  startRunning();
  JSValueRef value = JSEvaluateScript(ctx_, script, nullptr, nullptr, 1, &exception);
  JSStringRelease(script);
  return finish(value, exception);
}

JSObjectRef ScriptContext::globalFunction(std::string_view name, ScriptResult* failure) {
  JSObjectRef global = JSContextGetGlobalObject(ctx_);
  JSStringRef key = makeString(name);
  JSValueRef exception = nullptr;
  JSValueRef member = JSObjectGetProperty(ctx_, global, key, &exception);
  JSStringRelease(key);
  if (exception) {
    if (failure) *failure = resultOf(ctx_, nullptr, exception);
    return nullptr;
  }
  JSObjectRef function =
      JSValueIsObject(ctx_, member) ? JSValueToObject(ctx_, member, nullptr) : nullptr;
  if (!function || !JSObjectIsFunction(ctx_, function)) {
    if (failure)
      *failure = ScriptResult::failure("TypeError: " + std::string(name) + " is not a function");
    return nullptr;
  }
  return function;
}

JSObjectRef ScriptContext::functionNamed(std::string_view name) {
  return clockInstalled_ ? globalFunction(name, nullptr) : nullptr;
}

ScriptResult ScriptContext::callWithValues(JSObjectRef function, const JSValueRef* values,
                                           size_t count) {
  if (stopFlag_ && stopFlag_->load()) return ScriptResult::failure(kStoppedText);
  if (!clockInstalled_) return ScriptResult::failure(kNoClockText);
  JSValueRef exception = nullptr;
  startRunning();
  JSValueRef result =
      JSObjectCallAsFunction(ctx_, function, nullptr, count, count ? values : nullptr, &exception);
  ScriptResult outcome = finish(result, exception);
  if (outcome.ok) outcome.text.clear();
  return outcome;
}

ScriptContext::HeapFigures ScriptContext::heapFigures() {
  HeapFigures figures;
  JSObjectRef statistics = JSGetMemoryUsageStatistics(ctx_);
  if (!statistics) return figures;
  const auto number = [&](const char* name) {
    JSStringRef key = JSStringCreateWithUTF8CString(name);
    JSValueRef value = JSObjectGetProperty(ctx_, statistics, key, nullptr);
    JSStringRelease(key);
    return value ? JSValueToNumber(ctx_, value, nullptr) : 0.0;
  };
  figures.size = number("heapSize");
  figures.capacity = number("heapCapacity");
  figures.outside = number("extraMemorySize");
  return figures;
}

std::string ScriptContext::textOf(JSValueRef value) {
  std::string text;
  JSValueRef exception = nullptr;
  if (!valueText(ctx_, value, text, &exception)) return exceptionText(ctx_, exception);
  return text;
}

ScriptResult ScriptContext::callFunction(std::string_view name,
                                         const std::vector<ScriptArgument>& arguments) {
  if (stopFlag_ && stopFlag_->load()) return ScriptResult::failure(kStoppedText);
  if (!clockInstalled_) return ScriptResult::failure(kNoClockText);
  ScriptResult failure;
  JSObjectRef function = globalFunction(name, &failure);
  if (!function) return failure;
  JSValueRef exception = nullptr;

  // A few argument values live on this thread's stack, where the collector sees them; more live
  // on the heap, out of its sight, and are protected.
  constexpr size_t kOnStack = 8;
  JSValueRef onStack[kOnStack];
  std::vector<JSValueRef> onHeap;
  const bool protect = arguments.size() > kOnStack;
  if (protect) onHeap.resize(arguments.size());
  JSValueRef* values = protect ? onHeap.data() : onStack;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const ScriptArgument& argument = arguments[i];
    JSValueRef value;
    if (argument.isNumber()) {
      value = JSValueMakeNumber(ctx_, argument.number());
    } else {
      JSStringRef text = makeString(argument.text());
      value = JSValueMakeString(ctx_, text);
      JSStringRelease(text);
    }
    if (protect) JSValueProtect(ctx_, value);
    values[i] = value;
  }
  startRunning();
  JSValueRef result = JSObjectCallAsFunction(ctx_, function, nullptr, arguments.size(),
                                             arguments.empty() ? nullptr : values, &exception);
  ScriptResult outcome = finish(result, exception);
  if (protect)
    for (JSValueRef value : onHeap) JSValueUnprotect(ctx_, value);
  return outcome;
}

}  // namespace platform::js
