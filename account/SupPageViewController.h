// The account, settings and support page: sign-in and sign-up, the member's profile, the
// settings list with the render filter, location, multi-select, imagery and joystick settings,
// and the support links.
//
// Promises:
// - The main screen creates one instance at start-up, sets `supPageDelegate` then
//   `loginDelegate`, and writes the public fields below directly; the view (and every outlet)
//   exists only once the page has been presented or its view loaded, so every use of an outlet
//   checks it first.
// - `logOut` signs out locally and tells the main screen; `setRenderFilterLists` replaces the
//   four render-filter row lists and may be called from any thread (it moves to the main queue).
// - Main queue only otherwise.
//
// Limits: the popups, panes, sign-in exchanges and settings actions are not built yet; their
// entry points exist and do nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/LoginDelegate.h"
#include "common/SupPageDelegate.h"
#include "platform/ui/UIKit.h"

class SupPageViewController : public ui::ViewController {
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

  // Actions of the settings pane.
  void ManualLocationButtonAction();
  void toggleContinuousLocation();
  void toggleJoysticks();
  void OnMapSatelliteButtonAction();
  void OnMapStreetViewButtonAction();

  // --- Fields the main screen writes or reads ---

  SupPageDelegate* supPageDelegate = nullptr;
  LoginDelegate* loginDelegate = nullptr;
  int myID = -1;
  std::vector<std::string> settingsData = {
      "member",         "Set Satellites Shown",       "Location Settings",
      "Globe Settings", "Satellite Multiselect",      "Donate To Support The App",
      "Write A Review", "Frequently Asked Questions", "Report Issue / Request Feature"};
  std::string renderFilterString = "0";
  // The member's profile.
  std::string myName, myPersonal, myEmail, myTP, myTC, mySS, myTPrank, myTCrank, mySSrank;
  int myPoints = 0;
  int TutorialModeOn = 0;
  // The title ladder.
  std::vector<std::string> TitleString, TitleDescription, TitleLink;
  std::vector<int> TitleStartMark;
  // Render-filter rows ("id>name>count") and their filtered views.
  std::vector<std::string> purposeData, purposeDataFiltered, countryData, countryDataFiltered;

  // --- Outlets (null until the view loads) ---

  std::shared_ptr<ui::Button> GoAway;
  std::shared_ptr<ui::View> SupportOuterView;
  std::shared_ptr<ui::TableView> SettingsList;
  std::shared_ptr<ui::View> ViewBlock, ViewBlock2;
  std::shared_ptr<ui::View> RedirectPopup;
  std::shared_ptr<ui::Button> ManualLocationButton;
  std::shared_ptr<ui::Label> SettingsPaneBody;
  std::shared_ptr<ui::Switch> ContinuousLocationSwitch;
  std::shared_ptr<ui::Switch> JoystickSwitch;
  std::shared_ptr<ui::Button> MapSatelliteButton, MapStreetViewButton;
  std::shared_ptr<ui::Button> SettingsPaneDismiss;

 protected:
  void bindOutlets(ui::Scene& scene) override;
  void viewDidLoad() override;

 private:
  void replaceRenderFilterLists(std::vector<std::string> purposes,
                                std::vector<std::string> origins);
};
