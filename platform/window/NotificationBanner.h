// The banner that shows a local notification delivered while the window is open, as the phone
// shows it; a click on it is the user opening the notification.
//
// Promises:
// - attach() becomes the notification centre's delivered handler; each delivered notification
//   is queued and shown in turn, the newest last.
// - A notification (an item with an identifier: a reminder) stays until the user answers it: a
//   click on the banner opens it (NotificationCentre::open) and hides it, a click on its close
//   mark (layout().close) hides it without opening it. What is queued behind waits its turn.
// - attachNotices() also shows the platform's notices (platform/system/Notices.h) in turn with the
//   notifications; a notice stands for kBannerSeconds (app clock), a click on it only hides it.
// - The banner covers no control it can avoid: it stands at the top (kBannerTop) unless that
//   covers a control of the top screen (shownControlFrames), else at the place nearest the top
//   that covers none, else where it covers the least. A place that covers nothing is kept while
//   the banner shows over the same top screen. At the top it slides in from above the window (and a
//   notice out again); elsewhere it fades in and out where it stands. Clicks outside its frame go
//   to what lies under it (InputRouter asks frame()).
// - layout() wraps the title and the body on whole words (at most kBannerTitleLines and
//   kBannerBodyLines lines) and makes the banner as tall as they need, never less than
//   kBannerHeight: the whole title shows.
// Limits: main thread only.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Text.h"

namespace window {

inline constexpr double kBannerSeconds = 5.0;        // how long a notice stands
inline constexpr double kBannerSlideSeconds = 0.25;  // in at the start, out at the end
inline constexpr double kBannerHeight = 72;          // the least height
inline constexpr double kBannerTop = 50;             // its place when that covers no control
inline constexpr int kBannerTitleLines = 3;
inline constexpr int kBannerBodyLines = 3;

class TextPainter;

struct BannerItem {
  std::string identifier;
  std::string title;
  std::string body;
  double shownAt = -1;  // monotonic; -1 until shown
  double height = kBannerHeight;
  // A notification stays until answered; a notice (no identifier) stands for kBannerSeconds.
  bool staysUntilAnswered() const { return !identifier.empty(); }
};

// Where a banner's parts go, in window points, for a banner frame at the origin's y.
struct BannerLayout {
  ui::Rect icon, title, body, close;
  double height = kBannerHeight;
};

// The frames (window points) of the top screen's controls a click would reach: enabled
// buttons, switches, sliders and date pickers, text inputs, the rows of tables that take a
// selection and views with an enabled tap recogniser, each shown and not covered at its centre.
// A view larger than half the screen is a background, not a control.
std::vector<ui::Rect> shownControlFrames();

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
  // The banner on screen at `now`, starting the next one when a notice has had its time.
  BannerItem* current(double now);
  // Its frame in window points (slid in from the top over kBannerSlideSeconds when it stands at
  // the top), as tall as the shown item's layout, at its place on the screen as it is now.
  ui::Rect frame(double now);
  // How opaque it is drawn at `now`: fading in and out where it stands below the top.
  double opacity(double now) const;
  // Its place (the frame's top, window points) for a banner of that height over controls with
  // these frames: kBannerTop when that covers none; else the place nearest it that covers none;
  // else the one covering the least area. `kept` (a place already taken) stays if it covers none.
  static double placeClearOf(const std::vector<ui::Rect>& controls, double height,
                             std::optional<double> kept = std::nullopt);
  // Lays out the item's texts in the banner's width, and keeps its height for frame().
  static BannerLayout layout(TextPainter& painter, BannerItem& item);
  // A click at a window point: true when it hit the banner (and opened its notification, or on
  // its close mark only hid it).
  bool click(ui::Point p, double now);
  size_t queued() const { return items_.size(); }

 private:
  // The slide in and out (0 out of sight, 1 in place) of the shown item at `now`.
  double slide(double now) const;

  std::deque<BannerItem> items_;
  std::optional<double> place_;        // the shown item's place, once taken
  const void* placeScreen_ = nullptr;  // the top screen it was taken over (compared only)
  bool attached_ = false;
  bool noticesAttached_ = false;
};

}  // namespace window
