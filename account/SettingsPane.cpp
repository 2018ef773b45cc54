// The sliding settings pane in its three looks: location (continuous updates and the manual
// location), multiselect, and globe (imagery and joysticks).
#include "account/AccountSettingsPane.h"
#include "account/RenderFilterPane.h"
#include "common/ScreenActions.h"
#include "common/WirePress.h"
#include "platform/settings/Settings.h"
#include "platform/ui/OutletLists.h"

namespace {

// Body text while a manual location is set; loadSettingsPaneControls, showLocationTexts and
// showManualLocation all show it.
constexpr const char* kManualText =
    "YOUR LOCATION IS SET MANUALLY - ORBELUNE WILL NOT USE LOCATION SERVICES";
// Body text while continuous tracking is on.
constexpr const char* kPersistentText =
    "ORBELUNE WILL PULL YOUR LOCATION PERSISTENTLY WHILE THE APP IS OPEN";
// Body text for the location look when tracking is off and no manual location is set.
constexpr const char* kOnceText =
    "ORBELUNE WILL ONLY PULL YOUR LOCATION ONCE, AT THE START OF THE APP";
// Body text for the multiselect look, opened by openSettingsPane(1).
constexpr const char* kMultiSelectText =
    "MULTISELECT PREVENTS SATELLITE PATHS FROM BEING REMOVED WHEN SELECTING MULTIPLE SATELLITES";
constexpr const char* kGlobeText = "SELECT HOW YOU WOULD LIKE THE GLOBE TO LOOK";
constexpr double kSwitchScale = 0.75;

// Manual: blue button with white text and a "disable" title. Otherwise: white button with black
// text.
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

// Every outlet of AccountSettingsPane: X(field).
// clang-format off
#define ORB_ACCOUNT_SETTINGS_PANE_OUTLETS(X)                                                       \
  X(SettingsPane) X(SettingsPaneConstraint) X(MapSettingsBoxHeight)                                \
  X(ManualLocationSettingsBoxHeight) X(ManualLocationButton) X(SettingsPaneBody)                   \
  X(SettingsSwitchTitle) X(ContinuousLocationSwitch) X(JoystickSwitch) X(MapSatelliteButton)       \
  X(MapStreetViewButton) X(MapSatelliteButtonImage) X(MapStreetViewButtonImage)                    \
  X(SettingsPaneDismiss)
// clang-format on

void AccountSettingsPane::bindOutlets(ui::Scene& scene) {
  ORB_BIND_OUTLETS(ORB_ACCOUNT_SETTINGS_PANE_OUTLETS)
}

void AccountSettingsPane::viewDidLoad() {
  const auto self = this->self();
  using Pane = AccountSettingsPane;
  const auto changed = ui::ControlEvent::ValueChanged;
  for (const auto& image : {MapSatelliteButtonImage, MapStreetViewButtonImage})
    if (image) image->setContentMode(ui::ContentMode::AspectFill);
  wirePress(MapSatelliteButton, self, &Pane::OnMapSatelliteButtonAction);
  wirePress(MapStreetViewButton, self, &Pane::OnMapStreetViewButtonAction);
  for (const auto& s : {ContinuousLocationSwitch, JoystickSwitch})
    if (s) s->setScale(kSwitchScale);
  // The controls take the main screen's state before their actions are wired below.
  loadSettingsPaneControls();
  wirePress(SettingsPaneDismiss, self, &Pane::SettingsPaneDismissAction);
  wirePress(ManualLocationButton, self, &Pane::ManualLocationButtonAction);
  wireAction(ContinuousLocationSwitch, changed, self, &Pane::toggleContinuousLocation);
  wireAction(JoystickSwitch, changed, self, &Pane::toggleJoysticks);
}

void AccountSettingsPane::slideIn() {
  account::slidePane(SettingsPane, SettingsPaneConstraint, -ui::kScreenWidth);
}

void AccountSettingsPane::loadSettingsPaneControls() {
  SupPageDelegate* const mainScreen = host_.settingsMainScreen();
  // Without a main screen the controls stay as laid out.
  if (!mainScreen) return;
  auto& main = *mainScreen;
  // This only ever turns controls on; when the main screen's state is off, the switch keeps its
  // loaded state.
  if (main.getActiveTrackerOn()) {
    if (ContinuousLocationSwitch) ContinuousLocationSwitch->setOn(true);
    if (SettingsPaneBody) SettingsPaneBody->setText(kPersistentText);
  }
  if (main.getJoysticksEnabled() && JoystickSwitch) JoystickSwitch->setOn(true);
  // MapType 1 colours street view as the chosen button and moves the main screen to street tiles;
  // any other value leaves both as they are.
  if (platform::Settings::shared().integer("MapType") == 1) {
    colourMapButtons(MapStreetViewButton, MapSatelliteButton);
    main.useStreetMapTiles();
  }
  // Checked last, so the manual text replaces the persistent text when both are set.
  if (main.getManualLocationEnabled()) {
    showManualLook(ManualLocationButton, true);
    if (SettingsPaneBody) SettingsPaneBody->setText(kManualText);
  }
}

// The heights go to the two layout constraints; a height of 0 collapses that box.
void AccountSettingsPane::setBoxHeights(double manualBox, double mapBox) {
  if (ManualLocationSettingsBoxHeight) ManualLocationSettingsBoxHeight->setConstant(manualBox);
  if (MapSettingsBoxHeight) MapSettingsBoxHeight->setConstant(mapBox);
}

void AccountSettingsPane::showLocationTexts() {
  SupPageDelegate* const main = host_.settingsMainScreen();
  if (!SettingsPaneBody || !main) return;
  // A manual location takes precedence; otherwise the text follows the tracker.
  if (main->getManualLocationEnabled())
    SettingsPaneBody->setText(kManualText);
  else
    SettingsPaneBody->setText(main->getActiveTrackerOn() ? kPersistentText : kOnceText);
}

void AccountSettingsPane::openSettingsPane(int paneType) {
  // Stored so toggleContinuousLocation knows which look the shared switch belongs to: 0 is
  // location, anything else is multiselect.
  settingsPageType = paneType;
  // The multiselect look reuses the continuous-location switch and hides the manual button.
  if (paneType == 1) {
    if (SettingsSwitchTitle) SettingsSwitchTitle->setText("MULTISELECT");
    if (SettingsPaneBody) SettingsPaneBody->setText(kMultiSelectText);
    if (ManualLocationButton) ManualLocationButton->setHidden(true);
    if (ContinuousLocationSwitch && host_.settingsMainScreen())
      ContinuousLocationSwitch->setOn(host_.settingsMainScreen()->getMultiSelectEnabled() != 0);
  } else {
    if (SettingsSwitchTitle) SettingsSwitchTitle->setText("CONTINUOUS LOCATION UPDATES");
    showLocationTexts();
    if (ManualLocationButton) ManualLocationButton->setHidden(false);
    if (ContinuousLocationSwitch && host_.settingsMainScreen())
      ContinuousLocationSwitch->setOn(host_.settingsMainScreen()->getActiveTrackerOn());
  }
  // Both switch looks show the manual box at its on height and collapse the map box.
  setBoxHeights(ManualLocationSettingsBoxHeightOn, 0);
  account::slidePane(SettingsPane, SettingsPaneConstraint, -ui::kScreenWidth);
}

void AccountSettingsPane::openGlobeSettingsPane() {
  if (SettingsPaneBody) SettingsPaneBody->setText(kGlobeText);
  // The globe look is the reverse: no manual box, and the map box at its on height.
  setBoxHeights(0, MapSettingsBoxHeightOn);
  account::slidePane(SettingsPane, SettingsPaneConstraint, -ui::kScreenWidth);
}

void AccountSettingsPane::SettingsPaneDismissAction() {
  account::slidePane(SettingsPane, SettingsPaneConstraint, 0);
}

void AccountSettingsPane::toggleContinuousLocation() {
  SupPageDelegate* const mainScreen = host_.settingsMainScreen();
  if (!mainScreen) return;
  auto& main = *mainScreen;
  // In the multiselect look, the switch only presses the main screen's multiselect button.
  if (settingsPageType != 0) {
    main.pressMultiSelectButton();
    return;
  }
  // The new state comes from flipping the main screen's tracker, not from reading the switch.
  const bool on = !main.getActiveTrackerOn();
  main.setActiveTrackerOn(on);
  // Turning on clears any manual location and asks for location permission; turning off does
  // neither.
  if (on) {
    main.disableManualLocation();
    main.requestLocationPermission();
  }
  // The new state is stored under ActiveTrackerOn in both directions.
  platform::Settings::shared().setBool("ActiveTrackerOn", on);
  if (SettingsPaneBody) SettingsPaneBody->setText(on ? kPersistentText : kOnceText);
}

void AccountSettingsPane::toggleJoysticks() {
  SupPageDelegate* const mainScreen = host_.settingsMainScreen();
  if (!mainScreen) return;
  auto& main = *mainScreen;
  // The stored setting and the main screen are flipped together, then the joysticks are hidden or
  // added according to the old state.
  const bool was = main.getJoysticksEnabled();
  platform::Settings::shared().setBool("joysticksEnabled", !was);
  main.setJoysticksEnabled(!was);
  if (was)
    main.hideJoysticks();
  else
    main.addJoysticks();
}

void AccountSettingsPane::ManualLocationButtonAction() {
  SupPageDelegate* const main = host_.settingsMainScreen();
  if (!main) return;
  // With no manual location yet, the pane is dismissed and the host is told the page is being left
  // before the popup opens. With one already set, the popup opens over the pane.
  if (!main->getManualLocationEnabled()) {
    pressIfLoaded(SettingsPaneDismiss);
    host_.settingsPaneLeavesPage();
  }
  main->openManualLocationPopup();
}

void AccountSettingsPane::showManualLocation(bool manual) {
  // Without the button nothing changes, the body text included.
  if (!ManualLocationButton) return;
  showManualLook(ManualLocationButton, manual);
  // Leaving manual mode shows the once text, whatever the tracker state.
  if (SettingsPaneBody) SettingsPaneBody->setText(manual ? kManualText : kOnceText);
}

void AccountSettingsPane::OnMapSatelliteButtonAction() {
  colourMapButtons(MapSatelliteButton, MapStreetViewButton);
  // The colours change even without a main screen; only the tile change needs it.
  if (auto* main = host_.settingsMainScreen()) main->useImageryTiles();
}

void AccountSettingsPane::OnMapStreetViewButtonAction() {
  colourMapButtons(MapStreetViewButton, MapSatelliteButton);
  if (auto* main = host_.settingsMainScreen()) main->useStreetMapTiles();
}
