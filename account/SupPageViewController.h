// The account, settings and support page: sign-in and sign-up, the member's profile, the
// settings list with the render filter, location, multi-select, imagery and joystick settings,
// and the support links (the built-in web view, the feedback form, the redirect popup).
//
// Promises:
// - The main screen creates one instance at start-up, sets `supPageDelegate` then
//   `loginDelegate`, and writes the public fields below directly; the view (and every outlet)
//   exists only once the page has been presented or its view loaded, so every use of an outlet
//   checks it first.
// - `logOut` signs out locally and tells the main screen; `setRenderFilterLists` replaces the
//   four render-filter row lists and may be called from any thread (it moves to the main queue).
// - Every exchange with the web service has its own request number and state: a reply is
//   applied on the main queue, only while its request is the one out; a transport error, an
//   error status or a reply that is not UTF-8 ends the wait, re-enables the button and shows a
//   message. Passwords travel only in form bodies, and only to an https service (or the
//   loopback one); they are never written to the console or kept after the request is built.
// - Main queue only otherwise.
//
// The operations live in the files of their concern: SupPageViewController.cpp (the list, popups
// and dimming views), RenderFilterPane.cpp, SettingsPane.cpp, AccountSignIn.cpp, MemberPanel.cpp
// and SupportPages.cpp.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/AccountSettingsPane.h"
#include "account/AccountSignIn.h"
#include "account/AccountText.h"
#include "account/MemberPanel.h"
#include "account/PageExchange.h"
#include "account/RenderFilterPane.h"
#include "account/SupportPages.h"
#include "common/AccountPage.h"
#include "common/LoginDelegate.h"
#include "common/MemberPointsView.h"
#include "common/SupPageDelegate.h"
#include "common/TourScreen.h"
#include "platform/net/UrlSession.h"
#include "platform/ui/UIKit.h"
#include "platform/ui/WebView.h"

// A row of the settings list.
class SettingsCell : public ui::TableViewCell {
 public:
  std::shared_ptr<ui::Label> SettingTitle;
  void bindOutlets(ui::Scene& scene) override;
};

class SupPageViewController : public ui::ScreenController,
                              public AccountPage,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::TextFieldDelegate,
                              public TourScreen {
 public:
  SupPageViewController();
  std::string sceneName() const override { return "SupPage"; }

  // --- AccountPage: what the other screens ask (common/AccountPage.h) ---

  void logOut() override;
  void showNewAccountPopup() override;
  void showRedirectPopup() override;
  void showManualLocationSetting(bool manual) override;
  void showContinuousLocationOff() override;
  void setRenderFilterLists(const std::vector<std::string>& purposeNames,
                            const std::vector<std::string>& purposeIds,
                            const std::vector<std::string>& purposeCounts,
                            const std::vector<std::string>& originNames,
                            const std::vector<std::string>& originIds,
                            const std::vector<std::string>& originCounts) override;
  bool pressGoAway() override;

  // The `GoAway:` action: dismisses the page, animated.
  void GoAwayAction();

  // --- Settings list, popups and dimming views ---

  // The title the settings list shows for a row key.
  std::string settingTitle(const std::string& key) const;
  // Runs the action of the row with that key (nothing for an unknown key).
  void selectSetting(const std::string& key);
  // The contact page's address with the member's query.
  std::string contactPageAddress() const;
  void respondToSwipeGesture(ui::SwipeGestureRecognizer& gesture);
  void dimmingTap();
  void secondDimmingTap();
  void closeAccAction();
  // Shows the acknowledgements popup (no row opens it).
  void showAckPopup();

  // --- The page's concerns, each with its own state, outlets and actions ---

 private:
  std::unique_ptr<RenderFilterHost> renderFilterHost_;
  std::unique_ptr<SettingsPaneHost> settingsPaneHost_;
  std::unique_ptr<SignInHost> signInHost_;
  std::unique_ptr<MemberPanelHost> memberHost_;
  std::unique_ptr<SupportHost> supportHost_;

 public:
  // The render-filter pane ("Set Satellites Shown").
  RenderFilterPane renderFilter{*renderFilterHost_};
  // The location, multiselect and globe settings pane.
  AccountSettingsPane settingsPane{*settingsPaneHost_};
  // Sign-in, sign-up and password recovery.
  AccountSignIn signIn{*signInHost_};
  // The member panel: the profile, the title ladder, statistics, profile changes, sign-out.
  MemberPanel member{*memberHost_};
  // The web view, the suggestion form and the redirect popup.
  SupportPages support{*supportHost_};

  // --- Table and text field delegates ---
  int numberOfRows(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  bool textFieldShouldReturn(ui::TextField& field) override;

  // --- Fields the main screen writes or reads ---

  SupPageDelegate* supPageDelegate = nullptr;
  LoginDelegate* loginDelegate = nullptr;
  int myID = -1;
  std::vector<std::string> settingsData = {
      "member",         "Set Satellites Shown",       "Location Settings",
      "Globe Settings", "Satellite Multiselect",      "Donate To Support The App",
      "Write A Review", "Frequently Asked Questions", "Report Issue / Request Feature"};
  double PopupAnimate = 0.2;
  int TutorialModeOn = 0;
  void setTourStep(int step) override { TutorialModeOn = step; }
  // --- AccountPage (AccountPageInputs.cpp) -------------------------------------------------------
  void setMemberId(int id) override { myID = id; }
  void showMemberSummary(const MemberSummary& member) override;
  void setTitleLadder(TitleLadder ladder) override;
  void setRenderFilterText(const std::string& filter) override { renderFilterString = filter; }
  void reloadSettingsList() override;
  void signOutLocally() override { logOut(); }
  // The render filter as edited (the pane's); the main screen sets it at start-up.
  std::string& renderFilterString = renderFilter.renderFilterString;
  // The member's points total, kept by the member panel.
  void showPoints(int points) override { member.setPoints(points); }

  // --- Outlets (null until the view loads) ---

  std::shared_ptr<ui::Button> GoAway;
  std::shared_ptr<ui::View> SupportOuterView;
  std::shared_ptr<ui::TableView> SettingsList;
  std::shared_ptr<ui::View> ViewBlock, ViewBlock2;
  std::shared_ptr<ui::View> AckPopup;
  std::shared_ptr<ui::Button> closeAcc;
  // The settings pane's controls the main screen still sets as the location mode changes (the
  // pane's own; `showManualLocationSetting` does the same).
  std::shared_ptr<ui::Switch>& ContinuousLocationSwitch = settingsPane.ContinuousLocationSwitch;
  std::shared_ptr<ui::Button>& ManualLocationButton = settingsPane.ManualLocationButton;
  std::shared_ptr<ui::Label>& SettingsPaneBody = settingsPane.SettingsPaneBody;

 protected:
  void bindOutlets(ui::Scene& scene) override;
  void viewDidLoad() override;
};
