// The location, multiselect and globe looks of the settings pane: texts by state, the switches
// acting on the main screen's state, the manual-location button and the map buttons.
#include "AccountFixture.h"
#include "platform/settings/Settings.h"

namespace {

// The manual text wins whatever the tracker is set to; the other two texts depend only on the
// tracker.
constexpr const char* kManual =
    "YOUR LOCATION IS SET MANUALLY - ORBELUNE WILL NOT USE LOCATION SERVICES";
constexpr const char* kPersistent =
    "ORBELUNE WILL PULL YOUR LOCATION PERSISTENTLY WHILE THE APP IS OPEN";
constexpr const char* kOnce = "ORBELUNE WILL ONLY PULL YOUR LOCATION ONCE, AT THE START OF THE APP";

using SettingsPaneTest = orbtest::AccountPageTest;

TEST_F(SettingsPaneTest, LocationLookTexts) {
  struct Case {
    bool manual, tracker;
    const char* body;
  };
  // The switch mirrors the tracker even when the text says location is manual.
  const Case cases[] = {{true, false, kManual},
                        {true, true, kManual},
                        {false, true, kPersistent},
                        {false, false, kOnce}};
  presentPage();
  for (const auto& c : cases) {
    main_.manualLocation = c.manual;
    main_.activeTracker = c.tracker;
    page_->settingsPane.openSettingsPane(0);
    EXPECT_EQ(page_->settingsPane.SettingsPaneBody->text(), c.body);
    EXPECT_EQ(page_->settingsPane.ContinuousLocationSwitch->isOn(), c.tracker);
    EXPECT_EQ(page_->settingsPane.SettingsSwitchTitle->text(), "CONTINUOUS LOCATION UPDATES");
    EXPECT_FALSE(page_->settingsPane.ManualLocationButton->isHidden());
  }
  // The location look opens the manual-location box at 95 and collapses the map box to 0.
  EXPECT_DOUBLE_EQ(page_->settingsPane.ManualLocationSettingsBoxHeight->constant(), 95);
  EXPECT_DOUBLE_EQ(page_->settingsPane.MapSettingsBoxHeight->constant(), 0);
  advance(0.2);
  EXPECT_DOUBLE_EQ(page_->settingsPane.SettingsPane->frame().x, 0);
  page_->settingsPane.SettingsPaneDismiss->sendTouchUpInside();
  advance(0.2);
  EXPECT_DOUBLE_EQ(page_->settingsPane.SettingsPane->frame().x, 390);
}

TEST_F(SettingsPaneTest, ContinuousUpdatesFlipTheMainScreensState) {
  presentPage();
  main_.manualLocation = true;
  page_->settingsPane.openSettingsPane(0);
  page_->settingsPane.ContinuousLocationSwitch->setOn(
      false);  // the switch's own position is not read
  // The value-changed handler flips the main screen's tracker flag instead of reading the switch.
  // Turning it on from manual mode first disables manual location, then asks for permission.
  page_->settingsPane.ContinuousLocationSwitch->sendValueChanged();
  EXPECT_TRUE(main_.activeTracker);
  EXPECT_FALSE(main_.manualLocation);
  EXPECT_EQ(main_.calls,
            (std::vector<std::string>{"disableManualLocation", "requestLocationPermission"}));
  EXPECT_TRUE(platform::Settings::shared().boolean("ActiveTrackerOn"));
  EXPECT_EQ(page_->settingsPane.SettingsPaneBody->text(), kPersistent);
  // Turning it off updates the setting and the text but makes no further call to the main screen.
  page_->settingsPane.ContinuousLocationSwitch->sendValueChanged();
  EXPECT_FALSE(main_.activeTracker);
  EXPECT_FALSE(platform::Settings::shared().boolean("ActiveTrackerOn"));
  EXPECT_EQ(page_->settingsPane.SettingsPaneBody->text(), kOnce);
  EXPECT_EQ(main_.calls.size(), 2u);
}

TEST_F(SettingsPaneTest, MultiselectLookAndGlobeAfterIt) {
  presentPage();
  main_.multiSelect = 1;
  page_->settingsPane.openSettingsPane(1);
  // In the multiselect look the switch mirrors multiSelect and the manual-location button is
  // hidden.
  EXPECT_TRUE(page_->settingsPane.ContinuousLocationSwitch->isOn());
  EXPECT_TRUE(page_->settingsPane.ManualLocationButton->isHidden());
  EXPECT_EQ(page_->settingsPane.SettingsSwitchTitle->text(), "MULTISELECT");
  page_->settingsPane.ContinuousLocationSwitch->userToggle();
  EXPECT_EQ(main_.multiSelect, 0);
  EXPECT_EQ(main_.calls, (std::vector<std::string>{"pressMultiSelectButton"}));
  page_->settingsPane.openGlobeSettingsPane();
  // Opening the globe look keeps settingsPageType at 1, so the shared switch still drives
  // multiselect rather than the tracker.
  EXPECT_EQ(page_->settingsPane.settingsPageType, 1);
  EXPECT_EQ(page_->settingsPane.SettingsPaneBody->text(),
            "SELECT HOW YOU WOULD LIKE THE GLOBE TO LOOK");
  // The globe look shows the map box at 600 and collapses the manual-location box.
  EXPECT_DOUBLE_EQ(page_->settingsPane.MapSettingsBoxHeight->constant(), 600);
  EXPECT_DOUBLE_EQ(page_->settingsPane.ManualLocationSettingsBoxHeight->constant(), 0);
  page_->settingsPane.ContinuousLocationSwitch->userToggle();
  EXPECT_EQ(main_.multiSelect, 1) << "the switch still acts on multiselect";
  EXPECT_FALSE(main_.activeTracker);
}

TEST_F(SettingsPaneTest, ManualLocationButton) {
  presentPage();
  page_->settingsPane.openSettingsPane(0);
  page_->settingsPane.ManualLocationButton->sendTouchUpInside();
  // Outside manual mode the button closes the page so the user can pick a spot, resets the pane's
  // constraint to 0 and opens the popup.
  EXPECT_EQ(root_->presentedViewController(), nullptr) << "the page closes to let the user tap";
  EXPECT_DOUBLE_EQ(page_->settingsPane.SettingsPaneConstraint->constant(), 0);
  EXPECT_EQ(main_.calls, (std::vector<std::string>{"openManualLocationPopup"}));

  advance(1);
  presentPage();
  main_.calls.clear();
  main_.manualLocation = true;
  page_->settingsPane.openSettingsPane(0);
  page_->settingsPane.ManualLocationButton->sendTouchUpInside();
  EXPECT_EQ(root_->presentedViewController(), page_);
  EXPECT_EQ(main_.calls,
            (std::vector<std::string>{"openManualLocationPopup", "disableManualLocation"}));
  EXPECT_FALSE(main_.manualLocation);
}

TEST_F(SettingsPaneTest, JoysticksFlipWhateverTheSwitchShows) {
  presentPage();
  // The switch's own position is ignored: the first change turns joysticks on, the second turns
  // them off, each time saving the setting and calling the main screen.
  page_->settingsPane.JoystickSwitch->setOn(true);
  page_->settingsPane.JoystickSwitch->sendValueChanged();
  EXPECT_TRUE(main_.joysticks);
  EXPECT_TRUE(platform::Settings::shared().boolean("joysticksEnabled"));
  page_->settingsPane.JoystickSwitch->sendValueChanged();
  EXPECT_FALSE(main_.joysticks);
  EXPECT_EQ(main_.calls, (std::vector<std::string>{"addJoysticks", "hideJoysticks"}));
}

TEST_F(SettingsPaneTest, ViewLoadTakesTheMainScreensState) {
  // MapType 1 selects street tiles when the view loads, before any tap, and makes that the only
  // main-screen call.
  platform::Settings::shared().setInteger("MapType", 1);
  main_.activeTracker = true;
  main_.joysticks = true;
  presentPage();
  EXPECT_EQ(page_->settingsPane.MapStreetViewButton->backgroundColor(), ui::Color::systemBlue());
  EXPECT_EQ(page_->settingsPane.MapSatelliteButton->backgroundColor(), ui::Color::lightGray());
  EXPECT_EQ(main_.calls, (std::vector<std::string>{"useStreetMapTiles"}));
  EXPECT_TRUE(page_->settingsPane.ContinuousLocationSwitch->isOn());
  EXPECT_TRUE(page_->settingsPane.JoystickSwitch->isOn());
  EXPECT_EQ(page_->settingsPane.SettingsPaneBody->text(), kPersistent);
  // Tapping satellite swaps the two buttons' colours and switches the main screen to imagery
  // tiles.
  page_->settingsPane.MapSatelliteButton->sendTouchUpInside();
  EXPECT_EQ(page_->settingsPane.MapSatelliteButton->backgroundColor(), ui::Color::systemBlue());
  EXPECT_EQ(page_->settingsPane.MapStreetViewButton->backgroundColor(), ui::Color::lightGray());
  EXPECT_EQ(main_.calls.back(), "useImageryTiles");
}

}  // namespace
