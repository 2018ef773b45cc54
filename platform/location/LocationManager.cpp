// The location manager stand-in: permission in the settings, fixes pushed in.
#include "platform/location/LocationManager.h"

#include <mutex>

#include "platform/dispatch/Dispatch.h"
#include "platform/location/LocationOption.h"
#include "platform/settings/Settings.h"

namespace platform {

struct LocationManager::State {
  std::mutex mutex;
  LocationManagerDelegate* delegate = nullptr;
  bool updating = false;
  double desiredAccuracy = 0.0;
  std::optional<LocationFix> lastFix;
};

LocationManager::LocationManager() : state_(std::make_shared<State>()) {}
LocationManager::~LocationManager() = default;

void LocationManager::tellDelegate(std::function<void(LocationManagerDelegate&)> call) {
  mainQueue().async([weak = std::weak_ptr<State>(state_), call = std::move(call)] {
    auto state = weak.lock();
    if (!state) return;
    LocationManagerDelegate* delegate = nullptr;
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      delegate = state->delegate;
    }
    if (delegate) call(*delegate);
  });
}

LocationAuthorization LocationManager::authorizationStatus() {
  const auto answer = Settings::shared().string(kLocationPermissionKey);
  if (answer == "granted") return LocationAuthorization::authorizedWhenInUse;
  if (answer == "refused") return LocationAuthorization::denied;
  return LocationAuthorization::notDetermined;
}

void LocationManager::setDelegate(LocationManagerDelegate* delegate) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->delegate = delegate;
}

void LocationManager::setDesiredAccuracy(double metres) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->desiredAccuracy = metres;
}

double LocationManager::desiredAccuracy() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->desiredAccuracy;
}

void LocationManager::requestWhenInUseAuthorization() {
  if (authorizationStatus() != LocationAuthorization::notDetermined) return;
  Settings::shared().setString(kLocationPermissionKey, "granted");
  tellDelegate([](LocationManagerDelegate& delegate) {
    delegate.didChangeAuthorization(LocationAuthorization::authorizedWhenInUse);
  });
}

void LocationManager::startUpdatingLocation() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->updating = true;
  }
  if (authorizationStatus() == LocationAuthorization::denied) {
    tellDelegate([](LocationManagerDelegate& delegate) {
      delegate.didFailWithError("location access was refused");
    });
    return;
  }
  // The position given with --location (or its setting) stands for the device's fix.
  if (const auto fixed = configuredLocation()) pushFix(fixed->latitude, fixed->longitude);
}

void LocationManager::stopUpdatingLocation() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->updating = false;
}

bool LocationManager::isUpdating() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->updating;
}

std::optional<LocationFix> LocationManager::location() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->lastFix;
}

bool LocationManager::pushFix(double latitude, double longitude) {
  if (!isUpdating() || authorizationStatus() != LocationAuthorization::authorizedWhenInUse)
    return false;
  std::weak_ptr<State> weak = state_;
  mainQueue().async([weak, latitude, longitude] {
    auto state = weak.lock();
    if (!state) return;
    LocationManagerDelegate* delegate = nullptr;
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      if (!state->updating) return;
      state->lastFix = LocationFix{latitude, longitude, now()};
      delegate = state->delegate;
    }
    if (delegate) delegate->didUpdateLocations(latitude, longitude);
  });
  return true;
}

void LocationManager::pushError(const std::string& error) {
  if (!isUpdating()) return;
  tellDelegate([error](LocationManagerDelegate& delegate) { delegate.didFailWithError(error); });
}

}  // namespace platform
