// The observer's position: device fixes from the location manager, the stored "myLoc.txt", and
// the manual location that the user picks by tapping the globe, with its popup, badge and banner.
//
// Two mends: a fix presses the first-run tutorial's next button only while that panel shows (the
// help tour uses the same mode value for another step), and the manual-location banner's timer
// hides only its own banner.
#include <charconv>

#include "app/Storage.h"
#include "common/ViewHelpers.h"
#include "main_screen/propagation/GlobePositions.h"
#include "main_screen/ViewController.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/settings/Settings.h"

namespace {

constexpr const char* kLocationFile = "myLoc.txt";
constexpr const char* kManualLocationBanner =
    "YOU'VE SET YOUR\nLOCATION MANUALLY\n\nPRESS THIS BUTTON AGAIN\nTO USE YOUR REAL LOCATION";
constexpr double kDesiredAccuracyMetres = 10.0;

// The shortest text that reads back as the same single-precision value.
std::string shortestFloatText(float value) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : "0";
}

void fade(const std::shared_ptr<ui::View>& view, double alpha) {
  if (view) ui::animate(0.2, [&] { view->setAlpha(alpha); });
}

// The settings page's manual-location button and pane text for the mode in force.
void showManualLocationSetting(SupPageViewController& page, bool manual) {
  if (!page.ManualLocationButton) return;
  page.ManualLocationButton->setTitle(manual ? "DISABLE MANUAL LOCATION" : "SET LOCATION MANUALLY");
  page.ManualLocationButton->setBackgroundColor(manual ? ui::Color::systemBlue()
                                                       : ui::Color::white());
  page.ManualLocationButton->setTitleColor(manual ? ui::Color::white() : ui::Color::black());
  if (page.SettingsPaneBody)
    page.SettingsPaneBody->setText(
        manual ? "YOUR LOCATION IS SET MANUALLY - ORBELUNE WILL NOT USE LOCATION SERVICES"
               : "ORBELUNE WILL ONLY PULL YOUR LOCATION ONCE, AT THE START OF THE APP");
}

}  // namespace

// --- Device location
// ------------------------------------------------------------------------------

void ViewController::requestLocationPermission() {
  locationManager->requestWhenInUseAuthorization();
  // The manager tells this screen of its fixes; set here, on the main thread, before the start.
  locationManager->setDelegate(this);
  // startLocationUpdates, on a global queue: it touches only the manager.
  std::weak_ptr<platform::LocationManager> manager = locationManager;
  platform::globalQueue().async([manager] {
    auto strong = manager.lock();
    if (!strong || !platform::LocationManager::locationServicesEnabled()) return;
    strong->setDesiredAccuracy(kDesiredAccuracyMetres);
    strong->startUpdatingLocation();
  });
}

void ViewController::saveLocationFile() {
  Storage::save(shortestFloatText(myLat) + " " + shortestFloatText(myLong), kLocationFile);
}

void ViewController::applyLocationUpdate() {
  const auto fix = locationManager->location();
  if (!fix) return;
  if (TutorialModeOn == 1 && NewestTutorial && !NewestTutorial->isHidden() &&
      NewestTutorial->alpha() > 0 && NewestTutorialButton1)
    NewestTutorialButton1->sendTouchUpInside();
  const float latitude = static_cast<float>(fix->latitude);
  const float longitude = static_cast<float>(fix->longitude);
  if (latitude == 0 || longitude == 0) return;
  if (!AddingManualLocation && !ManualLocationEnabled) {
    myLat = latitude;
    myLong = longitude;
    globefx::copyObserver(*SatListVC, myLat, myLong);
    saveLocationFile();
    if (!FirstLocationReceived && theViewC)
      theViewC->flyTo(myLong, myLat, 1.2, theViewC->camera().heading, 1.0);
    FirstLocationReceived = true;
    showLocationPin();
  }
  if (!ActiveTrackerOn) locationManager->stopUpdatingLocation();
}

// --- Manual location popup
// -------------------------------------------------------------------------

void ViewController::fadeOutAndHide(const std::shared_ptr<ui::View>& view) {
  if (!view) return;
  ui::animate(0.2, [&] { view->setAlpha(0); });
  std::weak_ptr<ui::View> weak = view;
  later(0.2, [weak](ViewController&) {
    if (auto v = weak.lock()) v->setHidden(true);
  });
}

