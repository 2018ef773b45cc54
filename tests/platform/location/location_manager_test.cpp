// The location manager stand-in: permission, and fixes delivered only while updates run.
#include <thread>

#include "platform/location/LocationManager.h"
#include "platform/settings/Settings.h"
#include "support/TestEnv.h"

namespace {

using platform::LocationAuthorization;
using platform::LocationManager;

// Records every delegate callback in arrival order, so the tests can compare whole sequences
// rather than only the last value.
class RecordingDelegate : public platform::LocationManagerDelegate {
 public:
  void didUpdateLocations(double latitude, double longitude) override {
    fixes.emplace_back(latitude, longitude);
  }
  void didChangeAuthorization(LocationAuthorization status) override { statuses.push_back(status); }
  void didFailWithError(const std::string& error) override { errors.push_back(error); }
  std::vector<std::pair<double, double>> fixes;
  std::vector<LocationAuthorization> statuses;
  std::vector<std::string> errors;
};

// The manual-time fixture runs main-queue work only when a test calls advance, so each test can
// check state both before and after delivery.
class LocationManagerTest : public orbtest::ManualTimeTest {};

TEST_F(LocationManagerTest, AskingGrantsOnceAndTellsTheDelegate) {
  LocationManager manager;
  RecordingDelegate delegate;
  manager.setDelegate(&delegate);
  // The status comes from a static call, so it cannot depend on this manager instance; before any
  // request the test expects notDetermined.
  EXPECT_EQ(LocationManager::authorizationStatus(), LocationAuthorization::notDetermined);
  // Asking twice must still tell the delegate only once, as the one-element vector compared below
  // shows.
  manager.requestWhenInUseAuthorization();
  manager.requestWhenInUseAuthorization();
  // Nothing reaches the delegate during the request itself; the change appears only after
  // advance(0) runs the main queue.
  EXPECT_TRUE(delegate.statuses.empty());
  advance(0);
  EXPECT_EQ(delegate.statuses,
            (std::vector<LocationAuthorization>{LocationAuthorization::authorizedWhenInUse}));
  EXPECT_EQ(LocationManager::authorizationStatus(), LocationAuthorization::authorizedWhenInUse);
}

TEST_F(LocationManagerTest, FixesReachTheDelegateOnlyWhileUpdating) {
  // Permission is granted through the settings store rather than by asking, so updates can start
  // at once.
  platform::Settings::shared().setString(platform::kLocationPermissionKey, "granted");
  LocationManager manager;
  RecordingDelegate delegate;
  manager.setDelegate(&delegate);

  // pushFix returns whether the position was taken; before startUpdatingLocation it returns false.
  EXPECT_FALSE(manager.pushFix(1.0, 2.0));  // not started
  // Updates start on a worker thread, as the main screen starts them.
  std::thread([&] { manager.startUpdatingLocation(); }).join();
  EXPECT_TRUE(manager.pushFix(51.5074, -0.1278));
  // An accepted position stays invisible until the main queue runs.
  EXPECT_TRUE(delegate.fixes.empty());  // delivered on the main queue
  advance(0);
  EXPECT_EQ(delegate.fixes, (std::vector<std::pair<double, double>>{{51.5074, -0.1278}}));
  ASSERT_TRUE(manager.location().has_value());
  EXPECT_EQ(manager.location()->latitude, 51.5074);

  // A fix still queued when updates stop is dropped, and so are later ones.
  EXPECT_TRUE(manager.pushFix(48.8566, 2.3522));
  // Stopping while 48.8566 is still queued drops it: after advance(0) only one entry remains and
  // location() still reports 51.5074.
  manager.stopUpdatingLocation();
  EXPECT_FALSE(manager.pushFix(40.0, -74.0));
  advance(0);
  EXPECT_EQ(delegate.fixes.size(), 1u);
  EXPECT_EQ(manager.location()->latitude, 51.5074);
}

TEST_F(LocationManagerTest, RefusedPermissionGivesAnErrorAndNoFixes) {
  // With "refused" stored, the request reports no status change and starting reports exactly one
  // error.
  platform::Settings::shared().setString(platform::kLocationPermissionKey, "refused");
  LocationManager manager;
  RecordingDelegate delegate;
  manager.setDelegate(&delegate);
  manager.requestWhenInUseAuthorization();
  manager.startUpdatingLocation();
  EXPECT_FALSE(manager.pushFix(51.5, 0.1));
  advance(0);
  EXPECT_TRUE(delegate.statuses.empty());
  EXPECT_EQ(delegate.errors.size(), 1u);
  EXPECT_TRUE(delegate.fixes.empty());
}

TEST_F(LocationManagerTest, NothingReachesTheDelegateAfterTheManagerIsGone) {
  platform::Settings::shared().setString(platform::kLocationPermissionKey, "granted");
  RecordingDelegate delegate;
  {
    LocationManager manager;
    manager.setDelegate(&delegate);
    manager.startUpdatingLocation();
    manager.pushFix(51.5, 0.1);
  }
  // The queued delivery runs after the manager's scope has ended; the empty list shows it did not
  // reach the delegate.
  advance(0);
  EXPECT_TRUE(delegate.fixes.empty());
}

}  // namespace
