// The main screen's header and menu: the four buttons that present the child screens with the
// session data they need, the collapsible right button column, the unread-chat badge and the
// header gradients.
//
// Promises:
// - Opening the list screen hands it the check-ins of the session not handed yet (with the colour
//   rules the first time); the leaderboard and the account page do not open while the first
//   check-in of a session still waits for the list screen.
// - Every delayed step and control action reaches the menu only while the menu lives.
// - The menu reaches the child screens only through their protocols and the host, and the guides
//   through their role.
//
// Limits: main thread only. Outlets are null until the host binds them from the scene.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/AccountPage.h"
#include "common/LeaderboardScreen.h"
#include "common/WeakSelf.h"
#include "main_screen/session/Session.h"
#include "platform/ui/UIKit.h"

// What the menu needs of the screen that shows it.
class MenuHost {
 public:
  virtual ~MenuHost() = default;

  // Hands the session's check-ins not handed yet to the list screen, then presents it (unless it
  // is presented already).
  virtual void menuPresentList() = 0;
  virtual void menuPresentNews() = 0;
  // Presents the leaderboard, the account page; each is returned to be told what it shows.
  virtual LeaderboardScreen& menuPresentLeaderboard() = 0;
  virtual AccountPage& menuPresentAccountPage() = 0;
};

class MainMenu : public WeakSelf<MainMenu> {
 public:
  // `guides`: the help tour moves on when the leaderboard opens while it waits for that.
  MainMenu(Session& session, GuideRole& guides, MenuHost& host);
  MainMenu(const MainMenu&) = delete;
  MainMenu& operator=(const MainMenu&) = delete;

  // --- State -------------------------------------------------------------------------------------
  // True while the right-hand menu column is open.
  bool rightMenuOpen() const { return RightMainMenuOpen; }

  // Open, the column shows all five of its 52-point-spaced buttons.
  static constexpr double kRightMenuOpenHeight = 260;
  static constexpr double kRightMenuAnimation = 0.2;
  static constexpr double kBadgeFade = 0.4;

  // --- Outlets -----------------------------------------------------------------------------------
  std::shared_ptr<ui::Button> Header, SatList, News, Leaders, Contact, UnreadChatBadge,
      NotificationSymbol, RightMainMenuButton;
  std::shared_ptr<ui::LayoutConstraint> HeaderTop, UnreadChatBadgePosition,
      RightMainButtonColumnHeight;
  std::shared_ptr<ui::View> HeaderGradientBackground, LabelGradientBackground;

  // The outlet names the menu takes from the scene.
  static const std::vector<std::string>& outletNames();
  // True when the outlet of that name is bound; nullopt for a name that is not the menu's.
  std::optional<bool> isOutletBound(const std::string& name) const;
  // Binds the outlets by name and wires the menu's buttons (the header's press is the camera's).
  void bindOutlets(ui::Scene& scene);

  // --- Operations --------------------------------------------------------------------------------
  // Gradients under the bottom labels and the header (a second run replaces its own).
  void layOutHeaderGradients();
  // Gives the header gradients the bounds of their host views (after a layout change).
  void layOutGradientFrames();
  // The unread-chat badge's place over the leaderboard button.
  void placeUnreadChatBadge();
  // Fades the unread-chat badge out (from any thread; the views change on the main queue).
  void hideUnreadChatBadge();
  // Presses the list screen's button, as a tap does (nothing before the outlets are bound).
  void pressSatList();

  // --- Actions -----------------------------------------------------------------------------------
  void SatListAction();
  void NewsAction();
  void LeadersAction();
  void ContactAction();
  void RightMainMenuButtonAction();

 private:
  // Runs `step` on the main queue after `seconds` while the menu lives.
  void later(double seconds, std::function<void(MainMenu&)> step);

  // The header's two gradient layers.
  std::shared_ptr<ui::GradientLayer> gradientLayer = std::make_shared<ui::GradientLayer>();
  std::shared_ptr<ui::GradientLayer> gradientLayer2 = std::make_shared<ui::GradientLayer>();
  bool RightMainMenuOpen = false;
  Session& session_;
  GuideRole& guides_;
  MenuHost& host_;
};
