// An early stand-in for the phone's location manager: when-in-use permission, starting and
// stopping updates, and a delegate told of fixes, permission changes and failures.
//
// Promises:
// - Delegate calls come on the main queue, never inside the call that caused them, and never
//   after the manager is gone.
// - A fix reaches the delegate only while updates run and permission is granted; a fix pushed
//   while they are stopped is dropped, and one that is still queued when they stop is dropped.
// - Permission: the settings key kLocationPermissionKey holds "granted" or "refused"; any other
//   value, or none, is "not determined". Asking while not determined grants, stores "granted" and
//   tells the delegate; a person (or a test) writes "refused" beforehand to refuse.
// - Safe from any thread (updates are started from a worker thread).
// - Starting updates with permission granted pushes the position configured with --location (or
//   its setting, LocationOption.h) as one fix. Without one, the installed location source
//   (LocationSource.h; the desktop's location service in the program) runs while updates run:
//   its fixes reach the delegate through the main queue's inbox like pushed ones. When it
//   fails, no fixes arrive, the delegate is told of the failure and one console line says how
//   to give a location (kNoLocationHint).
//
// Limits: no accuracy, heading, altitude or region monitoring.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

inline constexpr const char* kLocationPermissionKey = "OrbeluneLocationPermission";
// Follows the source's reason on the console line of a failed location source.
inline constexpr const char* kNoLocationHint =
    "give a position with --location LAT,LON (for example --location 48.8566,2.3522)";
// The failure the delegate is told of when the location permission was refused.
inline constexpr const char* kLocationRefused = "location access was refused";

class LocationSource;

enum class LocationAuthorization { notDetermined, denied, authorizedWhenInUse };

struct LocationFix {
  double latitude = 0.0;
  double longitude = 0.0;
  // Unix seconds on the app's clock when it was delivered.
  double timestamp = 0.0;
};

class LocationManagerDelegate {
 public:
  virtual ~LocationManagerDelegate() = default;
  virtual void didUpdateLocations(double latitude, double longitude) {}
  virtual void didChangeAuthorization(LocationAuthorization status) {}
  virtual void didFailWithError(const std::string& error) {}
};

class LocationManager {
 public:
  LocationManager();
  ~LocationManager();
  LocationManager(const LocationManager&) = delete;
  LocationManager& operator=(const LocationManager&) = delete;

  static bool locationServicesEnabled() { return true; }
  static LocationAuthorization authorizationStatus();

  void setDelegate(LocationManagerDelegate* delegate);
  // Desired accuracy in metres (kept, not used by this stand-in).
  void setDesiredAccuracy(double metres);
  double desiredAccuracy() const;

  void requestWhenInUseAuthorization();
  void startUpdatingLocation();
  void stopUpdatingLocation();
  bool isUpdating() const;
  // The most recent fix handed to the delegate.
  std::optional<LocationFix> location() const;

  // A fix from the device (tests, the program); false when it is dropped at once.
  bool pushFix(double latitude, double longitude);
  // A failure from the device; reaches the delegate while updates run.
  void pushError(const std::string& error);

 private:
  struct State;
  // Runs `call` with the delegate on the main queue, if the manager is still there then.
  static void tellDelegate(const std::weak_ptr<State>& state,
                           std::function<void(LocationManagerDelegate&)> call);
  static bool deliverFix(const std::weak_ptr<State>& state, double latitude, double longitude);
  void stopSource();
  std::shared_ptr<State> state_;
  // The running source; its handlers hold the state weakly, and it stops before the state goes.
  std::mutex sourceMutex_;
  std::unique_ptr<LocationSource> source_;
};

}  // namespace platform
