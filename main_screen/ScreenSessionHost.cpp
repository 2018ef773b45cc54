// The main screen's answers to its session and its menu, and the controller's forwards to them.
#include "main_screen/ViewController.h"

class ScreenSessionHost final : public SessionHost {
 public:
  explicit ScreenSessionHost(ViewController& screen) : s_(screen) {}

  // Each accessor dereferences its screen pointer without a check, so the screen must exist before
  // the session asks for it.
  MemberAccountView& sessionAccountPage() override { return *s_.SupPageVC; }
  LeaderboardScreen& sessionLeaderboard() override { return *s_.LeadersVC; }
  ListStartUpView& sessionList() override { return *s_.SatListVC; }
  NewsScreen& sessionNews() override { return *s_.NewsPageVC; }

 private:
  ViewController& s_;
};

class ScreenMenuHost final : public MenuHost {
 public:
  explicit ScreenMenuHost(ViewController& screen) : s_(screen) {}

  void menuPresentList() override {
    // The check-in history is handed to the list before presenting, so the list already holds it
    // when it appears.
    s_.checkins().handHistoryToList();
    // The list is presented only if it is not already the presented screen, which avoids a second
    // present of the same controller.
    if (s_.presentedViewController() != s_.SatListVC) s_.present(s_.SatListVC, true);
  }
  void menuPresentNews() override { s_.present(s_.NewsPageVC, true); }
  // Presents the leaderboard and returns it, so the caller can act on the screen just shown.
  LeaderboardScreen& menuPresentLeaderboard() override {
    s_.present(s_.LeadersVC, true);
    return *s_.LeadersVC;
  }
  // Same as the leaderboard: the account page is presented first, then returned for the caller to
  // use.
  AccountPage& menuPresentAccountPage() override {
    s_.present(s_.SupPageVC, true);
    return *s_.SupPageVC;
  }

 private:
  ViewController& s_;
};

std::unique_ptr<SessionHost> makeScreenSessionHost(ViewController& screen) {
  return std::make_unique<ScreenSessionHost>(screen);
}

std::unique_ptr<MenuHost> makeScreenMenuHost(ViewController& screen) {
  return std::make_unique<ScreenMenuHost>(screen);
}

// --- LoginDelegate and LeaderDelegate -----------------------------------------------------------

void ViewController::applyLogin(const std::string& userId, const std::vector<std::string>& checkIds,
                                const std::vector<std::string>& checkTimes,
                                const std::vector<std::string>& checkPoints,
                                const std::string& name, int points) {
  // Login data passes straight to the session, which keeps the user, the check-in lists, the name
  // and the points.
  session().applyLogin(userId, checkIds, checkTimes, checkPoints, name, points);
}

void ViewController::applyLogout() {
  session().applyLogout();
}

void ViewController::setLeaderboardName(const std::string& name) {
  session().setLeaderboardName(name);
}

void ViewController::hideUnreadChatBadge() {
  menu().hideUnreadChatBadge();
}

// --- The start-up's replies and the layout ------------------------------------------------------

void ViewController::viewDidLayoutSubviews() {
  // Each layout pass re-fits the menu's gradient frames to the current bounds.
  menu().layOutGradientFrames();
}

void ViewController::goToGroupFromNews(const std::string& id, int kind) {
  // Both NewsPageVC and SatListVC are dereferenced without a check, so both must exist. The news
  // page goes away before the list moves to the group of the given id and kind.
  NewsPageVC->pressGoAway();
  SatListVC->goToGroup(id, kind);
}
