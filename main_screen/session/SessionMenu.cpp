// The main menu: the four buttons that present the child screens with the session data they
// need, the collapsible right button column, the unread-chat badge and the header gradients.
#include "main_screen/session/MainMenu.h"
#include "platform/dispatch/Dispatch.h"

namespace {
// The help tour's step that waits for the leaderboard.
constexpr int64_t kTourLeaderboardStep = 2;
}  // namespace

void MainMenu::SatListAction() {
  // The login's earlier check-ins go with it (with the colour rules the first time).
  host_.menuPresentList();
}

void MainMenu::NewsAction() {
  host_.menuPresentNews();
}

void MainMenu::LeadersAction() {
  // The first check-in runs before the list screen was ever opened: not now.
  if (session_.state().OpenCount == 0 && session_.state().JustCheckedIn == 1) return;
  if (guides_.guideStep() == kTourLeaderboardStep) guides_.tutorialLeaderboardStep();
  const bool first = session_.takeFirstLeaderboardOpening();
  host_.menuPresentLeaderboard().shownFromMenu(first);
}

void MainMenu::ContactAction() {
  if (session_.state().OpenCount == 0 && session_.state().JustCheckedIn == 1) return;
  host_.menuPresentAccountPage().setMemberId(static_cast<int>(session_.state().myID));
}

void MainMenu::RightMainMenuButtonAction() {
  double height = 0;
  if (RightMainMenuOpen) {
    RightMainMenuOpen = false;
    if (RightMainMenuButton) RightMainMenuButton->setImageName("chevronup");
  } else {
    RightMainMenuOpen = true;
    if (RightMainMenuButton) RightMainMenuButton->setImageName("chevrondown");
    height = kRightMenuOpenHeight;
  }
  auto column = RightMainButtonColumnHeight;
  if (!column) return;
  ui::animate(kRightMenuAnimation, [column, height] { column->setConstant(height); });
}

void MainMenu::layOutHeaderGradients() {
  gradientLayer->colors = {ui::Color{0, 0, 0, 0}, ui::Color{0, 0, 0, 1}};
  gradientLayer->locations = {0, 1};
  gradientLayer2->colors = {ui::Color{0, 0, 0, 1}, ui::Color{0, 0, 0, 0}};
  gradientLayer2->locations = {0, 1};
  if (LabelGradientBackground) {
    LabelGradientBackground->removeGradientLayer(gradientLayer);
    LabelGradientBackground->insertGradientLayer(gradientLayer, 0);
  }
  if (HeaderGradientBackground) {
    HeaderGradientBackground->removeGradientLayer(gradientLayer2);
    HeaderGradientBackground->insertGradientLayer(gradientLayer2, 0);
  }
}

void MainMenu::layOutGradientFrames() {
  if (LabelGradientBackground) gradientLayer->frame = LabelGradientBackground->bounds();
  if (HeaderGradientBackground) gradientLayer2->frame = HeaderGradientBackground->bounds();
}

void MainMenu::placeUnreadChatBadge() {
  if (UnreadChatBadgePosition) {
    UnreadChatBadgePosition->setConstant(((ui::kScreenWidth - 20) - 32) / 5 + 20);
  }
}

void MainMenu::pressSatList() {
  if (SatList) SatList->sendTouchUpInside();
}

void MainMenu::hideUnreadChatBadge() {
  auto work = [](MainMenu& menu) {
    auto badge = menu.UnreadChatBadge;
    if (!badge) return;
    ui::animate(kBadgeFade, [badge] { badge->setAlpha(0); });
    menu.later(kBadgeFade, [badge](MainMenu&) { badge->setHidden(true); });
  };
  if (platform::mainQueue().isMainThread()) {
    work(*this);
    return;
  }
  later(0, work);
}
