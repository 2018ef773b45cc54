// The sliding settings pane in its three looks: location (continuous updates and the manual
// location), multiselect, and globe (imagery and joysticks).
#include "account/SupPageViewController.h"
#include "common/ScreenActions.h"
#include "platform/settings/Settings.h"

namespace {

constexpr const char* kManualText =
    "YOUR LOCATION IS SET MANUALLY - ORBELUNE WILL NOT USE LOCATION SERVICES";
constexpr const char* kPersistentText =
    "ORBELUNE WILL PULL YOUR LOCATION PERSISTENTLY WHILE THE APP IS OPEN";
constexpr const char* kOnceText =
    "ORBELUNE WILL ONLY PULL YOUR LOCATION ONCE, AT THE START OF THE APP";
constexpr const char* kMultiSelectText =
    "MULTISELECT PREVENTS SATELLITE PATHS FROM BEING REMOVED WHEN SELECTING MULTIPLE SATELLITES";
constexpr const char* kGlobeText = "SELECT HOW YOU WOULD LIKE THE GLOBE TO LOOK";

void showManualLook(const std::shared_ptr<ui::Button>& button, bool manual) {
  if (!button) return;
  button->setTitle(manual ? "DISABLE MANUAL LOCATION" : "SET LOCATION MANUALLY");
  button->setBackgroundColor(manual ? ui::Color::systemBlue() : ui::Color::white());
  button->setTitleColor(manual ? ui::Color::white() : ui::Color::black());
}

void colourMapButtons(const std::shared_ptr<ui::Button>& chosen,
                      const std::shared_ptr<ui::Button>& other) {
  // The titles read on either colour: white on the chosen blue, black on the other's grey.
  if (chosen) {
    chosen->setBackgroundColor(ui::Color::systemBlue());
    chosen->setTitleColor(ui::Color::white());
  }
  if (other) {
    other->setBackgroundColor(ui::Color::lightGray());
    other->setTitleColor(ui::Color::black());
  }
}

}  // namespace

void SupPageViewController::loadSettingsPaneControls() {
  if (!supPageDelegate) return;
  auto& main = *supPageDelegate;
  if (main.getActiveTrackerOn()) {
    if (ContinuousLocationSwitch) ContinuousLocationSwitch->setOn(true);
    if (SettingsPaneBody) SettingsPaneBody->setText(kPersistentText);
  }
  if (main.getJoysticksEnabled() && JoystickSwitch) JoystickSwitch->setOn(true);
  if (platform::Settings::shared().integer("MapType") == 1) {
    colourMapButtons(MapStreetViewButton, MapSatelliteButton);
    main.useStreetMapTiles();
  }
  if (main.getManualLocationEnabled()) {
    showManualLook(ManualLocationButton, true);
    if (SettingsPaneBody) SettingsPaneBody->setText(kManualText);
  }
}

void SupPageViewController::setBoxHeights(double manualBox, double mapBox) {
  if (ManualLocationSettingsBoxHeight) ManualLocationSettingsBoxHeight->setConstant(manualBox);
  if (MapSettingsBoxHeight) MapSettingsBoxHeight->setConstant(mapBox);
}

void SupPageViewController::showLocationTexts() {
  if (!SettingsPaneBody || !supPageDelegate) return;
  if (supPageDelegate->getManualLocationEnabled())
    SettingsPaneBody->setText(kManualText);
  else
    SettingsPaneBody->setText(supPageDelegate->getActiveTrackerOn() ? kPersistentText : kOnceText);
}

void SupPageViewController::openSettingsPane(int paneType) {
  settingsPageType = paneType;
  if (paneType == 1) {
    if (SettingsSwitchTitle) SettingsSwitchTitle->setText("MULTISELECT");
    if (SettingsPaneBody) SettingsPaneBody->setText(kMultiSelectText);
    if (ManualLocationButton) ManualLocationButton->setHidden(true);
    if (ContinuousLocationSwitch && supPageDelegate)
      ContinuousLocationSwitch->setOn(supPageDelegate->getMultiSelectEnabled() != 0);
  } else {
    if (SettingsSwitchTitle) SettingsSwitchTitle->setText("CONTINUOUS LOCATION UPDATES");
    showLocationTexts();
    if (ManualLocationButton) ManualLocationButton->setHidden(false);
    if (ContinuousLocationSwitch && supPageDelegate)
      ContinuousLocationSwitch->setOn(supPageDelegate->getActiveTrackerOn());
  }
  setBoxHeights(ManualLocationSettingsBoxHeightOn, 0);
  slidePane(SettingsPane, SettingsPaneConstraint, -ui::kScreenWidth);
}

void SupPageViewController::openGlobeSettingsPane() {
  if (SettingsPaneBody) SettingsPaneBody->setText(kGlobeText);
  setBoxHeights(0, MapSettingsBoxHeightOn);
  slidePane(SettingsPane, SettingsPaneConstraint, -ui::kScreenWidth);
}

void SupPageViewController::SettingsPaneDismissAction() {
  slidePane(SettingsPane, SettingsPaneConstraint, 0);
}

void SupPageViewController::toggleContinuousLocation() {
  if (!supPageDelegate) return;
  auto& main = *supPageDelegate;
  if (settingsPageType != 0) {
    main.pressMultiSelectButton();
    return;
  }
  const bool on = !main.getActiveTrackerOn();
  main.setActiveTrackerOn(on);
  if (on) {
    main.disableManualLocation();
    main.requestLocationPermission();
  }
  platform::Settings::shared().setBool("ActiveTrackerOn", on);
  if (SettingsPaneBody) SettingsPaneBody->setText(on ? kPersistentText : kOnceText);
}

void SupPageViewController::toggleJoysticks() {
  if (!supPageDelegate) return;
  auto& main = *supPageDelegate;
  const bool was = main.getJoysticksEnabled();
  platform::Settings::shared().setBool("joysticksEnabled", !was);
  main.setJoysticksEnabled(!was);
  if (was)
    main.hideJoysticks();
  else
    main.addJoysticks();
}

void SupPageViewController::ManualLocationButtonAction() {
  if (!supPageDelegate) return;
  if (!supPageDelegate->getManualLocationEnabled()) {
    pressIfLoaded(SettingsPaneDismiss);
    pressIfLoaded(GoAway);
  }
  supPageDelegate->openManualLocationPopup();
}

void SupPageViewController::OnMapSatelliteButtonAction() {
  colourMapButtons(MapSatelliteButton, MapStreetViewButton);
  if (supPageDelegate) supPageDelegate->useImageryTiles();
}

void SupPageViewController::OnMapStreetViewButtonAction() {
  colourMapButtons(MapStreetViewButton, MapSatelliteButton);
  if (supPageDelegate) supPageDelegate->useStreetMapTiles();
}
