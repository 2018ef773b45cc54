// The hidden web view's engine thread and its queue.
#include "platform/js/HiddenWebView.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/dispatch/Dispatch.h"
#include "platform/js/PositionRows.h"
#include "platform/js/ScriptContext.h"
#include "platform/system/Console.h"

namespace platform::js {

namespace {

// For the benchmarks: ORB_SCRIPT_HEAP_REPORT=S writes the engine's heap to the console at most
// every S seconds, after a hand-off (0 or unset: never).
double heapReportSeconds() {
  const char* text = std::getenv("ORB_SCRIPT_HEAP_REPORT");
  const double seconds = text ? std::atof(text) : 0.0;
  return seconds > 0.0 ? seconds : 0.0;
}

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void reportHeap(ScriptContext& context, size_t keptSets) {
  const ScriptContext::HeapFigures heap = context.heapFigures();
  char line[160];
  std::snprintf(
      line, sizeof line,
      "script engine: heap %.1f MB in use, %.1f MB reserved, %.1f MB outside, %zu sets kept",
      heap.size / 1048576.0, heap.capacity / 1048576.0, heap.outside / 1048576.0, keptSets);
  platform::console(line);
}

}  // namespace

HiddenWebView::HiddenWebView()
    : unanswered_(std::make_shared<std::atomic<size_t>>(0)), waker_(std::make_shared<Waker>()) {
  waker_->view = this;
  thread_ = std::thread([this] { run(); });
  // Named, so that per-thread figures (top, /proc) tell the engine's thread apart.
  pthread_setname_np(thread_.native_handle(), "orb-script");
}

HiddenWebView::~HiddenWebView() {
  {
    std::lock_guard<std::mutex> lock(waker_->mutex);
    waker_->view = nullptr;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    stopping_ = true;
    items_.clear();
  }
  signal_.notify_all();
  thread_.join();
}

void HiddenWebView::load(std::string scriptText) {
  evaluate(std::move(scriptText), {});
}

void HiddenWebView::evaluate(std::string sourceText, Completion completion) {
  Item item;
  item.text = std::move(sourceText);
  item.completion = std::move(completion);
  enqueue(std::move(item));
}

void HiddenWebView::callFunction(std::string name, std::vector<ScriptArgument> arguments,
                                 Completion completion) {
  Item item;
  item.kind = Kind::call;
  item.text = std::move(name);
  item.arguments = std::move(arguments);
  item.completion = std::move(completion);
  enqueue(std::move(item));
}

void HiddenWebView::position(std::string tle, double seconds, Completion completion) {
  Item item;
  item.kind = Kind::position;
  item.text = std::move(tle);
  item.seconds = seconds;
  item.completion = std::move(completion);
  enqueue(std::move(item));
}

void HiddenWebView::forgetElementSets() {
  Item item;
  item.kind = Kind::forget;
  enqueue(std::move(item));
}

size_t HiddenWebView::pendingCount() const {
  return unanswered_->load();
}

void HiddenWebView::enqueue(Item item) {
  item.nowMilliseconds = platform::clock().unixTime() * 1000.0;
  const bool later = item.kind == Kind::position && platform::mainQueue().isMainThread();
  bool wasEmpty;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_) return;
    wasEmpty = items_.empty();
    items_.push_back(std::move(item));
    unanswered_->fetch_add(1);
    if (wasEmpty && !later) handedOver_ = true;
  }
  // The engine thread waits only while the queue is empty; otherwise it takes this item with
  // the others when it comes back for the next hand-off.
  if (!wasEmpty) return;
  if (later)
    wakeLater();
  else
    signal_.notify_one();
}

void HiddenWebView::wakeLater() {
  // Steps due together each ask for a position; the engine starts on them once they have all
  // asked. The task runs in the same turn of the main queue, after the tasks already due.
  platform::mainQueue().async([waker = waker_] {
    std::lock_guard<std::mutex> lock(waker->mutex);
    if (!waker->view) return;
    {
      std::lock_guard<std::mutex> items(waker->view->mutex_);
      waker->view->handedOver_ = true;
    }
    waker->view->signal_.notify_one();
  });
}

void HiddenWebView::run() {
  // Written and read on this thread only: the issue time of the item being run.
  double itemTime = 0.0;
  ScriptContext context([&itemTime] { return itemTime; }, &stopping_);
  using Answer = std::pair<Completion, ScriptResult>;
  std::vector<Answer> answers;
  auto post = [&] {
    if (answers.empty()) return;
    platform::mainQueue().async(
        [answers = std::make_shared<std::vector<Answer>>(std::move(answers)),
         unanswered = unanswered_] {
          for (auto& [completion, answer] : *answers) {
            unanswered->fetch_sub(1);
            completion(answer);
          }
        });
    answers = {};
  };
  PositionRows rows(context);
  std::vector<PositionRows::Request> requests;
  std::vector<ScriptResult> positions;
  requests.reserve(PositionRows::kMaxRowsPerCall);
  positions.resize(PositionRows::kMaxRowsPerCall);
  auto answer = [&](Item& item, ScriptResult result) {
    if (item.completion) {
      answers.emplace_back(std::move(item.completion), std::move(result));
      if (answers.size() >= kMaxAnswersPerTask) post();
    } else {
      if (!result.ok) platform::consoleError("script: " + result.text);
      unanswered_->fetch_sub(1);
    }
  };
  std::deque<Item> handOff;
  const double heapEvery = heapReportSeconds();
  double nextHeapReport = steadySeconds() + heapEvery;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      signal_.wait(lock, [this] { return stop_ || (handedOver_ && !items_.empty()); });
      if (stop_) break;
      handOff.swap(items_);
      handedOver_ = false;
    }
    handOffs_.fetch_add(1, std::memory_order_relaxed);
    answers.reserve(std::min(handOff.size(), kMaxAnswersPerTask));
    while (!handOff.empty() && !stopping_.load()) {
      Item& item = handOff.front();
      if (item.kind == Kind::position && rows.available()) {
        // The positions waiting side by side, in one call.
        size_t count = 0;
        while (count < handOff.size() && count < PositionRows::kMaxRowsPerCall &&
               handOff[count].kind == Kind::position) {
          const Item& row = handOff[count];
          requests.push_back({&row.text, row.nowMilliseconds, row.seconds});
          ++count;
        }
        rows.answer(requests.data(), count, positions.data());
        requests.clear();
        for (size_t i = 0; i < count; ++i) {
          answer(handOff.front(), std::move(positions[i]));
          handOff.pop_front();
        }
        continue;
      }
      itemTime = item.nowMilliseconds;
      switch (item.kind) {
        case Kind::evaluate:
          answer(item, context.evaluate(item.text));
          rows.scriptMayHaveChanged();
          break;
        case Kind::call:
          answer(item, context.callFunction(item.text, item.arguments));
          rows.scriptMayHaveChanged();
          break;
        case Kind::position:
          answer(item, context.callFunction("tle2geo", {std::move(item.text), item.seconds}));
          rows.scriptMayHaveChanged();
          break;
        case Kind::forget:
          rows.forget();
          unanswered_->fetch_sub(1);
          break;
      }
      handOff.pop_front();
    }
    post();
    if (stopping_.load()) break;
    if (heapEvery > 0.0 && steadySeconds() >= nextHeapReport) {
      reportHeap(context, rows.keptCount());
      nextHeapReport = steadySeconds() + heapEvery;
    }
  }
  post();  // items that ran still get their answers
}

}  // namespace platform::js
