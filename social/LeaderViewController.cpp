#include "social/LeaderViewController.h"

#include "common/ScreenActions.h"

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
  const auto self = sharedAs<LeaderViewController>();
  wireAction(GoAway, ui::ControlEvent::TouchUpInside, self, &LeaderViewController::GoAwayAction);
  wireAction(Refresh, ui::ControlEvent::TouchUpInside, self, &LeaderViewController::RefreshAction);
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
  return pressIfLoaded(GoAway);
}

std::shared_ptr<ChatBox> LeaderViewController::chatBoxInView() const {
  if (!LeaderList) return nullptr;
  return std::dynamic_pointer_cast<ChatBox>(LeaderList->cellForRow({0, 0}));
}