void ViewController::showGlobeButtons() {
  for (const auto& button : {GoToMe, LocalSearch, StartAR}) {
    if (!button) continue;
    button->setHidden(false);
    fade(button, 1);
  }
}

void ViewController::openManualLocationPopup() {
  if (ManualLocationEnabled) {
    disableManualLocation();
    return;
  }
  AddingManualLocation = true;
  myLatBackup = myLat;
  myLonBackup = myLong;
  if (ManualLocationPopup) {
    ManualLocationPopup->setHidden(false);
    fade(ManualLocationPopup, 1);
  }
  fadeOutAndHide(GoToMe);
  fadeOutAndHide(LocalSearch);
  fadeOutAndHide(StartAR);
  if (theViewC) theViewC->hide(componentObjects);
  objectsDisabled = true;
}

void ViewController::CloseManualLocationButton() {
  cancelManualLocation();
}

void ViewController::cancelManualLocation() {
  myLat = myLatBackup;
  myLong = myLonBackup;
  globefx::copyObserver(*SatListVC, myLat, myLong);
  showLocationPin();
  AddingManualLocation = false;
  fadeOutAndHide(ManualLocationPopup);
  showGlobeButtons();
  if (theViewC) theViewC->show(componentObjects);
  objectsDisabled = false;
  fade(ManualLocationConfirm, 0.5);
}

void ViewController::ManualLocationConfirmAction() {
  confirmManualLocation();
}

void ViewController::confirmManualLocation() {
  if (myLat == myLatBackup && myLong == myLonBackup) return;
  auto& settings = platform::Settings::shared();
  if (ActiveTrackerOn) {
    if (SupPageVC->ContinuousLocationSwitch) SupPageVC->ContinuousLocationSwitch->setOn(false);
    ActiveTrackerOn = false;
    settings.setBool("ActiveTrackerOn", false);
  }
  saveLocationFile();
  settings.setBool("manualLocation", true);
  AddingManualLocation = false;
  ManualLocationEnabled = true;
  nearbySatCount = 0;
  nearbyPointCount = 0;
  showManualLocationSetting(*SupPageVC, true);
  fadeOutAndHide(ManualLocationPopup);
  showGlobeButtons();
  if (theViewC) theViewC->show(componentObjects);
  objectsDisabled = false;
  ui::animate(0.2, [&] {
    if (ManualLocationBadgeHeight) ManualLocationBadgeHeight->setConstant(64);
    if (ManualLocationConfirm) ManualLocationConfirm->setAlpha(0.5);
  });
}

void ViewController::disableManualLocation() {
  ui::animate(0.2, [&] {
    if (ManualLocationBadgeHeight) ManualLocationBadgeHeight->setConstant(0);
  });
  showManualLocationSetting(*SupPageVC, false);
  platform::Settings::shared().setBool("manualLocation", false);
  ManualLocationEnabled = false;
  requestLocationPermission();
}

// --- Badge and banner
// ----------------------------------------------------------------------------------

void ViewController::ManualLocationBadgeButton() {
  showManualLocationInfo();
}

void ViewController::showManualLocationInfo() {
  if (ManualLocationBadgeButtonBool) {
    if (WaitLabelText) WaitLabelText->setText("");
    disableManualLocation();
    return;
  }
  ManualLocationBadgeButtonBool = true;
  if (WaitLabelText) {
    ui::TextRun run =
        strokedTextAttributes(ui::Font::bold(15), ui::Color::white(), ui::Color::black(), 4);
    run.text = kManualLocationBanner;
    WaitLabelText->setAttributedText({run});
  }
  if (WaitLabel) {
    WaitLabel->setAlpha(0);
    WaitLabel->setHidden(false);
    fade(WaitLabel, 1);
  }
  manualLocationBannerToken += 1;
  const uint64_t token = manualLocationBannerToken;
  later(3.0, [token](ViewController& self) { self.hideManualLocationInfo(token); });
}

void ViewController::hideManualLocationInfo(uint64_t token) {
  if (token != manualLocationBannerToken) return;
  ManualLocationBadgeButtonBool = false;
  // Another part may have put its own banner up since: leave that one alone.
  if (!WaitLabelText || WaitLabelText->text().empty() ||
      WaitLabelText->text() == kManualLocationBanner)
    fade(WaitLabel, 0);
}
