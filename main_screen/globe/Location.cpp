// The observer's position: device fixes from the location manager, the stored "myLoc.txt", and
// the manual location that the user picks by tapping the globe, with its popup, badge and banner.
//
// Two mends: a fix presses the first-run tutorial's next button only while that panel shows (the
// help tour uses the same mode value for another step), and the manual-location banner's timer
// hides only its own banner.
#include <charconv>
#include <cmath>

#include "common/ObserverPlace.h"
#include "common/Storage.h"
#include "common/ViewHelpers.h"
#include "common/WirePress.h"
#include "main_screen/globe/ObserverLocation.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/settings/Settings.h"
#include "platform/ui/OutletLists.h"

namespace {

constexpr const char* kLocationFile = "myLoc.txt";
// The scene's buttons that carry an action of the location but are no outlet of it.
constexpr const char* kCloseManualLocationButton = "CloseManualLocationButton";
constexpr const char* kManualLocationBadgeButton = "ManualLocationBadgeButton";
constexpr const char* kManualLocationBanner =
    "YOU'VE SET YOUR\nLOCATION MANUALLY\n\nPRESS THIS BUTTON AGAIN\nTO USE YOUR REAL LOCATION";
constexpr double kDesiredAccuracyMetres = 10.0;
// How long the no-location banners stay before they fade.
constexpr double kNoLocationBannerSeconds = 8.0;

ui::AttributedText bannerText(const std::string& text) {
  ui::TextRun run =
      strokedTextAttributes(ui::Font::bold(13), ui::Color::white(), ui::Color::black(), 4);
  run.text = text;
  return {run};
}

// Why no position can come, in plain words (the console line keeps the source's own reason),
// and the two ways to give one.
ui::AttributedText noLocationBanner(const std::string& reason) {
  const char* why = reason == platform::kLocationRefused
                        ? "LOCATION ACCESS WAS REFUSED"
                        : "THE DESKTOP'S LOCATION SERVICE GAVE NO POSITION";
  return bannerText(std::string("NO LOCATION AVAILABLE\n") + why + "\n\n" + kSetLocationHint);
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

// Radians of a tap to degrees of the manual
constexpr double kTapPi = 3.1415925;

// The value taken to three decimals (halves away from zero), as the shortest text of that float.
std::string threeDecimals(float value) {
  const float rounded =
      static_cast<float>(std::round(static_cast<double>(value) * 1000.0) / 1000.0);
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, rounded);
  return error == std::errc() ? std::string(buffer, end) : "0";
}

}  // namespace

ObserverLocation::ObserverLocation(LocationRoles roles, LocationHost& host)
    : roles_(roles), host_(host) {}

void ObserverLocation::later(double seconds, std::function<void(ObserverLocation&)> step) {
  platform::mainQueue().asyncAfter(seconds, whileAlive(weakSelf(), std::move(step)));
}

// --- Outlets -------------------------------------------------------------------------------------

#define ORB_LOCATION_OUTLETS(X) \
  X(ManualLocationPopup)        \
  X(ManualLocationConfirm)      \
  X(ManualLocationPositionLabel) X(ManualLocationBadge) X(ManualLocationBadgeHeight)

ORB_OUTLET_FUNCTIONS(ObserverLocation, ORB_LOCATION_OUTLETS)

void ObserverLocation::bindOutlets(ui::Scene& scene) {
  ORB_BIND_OUTLETS(ORB_LOCATION_OUTLETS)
  const auto named = [&](const char* name) {
    return std::dynamic_pointer_cast<ui::Button>(scene.view(name));
  };
  wirePress(ManualLocationConfirm, weakSelf(), &ObserverLocation::ManualLocationConfirmAction);
  wirePress(named(kCloseManualLocationButton), weakSelf(),
            &ObserverLocation::CloseManualLocationButton);
  wirePress(named(kManualLocationBadgeButton), weakSelf(),
            &ObserverLocation::ManualLocationBadgeButton);
}

// --- Device location -----------------------------------------------------------------------------

void ObserverLocation::requestLocationPermission() {
  if (permissionWatch_) permissionWatch_();
  locationManager->requestWhenInUseAuthorization();
  // The manager tells this object of its fixes; set here, on the main thread, before the start.
  locationManager->setDelegate(this);
  // startLocationUpdates, on a global queue: it touches only the manager.
  platform::globalQueue().async(
      whileAlive(std::weak_ptr<platform::LocationManager>(locationManager),
                 [](platform::LocationManager& manager) {
                   if (!platform::LocationManager::locationServicesEnabled()) return;
                   manager.setDesiredAccuracy(kDesiredAccuracyMetres);
                   manager.startUpdatingLocation();
                 }));
}

void ObserverLocation::didFailWithError(const std::string& error) {
  // A position in use (stored, picked or from an earlier fix) stays the observer's: nothing to
  // say. Said once: a later failure (the permission asked again) tells nothing new.
  if (observerKnown() || ManualLocationEnabled || NoLocationShown) return;
  NoLocationShown = true;
  // Over everything, the picture tutorial that asked for the permission included.
  host_.locationNoFixBanner(noLocationBanner(error), kNoLocationBannerSeconds);
}

bool ObserverLocation::observerKnown() const {
  return ::observerKnown(myLat, myLong);
}

void ObserverLocation::sayNoObserver(const std::string& cannot) {
  host_.locationNoFixBanner(bannerText(noObserverText(cannot)), kNoLocationBannerSeconds);
}

void ObserverLocation::saveLocationFile() {
  Storage::save(shortestFloatText(myLat) + " " + shortestFloatText(myLong), kLocationFile);
}

