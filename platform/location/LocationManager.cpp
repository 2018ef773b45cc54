// The location manager stand-in: permission in the settings, fixes pushed in or from the source.
#include "platform/location/LocationManager.h"

#include <mutex>

#include "platform/dispatch/Dispatch.h"
#include "platform/location/LocationOption.h"
#include "platform/location/LocationSource.h"
#include "platform/settings/Settings.h"
#include "platform/system/Console.h"

namespace platform {

// Shared, so queued main-queue tasks and the source's handlers can hold it weakly and notice when
// the manager is gone. The mutex guards every field below.
struct LocationManager::State {
  std::mutex mutex;
  LocationManagerDelegate* delegate = nullptr;
  bool updating = false;
  double desiredAccuracy = 0.0;
  std::optional<LocationFix> lastFix;
};

LocationManager::LocationManager() : state_(std::make_shared<State>()) {}
// Stops the source, and with it the source's thread, before state_ is released.
LocationManager::~LocationManager() {
  stopSource();
}

void LocationManager::tellDelegate(const std::weak_ptr<State>& state,
                                   std::function<void(LocationManagerDelegate&)> call) {
  // Every delegate call goes through the main queue, so none runs inside the call that caused it.
  mainQueue().async([weak = state, call = std::move(call)] {
    // A manager destroyed before this task runs makes lock() fail, and the call is dropped.
    auto state = weak.lock();
    if (!state) return;
    LocationManagerDelegate* delegate = nullptr;
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      delegate = state->delegate;
    }
    // Called outside the lock, so a delegate that calls back into the manager does not block on
    // state->mutex.
    if (delegate) call(*delegate);
  });
}

LocationAuthorization LocationManager::authorizationStatus() {
  const auto answer = Settings::shared().string(kLocationPermissionKey);
  // Exact match only: "Granted" or an empty value reads as notDetermined.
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
  // Only the first ask answers. A stored "granted" or "refused" is left as it is, and the delegate
  // hears nothing.
  if (authorizationStatus() != LocationAuthorization::notDetermined) return;
  Settings::shared().setString(kLocationPermissionKey, "granted");
  tellDelegate(state_, [](LocationManagerDelegate& delegate) {
    delegate.didChangeAuthorization(LocationAuthorization::authorizedWhenInUse);
  });
}

void LocationManager::startUpdatingLocation() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // Set before the checks, so the configured fix below passes deliverFix's updating test.
    state_->updating = true;
  }
  if (authorizationStatus() == LocationAuthorization::denied) {
    tellDelegate(state_, [](LocationManagerDelegate& delegate) {
      delegate.didFailWithError(kLocationRefused);
    });
    return;
  }
  // The position given with --location (or its setting) stands for the device's fix.
  if (const auto fixed = configuredLocation()) {
    // While permission is still notDetermined, deliverFix drops this fix.
    pushFix(fixed->latitude, fixed->longitude);
    return;
  }
  // Read outside sourceMutex_. An empty factory means no source is installed, so only pushed fixes
  // arrive.
  const auto factory = locationSourceFactory();
  if (!factory) return;
  std::lock_guard<std::mutex> lock(sourceMutex_);
  // A second start while a source runs keeps the first source.
  if (source_) return;  // already running
  source_ = factory();
  if (!source_) return;
  // The handlers hold the state weakly, so a handler running on the source's thread after the
  // manager is gone finds nothing and returns.
  std::weak_ptr<State> weak = state_;
  source_->start(
      {[weak](double latitude, double longitude) { deliverFix(weak, latitude, longitude); },
       [weak](const std::string& reason) {
         auto state = weak.lock();
         if (!state) return;
         {
           std::lock_guard<std::mutex> stateLock(state->mutex);
           // A failure arriving after stopUpdatingLocation is neither logged nor reported.
           if (!state->updating) return;
         }
         console("orbelune: no position from the desktop's location service (" + reason + "); " +
                 kNoLocationHint);
         tellDelegate(weak, [reason](LocationManagerDelegate& delegate) {
           delegate.didFailWithError(reason);
         });
       }});
}

void LocationManager::stopSource() {
  std::unique_ptr<LocationSource> source;
  {
    std::lock_guard<std::mutex> lock(sourceMutex_);
    // Moved out under the lock and stopped after it is released, because stop() waits for the
    // source's thread; other callers never wait on that join.
    source = std::move(source_);
  }
  if (source) source->stop();
}

void LocationManager::stopUpdatingLocation() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // Cleared before the source stops, so fixes still queued on the main queue are dropped when
    // they run.
    state_->updating = false;
  }
  stopSource();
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
  return deliverFix(state_, latitude, longitude);
}

bool LocationManager::deliverFix(const std::weak_ptr<State>& weak, double latitude,
                                 double longitude) {
  {
    auto state = weak.lock();
    if (!state) return false;
    std::lock_guard<std::mutex> lock(state->mutex);
    // First check, on the pushing thread: the false result tells pushFix's caller that the fix was
    // dropped at once.
    if (!state->updating) return false;
  }
  // Permission is read from the settings on each push, so a value changed to "refused" drops later
  // fixes.
  if (authorizationStatus() != LocationAuthorization::authorizedWhenInUse) return false;
  // From any thread: through the main queue's inbox.
  mainQueue().async([weak, latitude, longitude] {
    auto state = weak.lock();
    if (!state) return;
    LocationManagerDelegate* delegate = nullptr;
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      // Second check, on the main queue: a fix queued before stopUpdatingLocation is dropped here,
      // and lastFix keeps the earlier one.
      if (!state->updating) return;
      // Stamped with the time of delivery on the main queue, not the time of the push.
      state->lastFix = LocationFix{latitude, longitude, now()};
      delegate = state->delegate;
    }
    if (delegate) delegate->didUpdateLocations(latitude, longitude);
  });
  return true;
}

void LocationManager::pushError(const std::string& error) {
  // Checked at push time only; the queued call does not look at updating again.
  if (!isUpdating()) return;
  tellDelegate(state_,
               [error](LocationManagerDelegate& delegate) { delegate.didFailWithError(error); });
}

}  // namespace platform
