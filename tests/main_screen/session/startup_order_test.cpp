// The start-up sequence: its order on the day-cache and network paths, the stored files and keys
// it reads, the start-up requests, the globe and its imagery (a failed source skips only its
// layer), and a second run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "common/Storage.h"
#include "main_screen/InertRoles.h"
#include "main_screen/ViewController.h"
#include "main_screen/catalogue/CatalogueTestSupport.h"
#include "main_screen/propagation/ColourRules.h"
#include "main_screen/session/ForwardingStartUpHost.h"
#include "platform/globe/RemoteTileSource.h"
#include "platform/settings/Device.h"
#include "platform/settings/Settings.h"
#include "platform/system/Config.h"
#include "support/LoopbackServiceTest.h"
#include "support/TestEnv.h"
#include "tools/local_service/LocalService.h"
#include "tools/local_service/Scripts.h"

namespace {

using Calls = std::vector<std::string>;

// Records the calls of the start-up into the operations of later work.
class StartUpScreen : public ViewController {
 public:
  Calls calls;
  std::vector<double> animateTimeWhenArPressed;

  void rerun() { viewDidLoad(); }

  // False: chains are recorded, not started.
  bool positionsForReal = false;
  StartUpScreen() {
    startUp().setHost(recorder_);
    startUp().setRolesForTest({laterWork_, laterWork_, laterWork_, laterWork_});
    chains().setStartWatchForTest([this](const PropagationChains::StartRequest& start) {
      if (positionsForReal) return true;
      calls.push_back("positionSatellite " + std::to_string(start.row));
      return false;
    });
  }
  // Catalogue rows when step 19 asked for the location permission.
  size_t rowsAtPermission = 0;
  void addJoysticks() override { calls.push_back("addJoysticks"); }

  // The later work the start-up sets off through the objects' roles is recorded, not run.
  class LaterWork : public orbtest::InertRoles {
   public:
    explicit LaterWork(StartUpScreen& screen) : screen_(screen) {}
    void requestLocationPermission() override {
      screen_.calls.push_back("requestLocationPermission");
      screen_.rowsAtPermission = screen_.catalogue().satID().size();
    }
    // The bundle reaches the main queue already read (a bundle can be megabytes long).
    void applyNewsBootstrapReply(NewsBundleReply reply) override {
      screen_.calls.push_back(reply.failure.empty() && reply.bundle &&
                                      !reply.bundle->titles.titles.empty()
                                  ? "applyNewsBootstrapReply"
                                  : "applyNewsBootstrapReply without a read bundle");
    }
    void showLocationPin() override { screen_.calls.push_back("showLocationPin"); }
    void requestNearbySatellites() override { screen_.calls.push_back("requestNearbySatellites"); }

   private:
    StartUpScreen& screen_;
  };
  LaterWork laterWork_{*this};

  // The life cycle's notices are recorded, not acted on; the rest goes to the screen.
  class Recorder : public orbtest::ForwardingStartUpHost {
   public:
    explicit Recorder(StartUpScreen& screen)
        : ForwardingStartUpHost(screen.startUpHostForTest()), screen_(screen) {}
    void startUpObserveLifecycle() override {
      const auto record = [life = screen_.weak_from_this(),
                           calls = &screen_.calls](const char* what) {
        return [life, calls, what] {
          if (const auto alive = life.lock()) calls->push_back(what);
        };
      };
      screen_.lifecycle().observe(record("willEnterForeground"), record("willResignActive"));
    }

   private:
    StartUpScreen& screen_;
  };
  Recorder recorder_{*this};

 protected:
  void bindOutlets(ui::Scene& scene) override {
    ViewController::bindOutlets(scene);
    if (sky().StartAR)
      sky().StartAR->addAction(
          [this] { animateTimeWhenArPressed.push_back(globeCamera().state().animateTime); });
  }
};

class StartUpTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    platform::Settings::shared().resetForTests();
    localservice::registerScripts(service_);
    ASSERT_TRUE(orbtest::startLoopbackService(service_));
    settings().setBool("tutorialComplete", true);
  }
  void TearDown() override {
    vc.reset();
    advance(5);
    orbtest::stopLoopbackService(service_);
  }
  platform::Settings& settings() { return platform::Settings::shared(); }

  // Makes the screen and runs its start-up.
  StartUpScreen& launch() {
    vc = std::make_shared<StartUpScreen>();
    vc->loadViewIfNeeded();
    return *vc;
  }
  // Waits until the service has had `count` requests of a script.
  std::vector<localservice::ServiceRequest> requestsOf(const std::string& script, size_t count) {
    EXPECT_TRUE(waitUntil([&] { return service_.requestCount(script) >= count; }));
    return service_.requestsFor(script);
  }
  static size_t position(const Calls& calls, const std::string& call) {
    return static_cast<size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
  }

  localservice::LocalService service_;
  std::shared_ptr<StartUpScreen> vc;
};

