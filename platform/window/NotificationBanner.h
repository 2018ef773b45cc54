// The banner that shows a local notification delivered while the window is open, at the top of
// the window, as the phone shows it; a click on it is the user opening the notification.
//
// Promises:
// - attach() becomes the notification centre's delivered handler; each delivered notification
//   is queued and shown in turn for kBannerSeconds (app clock), the newest last.
// - click() on the shown banner opens its notification (NotificationCentre::open) and hides it.
// Limits: main thread only.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "platform/ui/Geometry.h"

namespace window {

inline constexpr double kBannerSeconds = 5.0;
inline constexpr double kBannerSlideSeconds = 0.25;  // in at the start, out at the end

struct BannerItem {
  std::string identifier;
  std::string title;
  std::string body;
  double shownAt = -1;  // monotonic; -1 until shown
};

class NotificationBanner {
 public:
  NotificationBanner() = default;
  // Gives the delivered handler back when attached.
  ~NotificationBanner();
  NotificationBanner(const NotificationBanner&) = delete;
  NotificationBanner& operator=(const NotificationBanner&) = delete;

  // Takes the notification centre's delivered notifications.
  void attach();
  void push(BannerItem item);
  // The banner on screen at `now`, starting the next one when the last has had its time.
  const BannerItem* current(double now);
  // Its frame in window points (slid in from the top over kBannerSlideSeconds).
  ui::Rect frame(double now) const;
  // A click at a window point: true when it hit the banner (and opened its notification).
  bool click(ui::Point p, double now);
  size_t queued() const { return items_.size(); }

 private:
  std::deque<BannerItem> items_;
  bool attached_ = false;
};

}  // namespace window
