// Platform notices: a console line, then the window's presenter on the main queue.
#include "platform/system/Notices.h"

#include <mutex>

#include "platform/dispatch/Dispatch.h"
#include "platform/system/Console.h"

namespace platform {

namespace {
// gMutex guards gPresenter, which setNoticePresenter may change while a queued block reads it.
std::mutex gMutex;
std::function<void(const std::string&, const std::string&)> gPresenter;
}  // namespace

void postNotice(const std::string& title, const std::string& body) {
  console("notice: " + title + ": " + body);
  // Title and body are captured by value, and the presenter is looked up when the block runs, so
  // one installed after posting still sees the notice.
  mainQueue().async([title, body] {
    std::function<void(const std::string&, const std::string&)> presenter;
    {
      std::lock_guard<std::mutex> lock(gMutex);
      presenter = gPresenter;
    }
    // It is called after the lock is released, so a presenter may call setNoticePresenter without
    // deadlocking.
    if (presenter) presenter(title, body);
  });
}

void setNoticePresenter(std::function<void(const std::string&, const std::string&)> presenter) {
  std::lock_guard<std::mutex> lock(gMutex);
  gPresenter = std::move(presenter);
}

}  // namespace platform
