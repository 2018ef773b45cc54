// The app's clipboard text and the desktop backend it is handed to.
#include "platform/system/Clipboard.h"

#include <mutex>

namespace platform {

namespace {
std::mutex& clipboardMutex() {
  static std::mutex mutex;
  return mutex;
}
std::string& storedText() {
  static std::string text;
  return text;
}
std::function<void(const std::string&)>& backendSlot() {
  static std::function<void(const std::string&)> backend;
  return backend;
}
}  // namespace

// The backend is copied out under the lock and called after the lock is released. A backend that
// calls clipboardText() or setClipboardBackend() therefore does not block on the non-recursive
// mutex, and one replaced meanwhile still gets this call.
void setClipboardText(const std::string& text) {
  std::function<void(const std::string&)> backend;
  {
    std::lock_guard<std::mutex> lock(clipboardMutex());
    storedText() = text;
    backend = backendSlot();
  }
  if (backend) backend(text);
}

std::string clipboardText() {
  std::lock_guard<std::mutex> lock(clipboardMutex());
  return storedText();
}

void setClipboardBackend(std::function<void(const std::string&)> backend) {
  std::lock_guard<std::mutex> lock(clipboardMutex());
  backendSlot() = std::move(backend);
}

}  // namespace platform