// The day-cache rule itself (ages, missing and empty files) is the catalogue's; here: which path
// the start-up takes and that it takes it within the sequence, before the later steps.
TEST_F(StartUpTest, DayCacheOrNetwork) {
  // A fresh day cache: the stored copy is read off the main queue and its rows follow once read,
  // the copy is validated and no catalogue is asked for; the first positions start from the
  // queue.
  const auto made = static_cast<int64_t>(platform::now()) - 86399;
  const json::Document iss = {
      {"satID", "5"}, {"satName", "ISS"}, {"orbit", 1}, {"tle", orbtest::kTle}};
  Storage::save(
      R"({"satellites":[)" + iss.dump() + R"(],"cacheCreatedTime":)" + std::to_string(made) + "}",
      "appSatsString2.txt");
  Storage::save("1>COMMS>1> > > >|3>US>1> >", "appCatsString.txt");
  Storage::save(std::to_string(made), "appSatsSaveTime.txt");
  auto& cached = launch();
  // Not within the sequence: the start-up returns while the copy is read.
  EXPECT_EQ(cached.rowsAtPermission, 0u);
  EXPECT_TRUE(cached.catalogue().satID().empty());
  ASSERT_TRUE(waitUntil([&] { return !cached.feed().storedCatalogueReading(); }));
  EXPECT_EQ(cached.catalogue().satID(), std::vector<std::string>{"5"});
  EXPECT_EQ(cached.catalogue().purposeID(), std::vector<std::string>{"1"});
  EXPECT_EQ(requestsOf("appValidateSatCat.php", 1).size(), 1u);
  EXPECT_EQ(service_.requestCount("appSats8-19-2023.php"), 0u);

  // A day old: the web service is asked.
  Storage::save(R"({"satellites":[],"cacheCreatedTime":)" + std::to_string(made - 1) + "}",
                "appSatsString2.txt");
  auto& network = launch();
  EXPECT_TRUE(network.catalogue().satID().empty());
  EXPECT_EQ(requestsOf("appSats8-19-2023.php", 1).size(), 1u);
  EXPECT_EQ(requestsOf("appCats11-14-2021.php", 1).size(), 1u);
}

TEST_F(StartUpTest, OrderOfTheSequence) {
  settings().setBool("joysticksEnabled", true);
  Storage::save("48.85 2.35", "myLoc.txt");
  auto& screen = launch();
  // Location permission (19), joysticks (21), catalogue (28); then, a second later, the nearby
  // loop; the pin (37) is drawn within the start-up itself.
  EXPECT_EQ(screen.calls, (Calls{"requestLocationPermission", "addJoysticks", "showLocationPin"}));
  // No stored catalogue: it is asked for.
  EXPECT_EQ(requestsOf("appSats8-19-2023.php", 1).size(), 1u);
  advance(0.99);
  EXPECT_EQ(position(screen.calls, "requestNearbySatellites"), screen.calls.size());
  advance(0.02);
  EXPECT_LT(position(screen.calls, "requestNearbySatellites"), screen.calls.size());

  // The three start-up requests reach the service; no step waited for them.
  const auto leaders = requestsOf("appLeaders11-15-2021.php", 1);
  EXPECT_EQ(leaders[0].method, "POST");
  EXPECT_EQ(leaders[0].fields, (net::QueryItems{{"userID", "-1"}, {"listMode", "0"}}));
  const auto news = requestsOf("appNews3-3-2023.php", 1);
  EXPECT_EQ(news[0].method, "GET");
  EXPECT_TRUE(news[0].fields.empty());
  const auto catchUp = requestsOf("appCatchup2-18-2023.php", 1);
  ASSERT_EQ(catchUp[0].fields.size(), 3u);
  EXPECT_EQ(catchUp[0].fields[0], (net::QueryItem{"userID", "-1"}));
  EXPECT_EQ(catchUp[0].fields[1].name, "deviceID");
  EXPECT_TRUE(platform::isUuidText(catchUp[0].field("deviceID")));
  EXPECT_EQ(catchUp[0].fields[2], (net::QueryItem{"version", platform::appVersion()}));
  ASSERT_TRUE(waitUntil(
      [&] { return position(screen.calls, "applyNewsBootstrapReply") < screen.calls.size(); }));

  // The script is loaded, the globe made and the camera flown to the stored place.
  ASSERT_TRUE(screen.chains().scriptViewIfMade());
  ASSERT_TRUE(screen.globeCamera().globeView());
  EXPECT_EQ(screen.GlobeBox->cornerRadius(), 10);
  EXPECT_EQ(screen.globeCamera().globe()->width(), screen.GlobeBox->bounds().width);
  advance(1.0);
  EXPECT_NEAR(screen.globeCamera().globe()->camera().latitude, 48.85 * std::numbers::pi / 180,
              1e-5);
  EXPECT_NEAR(screen.globeCamera().globe()->camera().longitude, 2.35 * std::numbers::pi / 180,
              1e-5);
  EXPECT_NEAR(screen.globeCamera().globe()->camera().height, 1.2, 1e-9);
  EXPECT_FLOAT_EQ(screen.location().latitude(), 48.85f);
  EXPECT_FLOAT_EQ(static_cast<float>(screen.SatListVC->state().myLong), 2.35f);
  EXPECT_EQ(screen.chains().stopFlag(), 0);
}

