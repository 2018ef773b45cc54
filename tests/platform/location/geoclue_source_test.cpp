// The desktop's location service as the location manager's source: fixes from a stand-in GeoClue
// service on a bus of the test's own reach the delegate through the main queue; a refusing
// service, a bus without the service and no bus at all give no fixes and one console line that
// says how to give a position; --location wins over the service.
#include <thread>

#include "platform/location/GeoClueSource.h"
#include "platform/location/LocationManager.h"
#include "platform/location/LocationOption.h"
#include "platform/settings/Settings.h"
#include "support/GeoClueStandIn.h"
#include "support/PrivateBus.h"
#include "support/TestEnv.h"

namespace {

using platform::LocationManager;
using Fix = std::pair<double, double>;

class RecordingDelegate : public platform::LocationManagerDelegate {
 public:
  void didUpdateLocations(double latitude, double longitude) override {
    EXPECT_TRUE(platform::mainQueue().isMainThread());
    fixes.emplace_back(latitude, longitude);
  }
  void didFailWithError(const std::string& error) override { errors.push_back(error); }
  std::vector<Fix> fixes;
  std::vector<std::string> errors;
};

class GeoClueSourceTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    platform::Settings::shared().setString(platform::kLocationPermissionKey, "granted");
    platform::setLocationOption(std::nullopt);
  }
  void TearDown() override {
    platform::setLocationSourceFactory(nullptr);
    platform::setLocationOption(std::nullopt);
  }
  void useServiceOn(const std::string& address) {
    platform::setLocationSourceFactory(
        [address] { return platform::makeGeoClueSource(address, "orbelune", 5.0); });
  }
  // Starts updates from a worker thread, as the main screen does.
  void start(LocationManager& manager) {
    std::thread([&] { manager.startUpdatingLocation(); }).join();
  }
  size_t hintLines() {
    size_t count = 0;
    for (const auto& line : platform::consoleLines())
      if (line.rfind("orbelune: no position from the desktop's location service (", 0) == 0 &&
          line.find(platform::kNoLocationHint) != std::string::npos)
        ++count;
    return count;
  }
};

#define REQUIRE_BUS(bus)                                                   \
  if (!orbtest::PrivateBus::available()) GTEST_SKIP() << "no dbus-daemon"; \
  ASSERT_FALSE((bus).address().empty())

TEST_F(GeoClueSourceTest, FixesFromTheServiceReachTheDelegateOnTheMainQueue) {
  orbtest::PrivateBus bus;
  REQUIRE_BUS(bus);
  orbtest::GeoClueStandIn service(bus.address(), false, Fix{48.8566, 2.3522});
  ASSERT_TRUE(service.serving());
  useServiceOn(bus.address());
  LocationManager manager;
  RecordingDelegate delegate;
  manager.setDelegate(&delegate);
  start(manager);

  ASSERT_TRUE(waitUntil([&] { return !delegate.fixes.empty(); }));
  EXPECT_EQ(delegate.fixes, (std::vector<Fix>{{48.8566, 2.3522}}));
  ASSERT_TRUE(manager.location().has_value());
  EXPECT_EQ(manager.location()->longitude, 2.3522);
  auto record = service.record();
  EXPECT_EQ(record.desktopId, "orbelune");
  EXPECT_EQ(record.accuracyLevel, 8u);
  EXPECT_EQ(record.getClientCalls, 1);
  EXPECT_EQ(record.startCalls, 1);

  // The device moves; starting again while running makes no second client.
  service.announce(-33.8688, 151.2093);
  ASSERT_TRUE(waitUntil([&] { return delegate.fixes.size() == 2; }));
  EXPECT_EQ(delegate.fixes.back(), (Fix{-33.8688, 151.2093}));
  start(manager);
  EXPECT_EQ(service.record().getClientCalls, 1);

  // Stopping updates stops the service's client before it returns.
  manager.stopUpdatingLocation();
  EXPECT_EQ(service.record().stopCalls, 1);
  EXPECT_EQ(hintLines(), 0u);
  EXPECT_TRUE(delegate.errors.empty());
}

TEST_F(GeoClueSourceTest, WithoutAPositionFromTheServiceTheAppSaysHowToGiveOne) {
  orbtest::PrivateBus bus;
  REQUIRE_BUS(bus);
  struct Case {
    std::string label;
    std::string address;
    bool standIn;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"refused by the service", bus.address(), true, "disallowed"},
      {"no service on the bus", bus.address(), false, "org.freedesktop.GeoClue2"},
      {"no bus", "unix:path=/nonexistent/orbelune-bus", false, "no bus"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    platform::clearConsole();
    std::unique_ptr<orbtest::GeoClueStandIn> service;
    if (c.standIn) service = std::make_unique<orbtest::GeoClueStandIn>(c.address, true, Fix{1, 2});
    useServiceOn(c.address);
    LocationManager manager;
    RecordingDelegate delegate;
    manager.setDelegate(&delegate);
    start(manager);
    ASSERT_TRUE(waitUntil([&] { return !delegate.errors.empty(); }));
    EXPECT_NE(delegate.errors[0].find(c.reason), std::string::npos) << delegate.errors[0];
    EXPECT_TRUE(delegate.fixes.empty());
    EXPECT_FALSE(manager.location().has_value());
    EXPECT_EQ(hintLines(), 1u);
    manager.stopUpdatingLocation();
  }
}

TEST_F(GeoClueSourceTest, TheLocationOptionWinsOverTheService) {
  orbtest::PrivateBus bus;
  REQUIRE_BUS(bus);
  orbtest::GeoClueStandIn service(bus.address(), false, Fix{48.8566, 2.3522});
  useServiceOn(bus.address());
  platform::setLocationOption(platform::Coordinate{35.6762, 139.6503});
  LocationManager manager;
  RecordingDelegate delegate;
  manager.setDelegate(&delegate);
  start(manager);
  advance(0);
  EXPECT_EQ(delegate.fixes, (std::vector<Fix>{{35.6762, 139.6503}}));
  manager.stopUpdatingLocation();
  EXPECT_EQ(service.record().getClientCalls, 0);
}

TEST_F(GeoClueSourceTest, AManagerThatGoesWhileTheServiceRunsStopsItsClient) {
  orbtest::PrivateBus bus;
  REQUIRE_BUS(bus);
  orbtest::GeoClueStandIn service(bus.address(), false, Fix{48.8566, 2.3522});
  useServiceOn(bus.address());
  RecordingDelegate delegate;
  {
    LocationManager manager;
    manager.setDelegate(&delegate);
    start(manager);
    ASSERT_TRUE(waitUntil([&] { return !delegate.fixes.empty(); }));
    service.announce(10, 20);  // may be on its way while the manager goes
  }
  EXPECT_EQ(service.record().stopCalls, 1);
  queue().drain();
  EXPECT_EQ(delegate.fixes.size(), 1u);  // nothing reaches a delegate after its manager went
}

}  // namespace
