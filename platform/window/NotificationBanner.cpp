#include "platform/window/NotificationBanner.h"

#include <algorithm>
#include <cmath>

#include "platform/notifications/NotificationCentre.h"
#include "platform/system/Notices.h"
#include "platform/ui/Scene.h"
#include "platform/ui/ViewChanges.h"
#include "platform/window/TextPainter.h"

namespace window {

namespace {
constexpr double kBannerTop = 50;
constexpr double kBannerWidth = ui::kScreenWidth - 16;
constexpr double kTextLeft = 44;
constexpr double kTextRight = 12;
constexpr double kMargin = 8;
constexpr double kGap = 2;
}  // namespace

const ui::Font& bannerTitleFont() {
  static const ui::Font font{"System-Bold", 15};
  return font;
}

const ui::Font& bannerBodyFont() {
  static const ui::Font font{"System", 14};
  return font;
}

BannerLayout NotificationBanner::layout(TextPainter& painter, BannerItem& item) {
  const double width = kBannerWidth - kTextLeft - kTextRight;
  const auto height = [&](const std::string& text, const ui::Font& font, int lines) {
    if (text.empty()) return 0.0;
    return std::ceil(painter
                         .measure(plainRuns(text, font, ui::Color::black()), width,
                                  TextStyle{ui::TextAlignment::Left, lines})
                         .height);
  };
  const double title = std::max(24.0, height(item.title, bannerTitleFont(), kBannerTitleLines));
  const double body = height(item.body, bannerBodyFont(), kBannerBodyLines);
  BannerLayout out;
  out.icon = {14, 14, 20, 20};
  out.title = {kTextLeft, kMargin, width, title};
  out.body = {kTextLeft, out.title.maxY() + kGap, width, body};
  out.height = std::max(kBannerHeight, out.body.maxY() + kMargin);
  item.height = out.height;
  return out;
}

NotificationBanner::~NotificationBanner() {
  if (attached_) platform::NotificationCentre::shared().setDeliveredHandler({});
  if (noticesAttached_) platform::setNoticePresenter({});
}

void NotificationBanner::attachNotices() {
  noticesAttached_ = true;
  // A notice has no identifier: nothing opens when it is clicked.
  platform::setNoticePresenter([this](const std::string& title, const std::string& body) {
    push(BannerItem{"", title, body});
  });
}

void NotificationBanner::attach() {
  attached_ = true;
  platform::NotificationCentre::shared().setDeliveredHandler(
      [this](const platform::NotificationRequest& request) {
        push(BannerItem{request.identifier, request.content.title, request.content.body, -1});
      });
}

void NotificationBanner::push(BannerItem item) {
  items_.push_back(std::move(item));
  ui::countViewChange();  // drawn at the window's next still frame
}

BannerItem* NotificationBanner::current(double now) {
  while (!items_.empty()) {
    BannerItem& front = items_.front();
    if (front.shownAt < 0) front.shownAt = now;
    if (now - front.shownAt < kBannerSeconds) return &front;
    items_.pop_front();
  }
  return nullptr;
}

ui::Rect NotificationBanner::frame(double now) const {
  double slide = 1;
  if (!items_.empty() && items_.front().shownAt >= 0) {
    const double t = now - items_.front().shownAt;
    slide = std::clamp(std::min(t, kBannerSeconds - t) / kBannerSlideSeconds, 0.0, 1.0);
  }
  const double height = items_.empty() ? kBannerHeight : items_.front().height;
  const double y = kBannerTop - (1 - slide) * (kBannerTop + height);
  return {8, y, kBannerWidth, height};
}

bool NotificationBanner::click(ui::Point p, double now) {
  const BannerItem* item = current(now);
  if (!item || !frame(now).contains(p)) return false;
  const std::string identifier = item->identifier;
  items_.pop_front();
  if (!identifier.empty()) platform::NotificationCentre::shared().open(identifier);
  return true;
}

}  // namespace window