// The first fix: the globe flies down to the observer.
void ObserverLocation::flyToFirstFix() {
  if (globe::GlobeView* globe = roles_.camera.globe())
    globe->flyTo(myLong, myLat, 1.2, globe->camera().heading, 1.0);
}

void ObserverLocation::applyLocationUpdate() {
  const auto fix = locationManager->location();
  if (!fix) return;
  roles_.guides.locationFixArrived();
  const float latitude = static_cast<float>(fix->latitude);
  const float longitude = static_cast<float>(fix->longitude);
  if (latitude == 0 || longitude == 0) return;
  if (!AddingManualLocation && !ManualLocationEnabled) {
    myLat = latitude;
    myLong = longitude;
    host_.locationObserverMoved(myLat, myLong);
    saveLocationFile();
    if (!FirstLocationReceived) flyToFirstFix();
    FirstLocationReceived = true;
    roles_.camera.showLocationPin();
  }
  if (!ActiveTrackerOn) locationManager->stopUpdatingLocation();
}

// --- Manual location popup -----------------------------------------------------------------------

void ObserverLocation::fadeOutAndHide(const std::shared_ptr<ui::View>& view) {
  if (!view) return;
  ui::animate(0.2, [&] { view->setAlpha(0); });
  std::weak_ptr<ui::View> weak = view;
  later(0.2, [weak](ObserverLocation&) {
    if (auto v = weak.lock()) v->setHidden(true);
  });
}

void ObserverLocation::showGlobeButtons() {
  for (const auto& button : host_.locationGlobeButtons()) {
    if (!button) continue;
    button->setHidden(false);
    fade(button, 1);
  }
}

void ObserverLocation::openManualLocationPopup() {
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
  for (const auto& button : host_.locationGlobeButtons()) fadeOutAndHide(button);
  host_.locationSatellitesShown(false);
}

void ObserverLocation::CloseManualLocationButton() {
  cancelManualLocation();
}

void ObserverLocation::cancelManualLocation() {
  myLat = myLatBackup;
  myLong = myLonBackup;
  host_.locationObserverMoved(myLat, myLong);
  roles_.camera.showLocationPin();
  AddingManualLocation = false;
  fadeOutAndHide(ManualLocationPopup);
  showGlobeButtons();
  host_.locationSatellitesShown(true);
  fade(ManualLocationConfirm, 0.5);
}

void ObserverLocation::ManualLocationConfirmAction() {
  confirmManualLocation();
}

void ObserverLocation::confirmManualLocation() {
  if (myLat == myLatBackup && myLong == myLonBackup) return;
  auto& settings = platform::Settings::shared();
  if (ActiveTrackerOn) {
    host_.locationTrackerSwitchedOff();
    ActiveTrackerOn = false;
    settings.setBool("ActiveTrackerOn", false);
  }
  saveLocationFile();
  settings.setBool("manualLocation", true);
  AddingManualLocation = false;
  ManualLocationEnabled = true;
  roles_.nearby.forgetNearby();
  host_.locationSettingShown(true);
  fadeOutAndHide(ManualLocationPopup);
  showGlobeButtons();
  host_.locationSatellitesShown(true);
  ui::animate(0.2, [&] {
    if (ManualLocationBadgeHeight) ManualLocationBadgeHeight->setConstant(64);
    if (ManualLocationConfirm) ManualLocationConfirm->setAlpha(0.5);
  });
}

void ObserverLocation::disableManualLocation() {
  ui::animate(0.2, [&] {
    if (ManualLocationBadgeHeight) ManualLocationBadgeHeight->setConstant(0);
  });
  host_.locationSettingShown(false);
  platform::Settings::shared().setBool("manualLocation", false);
  ManualLocationEnabled = false;
  requestLocationPermission();
}

// --- Badge and banner ----------------------------------------------------------------------------

void ObserverLocation::ManualLocationBadgeButton() {
  showManualLocationInfo();
}

void ObserverLocation::showManualLocationInfo() {
  if (ManualLocationBadgeButtonBool) {
    roles_.banner.clearText();
    disableManualLocation();
    return;
  }
  ManualLocationBadgeButtonBool = true;
  ui::TextRun run =
      strokedTextAttributes(ui::Font::bold(15), ui::Color::white(), ui::Color::black(), 4);
  run.text = kManualLocationBanner;
  roles_.banner.showUntilFaded({run});
  manualLocationBannerToken += 1;
  const uint64_t token = manualLocationBannerToken;
  later(3.0, [token](ObserverLocation& self) { self.hideManualLocationInfo(token); });
}

void ObserverLocation::hideManualLocationInfo(uint64_t token) {
  if (token != manualLocationBannerToken) return;
  ManualLocationBadgeButtonBool = false;
  // Another part may have put its own banner up since: leave that one alone.
  const std::string shown = roles_.banner.text();
  if (shown.empty() || shown == kManualLocationBanner) roles_.banner.fadeOut();
}

// --- Picking on the globe ------------------------------------------------------------------------

void ObserverLocation::pickManualLocation(double longitude, double latitude) {
  if (ManualLocationConfirm) ui::animate(0.2, [&] { ManualLocationConfirm->setAlpha(1); });
  myLat = static_cast<float>(latitude * 180.0 / kTapPi);
  myLong = static_cast<float>(longitude * 180.0 / kTapPi);
  host_.locationObserverMoved(myLat, myLong);
  if (ManualLocationPositionLabel)
    ManualLocationPositionLabel->setText("LATITUDE: " + threeDecimals(myLat) +
                                         "\nLONGITUDE: " + threeDecimals(myLong));
  roles_.camera.showLocationPin();
}
