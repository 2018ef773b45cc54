// The main menu: the four buttons that present the child screens with the session data they
// need, the collapsible right button column and the header gradients' layout.
#include "main_screen/ViewController.h"
#include "platform/dispatch/Dispatch.h"

namespace {
constexpr int kFriendsTab = 3;
constexpr int kTourLeaderboardStep = 2;
}  // namespace

void ViewController::SatListAction() {
  // The login's earlier check-ins go with it (with the colour rules the first time).
  checkins.handHistoryToList();
  if (presentedViewController() != SatListVC) present(SatListVC, true);
}

void ViewController::NewsAction() {
  present(NewsPageVC, true);
}

void ViewController::goToGroupFromNews(const std::string& id, int kind) {
  NewsPageVC->pressGoAway();
  SatListVC->goToGroup(id, kind);
}

void ViewController::LeadersAction() {
  // The first check-in runs before the list screen was ever opened: not now.
  if (session.OpenCount == 0 && session.JustCheckedIn == 1) return;
  if (TutorialModeOn == kTourLeaderboardStep) tutorialLeaderboardStep();
  auto leaders = LeadersVC;
  present(leaders, true);
  auto scrollToTop = [&leaders] {
    if (leaders->LeaderList) leaders->LeaderList->layoutIfNeeded();
    if (leaders->LeaderList && leaders->LeaderList->numberOfRows(0) > 0)
      leaders->LeaderList->scrollToRow({0, 0}, ui::ScrollPosition::Top);
  };
  if (session.OpenCount2 == 0) scrollToTop();
  if (leaders->Refresh) leaders->Refresh->sendTouchUpInside();
  if (leaders->listMode == kFriendsTab && leaders->conversationMode != -1) {
    const auto friendIndex = static_cast<size_t>(leaders->conversationMode);
    if (leaders->conversationMode >= 0 && friendIndex < leaders->changeLog.size())
      leaders->changeLog[friendIndex] = std::string("0");
    leaders->currentlyViewingChatScreen = 1;
    scrollToTop();
    if (auto chatBox = leaders->chatBoxInView(); chatBox && chatBox->MessageBox)
      chatBox->MessageBox->becomeFirstResponder();
  }
  ++session.OpenCount2;
}

void ViewController::ContactAction() {
  if (session.OpenCount == 0 && session.JustCheckedIn == 1) return;
  present(SupPageVC, true);
  SupPageVC->myID = static_cast<int>(session.myID);
}

void ViewController::RightMainMenuButtonAction() {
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

void ViewController::viewDidLayoutSubviews() {
  if (LabelGradientBackground) gradientLayer->frame = LabelGradientBackground->bounds();
  if (HeaderGradientBackground) gradientLayer2->frame = HeaderGradientBackground->bounds();
}
