// Share sheet records.
#include "platform/system/ShareSheet.h"

#include "platform/system/Clipboard.h"
#include "platform/system/Console.h"

namespace platform {

namespace {
// The history holds at most 100 records: a 101st present erases the oldest first, leaving records
// 2 to 101.
constexpr size_t kMaxRecords = 100;
}  // namespace

// A function-local static, created on first use; C++11 makes that first construction thread-safe.
ShareSheet& ShareSheet::shared() {
  static ShareSheet sheet;
  return sheet;
}

void ShareSheet::present(ShareRecord record) {
  std::string line = "share:";
  for (const auto& item : record.items) {
    if (item.kind == ShareItem::Kind::image)
      line += " [image, " + std::to_string(item.value.size()) + " bytes]";
    else
      line += " " + item.value;
  }
  // Line breaks in any text item become spaces, so each share writes exactly one console line.
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  console(line);
  // The stand-in's one real act: the shared link goes to the clipboard.
  for (const auto& item : record.items)
    if (item.kind == ShareItem::Kind::url) setClipboardText(item.value);
  // Every url item is written to the clipboard in turn, so the last one stays there. The presenter
  // is copied under the lock and called after it is released, so it may call history(), last() or
  // setPresenter() without deadlocking.
  std::function<void(const ShareRecord&)> presenter;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (history_.size() >= kMaxRecords) history_.erase(history_.begin());
    history_.push_back(record);
    presenter = presenter_;
  }
  if (presenter) presenter(record);
}

// Returns a copy taken under the lock, so the caller can read it while other threads present.
std::vector<ShareRecord> ShareSheet::history() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return history_;
}

std::optional<ShareRecord> ShareSheet::last() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (history_.empty()) return std::nullopt;
  return history_.back();
}

void ShareSheet::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  history_.clear();
}

void ShareSheet::setPresenter(std::function<void(const ShareRecord&)> presenter) {
  std::lock_guard<std::mutex> lock(mutex_);
  presenter_ = std::move(presenter);
}

}  // namespace platform
