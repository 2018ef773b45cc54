// The forwards of the settings page's requests to the globe's objects: the camera and the
// observer's location.
#include "main_screen/ViewController.h"

// --- The settings page's requests ----------------------------------------------------------------

void ViewController::openManualLocationPopup() {
  location_.openManualLocationPopup();
}
void ViewController::disableManualLocation() {
  location_.disableManualLocation();
}
void ViewController::requestLocationPermission() {
  location_.requestLocationPermission();
}
void ViewController::useImageryTiles() {
  globeCamera_.useImageryTiles();
}
void ViewController::useStreetMapTiles() {
  globeCamera_.useStreetMapTiles();
}
void ViewController::addJoysticks() {
  globeCamera_.addJoysticks();
}
void ViewController::hideJoysticks() {
  globeCamera_.hideJoysticks();
}
