// The share sheet stand-in: what the app hands the phone's share sheet is recorded here, for the
// window to show and for tests to read.
//
// Promises: present() records the items and the excluded activities, writes one console line,
// copies the link among the items (the last one) to the clipboard and hands the record to the
// presenter the window installs. Nothing is sent anywhere.
// Safe from any thread; the presenter runs on the caller's thread.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ShareItem {
  enum class Kind { text, url, image };
  Kind kind = Kind::text;
  // The text, the link, or the image's encoded bytes (PNG).
  std::string value;

  static ShareItem text(std::string value) { return {Kind::text, std::move(value)}; }
  static ShareItem url(std::string value) { return {Kind::url, std::move(value)}; }
  static ShareItem image(std::string pngBytes) { return {Kind::image, std::move(pngBytes)}; }
};

struct ShareRecord {
  std::vector<ShareItem> items;
  // Activities left out of the sheet ("AirDrop", "AddToReadingList").
  std::vector<std::string> excludedActivities;
};

class ShareSheet {
 public:
  static ShareSheet& shared();

  void present(ShareRecord record);
  std::vector<ShareRecord> history() const;
  std::optional<ShareRecord> last() const;
  void clear();
  // The window's view of the sheet; an empty function removes it.
  void setPresenter(std::function<void(const ShareRecord&)> presenter);

 private:
  ShareSheet() = default;
  mutable std::mutex mutex_;
  std::vector<ShareRecord> history_;
  std::function<void(const ShareRecord&)> presenter_;
};

}  // namespace platform
