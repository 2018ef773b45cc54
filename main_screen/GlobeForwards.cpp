// The forwards of the settings page's requests to the globe's objects: the camera and the
// observer's location.
#include "main_screen/ViewController.h"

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
