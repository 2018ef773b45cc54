// The hidden web view: one long-lived script context on a thread of its own, to which the main
// thread hands evaluations and calls without ever waiting for the engine.
//
// Promises:
// - Work runs one item at a time, in the order it was issued (load, evaluate and callFunction
//   share one queue), so a script loaded first is defined before the first call.
// - Every completion runs later on the main queue (platform::mainQueue().async), in issue order,
//   with the result text or the error (the text of the exception the script threw). The engine
//   thread takes every item waiting in one hand-off and sends the answers of a hand-off (up to
//   kMaxAnswersPerTask of them) to the main queue as one task, still one completion call each, in
//   order; this spares both threads a wake-up per item. A position request issued on the main
//   thread into an empty queue wakes the engine from a main-queue task of its own, which runs
//   once the tasks already due have run: the requests that the steps of one turn of the main
//   queue issue make one hand-off, one script call and one answer task.
// - Each item runs under the script time limit (ScriptContext): an item that runs longer than
//   kScriptTimeLimit is stopped and fails with kStoppedText, and the items after it run as usual.
// - The script's `Date` gives the app clock's time taken when the work was issued: the issuing
//   thread (the main thread) reads the clock, the engine thread only reads that copy. A test on
//   the manual clock therefore gets exact, repeatable times.
// - position() answers exactly as callFunction("tle2geo", {tle, seconds}) would (the same text,
//   or the same failure), with the position's numbers alongside. Position requests waiting side
//   by side are answered in one call of the full script's `tle2geoRows` (PositionRows: each
//   element set read once and kept, until forgetElementSets()); without that entry (another
//   script loaded) each is a `tle2geo` call.
// - The script's console writes to the app's console log. A failed evaluation without a
//   completion writes its error there too.
// - Destruction stops the thread after the item it is running, and stops that item's script
//   within about a tenth of a second when it is still running (a script that never ends cannot
//   hold the destruction up): items not yet started are dropped without their completions; every
//   item that ran, or was stopped, still gets its completion on the main queue.
//
// Limits:
// - The time a script sees is the time of issue, not the time the engine gets to the item (they
//   differ by the queue's delay).
// - Issue work from the main thread; the clock is read on the issuing thread, and the manual
//   clock may only be read while the main thread does not move it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/js/ScriptTypes.h"

namespace platform::js {

class HiddenWebView {
 public:
  // The most answers handed to the main queue in one task.
  static constexpr size_t kMaxAnswersPerTask = 256;

  using Completion = std::function<void(const ScriptResult&)>;

  HiddenWebView();
  ~HiddenWebView();
  HiddenWebView(const HiddenWebView&) = delete;
  HiddenWebView& operator=(const HiddenWebView&) = delete;

  // Evaluates a script text with no completion (a failure is written to the console log).
  void load(std::string scriptText);
  // Evaluates source text; `completion` (may be empty) gets the result text or the error.
  void evaluate(std::string sourceText, Completion completion);
  // Calls the global function `name` with values, without building source text.
  void callFunction(std::string name, std::vector<ScriptArgument> arguments, Completion completion);
  // The position of the element set `tle` `seconds` after the issue time, as `tle2geo` gives it.
  void position(std::string tle, double seconds, Completion completion);
  // Lets the element sets kept for position() go: call when the catalogue changes.
  void forgetElementSets();

  // Items issued whose completion has not run yet (without a completion: that have not run yet).
  size_t pendingCount() const;
  // How many times the engine thread has taken the waiting items (for tests and benchmarks).
  size_t handOffCount() const { return handOffs_.load(); }

 private:
  enum class Kind { evaluate, call, position, forget };
  struct Item {
    Kind kind = Kind::evaluate;
    std::string text;  // the source text, the function's name or the element set
    std::vector<ScriptArgument> arguments;
    double seconds = 0.0;  // a position's
    double nowMilliseconds = 0.0;
    Completion completion;
  };
  // What a wake-up task posted on the main queue reaches the engine through; the view lets go of
  // it (under its mutex) before it goes.
  struct Waker {
    std::mutex mutex;
    HiddenWebView* view = nullptr;
  };
  void enqueue(Item item);
  void wakeLater();
  void run();

  mutable std::mutex mutex_;
  std::condition_variable signal_;
  std::deque<Item> items_;
  // The waiting items were handed over: set by the wake-up (at once, or by the main queue's
  // task for positions), cleared when the engine takes them. The engine takes nothing before,
  // whatever wakes it (a spurious wake-up, or coming back from the last hand-off just as a
  // position is asked).
  bool handedOver_ = false;
  bool stop_ = false;
  // Set with stop_; read by the engine's watchdog and between the items of a hand-off.
  std::atomic<bool> stopping_{false};
  // Shared with the completion tasks on the main queue, which may outlive the view.
  std::shared_ptr<std::atomic<size_t>> unanswered_;
  std::shared_ptr<Waker> waker_;
  std::atomic<size_t> handOffs_{0};
  std::thread thread_;
};

}  // namespace platform::js
