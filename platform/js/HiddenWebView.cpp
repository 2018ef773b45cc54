// The hidden web view's engine thread and its queue.
#include "platform/js/HiddenWebView.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/js/ScriptContext.h"
#include "platform/system/Console.h"

namespace platform::js {

namespace {
// The most answers handed to the main queue in one task while more work waits.
constexpr size_t kMaxAnswersPerTask = 64;
}  // namespace

HiddenWebView::HiddenWebView() : unanswered_(std::make_shared<std::atomic<size_t>>(0)) {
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
  return unanswered_->load();
}

void HiddenWebView::enqueue(Item item) {
  item.nowMilliseconds = platform::clock().unixTime() * 1000.0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_) return;
    items_.push_back(std::move(item));
    unanswered_->fetch_add(1);
  }
  signal_.notify_one();
}

void HiddenWebView::run() {
  // Written and read on this thread only: the issue time of the item being run.
  double itemTime = 0.0;
  ScriptContext context([&itemTime] { return itemTime; });
  using Answer = std::pair<Completion, ScriptResult>;
  auto answers = std::make_shared<std::vector<Answer>>();
  auto post = [&] {
    if (answers->empty()) return;
    platform::mainQueue().async([answers, unanswered = unanswered_] {
      for (auto& [completion, answer] : *answers) {
        unanswered->fetch_sub(1);
        completion(answer);
      }
    });
    answers = std::make_shared<std::vector<Answer>>();
    answers->reserve(kMaxAnswersPerTask);
  };
  for (;;) {
    Item item;
    bool stopping;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      signal_.wait(lock, [this] { return stop_ || !items_.empty(); });
      stopping = stop_;
      if (!stopping) {
        item = std::move(items_.front());
        items_.pop_front();
      }
    }
    if (stopping) {
      post();  // items that ran still get their answers
      return;
    }
    itemTime = item.nowMilliseconds;
    ScriptResult result =
        item.isCall ? context.callFunction(item.text, item.arguments) : context.evaluate(item.text);
    if (item.completion) {
      answers->emplace_back(std::move(item.completion), std::move(result));
    } else {
      if (!result.ok) platform::consoleError("script: " + result.text);
      unanswered_->fetch_sub(1);
    }
    bool moreWaiting;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      moreWaiting = !items_.empty();
    }
    if (!moreWaiting || answers->size() >= kMaxAnswersPerTask) post();
  }
}

}  // namespace platform::js
