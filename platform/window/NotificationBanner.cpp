#include "platform/window/NotificationBanner.h"

#include <algorithm>

#include "platform/notifications/NotificationCentre.h"
#include "platform/ui/Scene.h"

namespace window {

namespace {
constexpr double kBannerHeight = 72;
constexpr double kBannerTop = 50;
}  // namespace

NotificationBanner::~NotificationBanner() {
  if (attached_) platform::NotificationCentre::shared().setDeliveredHandler({});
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
}

const BannerItem* NotificationBanner::current(double now) {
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
  const double y = kBannerTop - (1 - slide) * (kBannerTop + kBannerHeight);
  return {8, y, ui::kScreenWidth - 16, kBannerHeight};
}

bool NotificationBanner::click(ui::Point p, double now) {
  const BannerItem* item = current(now);
  if (!item || !frame(now).contains(p)) return false;
  const std::string identifier = item->identifier;
  items_.pop_front();
  platform::NotificationCentre::shared().open(identifier);
  return true;
}

}  // namespace window
