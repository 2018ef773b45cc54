// The forwards of the other concerns' calls to the globe's objects: the sky view, the camera and
// the observer's location.
#include "main_screen/ViewController.h"
#include "platform/dispatch/Dispatch.h"

void ViewController::addArrowNode(int64_t row) {
  sky.addArrowNode(row);
}

void ViewController::showLocationPin() {
  globeCamera.showLocationPin();
}

void ViewController::evaluateTrackPoint(
    const std::string& tle, int64_t seconds,
    std::function<void(const platform::js::ScriptResult&)> completion) {
  const auto engine = chains.scriptViewIfMade();
  if (!engine) {
    platform::mainQueue().async([completion = std::move(completion)] {
      completion(platform::js::ScriptResult::failure("no web view"));
    });
    return;
  }
  // The TLE goes in as a string value and the seconds as a whole number.
  engine->callFunction("tle2geo", {tle, static_cast<double>(seconds)}, std::move(completion));
}

// --- The globe delegate --------------------------------------------------------------------------

void ViewController::globeDidStartMoving(bool userMotion) {
  globeCamera.onGlobeStartedMoving(userMotion);
}
void ViewController::globeDidStopMoving() {
  globeCamera.onGlobeMoved();
}
void ViewController::globeDidTap(double longitude, double latitude) {
  globeCamera.onGlobeTapped(longitude, latitude);
}
void ViewController::globeDidSelect(const globe::Selection& selection) {
  globeCamera.onGlobeObjectSelected(selection);
}

// --- The settings page's requests ----------------------------------------------------------------

void ViewController::openManualLocationPopup() {
  location.openManualLocationPopup();
}
void ViewController::disableManualLocation() {
  location.disableManualLocation();
}
void ViewController::requestLocationPermission() {
  location.requestLocationPermission();
}
void ViewController::useImageryTiles() {
  globeCamera.useImageryTiles();
}
void ViewController::useStreetMapTiles() {
  globeCamera.useStreetMapTiles();
}
void ViewController::addJoysticks() {
  globeCamera.addJoysticks();
}
void ViewController::hideJoysticks() {
  globeCamera.hideJoysticks();
}
