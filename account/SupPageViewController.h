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
#include "account/PageExchange.h"
#include "account/RenderFilterPane.h"
#include "common/AccountPage.h"
#include "common/TourScreen.h"
#include "common/LoginDelegate.h"
#include "common/SupPageDelegate.h"
#include "platform/net/UrlSession.h"
#include "platform/ui/UIKit.h"
#include "platform/ui/WebView.h"

// A row of the settings list.
class SettingsCell : public ui::TableViewCell {
 public:
  std::shared_ptr<ui::Label> SettingTitle;
  void bindOutlets(ui::Scene& scene) override;
};

class SupPageViewController : public ui::ViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::TextFieldDelegate,
                              public ui::WebViewNavigationDelegate,
                              public TourScreen,
                              public AccountPage {
 public:
  SupPageViewController();
  std::string sceneName() const override { return "SupPage"; }

  // --- Operations the main screen calls ---

  // Local sign-out: id -1, the profile texts emptied (not the e-mail or the points), then the
  // main screen's `applyLogout`.
  void logOut();
  // Shows the new-account popup over the dimmed page and focuses the user-name field.
  void showNewAccountPopup();
  // Shows the redirect popup over the dimmed page.
  void showRedirectPopup();
  // The settings pane's manual-location button and text for the mode in force (nothing before
  // the page's view has loaded).
  void showManualLocationSetting(bool manual);
  // Replaces the render-filter rows: one "id>name>count" row per purpose, then per origin.
  void setRenderFilterLists(const std::vector<std::string>& purposeNames,
                            const std::vector<std::string>& purposeIds,
                            const std::vector<std::string>& purposeCounts,
                            const std::vector<std::string>& originNames,
                            const std::vector<std::string>& originIds,
                            const std::vector<std::string>& originCounts);
  // The `GoAway:` action: dismisses the page, animated.
  void GoAwayAction();
  // Presses `GoAway` when the outlet exists; false (nothing done) when it does not.
  bool pressGoAway();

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

 public:
  // The render-filter pane ("Set Satellites Shown").
  RenderFilterPane renderFilter{*renderFilterHost_};
  // The location, multiselect and globe settings pane.
  AccountSettingsPane settingsPane{*settingsPaneHost_};
  // Sign-in, sign-up and password recovery.
  AccountSignIn signIn{*signInHost_};

  // --- Member panel ---
  void showMemberPopup();
  void closeMemberPopup();
  void fillMemberLabels();
  void refreshMemberStats();
  void openUpdatePopup(const std::string& updateType);
  void updateProfile();
  void MemberUpdateCancelAction();
  void LogoutButtonAction();
  void LogoutNoAction();
  void LogoutYesAction();
  void showTitlePopup();
  void TitleMoreLearnAction();
  void TitleMoreDismissAction();

  // --- Web view, feedback form and redirect ---
  void openFaqPage(const std::string& address);
  void webViewFAQdismissAction();
  void showSuggestionPopup();
  void sendSuggestion();
  void SuggestionPopupCancelAction();
  void ThanksPopupOkayAction();
  void RedirectYesAction();
  void RedirectNoAction();

  // --- Table, text field, search bar and web view delegates ---
  int numberOfRows(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  bool textFieldShouldReturn(ui::TextField& field) override;
  void webViewDidFinishNavigation(ui::WebView& webView) override;
  void webViewDidFailNavigation(ui::WebView& webView, const std::string& error) override;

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
  // --- AccountPage (MainScreenInputs.cpp) -------------------------------------------------------
  void setMemberId(int id) override { myID = id; }
  void showMemberSummary(const MemberSummary& member) override;
  void setMemberPoints(int points) override { myPoints = points; }
  void setTitleLadder(const TitleLadder& ladder) override;
  void setRenderFilterText(const std::string& filter) override { renderFilterString = filter; }
  void reloadSettingsList() override;
  void signOutLocally() override { logOut(); }
  // The render filter as edited (the pane's); the main screen sets it at start-up.
  std::string& renderFilterString = renderFilter.renderFilterString;
  // The member's profile.
  std::string myName, myPersonal, myEmail, myTP, myTC, mySS, myTPrank, myTCrank, mySSrank;
  int myPoints = 0;
  // The title ladder.
  std::vector<std::string> TitleString, TitleDescription, TitleLink;
  std::vector<int> TitleStartMark;
  std::string titleLink;
  // Request state: one exchange per kind of request (sign-in's are its own).
  PageExchange statsExchange, updateExchange, suggestionExchange;
  // What the update popup changes ("0" name, "1" statement, "2" password, "3" e-mail) and the
  // value sent (never a password: that is dropped once the request is built).
  std::string type;
  std::string updateHold;
  // The address last handed to the web view.
  std::string lastUrlLoaded;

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
  // Member panel.
  std::shared_ptr<ui::View> MemberPopup, MemberUpdatePopup, LogoutConfirm, TitleMorePopup;
  std::shared_ptr<ui::Label> MemberName, MemberTitle, MemberPersonal, MemberTP, MemberTPrank,
      MemberTC, MemberTCrank, MemberSS, MemberSSrank, UpdateLabel, MemberUpdateError,
      TitleMoreTitle, TitleMoreBody, TitleMoreUpcoming;
  std::shared_ptr<ui::TextField> MemberUpdateContent, MemberUpdatePassword;
  std::shared_ptr<ui::Button> MyAccUpdate, Header, UpdateUsername, UpdatePersonal, UpdateEmail,
      UpdatePassword, TitleMoreButton, LogoutButton, closeMemberPopupButton, UpdateButton,
      MemberUpdateCancel, LogoutYes, LogoutNo, TitleMoreDismiss, TitleMoreLearn;
  std::shared_ptr<ui::ImageView> TitleMoreImage;
  // Web view, suggestion form, thanks and redirect popups.
  std::shared_ptr<ui::WebView> webViewFAQ;
  std::shared_ptr<ui::Button> webViewFAQdismiss;
  std::shared_ptr<ui::ActivityIndicator> webViewFAQspinner;
  std::shared_ptr<ui::View> SuggestionPopup, ThanksPopup, RedirectPopup;
  std::shared_ptr<ui::Label> SuggestionPopupTitle, ThanksPopupLabel;
  std::shared_ptr<ui::TextField> SuggestionPopupTopic, SuggestionPopupForm, SuggestionPopupEmail;
  std::shared_ptr<ui::Button> SuggestionPopupOkay, SuggestionPopupCancel, ThanksPopupOkay,
      RedirectYes, RedirectNo;

 protected:
  void bindOutlets(ui::Scene& scene) override;
  void viewDidLoad() override;

 private:
  void showStatsReply(const net::Response& reply);
  void showUpdateReply(const net::Response& reply);
  void showSuggestionReply(const net::Response& reply);
  // The member labels' title line for a points total (unchanged when there is no standing).
  void showTitleLine(int64_t points);
  account::TitleLadder ladder() const;

  // The `type` of the update request out, so its reply applies to what was sent.
  std::string updateTypeOut_;
};
