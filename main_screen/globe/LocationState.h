// The device and manual location's state on the main screen, at its initial values.
#pragma once

#include <memory>

#include "platform/location/LocationManager.h"

struct LocationState {
  float myLat = 0;
  float myLong = 0;
  std::shared_ptr<platform::LocationManager> locationManager =
      std::make_shared<platform::LocationManager>();
  bool ActiveTrackerOn = false;
  bool FirstLocationReceived = false;
  bool AddingManualLocation = false;
  bool ManualLocationEnabled = false;
  float myLatBackup = 0;
  float myLonBackup = 0;
  bool ManualLocationBadgeButtonBool = false;
  // The banner saying that no position can come has been shown.
  bool NoLocationShown = false;
};
