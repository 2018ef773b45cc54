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

#include "account/AccountText.h"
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

// A row of the render-filter type or origin list.
class RenderFilterTypeCell : public ui::TableViewCell {
 public:
  std::shared_ptr<ui::Switch> ShowByDefultSwitch;
  std::shared_ptr<ui::Label> SatCellName, SatCellStatus;
  // The token the row's switch stands for (set with the row).
  std::string token;
  void bindOutlets(ui::Scene& scene) override;
};

// One exchange with the web service as the page waits for it.
struct PageExchange {
  uint64_t number = 0;                 // the request out (or last out)
  bool out = false;                    // a request is out and its reply not yet shown
  std::optional<net::Response> reply;  // stored on the main queue by the request's completion
};

class SupPageViewController : public ui::ViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::TextFieldDelegate,
                              public ui::SearchBarDelegate,
                              public ui::WebViewNavigationDelegate {
 public:
  SupPageViewController() = default;
  std::string sceneName() const override { return "SupPage"; }

  // --- Operations the main screen calls ---

  // Local sign-out: id -1, the profile texts emptied (not the e-mail or the points), then the
  // main screen's `applyLogout`.
  void logOut();
  // Shows the new-account popup over the dimmed page and focuses the user-name field.
  void showNewAccountPopup();
  // Shows the redirect popup over the dimmed page.
  void showRedirectPopup();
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
  // Unhides the dimming view and the popup and fades them to 0.7 and 1.
  void showPopup(const std::shared_ptr<ui::View>& popup, const std::shared_ptr<ui::View>& block,
                 double duration);
  // Fades the views to 0 and hides them `duration` later.
  void fadeOutAndHide(std::initializer_list<std::shared_ptr<ui::View>> views, double duration);

  // --- Render filter ---
  void openRenderFilterPane();
  void RenderFilterBasicButtonAction();
  void RenderFilterTypeButtonAction();
  void RenderFilterOriginButtonAction();
  void searchRenderFilter(const std::string& text);
  void toggleRenderFilterEntry(RenderFilterTypeCell& cell);
  void toggleRenderFilterDefault();
  void resetRenderFilters();
  void RenderFilterApplyAction();
  void RenderFilterDismissAction();
  // Hands the string to the main screen and to "renderFilterString.txt".
  void saveRenderFilter();
  // Stores every show-all switch under its key.
  void storeShowAllSwitches();

  // --- Location, multiselect and globe panes ---
  void openSettingsPane(int type);
  void openGlobeSettingsPane();
  void SettingsPaneDismissAction();
  void ManualLocationButtonAction();
  void toggleContinuousLocation();
  void toggleJoysticks();
  void OnMapSatelliteButtonAction();
  void OnMapStreetViewButtonAction();

  // --- Sign-in, sign-up and recovery ---
  void showLoginPopup();
  void closeLoginPopup();
  void closeNewAccountPopup();
  void NewAccButtonAction();
  void BackToLoginAction();
  void ForgotPasswordButtonAction();
  void PasswordRecoveryDismissAction();
  void logIn();
  void createAccount();
  void requestPasswordRecovery();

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
  bool textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                       const std::string& replacement) override;
  bool textFieldShouldReturn(ui::TextField& field) override;
  void textFieldDidEndEditing(ui::TextField& field) override;
  void searchBarTextDidChange(ui::SearchBar& bar, const std::string& text) override;
  void searchBarSearchButtonClicked(ui::SearchBar& bar) override;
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
  std::string renderFilterString = "0";
  // The member's profile.
  std::string myName, myPersonal, myEmail, myTP, myTC, mySS, myTPrank, myTCrank, mySSrank;
  int myPoints = 0;
  // The title ladder.
  std::vector<std::string> TitleString, TitleDescription, TitleLink;
  std::vector<int> TitleStartMark;
  std::string titleLink;
  // Render-filter rows ("id>name>count") and their filtered views; the current tab (3 basic,
  // 0 types, anything else origins).
  std::vector<std::string> purposeData, purposeDataFiltered, countryData, countryDataFiltered;
  int RenderFilterListContent = 3;
  // The location pane's look (0 location, 1 multiselect) and its box heights.
  int settingsPageType = -1;
  double MapSettingsBoxHeightOn = 600.0;
  double ManualLocationSettingsBoxHeightOn = 95.0;
  // Request state: the flags the buttons show, and one exchange per kind of request.
  int loginStop = 0, newAccRepeatBlocker = 0, PasswordRecoveryHold = 0;
  PageExchange loginExchange, newAccExchange, recoveryExchange, statsExchange, updateExchange,
      suggestionExchange;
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
  // Render filter.
  std::shared_ptr<ui::View> RenderFilter, RenderFilterListFrame, RenderFilterBasicFrame;
  std::shared_ptr<ui::ScrollView> RenderFilterScrollView;
  std::shared_ptr<ui::LayoutConstraint> RenderFilterConstraint;
  std::shared_ptr<ui::TextField> ShowAllUnderDaysOld;
  std::shared_ptr<ui::Switch> ShowAllWithReEntryEvent, ShowAllWithConjunctionEvent,
      ShowAllWithActiveRadio, ShowAllWithInactiveRadio, ShowAllLEO, ShowAllMEO, ShowAllGEO,
      ShowAllEEO, RenderFilterDefaultSwitch;
  std::shared_ptr<ui::Button> RenderFilterBasicButton, RenderFilterTypeButton,
      RenderFilterOriginButton, RenderFilterDismiss, RenderFilterApply, ResetDefaultButton;
  std::shared_ptr<ui::Label> RenderFilterListLabel;
  std::shared_ptr<ui::TableView> RenderFilterRecycler;
  std::shared_ptr<ui::SearchBar> searchBar;
  // Settings pane.
  std::shared_ptr<ui::View> SettingsPane;
  std::shared_ptr<ui::LayoutConstraint> SettingsPaneConstraint, MapSettingsBoxHeight,
      ManualLocationSettingsBoxHeight;
  std::shared_ptr<ui::Button> ManualLocationButton;
  std::shared_ptr<ui::Label> SettingsPaneBody, SettingsSwitchTitle;
  std::shared_ptr<ui::Switch> ContinuousLocationSwitch;
  std::shared_ptr<ui::Switch> JoystickSwitch;
  std::shared_ptr<ui::Button> MapSatelliteButton, MapStreetViewButton;
  std::shared_ptr<ui::ImageView> MapSatelliteButtonImage, MapStreetViewButtonImage;
  std::shared_ptr<ui::Button> SettingsPaneDismiss;
  // Login, new account, recovery.
  std::shared_ptr<ui::View> LoginPopup, NewAccPopup, PasswordRecoveryPopup;
  std::shared_ptr<ui::TextField> Username, Password, NewAccUsername, NewAccEmail, NewAccPassword,
      NewAccPasswordConf, NewAccPersonal, PasswordRecoveryField;
  std::shared_ptr<ui::Label> LoginError, NewAccError, PasswordRecoveryError;
  std::shared_ptr<ui::Button> Login, NewAccButton, ForgotPasswordButton, closeLoginPopupButton,
      CreateNewAcc, BackToLogin, closeNewAccPopupButton, PasswordRecoveryRequest,
      PasswordRecoveryDismiss;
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
  void replaceRenderFilterLists(std::vector<std::string> purposes,
                                std::vector<std::string> origins);
  // Slides a pane in (offset minus the screen width) or out (0), animated.
  void slidePane(const std::shared_ptr<ui::View>& pane,
                 const std::shared_ptr<ui::LayoutConstraint>& constraint, double offset);
  void setBoxHeights(double manualBox, double mapBox);
  void showLocationTexts();
  // Load-time state of the panes' controls.
  void loadRenderFilterControls();
  void loadSettingsPaneControls();
  void setShowAllSwitchesFromSettings();
  void styleTab(const std::shared_ptr<ui::Button>& button, bool chosen);
  // The default switch off for a "0" flag, else on, without animation.
  void showDefaultSwitch();
  std::shared_ptr<ui::TableViewCell> renderFilterCell(int row);
  // The list the current tab shows (the origins for any tab but 0).
  bool onOriginTab() const { return RenderFilterListContent != 0; }

  // Sends a form to the web service; the reply lands in the exchange, on the main queue, when
  // the request is still the exchange's current one. Returns false when nothing was sent.
  bool sendExchange(PageExchange& exchange, const std::string& script, net::QueryItems items,
                    bool carriesPassword);
  // Re-arms a check of the exchange every `interval` seconds until its reply is in; then runs
  // `shown` with the reply.
  void awaitExchange(PageExchange SupPageViewController::*exchange, double interval,
                     void (SupPageViewController::*shown)(const net::Response&));
  // The reply's failure as a console line, when it is not a usable reply; true when usable.
  static bool usableReply(const net::Response& reply);

  void showLoginReply(const net::Response& reply);
  void showNewAccountReply(const net::Response& reply);
  void showRecoveryReply(const net::Response& reply);
  void showStatsReply(const net::Response& reply);
  void showUpdateReply(const net::Response& reply);
  void showSuggestionReply(const net::Response& reply);
  void showSignedInScreen();
  void restoreButton(const std::shared_ptr<ui::Button>& button, bool fade);
  void dimButton(const std::shared_ptr<ui::Button>& button, bool fade);
  void showError(const std::shared_ptr<ui::Label>& label, const std::string& text, bool red);
  // The member labels' title line for a points total (unchanged when there is no standing).
  void showTitleLine(int64_t points);
  account::TitleLadder ladder() const;

  // The sign-up form's values, written into the profile only once the service accepted them.
  struct PendingSignUp {
    std::string name, email, personal;
  };
  std::optional<PendingSignUp> pendingSignUp_;
  // The `type` of the update request out, so its reply applies to what was sent.
  std::string updateTypeOut_;
};
