#include "social/LeaderViewController.h"

void LeaderViewController::bindOutlets(ui::Scene& scene) {
  GoAway = scene.outlet<ui::Button>("GoAway");
  Refresh = scene.outlet<ui::Button>("Refresh");
  searchBar = scene.outlet<ui::SearchBar>("searchBar");
  GlobalButton = scene.outlet<ui::Button>("GlobalButton");
  FriendsButton = scene.outlet<ui::Button>("FriendsButton");
  LeaderList = scene.outlet<ui::TableView>("LeaderList");
  UnreadBadge = scene.outlet<ui::Button>("UnreadBadge");
}

void LeaderViewController::viewDidLoad() {
  std::weak_ptr<LeaderViewController> weak = sharedAs<LeaderViewController>();
  if (GoAway)
    GoAway->addAction([weak] {
      if (auto self = weak.lock()) self->GoAwayAction();
    });
  if (Refresh)
    Refresh->addAction([weak] {
      if (auto self = weak.lock()) self->RefreshAction();
    });
}

void LeaderViewController::parseLeaderReplies(const std::string& reply) {
  // Splits the reply into `pointsData`, `CheckinData` and `SatsData` (on the main queue) and,
  // on the first call, reads the stored friends and chat state.
}

void LeaderViewController::RefreshAction() {
  // Requests the boards of the current tab and sort again.
}

void LeaderViewController::GoAwayAction() {
  dismiss(true);
}

bool LeaderViewController::pressGoAway() {
  if (!GoAway) return false;
  GoAway->sendTouchUpInside();
  return true;
}

std::shared_ptr<ChatBox> LeaderViewController::chatBoxInView() const {
  if (!LeaderList) return nullptr;
  return std::dynamic_pointer_cast<ChatBox>(LeaderList->cellForRow({0, 0}));
}
