// The account page's sliding settings pane in its three looks: location (continuous updates and
// the manual location), multiselect, and globe (imagery and joysticks).
//
// Promises:
// - Every switch and button acts on the main screen through its `SupPageDelegate`; with no main
//   screen the controls change nothing (the pane still slides).
// - The continuous-updates and joystick choices are stored under "ActiveTrackerOn" and
//   "joysticksEnabled".
// - Reaches the rest of the page only through `SettingsPaneHost`. Main queue only; outlets are
//   null until the page's view loads and are checked before use.
#pragma once

#include <memory>

#include "common/SupPageDelegate.h"
#include "common/WeakSelf.h"
#include "platform/ui/UIKit.h"

// What the settings pane needs of the account page.
class SettingsPaneHost {
 public:
  virtual ~SettingsPaneHost() = default;
  // The main screen the settings act on; null when there is none.
  virtual SupPageDelegate* settingsMainScreen() = 0;
  // The page closes (the manual location is set on the main screen).
  virtual void settingsPaneLeavesPage() = 0;
};

class AccountSettingsPane : public WeakSelf<AccountSettingsPane> {
 public:
  explicit AccountSettingsPane(SettingsPaneHost& host) : host_(host) {}

  // The pane's outlets, and once the view has loaded its controls' state and actions.
  void bindOutlets(ui::Scene& scene);
  void viewDidLoad();

  // Slides the pane in: 0 location, 1 multiselect; or the globe look.
  void openSettingsPane(int type);
  void openGlobeSettingsPane();
  // Slides the pane in as it is (a support page shows over it).
  void slideIn();
  void SettingsPaneDismissAction();
  void ManualLocationButtonAction();
  void toggleContinuousLocation();
  void toggleJoysticks();
  void OnMapSatelliteButtonAction();
  void OnMapStreetViewButtonAction();
  // The manual-location button's title and colours, and the pane's text, for the mode in force.
  void showManualLocation(bool manual);

  // The look (0 location, 1 multiselect) and the box heights.
  int settingsPageType = -1;
  double MapSettingsBoxHeightOn = 600.0;
  double ManualLocationSettingsBoxHeightOn = 95.0;

  // --- Outlets (null until the view loads) ---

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

 private:
  void setBoxHeights(double manualBox, double mapBox);
  void showLocationTexts();
  // The controls as the main screen's settings stand.
  void loadSettingsPaneControls();

  SettingsPaneHost& host_;
};
