// The observer's position: device fixes from the location manager, the stored "myLoc.txt", and
// the manual location that the user picks by tapping the globe, with its popup, badge and banner.
//
// Two mends: a fix presses the first-run tutorial's next button only while that panel shows (the
// help tour uses the same mode value for another step), and the manual-location banner's timer
// hides only its own banner.
#include <cctype>
#include <charconv>

#include "common/Storage.h"
#include "common/ViewHelpers.h"
#include "main_screen/ViewController.h"
#include "main_screen/propagation/GlobePositions.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/settings/Settings.h"

namespace {

constexpr const char* kLocationFile = "myLoc.txt";
constexpr const char* kManualLocationBanner =
    "YOU'VE SET YOUR\nLOCATION MANUALLY\n\nPRESS THIS BUTTON AGAIN\nTO USE YOUR REAL LOCATION";
constexpr double kDesiredAccuracyMetres = 10.0;
// How long the no-location banner stays before it fades.
constexpr double kNoLocationBannerSeconds = 8.0;
// The longest part of the source's reason the banner shows (the console line has all of it).
constexpr size_t kReasonCharacters = 90;

// Why there is no position, and the two ways to give one.
ui::AttributedText noLocationBanner(const std::string& reason) {
  std::string why = ui::graphemePrefix(reason, kReasonCharacters);
  if (why.size() < reason.size()) why += "\u2026";
  for (char& c : why) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  ui::TextRun run =
      strokedTextAttributes(ui::Font::bold(13), ui::Color::white(), ui::Color::black(), 4);
  run.text = "NO LOCATION AVAILABLE" + (why.empty() ? std::string() : " (" + why + ")") +
             "\n\nSET IT IN THE ACCOUNT PAGE'S LOCATION SETTINGS WITH SET LOCATION MANUALLY, "
             "OR START ORBELUNE WITH --location LAT,LON";
  return {run};
}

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

// --- Device location -----------------------------------------------------------------------------

void ViewController::requestLocationPermission() {
  location.locationManager->requestWhenInUseAuthorization();
  // The manager tells this screen of its fixes; set here, on the main thread, before the start.
  location.locationManager->setDelegate(this);
  // startLocationUpdates, on a global queue: it touches only the manager.
  std::weak_ptr<platform::LocationManager> manager = location.locationManager;
  platform::globalQueue().async([manager] {
    auto strong = manager.lock();
    if (!strong || !platform::LocationManager::locationServicesEnabled()) return;
    strong->setDesiredAccuracy(kDesiredAccuracyMetres);
    strong->startUpdatingLocation();
  });
}

void ViewController::didFailWithError(const std::string& error) {
  // Said once: a later failure (the permission asked again) tells nothing new.
  if (location.NoLocationShown) return;
  location.NoLocationShown = true;
  // Over everything, the picture tutorial that asked for the permission included.
  if (WaitLabel) view()->bringSubviewToFront(WaitLabel);
  showCheckInBanner(noLocationBanner(error));
  fadeOutCheckInBanner(kNoLocationBannerSeconds);
}

void ViewController::saveLocationFile() {
  Storage::save(shortestFloatText(location.myLat) + " " + shortestFloatText(location.myLong),
                kLocationFile);
}

void ViewController::applyLocationUpdate() {
  const auto fix = location.locationManager->location();
  if (!fix) return;
  // Only the picture tutorial moves on by a fix; the tour's check-in hint shares mode 1.
  if (tutorials.awaitsLocationPermission()) tutorials.NewestTutorialButton1->sendTouchUpInside();
  const float latitude = static_cast<float>(fix->latitude);
  const float longitude = static_cast<float>(fix->longitude);
  if (latitude == 0 || longitude == 0) return;
  if (!location.AddingManualLocation && !location.ManualLocationEnabled) {
    location.myLat = latitude;
    location.myLong = longitude;
    globefx::copyObserver(*SatListVC, location.myLat, location.myLong);
    saveLocationFile();
    if (!location.FirstLocationReceived && theViewC)
      theViewC->flyTo(location.myLong, location.myLat, 1.2, theViewC->camera().heading, 1.0);
    location.FirstLocationReceived = true;
    showLocationPin();
  }
  if (!location.ActiveTrackerOn) location.locationManager->stopUpdatingLocation();
}

// --- Manual location popup -----------------------------------------------------------------------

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
  if (location.ManualLocationEnabled) {
    disableManualLocation();
    return;
  }
  location.AddingManualLocation = true;
  location.myLatBackup = location.myLat;
  location.myLonBackup = location.myLong;
  if (ManualLocationPopup) {
    ManualLocationPopup->setHidden(false);
    fade(ManualLocationPopup, 1);
  }
  fadeOutAndHide(GoToMe);
  fadeOutAndHide(LocalSearch);
  fadeOutAndHide(StartAR);
  if (theViewC) theViewC->hide(catalogue.componentObjects);
  objectsDisabled = true;
}

void ViewController::CloseManualLocationButton() {
  cancelManualLocation();
}

void ViewController::cancelManualLocation() {
  location.myLat = location.myLatBackup;
  location.myLong = location.myLonBackup;
  globefx::copyObserver(*SatListVC, location.myLat, location.myLong);
  showLocationPin();
  location.AddingManualLocation = false;
  fadeOutAndHide(ManualLocationPopup);
  showGlobeButtons();
  if (theViewC) theViewC->show(catalogue.componentObjects);
  objectsDisabled = false;
  fade(ManualLocationConfirm, 0.5);
}

void ViewController::ManualLocationConfirmAction() {
  confirmManualLocation();
}

void ViewController::confirmManualLocation() {
  if (location.myLat == location.myLatBackup && location.myLong == location.myLonBackup) return;
  auto& settings = platform::Settings::shared();
  if (location.ActiveTrackerOn) {
    if (SupPageVC->ContinuousLocationSwitch) SupPageVC->ContinuousLocationSwitch->setOn(false);
    location.ActiveTrackerOn = false;
    settings.setBool("ActiveTrackerOn", false);
  }
  saveLocationFile();
  settings.setBool("manualLocation", true);
  location.AddingManualLocation = false;
  location.ManualLocationEnabled = true;
  checkins.nearbySatCount = 0;
  checkins.nearbyPointCount = 0;
  showManualLocationSetting(*SupPageVC, true);
  fadeOutAndHide(ManualLocationPopup);
  showGlobeButtons();
  if (theViewC) theViewC->show(catalogue.componentObjects);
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
  location.ManualLocationEnabled = false;
  requestLocationPermission();
}

// --- Badge and banner ----------------------------------------------------------------------------

void ViewController::ManualLocationBadgeButton() {
  showManualLocationInfo();
}

void ViewController::showManualLocationInfo() {
  if (location.ManualLocationBadgeButtonBool) {
    if (WaitLabelText) WaitLabelText->setText("");
    disableManualLocation();
    return;
  }
  location.ManualLocationBadgeButtonBool = true;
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
  location.ManualLocationBadgeButtonBool = false;
  // Another part may have put its own banner up since: leave that one alone.
  if (!WaitLabelText || WaitLabelText->text().empty() ||
      WaitLabelText->text() == kManualLocationBanner)
    fade(WaitLabel, 0);
}
