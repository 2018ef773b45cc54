// The promotion popup (a new title reached) and the in-app notice from the start-up news bundle,
// with their links. Links from the web service open only as http or https (platform::openUrl).
#include "common/ImageLoading.h"
#include "main_screen/tutorials/Tutorials.h"
#include "platform/system/Links.h"

namespace {
constexpr double kPromotionFade = 0.4;
constexpr double kNoticeFade = 0.2;
constexpr double kNoticeDelay = 3.0;
constexpr double kPromotionDelay = 0.2;
constexpr double kDimmingAlpha = 0.7;

// The text of a notice field: strings as they are, numbers in their JSON form, else "".
std::string noticeText(const nlohmann::json& notice, const char* key) {
  if (!notice.is_object()) return "";
  const auto it = notice.find(key);
  if (it == notice.end() || it->is_null()) return "";
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

// The notice's picture takes this much height (with its margin); without a picture the text and
// the buttons move up by it and the popup is that much shorter.
constexpr double kNoticePictureBand = 208;

void shiftDown(const std::shared_ptr<ui::View>& view, double by) {
  if (!view) return;
  ui::Rect frame = view->frame();
  frame.y += by;
  view->setFrame(frame);
}

// Hands a link from the web service to the desktop; anything but http or https is refused (with
// a console line).
void openServiceLink(const std::string& link) {
  if (!link.empty()) platform::openUrl(link);
}
}  // namespace

void Tutorials::PromotionLink() {
  openPromotionLink();
}
void Tutorials::PromotionDismiss() {
  dismissPromotion();
}
void Tutorials::NotificationGoToSatAction() {
  openNotificationTarget();
}
void Tutorials::NotificationDismiss() {
  dismissNotification();
}

void Tutorials::showPromotion(const std::string& prevTitle, const std::string& postTitle,
                              const std::string& body, const std::string& imageUrl,
                              const std::string& upcoming, const std::string& link) {
  if (PrevTitle) PrevTitle->setText(prevTitle);
  if (PostTitle) PostTitle->setText(postTitle);
  if (PromotionBody) PromotionBody->setText(body);
  if (PromotionImage) loadImageFromUrl(PromotionImage, imageUrl);
  if (PromotionUpcoming) PromotionUpcoming->setText(upcoming);
  titleLink = link;

  for (const auto& view : {PromotionPopup, HelpMenu, TutorialToes})
    if (view) view->setHidden(false);
  later(kPromotionDelay, [](Tutorials& self) {
    ui::animate(kPromotionFade, [&] {
      if (self.PromotionPopup) self.PromotionPopup->setAlpha(1);
      if (self.HelpMenu) self.HelpMenu->setAlpha(kDimmingAlpha);
      if (self.TutorialToes) self.TutorialToes->setAlpha(kDimmingAlpha);
    });
  });
}

void Tutorials::openPromotionLink() {
  openServiceLink(titleLink);
}

void Tutorials::dismissPromotion() {
  const bool guideOpen = TutorialModeOn != 0;
  ui::animate(kPromotionFade, [this, guideOpen] {
    if (PromotionPopup) PromotionPopup->setAlpha(0);
    if (guideOpen) return;
    if (HelpMenu) HelpMenu->setAlpha(0);
    if (TutorialToes) TutorialToes->setAlpha(0);
  });
  later(kPromotionFade, [guideOpen](Tutorials& self) {
    if (self.PromotionPopup) self.PromotionPopup->setHidden(true);
    if (!guideOpen && self.HelpMenu) self.HelpMenu->setHidden(true);
  });
}

void Tutorials::fillNotificationPopup() {
  later(kNoticeDelay, [](Tutorials& self) { self.showNotificationPopup(); });
  if (NotificationTitle) NotificationTitle->setText(noticeText(notificationCache, "title"));
  if (NotificationBody) NotificationBody->setText(noticeText(notificationCache, "body"));
  if (NotificationGoToSat)
    NotificationGoToSat->setTitle(noticeText(notificationCache, "buttonText"));
  // Only an http or https address is asked for; any other leaves the picture as it was. Until
  // a picture is there the notice has no picture area at all.
  layoutNotice(NotificationImage && NotificationImage->image());
  const std::string imageUrl = noticeText(notificationCache, "imageUrl");
  if (NotificationImage && platform::isOpenableUrl(imageUrl)) {
    loadImageFromUrl(NotificationImage, imageUrl, whileAlive(weakSelf(), [](Tutorials& self, bool) {
                       if (self.NotificationImage)
                         self.layoutNotice(self.NotificationImage->image() != nullptr);
                     }));
  }
}

void Tutorials::layoutNotice(bool withPicture) {
  if (!NotificationPopup || !NotificationImage) return;
  const bool hasPictureArea = !NotificationImage->isHidden();
  if (hasPictureArea == withPicture) return;
  NotificationImage->setHidden(!withPicture);
  const double by = withPicture ? kNoticePictureBand : -kNoticePictureBand;
  for (const auto& name : {"NotificationBody", "NotificationGoToSat", "NotificationDismissButton"})
    shiftDown(NotificationPopup->findByName(name), by);
  ui::Rect frame = NotificationPopup->frame();
  frame.height += by;
  NotificationPopup->setFrame(frame);
}

void Tutorials::showNotificationPopup() {
  if (!NotificationPopup) return;
  NotificationPopup->setHidden(false);
  auto popup = NotificationPopup;
  ui::animate(kNoticeFade, [popup] { popup->setAlpha(1); });
}

void Tutorials::openNotificationTarget() {
  const std::string link = noticeText(notificationCache, "buttonLink");
  if (!link.empty()) {
    openServiceLink(link);
    return;
  }
  roles_.card.goToIdList(noticeText(notificationCache, "buttonSats"), 0, 1);
}

void Tutorials::dismissNotification() {
  ui::animate(kNoticeFade, [this] {
    for (const auto& view : {NotificationPopup, HelpMenu, TutorialToes})
      if (view) view->setAlpha(0);
  });
  later(kNoticeFade, [](Tutorials& self) {
    if (self.HelpMenu) self.HelpMenu->setHidden(true);
    if (self.NotificationPopup) self.NotificationPopup->setHidden(true);
  });
}
