// The account page's member panel: the member's profile and its labels, the title from the
// title ladder, the statistics refresh, the profile changes (name, statement, password, e-mail),
// the title popup and signing out.
//
// Promises:
// - One request of each kind at a time (statistics, profile change); a reply is shown only while
//   its request is the one out, and a transport error, an error status or a reply that is not
//   UTF-8 ends the wait and re-enables the button.
// - A profile change applies to what was sent: a reply changes the field of its own request,
//   whatever the popup shows meanwhile. A new password is never kept once its request is built.
// - Reaches the rest of the page only through `MemberPanelHost`. Main queue only; outlets are
//   null until the page's view loads and are checked before use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "account/AccountText.h"
#include "account/PageExchange.h"
#include "common/AccountPage.h"
#include "common/LoginDelegate.h"
#include "common/TitleLadder.h"
#include "common/WeakSelf.h"
#include "platform/ui/UIKit.h"

// What the member panel needs of the account page.
class MemberPanelHost {
 public:
  virtual ~MemberPanelHost() = default;
  // The member's id (-1 when signed out).
  virtual int memberUserId() const = 0;
  // The member signed out here: the page's id becomes -1 and its list shows it.
  virtual void memberSignsOut() = 0;
  // The main screen's sign-in side (null when none is set).
  virtual LoginDelegate* memberLoginDelegate() const = 0;
  // The first and second dimming views, and the popups' fade.
  virtual std::shared_ptr<ui::View> memberDimming() const = 0;
  virtual std::shared_ptr<ui::View> memberDimmingTwo() const = 0;
  virtual double memberFade() const = 0;
};

// The member panel's state, at its initial values: the panel's own, read by the page through
// `MemberPanel::state()` and changed through the panel's operations.
struct MemberPanelState {
  // --- The member's profile and the title ladder ---

  std::string myName, myPersonal, myEmail, myTP, myTC, mySS, myTPrank, myTCrank, mySSrank;
  int myPoints = 0;
  std::vector<std::string> TitleString, TitleDescription, TitleLink;
  std::vector<int64_t> TitleStartMark;
  std::string titleLink;

  // --- Request state ---

  PageExchange statsExchange, updateExchange;
  // What the update popup changes ("0" name, "1" statement, "2" password, "3" e-mail) and the
  // value sent (never a password: that is dropped once the request is built).
  std::string type;
  std::string updateHold;
};

class MemberPanel : public WeakSelf<MemberPanel>, private MemberPanelState {
 public:
  explicit MemberPanel(MemberPanelHost& host) : host_(host) {}

  // The panel's outlets, and once the view has loaded its fields' look and its actions.
  void bindOutlets(ui::Scene& scene);
  void viewDidLoad();

  void showMemberPopup();
  void closeMemberPopup();
  // The labels from the profile (nothing without a member name).
  void fillMemberLabels();
  // `MyAccUpdate` and `Header`: asks for the member's statistics.
  void refreshMemberStats();
  // The update popup for "0" name, "1" statement, "2" password, "3" e-mail.
  void openUpdatePopup(const std::string& updateType);
  void updateProfile();
  void MemberUpdateCancelAction();
  void LogoutButtonAction();
  void LogoutNoAction();
  void LogoutYesAction();
  // Local sign-out: the host's id -1, the profile texts emptied (not the e-mail or the points),
  // then the main screen's `applyLogout`.
  void logOut();
  void showTitlePopup();
  void TitleMoreLearnAction();
  void TitleMoreDismissAction();
  // The labels' title line for a points total (unchanged when there is no standing).
  void showTitleLine(int64_t points);
  TitleLadder ladder() const;

  // --- The profile and the title ladder ---

  // The profile as the account data came: from the main screen's catch-up, or from a sign-in or
  // sign-up (the panel's own e-mail and points are replaced too).
  void showSummary(const MemberSummary& member);
  void setTitleLadder(TitleLadder ladder);
  // The member's points total (the title popup's).
  void setPoints(int points) { myPoints = points; }
  // The panel's state as it stands (the profile, the title ladder, the requests).
  const MemberPanelState& state() const { return *this; }
  // Test hook: the panel's state set directly, for what no reply or action of the panel reaches.
  MemberPanelState& stateForTest() { return *this; }

  // --- Outlets (null until the view loads) ---

  std::shared_ptr<ui::View> MemberPopup, MemberUpdatePopup, LogoutConfirm, TitleMorePopup;
  std::shared_ptr<ui::Label> MemberName, MemberTitle, MemberPersonal, MemberTP, MemberTPrank,
      MemberTC, MemberTCrank, MemberSS, MemberSSrank, UpdateLabel, MemberUpdateError,
      TitleMoreTitle, TitleMoreBody, TitleMoreUpcoming;
  std::shared_ptr<ui::TextField> MemberUpdateContent, MemberUpdatePassword;
  std::shared_ptr<ui::Button> MyAccUpdate, Header, UpdateUsername, UpdatePersonal, UpdateEmail,
      UpdatePassword, TitleMoreButton, LogoutButton, closeMemberPopupButton, UpdateButton,
      MemberUpdateCancel, LogoutYes, LogoutNo, TitleMoreDismiss, TitleMoreLearn;
  std::shared_ptr<ui::ImageView> TitleMoreImage;

 private:
  void showStatsReply(const net::Response& reply);
  void showUpdateReply(const net::Response& reply);

  MemberPanelHost& host_;
  // The `type` of the update request out, so its reply applies to what was sent.
  std::string updateTypeOut_;
};
