// The script engine: fresh contexts, the hidden web view's queue, the app clock and the console.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/js/FreshContext.h"
#include "platform/js/HiddenWebView.h"
#include "platform/js/ScriptContext.h"
#include "platform/system/Console.h"
#include "support/TestEnv.h"

namespace {

using platform::js::FreshContext;
using platform::js::HiddenWebView;
using platform::js::ScriptResult;

// Tests use clock_, queue() and waitUntil from the ManualTimeTest base, and clock_ is the manual
// clock that scripts read through Date, as the Date tests below show.
class ScriptEngineTest : public orbtest::ManualTimeTest {};

TEST_F(ScriptEngineTest, FreshContextGivesTheResultTextOrUndefined) {
  FreshContext context;
  struct Case {
    const char* source;
    const char* text;
  };
  const Case cases[] = {
      {"1 + 1", "2"},
      {"'a' + 'b'", "ab"},
      {"0.1 + 0.2", "0.30000000000000004"},
      {"JSON.stringify({b: 1, a: [NaN]})", R"({"b":1,"a":[null]})"},
      {"null", "null"},
      {"var x = 5;", "undefined"},
      {"throw new Error('x')", "undefined"},
      {"(", "undefined"},
      {"'caf\\u00e9 \\u2713 \\ud83d\\ude00'", "caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x98\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(context.evaluate(c.source), c.text) << c.source;

  // Unlike evaluate, evaluateResult keeps the failure: ok is false and the text names the error.
  const ScriptResult thrown = context.evaluateResult("null.x");
  EXPECT_FALSE(thrown.ok);
  EXPECT_NE(thrown.text.find("TypeError"), std::string::npos) << thrown.text;
  // The context lives on between uses: what a script defined stays defined.
  context.evaluate("var kept = 41;");
  EXPECT_EQ(context.evaluate("kept + 1"), "42");
}

// Arguments are passed to the function as values, not spliced into source text, so quotes,
// backslashes, CR LF, an embedded NUL and UTF-8 all arrive unchanged and numbers arrive as
// numbers.
TEST_F(ScriptEngineTest, CallByValueHandsTextsAndNumbersOverAsValues) {
  FreshContext context;
  context.evaluate("function show(a, b) { return typeof a + '|' + a + '|' + typeof b + '|' + b; }");
  EXPECT_EQ(context.callFunction("show", {"say \"hi\" \\ 'there'\r\n", 61.25}),
            "string|say \"hi\" \\ 'there'\r\n|number|61.25");
  // The std::string(ptr, 3) form keeps the NUL. A plain literal would stop at it. The expected
  // text is 7 + 3 + 8 + 4 = 22 bytes.
  EXPECT_EQ(context.callFunction("show", {std::string("a\0b", 3), -480}),
            std::string("string|a\0b|number|-480", 22));
  EXPECT_EQ(context.callFunction("show", {"\xc3\xa9\xf0\x9f\x98\x80", 0}),
            "string|\xc3\xa9\xf0\x9f\x98\x80|number|0");

  // Through callFunction, a missing name, a name that is not a function and a throw all read as
  // "undefined". Only callFunctionResult shows the throw, as "Name: message".
  EXPECT_EQ(context.callFunction("missing", {}), "undefined");
  context.evaluate("var notAFunction = 3; function fails() { throw new RangeError('no'); }");
  EXPECT_EQ(context.callFunction("notAFunction", {}), "undefined");
  const ScriptResult thrown = context.callFunctionResult("fails", {});
  EXPECT_FALSE(thrown.ok);
  EXPECT_EQ(thrown.text, "RangeError: no");
}

// Date.now() starts at the manual clock's epoch milliseconds. setMonotonic(1.5) moves it by 1.5 s,
// which is 1500 ms, so the millisecond field reads 500.
TEST_F(ScriptEngineTest, DateReadsTheAppClockAndKeepsEverythingElse) {
  FreshContext context;
  const std::string epochMs = "1797249600000";
  EXPECT_EQ(context.evaluate("Date.now()"), epochMs);
  EXPECT_EQ(context.evaluate("new Date().getTime()"), epochMs);
  EXPECT_EQ(context.evaluate("new Date().toISOString()"), "2026-12-14T12:00:00.000Z");
  clock_->setMonotonic(1.5);
  EXPECT_EQ(context.evaluate("Date.now() - " + epochMs), "1500");
  EXPECT_EQ(context.evaluate("new Date().getUTCMilliseconds()"), "500");

  struct Case {
    const char* source;
    const char* text;
  };
  // The rest of Date keeps its standard behaviour: parsing, UTC, the constructor link,
  // subclassing, Date.length 7, and no enumerable Date key on globalThis. setSeconds truncates s +
  // 61.9 to s + 61, so the offset is 61000 ms.
  const Case cases[] = {
      {"new Date(0).getTime()", "0"},
      {"new Date('2020-01-02T03:04:05Z').getTime()", "1577934245000"},
      {"new Date(Date.UTC(2020, 0, 2)).toISOString()", "2020-01-02T00:00:00.000Z"},
      {"Date.parse('2020-01-02T00:00:00Z')", "1577923200000"},
      {"new Date(2020, 0, 2, 3, 4, 5, 6).getMilliseconds()", "6"},
      {"new Date() instanceof Date", "true"},
      {"Object.prototype.toString.call(new Date())", "[object Date]"},
      {"Date.prototype.constructor === Date && new Date().constructor === Date", "true"},
      {"typeof Date() === 'string' && Date().indexOf('2026') >= 0", "true"},
      {"Date.name + ' ' + Date.length", "Date 7"},
      {"class Later extends Date {}; new Later().getTime() === Date.now()", "true"},
      {"var d = new Date(); d.setSeconds(d.getSeconds() + 61.9); d.getTime() - Date.now()",
       "61000"},
      {"Object.keys(globalThis).indexOf('Date')", "-1"},
  };
  for (const Case& c : cases) EXPECT_EQ(context.evaluate(c.source), c.text) << c.source;
}

// Every console method writes one line to the app console with no level prefix. The arguments are
// joined by spaces and each is turned into text as String() would: {} reads "[object Object]", no
// argument gives "", and undefined gives "undefined".
TEST_F(ScriptEngineTest, ConsoleWritesToTheAppConsole) {
  FreshContext context;
  context.evaluate(
      "console.log('a', 1, {}, null); console.error('boom: ' + new Error('x'));"
      "console.warn('careful'); console.info(); console.debug(undefined)");
  const auto lines = platform::consoleLines();
  const std::vector<std::string> expected = {"a 1 [object Object] null", "boom: Error: x",
                                             "careful", "", "undefined"};
  EXPECT_EQ(lines, expected);
}

// Three kinds of item are interleaved over 200 issues. Each completion must run on the main thread
// and in issue order, whichever kind it was.
TEST_F(ScriptEngineTest, WebViewAnswersInIssueOrderOnTheMainQueue) {
  HiddenWebView view;
  view.load("function twice(x) { return 2 * x; }");
  std::vector<std::string> answers;
  bool allOnMainThread = true;
  const int kCalls = 200;
  for (int i = 0; i < kCalls; ++i) {
    // i is captured by value because the loop variable changes, while answers and the flag are
    // shared by reference.
    auto record = [&, i](const ScriptResult& result) {
      allOnMainThread = allOnMainThread && queue().isMainThread();
      answers.push_back(std::to_string(i) + ":" + (result.ok ? "" : "error ") + result.text);
    };
    // For i % 3 == 2 the script throws 2i, so the answer is marked as an error. For example, i = 5
    // issues "throw 10" and expects "5:error 10", and i = 3 calls twice(3) and expects "3:6".
    if (i % 3 == 0)
      view.callFunction("twice", {i}, record);
    else if (i % 3 == 1)
      view.evaluate("twice(" + std::to_string(i) + ")", record);
    else
      view.evaluate("throw " + std::to_string(2 * i), record);
  }
  ASSERT_TRUE(waitUntil([&] { return answers.size() == kCalls; }));
  EXPECT_TRUE(allOnMainThread);
  for (int i = 0; i < kCalls; ++i)
    EXPECT_EQ(answers[i],
              std::to_string(i) + ":" + (i % 3 == 2 ? "error " : "") + std::to_string(2 * i));
  // Once every completion has run, no item is left pending.
  EXPECT_EQ(view.pendingCount(), 0u);
}

// Each item sees the clock as it was when the item was issued, not when it ran. The second item
// was issued after the clock moved 10 s, so its ISO text is 10 s later than the first item's.
TEST_F(ScriptEngineTest, WebViewScriptSeesTheClockAtTheTimeOfIssue) {
  HiddenWebView view;
  std::vector<std::string> times;
  auto record = [&](const ScriptResult& result) { times.push_back(result.text); };
  view.evaluate("Date.now()", record);
  clock_->setMonotonic(10.0);
  // Calling the global eval with a text value runs that text as a script.
  view.callFunction("eval", {"new Date().toISOString()"}, record);
  clock_->setMonotonic(70.25);
  // Date() without new returns a string, so this item is only checked loosely.
  view.evaluate("Date()", record);
  ASSERT_TRUE(waitUntil([&] { return times.size() == 3; }));
  EXPECT_EQ(times[0], "1797249600000");
  EXPECT_EQ(times[1], "2026-12-14T12:00:10.000Z");
  EXPECT_NE(times[2].find("2026"), std::string::npos) << times[2];
}

// A syntax error during load has no completion to fail, so it goes to the console with an "error:
// script:" prefix. The later call then finds no function, and its completion gets the TypeError
// text.
TEST_F(ScriptEngineTest, WebViewFailuresReachTheCompletionOrTheConsole) {
  HiddenWebView view;
  view.load("function broken( {");
  ScriptResult answer;
  bool answered = false;
  view.callFunction("broken", {}, [&](const ScriptResult& result) {
    answer = result;
    answered = true;
  });
  ASSERT_TRUE(waitUntil([&] { return answered; }));
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.text, "TypeError: broken is not a function");
  EXPECT_TRUE(platform::consoleContains("error: script: SyntaxError"));
}

TEST_F(ScriptEngineTest, WebViewShutsDownWithWorkStillQueued) {
  int answered = 0;
  {
    HiddenWebView view;
    view.load(
        "function spin(n) { var s = 0; for (var i = 0; i < n; ++i) s += i; console.log('ran');"
        " return s; }");
    // These 500 items are still queued when the view is destroyed at the end of this block.
    for (int i = 0; i < 500; ++i)
      view.callFunction("spin", {10000}, [&](const ScriptResult&) { ++answered; });
  }
  // Every item that ran before the view went is answered; the rest is dropped quietly.
  queue().drain();
  const auto lines = platform::consoleLines();
  // Every item that logged "ran" was answered, and no item that never ran was answered.
  EXPECT_EQ(answered, static_cast<int>(std::count(lines.begin(), lines.end(), "ran")));
  EXPECT_LE(answered, 500);
  // A fresh view does not see functions loaded into an earlier one.
  HiddenWebView next;
  std::string text;
  next.evaluate("typeof spin", [&](const ScriptResult& result) { text = result.text; });
  ASSERT_TRUE(waitUntil([&] { return !text.empty(); }));
  EXPECT_EQ(text, "undefined");  // every view has a context of its own
}

// A script that never ends is stopped at the time limit and fails (no position); the items after
// it still run, in order, and the context it ran in stays usable.
TEST_F(ScriptEngineTest, AScriptThatNeverEndsIsStoppedAndLaterItemsRun) {
  HiddenWebView view;
  view.load("function forever() { for (;;) {} } function twice(x) { return 2 * x; }");
  std::vector<ScriptResult> answers;
  auto record = [&](const ScriptResult& result) { answers.push_back(result); };
  // Items run in issue order. The two endless items are stopped by the time limit, and the items
  // around them still answer normally.
  view.callFunction("twice", {1}, record);
  view.callFunction("forever", {}, record);
  view.evaluate("while (true) { Math.sqrt(2); }", record);
  view.callFunction("twice", {4}, record);
  ASSERT_TRUE(waitUntil([&] { return answers.size() == 4; }));
  EXPECT_EQ(answers[0].text, "2");
  for (size_t i : {1u, 2u}) {
    EXPECT_FALSE(answers[i].ok) << i;
    EXPECT_EQ(answers[i].text, platform::js::kStoppedText) << i;
  }
  EXPECT_TRUE(answers[3].ok);
  EXPECT_EQ(answers[3].text, "8");
  EXPECT_EQ(view.pendingCount(), 0u);

  // The same function again and again: by the later calls the engine runs it optimised.
  FreshContext context;
  context.evaluate("function forever() { for (;;) {} }");
  // callFunction hides the stop as "undefined". callFunctionResult shows it, and repeated calls
  // are still stopped once the engine has had time to optimise the loop.
  EXPECT_EQ(context.callFunction("forever", {}), "undefined");
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(context.callFunctionResult("forever", {}).text, platform::js::kStoppedText) << i;
  // After being stopped several times, the context still evaluates new scripts.
  EXPECT_EQ(context.evaluate("6 * 7"), "42");
}

// A script that is still running when the view goes does not hold the destruction up: the
// thread ends, and the stopped item is answered like any item that ran.
TEST_F(ScriptEngineTest, DestructionEndsAScriptThatNeverEnds) {
  // The view is held in a unique_ptr so that it can be destroyed on another thread.
  auto view = std::make_unique<HiddenWebView>();
  view->load("function forever() { console.log('spinning'); for (;;) {} }");
  ScriptResult answer;
  bool answered = false;
  view->callFunction("forever", {}, [&](const ScriptResult& result) {
    answer = result;
    answered = true;
  });
  // Wait (bounded) until the script is inside its loop; the console line is its only sign.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!platform::consoleContains("spinning") && std::chrono::steady_clock::now() < limit)
    std::this_thread::yield();
  ASSERT_TRUE(platform::consoleContains("spinning"));

  std::mutex mutex;
  std::condition_variable ended;
  bool destroyed = false;
  // Destruction runs on its own thread so that the main thread can bound its wait with wait_for,
  // and a hang shows up as a failed assertion after 10 s.
  std::thread destroyer([&] {
    view.reset();
    // destroyed is set under the mutex so that the wait_for predicate sees it.
    std::lock_guard<std::mutex> lock(mutex);
    destroyed = true;
    ended.notify_all();
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(ended.wait_for(lock, std::chrono::seconds(10), [&] { return destroyed; }))
        << "the view's destruction hangs on a script that never ends";
  }
  destroyer.join();
  // The stopped item's completion is posted to the main queue, and drain delivers it.
  queue().drain();
  ASSERT_TRUE(answered);
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.text, platform::js::kStoppedText);
}

}  // namespace

// Setting a context up is not a script run: the time limit starts with the first evaluation or
// call. With a limit far below the set-up's own time (as a loaded machine makes it), whatever the
// context runs is stopped or sees the app's clock, never the engine's own.
TEST_F(ScriptEngineTest, ASetUpLongerThanTheTimeLimitStillInstallsTheAppClock) {
  for (int i = 0; i < 100; ++i) {
    // The clock function always returns 1000.0, and the third argument is the time limit, far
    // below any set-up time.
    platform::js::ScriptContext context([] { return 1000.0; }, nullptr, 1e-9);
    const ScriptResult result = context.evaluate("Date.now()");
    // With the limit that small, a run is either stopped or reads the supplied clock's 1000, and
    // never the real time. The 100 rounds catch either outcome.
    EXPECT_EQ(result.text, result.ok ? std::string("1000") : platform::js::kStoppedText) << i;
  }
}