TEST_F(StartUpTest, UserIdText) {
  struct Case {
    const char* name;
    std::optional<std::string> file;
    std::optional<std::string> key;
    int64_t myID;
    std::string sent;
  };
  const Case cases[] = {
      {"nothing stored", std::nullopt, std::nullopt, -1, "-1"},
      {"file", "101", "7", 101, "101"},
      {"key", std::nullopt, "42", 42, "42"},
      {"not a number", "abc", std::nullopt, -1, "abc"},
      {"empty file", "", std::nullopt, -1, ""},
      // Beyond the child screens' range: refused whole, never truncated (2^32 + 5 would be 5).
      {"id above 2^31", "4294967301", std::nullopt, -1, "4294967301"},
      {"id below -2^31", "-4294967301", std::nullopt, -1, "-4294967301"},
  };
  size_t leaderRequests = 0;
  for (const auto& c : cases) {
    platform::files::setDataDirectory(platform::files::makeTemporaryDirectory("orbelune-id"));
    settings().setBool("tutorialComplete", true);
    if (c.file) Storage::save(*c.file, "myID.txt");
    if (c.key) settings().setString("myID", *c.key);
    auto& screen = launch();
    EXPECT_EQ(screen.session().state().myID, c.myID) << c.name;
    EXPECT_EQ(screen.SupPageVC->myID, c.myID) << c.name;
    EXPECT_EQ(screen.LeadersVC->state().myID, c.myID) << c.name;
    EXPECT_EQ(screen.SatListVC->state().myID, c.myID) << c.name;
    const auto leaders = requestsOf("appLeaders11-15-2021.php", ++leaderRequests);
    EXPECT_EQ(leaders.back().field("userID"), c.sent) << c.name;
  }
}

TEST_F(StartUpTest, ALeaderboardErrorPageIsNotParsed) {
  service_.addScript("appLeaders11-15-2021.php", [](const auto&, auto&) {
    return localservice::ServiceReply::error(503, "<html>Service Unavailable</html>");
  });
  auto& screen = launch();
  ASSERT_TRUE(waitUntil([&] { return platform::consoleContains("leaderboard: HTTP status 503"); }));
  EXPECT_EQ(screen.session().leaderString, "");

  // A good reply is kept as it came.
  localservice::registerScripts(service_);
  auto& again = launch();
  requestsOf("appLeaders11-15-2021.php", 2);
  ASSERT_TRUE(waitUntil([&] { return !again.session().leaderString.empty(); }));
  EXPECT_EQ(
      std::count(again.session().leaderString.begin(), again.session().leaderString.end(), '|'), 2);
}

TEST_F(StartUpTest, FavouritesColoursAndRenderFilter) {
  struct Case {
    const char* name;
    std::optional<std::string> favs;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"never written", std::nullopt, {"1703", "2401", "89668"}},
      {"empty", "", {}},
      {"one", "5>", {"5"}},
      {"emptied list", "-1>", {}},
      {"two", "5>17>", {"5", "17"}},
  };
  for (const auto& c : cases) {
    platform::files::setDataDirectory(platform::files::makeTemporaryDirectory("orbelune-fav"));
    if (c.favs) settings().setString("myFavs", *c.favs);
    EXPECT_EQ(launch().SatListVC->favStore, c.expected) << c.name;
  }

  // 33 whole numbers replace the rules; a short or damaged text keeps the defaults.
  auto rules = defaultColorRules();
  rules[1] = {2, 25544, 1};
  Storage::save(colorPrefsText(rules), kColorPrefsFile);
  Storage::save("1>61", "renderFilterString.txt");
  EXPECT_EQ(launch().spheres().state().colorPref, rules);
  EXPECT_EQ(vc->feed().state().renderFilterString, "1>61");
  EXPECT_EQ(vc->feed().state().pastRenderFilterString, "1>61");
  EXPECT_EQ(vc->feed().state().previouslyAppliedRenderFilter, "1>61");
  EXPECT_EQ(vc->SupPageVC->renderFilterString, "1>61");
  Storage::save("0>3>0>-1>", kColorPrefsFile);
  EXPECT_EQ(launch().spheres().state().colorPref, defaultColorRules());
  Storage::save("", kColorPrefsFile);
  EXPECT_EQ(launch().spheres().state().colorPref, defaultColorRules());
}

