// The hidden web view's engine thread and its queue.
#include "platform/js/HiddenWebView.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/js/ScriptContext.h"
#include "platform/system/Console.h"

namespace platform::js {

HiddenWebView::HiddenWebView() {
  thread_ = std::thread([this] { run(); });
}

HiddenWebView::~HiddenWebView() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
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
  item.isCall = true;
  item.text = std::move(name);
  item.arguments = std::move(arguments);
  item.completion = std::move(completion);
  enqueue(std::move(item));
}

size_t HiddenWebView::pendingCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return items_.size() + running_;
}

void HiddenWebView::enqueue(Item item) {
  item.nowMilliseconds = platform::clock().unixTime() * 1000.0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_) return;
    items_.push_back(std::move(item));
  }
  signal_.notify_one();
}

void HiddenWebView::run() {
  // Written and read on this thread only: the issue time of the item being run.
  double itemTime = 0.0;
  ScriptContext context([&itemTime] { return itemTime; });
  for (;;) {
    Item item;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      signal_.wait(lock, [this] { return stop_ || !items_.empty(); });
      if (stop_) return;
      item = std::move(items_.front());
      items_.pop_front();
      running_ = 1;
    }
    itemTime = item.nowMilliseconds;
    ScriptResult result =
        item.isCall ? context.callFunction(item.text, item.arguments) : context.evaluate(item.text);
    {
      // Counted as answered before its completion can run, so a completion never sees itself
      // pending.
      std::lock_guard<std::mutex> lock(mutex_);
      running_ = 0;
    }
    if (item.completion) {
      platform::mainQueue().async([completion = std::move(item.completion),
                                   result = std::move(result)] { completion(result); });
    } else if (!result.ok) {
      platform::consoleError("script: " + result.text);
    }
  }
}

}  // namespace platform::js
