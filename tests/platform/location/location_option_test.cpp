// The --location option and setting: parsing, precedence and the fix it gives a location manager.
#include <thread>

#include "platform/location/LocationManager.h"
#include "platform/location/LocationOption.h"
#include "platform/settings/Settings.h"
#include "support/TestEnv.h"

namespace {

using platform::Coordinate;

// The location option is process-wide, so teardown clears it to keep one test's value out of the
// next.
class LocationOptionTest : public orbtest::ManualTimeTest {
 protected:
  void TearDown() override { platform::setLocationOption(std::nullopt); }
};

// Stores positions as Coordinate values so they compare directly with the expected coordinates.
class Recorder : public platform::LocationManagerDelegate {
 public:
  void didUpdateLocations(double latitude, double longitude) override {
    fixes.push_back({latitude, longitude});
  }
  std::vector<Coordinate> fixes;
};

TEST_F(LocationOptionTest, OnlyTwoNumbersInRangeAreTaken) {
  struct Case {
    const char* text;
    std::optional<Coordinate> expected;
  };
  // Taken: exactly two comma-separated numbers, blanks around each, an optional single "+",
  // latitude from -90 to 90 and longitude from -180 to 180 with both ends included. Refused: 90.01
  // and -180.5 out of range, one or three numbers, nan, inf, trailing letters, doubled signs and
  // empty parts.
  for (const Case& c :
       {Case{"51.5074,-0.1278", Coordinate{51.5074, -0.1278}},
        Case{" -33.9 , +151.2 ", Coordinate{-33.9, 151.2}}, Case{"90,180", Coordinate{90, 180}},
        Case{"90.01,0", std::nullopt}, Case{"0,-180.5", std::nullopt}, Case{"51.5", std::nullopt},
        Case{"1,2,3", std::nullopt}, Case{"nan,1", std::nullopt}, Case{"inf,1", std::nullopt},
        Case{"12abc,3", std::nullopt}, Case{"+-12,3", std::nullopt}, Case{"1,++3", std::nullopt},
        Case{",", std::nullopt}, Case{"", std::nullopt}}) {
    // The text is streamed with the failure so the failing case is named.
    EXPECT_EQ(platform::parseLocationText(c.text), c.expected) << c.text;
  }
}

TEST_F(LocationOptionTest, TheOptionIsTakenFromTheArgumentsAndWinsOverTheSetting) {
  // With no option set, configuredLocation falls back to parsing the stored setting.
  platform::Settings::shared().setString(platform::kLocationOptionKey, "48.8566,2.3522");
  EXPECT_EQ(platform::configuredLocation(), (Coordinate{48.8566, 2.3522}));

  // applyLocationArguments removes "--location" and its value and returns the remaining arguments
  // in their order, so other option readers see only their own.
  const auto rest = platform::applyLocationArguments(
      {"orbelune", "--run-for", "3", "--location", "40.7128,-74.006", "--data-dir", "x"});
  EXPECT_EQ(rest, (std::vector<std::string>{"orbelune", "--run-for", "3", "--data-dir", "x"}));
  EXPECT_EQ(platform::configuredLocation(), (Coordinate{40.7128, -74.006}));

  // A refused value keeps the old one and says so.
  platform::applyLocationArguments({"orbelune", "--location=200,1"});
  // 200 is out of latitude range, so a console line explains the form and the option keeps
  // 40.7128,-74.006; the "=" form is read too, as the next call shows with -1.5,2.
  EXPECT_TRUE(platform::consoleContains("--location wants LAT,LON"));
  EXPECT_EQ(platform::locationOption(), (Coordinate{40.7128, -74.006}));
  platform::applyLocationArguments({"orbelune", "--location=-1.5,2"});
  EXPECT_EQ(platform::locationOption(), (Coordinate{-1.5, 2}));

  // A broken setting is no position.
  platform::setLocationOption(std::nullopt);
  // Once the option is cleared, a setting that does not parse yields no configured location rather
  // than some default.
  platform::Settings::shared().setString(platform::kLocationOptionKey, "here");
  EXPECT_FALSE(platform::configuredLocation());
}

TEST_F(LocationOptionTest, StartingUpdatesDeliversTheConfiguredFix) {
  platform::setLocationOption(Coordinate{51.5074, -0.1278});
  platform::LocationManager manager;
  Recorder recorder;
  manager.setDelegate(&recorder);

  // Without permission nothing comes.
  platform::Settings::shared().setString(platform::kLocationPermissionKey, "refused");
  // With "refused" stored, starting delivers nothing even after the queue runs; the manager is
  // stopped so the next start begins from a stopped state.
  manager.startUpdatingLocation();
  advance(0);
  EXPECT_TRUE(recorder.fixes.empty());
  manager.stopUpdatingLocation();

  // Removing the setting and asking again lets the next start, made from a worker thread, deliver
  // the configured position.
  platform::Settings::shared().remove(platform::kLocationPermissionKey);
  manager.requestWhenInUseAuthorization();
  std::thread([&] { manager.startUpdatingLocation(); }).join();
  // The configured position is posted to the main queue, so it arrives only after advance(0), and
  // exactly once.
  EXPECT_TRUE(recorder.fixes.empty());
  advance(0);
  ASSERT_EQ(recorder.fixes.size(), 1u);
  EXPECT_EQ(recorder.fixes[0], (Coordinate{51.5074, -0.1278}));
  EXPECT_EQ(manager.location()->longitude, -0.1278);
}

TEST_F(LocationOptionTest, NoConfiguredPositionMeansNoFix) {
  platform::Settings::shared().setString(platform::kLocationPermissionKey, "granted");
  platform::LocationManager manager;
  Recorder recorder;
  manager.setDelegate(&recorder);
  manager.startUpdatingLocation();
  // With no option set, even a full advance of one time unit brings nothing.
  advance(1);
  EXPECT_TRUE(recorder.fixes.empty());
}

}  // namespace
