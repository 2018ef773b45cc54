// The promotion popup (a new title reached) and the in-app notice from the start-up news bundle,
// with their links. Links from the web service open only as http or https (platform::openUrl).
#include "common/ImageLoading.h"
#include "main_screen/ViewController.h"
#include "platform/system/Links.h"

namespace {
constexpr double kPromotionFade = 0.4;
constexpr double kNoticeFade = 0.2;
constexpr double kNoticeDelay = 3.0;

// The text of a notice field: strings as they are, numbers in their JSON form, else "".
std::string noticeText(const nlohmann::json& notice, const char* key) {
  if (!notice.is_object()) return "";
  const auto it = notice.find(key);
  if (it == notice.end() || it->is_null()) return "";
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

// Hands a link from the web service to the desktop; anything but http or https is refused (with
// a console line).
void openServiceLink(const std::string& link) {
  if (!link.empty()) platform::openUrl(link);
}
}  // namespace

void ViewController::PromotionLink() {
  openPromotionLink();
}
void ViewController::PromotionDismiss() {
  dismissPromotion();
}
void ViewController::NotificationGoToSatAction() {
  openNotificationTarget();
}
void ViewController::NotificationDismiss() {
  dismissNotification();
}

void ViewController::openPromotionLink() {
  openServiceLink(session.titleLink);
}

void ViewController::dismissPromotion() {
  const bool guideOpen = TutorialModeOn != 0;
  ui::animate(kPromotionFade, [this, guideOpen] {
    if (PromotionPopup) PromotionPopup->setAlpha(0);
    if (guideOpen) return;
    if (HelpMenu) HelpMenu->setAlpha(0);
    if (TutorialToes) TutorialToes->setAlpha(0);
  });
  later(kPromotionFade, [guideOpen](ViewController& self) {
    if (self.PromotionPopup) self.PromotionPopup->setHidden(true);
    if (!guideOpen && self.HelpMenu) self.HelpMenu->setHidden(true);
  });
}

void ViewController::fillNotificationPopup() {
  later(kNoticeDelay, [](ViewController& self) { self.showNotificationPopup(); });
  if (NotificationTitle) NotificationTitle->setText(noticeText(notificationCache, "title"));
  if (NotificationBody) NotificationBody->setText(noticeText(notificationCache, "body"));
  if (NotificationGoToSat)
    NotificationGoToSat->setTitle(noticeText(notificationCache, "buttonText"));
  // Only an http or https address is asked for; any other leaves the picture as it was.
  const std::string imageUrl = noticeText(notificationCache, "imageUrl");
  if (NotificationImage && platform::isOpenableUrl(imageUrl))
    loadImageFromUrl(NotificationImage, imageUrl);
}

void ViewController::showNotificationPopup() {
  if (!NotificationPopup) return;
  NotificationPopup->setHidden(false);
  auto popup = NotificationPopup;
  ui::animate(kNoticeFade, [popup] { popup->setAlpha(1); });
}

void ViewController::openNotificationTarget() {
  const std::string link = noticeText(notificationCache, "buttonLink");
  if (!link.empty()) {
    openServiceLink(link);
    return;
  }
  goToIdList(noticeText(notificationCache, "buttonSats"), 0, 1);
}

void ViewController::dismissNotification() {
  ui::animate(kNoticeFade, [this] {
    for (const auto& view : {NotificationPopup, HelpMenu, TutorialToes})
      if (view) view->setAlpha(0);
  });
  later(kNoticeFade, [](ViewController& self) {
    if (self.HelpMenu) self.HelpMenu->setHidden(true);
    if (self.NotificationPopup) self.NotificationPopup->setHidden(true);
  });
}
