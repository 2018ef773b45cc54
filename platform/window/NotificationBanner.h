// The banner that shows a local notification delivered while the window is open, at the top of
// the window, as the phone shows it; a click on it is the user opening the notification.
//
// Promises:
// - attach() becomes the notification centre's delivered handler; each delivered notification
//   is queued and shown in turn for kBannerSeconds (app clock), the newest last.
// - click() on the shown banner opens its notification (NotificationCentre::open) and hides it.
// - attachNotices() also shows the platform's notices (platform/system/Notices.h) in turn with the
//   notifications; a click on a notice only hides it.
// - layout() wraps the title and the body on whole words (at most kBannerTitleLines and
//   kBannerBodyLines lines) and makes the banner as tall as they need, never less than
//   kBannerHeight: the whole title shows.
// Limits: main thread only.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/Text.h"

namespace window {

inline constexpr double kBannerSeconds = 5.0;
inline constexpr double kBannerSlideSeconds = 0.25;  // in at the start, out at the end
inline constexpr double kBannerHeight = 72;          // the least height
inline constexpr int kBannerTitleLines = 3;
inline constexpr int kBannerBodyLines = 3;

class TextPainter;

struct BannerItem {
  std::string identifier;
  std::string title;
  std::string body;
  double shownAt = -1;  // monotonic; -1 until shown
  double height = kBannerHeight;
};

// Where a banner's parts go, in window points, for a banner frame at the origin's y.
struct BannerLayout {
  ui::Rect icon, title, body;
  double height = kBannerHeight;
};

// The fonts of the banner's title and body.
const ui::Font& bannerTitleFont();
const ui::Font& bannerBodyFont();

class NotificationBanner {
 public:
  NotificationBanner() = default;
  // Gives the delivered handler back when attached.
  ~NotificationBanner();
  NotificationBanner(const NotificationBanner&) = delete;
  NotificationBanner& operator=(const NotificationBanner&) = delete;

  // Takes the notification centre's delivered notifications.
  void attach();
  // Takes the platform's notices too.
  void attachNotices();
  void push(BannerItem item);
  // The banner on screen at `now`, starting the next one when the last has had its time.
  BannerItem* current(double now);
  // Its frame in window points (slid in from the top over kBannerSlideSeconds), as tall as the
  // shown item's layout.
  ui::Rect frame(double now) const;
  // Lays out the item's texts in the banner's width, and keeps its height for frame().
  static BannerLayout layout(TextPainter& painter, BannerItem& item);
  // A click at a window point: true when it hit the banner (and opened its notification).
  bool click(ui::Point p, double now);
  size_t queued() const { return items_.size(); }

 private:
  std::deque<BannerItem> items_;
  bool attached_ = false;
  bool noticesAttached_ = false;
};

}  // namespace window