TEST_F(StartUpTest, StoredLocation) {
  struct Case {
    const char* text;
    bool moves;
  };
  const Case cases[] = {{"48.85 2.35", true}, {"48.85", false}, {"0 2.35", false},
                        {"48.85 0", false},   {"a b", false},   {"", false}};
  for (const auto& c : cases) {
    Storage::save(c.text, "myLoc.txt");
    auto& screen = launch();
    advance(1.5);
    const bool pin = position(screen.calls, "showLocationPin") < screen.calls.size();
    EXPECT_EQ(pin, c.moves) << c.text;
    EXPECT_EQ(screen.globeCamera().globe()->camera().latitude != 0, c.moves) << c.text;
    EXPECT_NEAR(screen.globeCamera().globe()->camera().height, 1.2, 1e-9) << c.text;
  }
}

TEST_F(StartUpTest, TodaysDateTable) {
  // Noon UTC, so the local date is the same in every time zone a test machine uses.
  struct Case {
    double unixTime;
    const char* expected;
  };
  const Case cases[] = {{1767614400, "1/5/"},   {1772712000, "3/5/"},   {1790856000, "10/1/"},
                        {1791633600, "10/10/"}, {1798200000, "12/25/"}, {1797249600, "12/14/"}};
  for (const auto& c : cases) {
    vc = std::make_shared<StartUpScreen>();
    vc->card().setMadeAt(c.unixTime);
    vc->loadViewIfNeeded();
    EXPECT_EQ(vc->card().state().TodaysDate, c.expected) << c.unixTime;
  }
}

TEST_F(StartUpTest, FirstRunArAndManualLocation) {
  settings().remove("tutorialComplete");
  auto& first = launch();
  EXPECT_FALSE(first.tutorials().NewestTutorial->isHidden());
  EXPECT_EQ(first.view()->subviews().back(), first.tutorials().NewestTutorial);
  EXPECT_EQ(position(first.calls, "requestLocationPermission"), first.calls.size());

  settings().setBool("tutorialComplete", true);
  settings().setBool("manualLocation", true);
  settings().setBool("inAR", true);
  settings().setBool("ActiveTrackerOn", true);
  auto& later = launch();
  EXPECT_TRUE(later.tutorials().NewestTutorial->isHidden());
  EXPECT_TRUE(later.location().manualLocationEnabled());
  EXPECT_EQ(later.location().ManualLocationBadgeHeight->constant(), 64);
  EXPECT_EQ(position(later.calls, "requestLocationPermission"), later.calls.size());
  EXPECT_EQ(later.animateTimeWhenArPressed, std::vector<double>{0.0});
  EXPECT_EQ(later.globeCamera().state().animateTime, 1.5);
  EXPECT_TRUE(later.location().activeTrackerOn());
}

