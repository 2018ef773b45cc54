// The observer's position on the main screen: device fixes from the location manager (whose
// delegate this is), the stored "myLoc.txt", and the manual location that the user picks by
// tapping the globe, with its popup, badge and banner.
//
// Promises:
// - A fix moves the observer only while no manual location is set or being picked; the first
//   one flies the globe there. Updates stop after a fix unless the tracker is on.
// - A fix presses the first-run tutorial's next button only while that panel shows (the host
//   decides); the manual-location banner's timer hides only its own banner.
// - The no-location banner is shown once, and only while no position is in use.
// - `observerKnown` is false until a position is read from "myLoc.txt", picked or fixed;
//   results that depend on the observer ask it and `sayNoObserver` instead of using (0, 0).
// - It uses the other objects through their roles (`LocationRoles`) and reaches the rest of the
//   screen only through `LocationHost`; delayed steps run only while the location lives.
//
// Limits: main thread only. Outlets are null until the host binds them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/WeakSelf.h"
#include "main_screen/roles/Roles.h"
#include "platform/location/LocationManager.h"
#include "platform/ui/UIKit.h"

// What the observer's location needs of the screen that shows it.
class LocationHost {
 public:
  virtual ~LocationHost() = default;

  // The observer moved: the other screens' copies follow.
  virtual void locationObserverMoved(float latitude, float longitude) = 0;
  // The banner saying that no position can come, over everything, for `seconds`.
  virtual void locationNoFixBanner(const ui::AttributedText& text, double seconds) = 0;
  // The globe's buttons the manual-location popup hides while it shows.
  virtual std::vector<std::shared_ptr<ui::Button>> locationGlobeButtons() = 0;
  // The satellites on the globe shown or hidden (hidden while a location is picked).
  virtual void locationSatellitesShown(bool shown) = 0;
  // The settings page shows the mode in force; its continuous-tracking switch is turned off.
  virtual void locationSettingShown(bool manual) = 0;
  virtual void locationTrackerSwitchedOff() = 0;
};

// The other objects the location uses, each through its role (main_screen/roles/Roles.h): the
// banner over the globe, the camera (its pin and the first fix's flight), the guides (a fix
// moves the picture tutorial on) and the check-ins' nearby cycle (its counts start again when a
// manual location is set).
struct LocationRoles {
  BannerRole& banner;
  CameraRole& camera;
  GuideRole& guides;
  NearbyRole& nearby;
};

class ObserverLocation : public WeakSelf<ObserverLocation>,
                         public ObserverRole,
                         public platform::LocationManagerDelegate {
 public:
  ObserverLocation(LocationRoles roles, LocationHost& host);
  ObserverLocation(const ObserverLocation&) = delete;
  ObserverLocation& operator=(const ObserverLocation&) = delete;
  // Every request for the device's location goes to `watch` first (tests count the requests).
  // Empty: none.
  void setPermissionWatchForTest(std::function<void()> watch) {
    permissionWatch_ = std::move(watch);
  }

  // --- The observer and the location state as others read them ---------------------------------
  // The observer's latitude and longitude (degrees) as stored.
  float latitude() const { return myLat; }
  float longitude() const { return myLong; }
  // The place kept while a manual location is picked.
  std::pair<float, float> backupObserver() const { return {myLatBackup, myLonBackup}; }
  const std::shared_ptr<platform::LocationManager>& manager() const { return locationManager; }
  bool activeTrackerOn() const { return ActiveTrackerOn; }
  bool firstLocationReceived() const { return FirstLocationReceived; }
  // True while the manual-location popup waits for a tap on the globe.
  bool pickingManualLocation() const override { return AddingManualLocation; }
  bool manualLocationEnabled() const override { return ManualLocationEnabled; }
  bool manualBadgeOpen() const { return ManualLocationBadgeButtonBool; }
  bool noLocationShown() const { return NoLocationShown; }

  // --- Setting them ------------------------------------------------------------------------------
  // The observer as stored (degrees), e.g. the place read back at start-up.
  void setObserver(double latitude, double longitude) {
    myLat = static_cast<float>(latitude);
    myLong = static_cast<float>(longitude);
  }
  void setActiveTrackerOn(bool on) { ActiveTrackerOn = on; }
  // Whether a manual location is in use (start-up reads it back from the settings).
  void setManualLocationEnabled(bool enabled) { ManualLocationEnabled = enabled; }
  // Test hooks: the popup's picking state and the once-only banner's mark set directly.
  void setPickingManualLocationForTest(bool picking) { AddingManualLocation = picking; }
  void setNoLocationShownForTest(bool shown) { NoLocationShown = shown; }

  // --- Outlets -----------------------------------------------------------------------------------
  std::shared_ptr<ui::View> ManualLocationPopup, ManualLocationBadge;
  std::shared_ptr<ui::Button> ManualLocationConfirm;
  std::shared_ptr<ui::Label> ManualLocationPositionLabel;
  std::shared_ptr<ui::LayoutConstraint> ManualLocationBadgeHeight;

  // The outlet names the location takes from the scene.
  static const std::vector<std::string>& outletNames();
  // True when the outlet of that name is bound; nullopt for a name that is not the location's.
  std::optional<bool> isOutletBound(const std::string& name) const;
  // Binds the outlets and wires the popup's and the badge's buttons.
  void bindOutlets(ui::Scene& scene);

  // --- Device location ---------------------------------------------------------------------------
  void requestLocationPermission() override;
  void applyLocationUpdate();
  void saveLocationFile();
  void didUpdateLocations(double latitude, double longitude) override { applyLocationUpdate(); }
  // No position can come: unless one is in use, the banner says why and how to give one, once.
  void didFailWithError(const std::string& error) override;
  // True when `myLat` and `myLong` hold a position in use (common/ObserverPlace.h).
  bool observerKnown() const;
  // The observer's latitude and longitude (degrees), as they stand.
  std::pair<double, double> observer() const override { return {myLat, myLong}; }
  // The banner says that the location is not known, so `cannot` (what the user asked for, in
  // capitals), and how to give one.
  void sayNoObserver(const std::string& cannot) override;

  // --- Manual location ---------------------------------------------------------------------------
  void openManualLocationPopup();
  void disableManualLocation();
  // A tap on the globe while picking (radians).
  void pickManualLocation(double longitude, double latitude) override;
  void cancelManualLocation();
  void confirmManualLocation();
  void showManualLocationInfo();
  void showGlobeButtons();
  void fadeOutAndHide(const std::shared_ptr<ui::View>& view);
  void ManualLocationConfirmAction();
  void CloseManualLocationButton();
  void ManualLocationBadgeButton();

 private:
  std::function<void()> permissionWatch_;
  void hideManualLocationInfo(uint64_t token);
  // Runs `step` on the main queue after `seconds` while the location lives.
  void later(double seconds, std::function<void(ObserverLocation&)> step);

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
  // The manual-location banner on show; only its own timer hides it.
  uint64_t manualLocationBannerToken = 0;

  // The first fix: the globe flies down to the observer.
  void flyToFirstFix();

  LocationRoles roles_;
  LocationHost& host_;
};
