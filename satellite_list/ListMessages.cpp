// The list screen's help menu and message popup.
#include "satellite_list/ListMessages.h"

#include "common/ScreenActions.h"
#include "common/WirePress.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/system/Console.h"
#include "platform/ui/OutletLists.h"

namespace {

// Seconds each fade in this file takes. The delayed hides wait the same time, so they run once the
// fade-out has ended.
constexpr double kPopupFade = 0.2;
// Alpha the dimming view fades to behind the help menu and the message popup. A fade-out takes it
// to 0.
constexpr double kDimmed = 0.5;

}  // namespace

// Every outlet of ListMessages: X(field).
// clang-format off
#define ORB_LIST_MESSAGES_OUTLETS(X)                                                               \
  X(Header) X(HelpButton) X(HelpMenu) X(HelpOkayButton) X(CheckinPopup) X(CheckinPopupLabel)       \
  X(CheckinOkay)
// clang-format on

void ListMessages::bindOutlets(ui::Scene& scene) {
  ORB_BIND_OUTLETS(ORB_LIST_MESSAGES_OUTLETS)
}

void ListMessages::wireControls() {
  const auto self = this->self();
  // The header's tap and both help buttons share one toggle, so the menu's hidden flag alone
  // decides whether it opens or closes.
  wireTap(Header, self, &ListMessages::toggleHelpMenu);
  wirePress(HelpButton, self, &ListMessages::toggleHelpMenu);
  wirePress(HelpOkayButton, self, &ListMessages::toggleHelpMenu);
  wirePress(CheckinOkay, self, &ListMessages::applyTutorialStep);
}

bool ListMessages::helpShown() const {
  return HelpMenu && !HelpMenu->isHidden();
}

bool ListMessages::messageShown() const {
  return CheckinPopup && !CheckinPopup->isHidden();
}

void ListMessages::showHint(const std::string& text, double fade) {
  if (!CheckinPopup || !CheckinPopupLabel) return;
  CheckinPopup->setHidden(false);
  CheckinPopupLabel->setText(text);
  auto popup = CheckinPopup;
  ui::animate(fade, [popup] { popup->setAlpha(1); });
}

// --- Help menu and message popup ---

void ListMessages::toggleHelpMenu() {
  // The keyboard goes on every toggle, whether the menu opens or closes.
  host_.messageHidesKeyboard();
  auto block = host_.messageDimming();
  // Before the view loads, or without a dimming view, nothing changes.
  if (!block || !HelpMenu) return;
  auto menu = HelpMenu;
  if (!HelpMenu->isHidden()) {
    ui::animate(kPopupFade, [block, menu] {
      block->setAlpha(0);
      menu->setAlpha(0);
    });
    // The hide runs only after the fade has ended, and only while this object is still alive.
    platform::mainQueue().asyncAfter(kPopupFade, whileAlive(weakSelf(), [](ListMessages& self) {
                                       if (!self.HelpMenu || self.HelpMenu->alpha() > 0)
                                         return;  // opened again
                                       self.HelpMenu->setHidden(true);
                                       auto dimming = self.host_.messageDimming();
                                       // The dimming view is hidden only while it is still at 0,
                                       // because another popup may have faded it back in
                                       // meanwhile.
                                       if (dimming && dimming->alpha() == 0)
                                         dimming->setHidden(true);
                                     }));
    return;
  }
  // Both views are unhidden before the animation so the fade-in can be seen.
  block->setHidden(false);
  menu->setHidden(false);
  ui::animate(kPopupFade, [block, menu] {
    block->setAlpha(kDimmed);
    menu->setAlpha(1);
  });
}

void ListMessages::applyTutorialStep() {
  // Any nonzero step leaves the popup as it is.
  if (host_.messageTutorialStep() != 0)
    return;  // the screen's own tutorial is not started by anything
  // A flag of 1 makes the first press swap in the account prompt and keep the popup open. The flag
  // is reset to 0, so the second press closes it.
  if (justNoAccCheckind == 1) {
    justNoAccCheckind = 0;
    if (CheckinPopupLabel) CheckinPopupLabel->setText("CREATE AN ACCOUNT TO KEEP YOUR POINTS!");
    return;
  }
  // The label is set back to white before the popup goes.
  if (CheckinPopupLabel) CheckinPopupLabel->setTextColor(ui::Color::white());
  auto popup = CheckinPopup;
  auto block = host_.messageDimming();
  ui::animate(kPopupFade, [popup, block] {
    if (popup) popup->setAlpha(0);
    if (block) block->setAlpha(0);
  });
  platform::mainQueue().asyncAfter(kPopupFade, whileAlive(weakSelf(), [](ListMessages& self) {
                                     // The popup is hidden only at alpha 0, so a message shown
                                     // during the fade keeps it open.
                                     if (self.CheckinPopup && self.CheckinPopup->alpha() == 0)
                                       self.CheckinPopup->setHidden(true);
                                     auto dimming = self.host_.messageDimming();
                                     if (dimming && dimming->alpha() == 0) dimming->setHidden(true);
                                   }));
}

void ListMessages::showListMessage(const std::string& text) {
  // The message is logged before the outlet check, so it reaches the console even before the view
  // loads.
  platform::console(text);
  if (!CheckinPopup || !CheckinPopupLabel) return;
  CheckinPopupLabel->setText(text);
  CheckinPopup->setHidden(false);
  auto popup = CheckinPopup;
  auto block = host_.messageDimming();
  // Unlike `showHint`, this unhides the dimming view and dims the list to `kDimmed`.
  if (block) block->setHidden(false);
  ui::animate(kPopupFade, [popup, block] {
    popup->setAlpha(1);
    if (block) block->setAlpha(kDimmed);
  });
}