TEST_F(StartUpTest, AFailedImagerySourceSkipsOnlyItsLayer) {
  // Normal start: the shipped tiles under the remote ones.
  auto& normal = launch();
  ASSERT_EQ(normal.globeCamera().globe()->layers().size(), 2u);
  EXPECT_EQ(normal.globeCamera().state().layer2.id, normal.globeCamera().globe()->layers()[1].id);
  EXPECT_EQ(normal.globeCamera().state().layer2.source->describe(),
            platform::Config::tileTemplate(0));
  auto remote = std::dynamic_pointer_cast<const globe::RemoteTileSource>(
      normal.globeCamera().state().layer2.source);
  ASSERT_TRUE(remote);
  EXPECT_EQ(
      std::filesystem::path(remote->cacheDirectory()),
      std::filesystem::path(platform::files::cachesDirectory() + "/stamentiles/").parent_path());
  EXPECT_EQ(remote->extension(), "png");
  EXPECT_EQ(remote->maxZoom(), 18);

  // A remote source that cannot be made: the steps after it still run.
  Storage::save("101", "myID.txt");
  Storage::save("48.85 2.35", "myLoc.txt");
  platform::Config::values().imageryTiles = "ftp://tiles.invalid/{z}/{y}/{x}";
  auto& noRemote = launch();
  EXPECT_EQ(noRemote.globeCamera().globe()->layers().size(), 1u);
  EXPECT_EQ(noRemote.globeCamera().state().layer2.id, 0u);
  EXPECT_EQ(noRemote.SupPageVC->myID, 101);
  EXPECT_EQ(noRemote.calls.back(), "showLocationPin");
  EXPECT_EQ(requestsOf("appCatchup2-18-2023.php", 2).back().field("userID"), "101");
  platform::Config::reset();
  platform::Config::values().service = service_.baseUrl();

  // No shipped imagery file: the remote layer alone, and the rest as ever.
  const std::string resources = platform::files::resourcesDirectory();
  const std::string bare = platform::files::makeTemporaryDirectory("orbelune-res");
  for (const char* folder : {"scenes", "propagation"})
    std::filesystem::create_directory_symlink(resources + "/" + folder, bare + "/" + folder);
  platform::files::setResourcesDirectory(bare);
  auto& noShipped = launch();
  platform::files::setResourcesDirectory(resources);
  ASSERT_EQ(noShipped.globeCamera().globe()->layers().size(), 1u);
  EXPECT_EQ(noShipped.globeCamera().state().layer2.id,
            noShipped.globeCamera().globe()->layers()[0].id);
  EXPECT_EQ(noShipped.SatListVC->state().myID, 101);
  EXPECT_EQ(noShipped.calls.back(), "showLocationPin");
  EXPECT_EQ(requestsOf("appCatchup2-18-2023.php", 3).size(), 3u);
  EXPECT_TRUE(platform::consoleContains("imagery: shipped layer skipped"));
}

TEST_F(StartUpTest, ASecondRunObservesTheLifeCycleOnce) {
  auto& screen = launch();
  const auto firstList = screen.SatListVC;
  const auto firstGlobe = screen.globeCamera().globeView();
  screen.rerun();
  EXPECT_NE(screen.SatListVC, firstList);
  EXPECT_EQ(screen.SatListVC->satDelegate, &screen);
  EXPECT_NE(screen.globeCamera().globeView(), firstGlobe);
  EXPECT_EQ(platform::observerCenter().observerCount(platform::kWillEnterForeground), 1u);
  EXPECT_EQ(platform::observerCenter().observerCount(platform::kDidEnterBackground), 1u);
  screen.calls.clear();
  platform::observerCenter().post(platform::kDidEnterBackground);
  platform::observerCenter().post(platform::kWillEnterForeground);
  EXPECT_EQ(screen.calls, (Calls{"willResignActive", "willEnterForeground"}));
  EXPECT_EQ(screen.menu().LabelGradientBackground->gradientLayers().size(), 1u);
}

// The whole start: the catalogue from the service, the first wave in the real engine, one visible
// sphere per positioned satellite, and the console line.
TEST_F(StartUpTest, TheFirstWavePositionsEverySatelliteInOrbit) {
  vc = std::make_shared<StartUpScreen>();
  vc->positionsForReal = true;
  vc->loadViewIfNeeded();
  ASSERT_TRUE(waitUntil([&] { return vc->catalogue().sats() > 0; }));
  for (int i = 0; i < 4000 && vc->chains().wavesDone() == 0; ++i) {
    advance(1.0 / 256);
    ASSERT_TRUE(waitUntil([&] { return vc->chains().scriptViewIfMade()->pendingCount() == 0; }));
  }
  ASSERT_EQ(vc->chains().wavesDone(), 1);
  size_t inOrbit = 0, positioned = 0;
  for (size_t row = 0; row < vc->catalogue().satID().size(); ++row) {
    inOrbit += vc->catalogue().orbit()[row] >= 1;
    positioned +=
        vc->catalogue().posList()[row][0] != "0" && vc->catalogue().posList()[row][0] != "null";
  }
  // Every satellite in orbit of the sample catalogue has a valid element set: all are positioned.
  EXPECT_GT(inOrbit, 0u);
  EXPECT_EQ(positioned, inOrbit);
  EXPECT_EQ(vc->globeCamera().globe()->counts().visibleSpheres, positioned);
  EXPECT_TRUE(platform::consoleContains("propagation: wave complete, " +
                                        std::to_string(vc->chains().lastWaveCount()) +
                                        " satellites positioned"));
}

}  // namespace
