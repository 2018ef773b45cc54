// The imagery layers: the start-up's remote layer switched between world imagery and the street
// map by "MapType", a switch whose source fails, and the start-up's remote source fetching tiles
// from a loopback tile service into its disk cache.
#include "main_screen/globe/GlobeScreenFixture.h"
#include "platform/files/Files.h"
#include "platform/globe/RemoteTileFetch.h"
#include "platform/globe/RemoteTileSource.h"
#include "platform/net/UrlSession.h"
#include "platform/settings/Settings.h"
#include "platform/system/Config.h"
#include "support/LoopbackServiceTest.h"
#include "tools/local_service/LocalService.h"
#include "tools/local_service/Scripts.h"

namespace {

using orbtest::GlobeTestScreen;

// The whole start-up against a loopback service that also serves a tile route of this test.
class ImageryLayersTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    localservice::registerScripts(service_);
    service_.addScript("World_Imagery/tile/3/2/5",
                       [](const localservice::ServiceRequest&, localservice::ServiceData&) {
                         localservice::ServiceReply reply;
                         reply.body = kPng;
                         reply.contentType = "image/png";
                         return reply;
                       });
    ASSERT_TRUE(orbtest::startLoopbackService(service_));
    platform::Config::values().imageryTiles = service_.baseUrl() + "World_Imagery/tile/{z}/{y}/{x}";
    platform::Config::values().streetTiles = service_.baseUrl() + "World_Street/tile/{z}/{y}/{x}";
    platform::Settings::shared().setBool("tutorialComplete", true);
    platform::Settings::shared().setBool("manualLocation", true);  // no location request
  }
  void TearDown() override {
    vc.reset();
    advance(5);
    orbtest::stopLoopbackService(service_);
  }
  // Makes the screen and runs its start-up.
  void launch() {
    vc = std::make_shared<GlobeTestScreen>();
    vc->startsUp = true;
    vc->loadViewIfNeeded();
    ASSERT_TRUE(vc->globeCamera().globeView());
  }
  std::shared_ptr<const globe::RemoteTileSource> remote() const {
    return std::dynamic_pointer_cast<const globe::RemoteTileSource>(
        vc->globeCamera().state().layer2.source);
  }
  std::string imagery() const { return platform::Config::tileTemplate(0); }
  std::string street() const { return platform::Config::tileTemplate(1); }

  static inline const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "tile 3/5/2";
  localservice::LocalService service_;
  std::shared_ptr<GlobeTestScreen> vc;
};

TEST_F(ImageryLayersTest, SwitchingKeepsTheLayerAboveTheBaseAndStoresTheKind) {
  launch();
  const auto& layers = vc->globeCamera().globe()->layers();
  ASSERT_EQ(layers.size(), 2u);
  const auto layerId = vc->globeCamera().state().layer2.id;
  EXPECT_EQ(layers[1].id, layerId);
  ASSERT_TRUE(remote());
  EXPECT_EQ(remote()->urlTemplate(), imagery());
  EXPECT_FALSE(remote()->cacheDirectory().empty());

  // Street map, then world imagery: "MapType" ends at 0, the same layer, sources without cache.
  vc->useStreetMapTiles();
  EXPECT_EQ(platform::Settings::shared().integer("MapType"), 1);
  EXPECT_EQ(remote()->urlTemplate(), street());
  EXPECT_TRUE(remote()->cacheDirectory().empty());
  EXPECT_EQ(remote()->extension(), "png");
  EXPECT_EQ(remote()->minZoom(), 0);
  EXPECT_EQ(remote()->maxZoom(), 18);
  vc->useImageryTiles();
  EXPECT_EQ(platform::Settings::shared().integer("MapType"), 0);
  EXPECT_EQ(remote()->urlTemplate(), imagery());
  EXPECT_TRUE(remote()->cacheDirectory().empty());
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[1].id, layerId);
  EXPECT_EQ(layers[1].source, vc->globeCamera().state().layer2.source);
}

TEST_F(ImageryLayersTest, MapTypeOneStartsWithTheStreetMapAndTheSettingsPageMakesItAgain) {
  platform::Settings::shared().setInteger("MapType", 1);
  launch();
  ASSERT_TRUE(remote());
  EXPECT_EQ(remote()->urlTemplate(), street());
  const auto first = vc->globeCamera().state().layer2.source;
  vc->useStreetMapTiles();
  EXPECT_NE(vc->globeCamera().state().layer2.source, first);
  EXPECT_EQ(remote()->urlTemplate(), street());
  EXPECT_EQ(vc->globeCamera().globe()->layers().size(), 2u);
}

TEST_F(ImageryLayersTest, ASwitchWhoseSourceFailsKeepsTheTilesAndTheStoredKind) {
  launch();
  const auto before = vc->globeCamera().state().layer2.source;
  platform::Config::values().streetTiles = "ftp://street.test/{z}/{y}/{x}";
  vc->useStreetMapTiles();
  EXPECT_EQ(vc->globeCamera().state().layer2.source, before);
  EXPECT_EQ(vc->globeCamera().globe()->layers()[1].source, before);
  EXPECT_FALSE(platform::Settings::shared().isSet("MapType"));
}

TEST_F(ImageryLayersTest, WithoutAStartUpRemoteLayerASwitchAddsOne) {
  platform::Config::values().imageryTiles = "not a template";
  launch();
  ASSERT_EQ(vc->globeCamera().globe()->layers().size(), 1u);  // the shipped imagery alone
  EXPECT_EQ(vc->globeCamera().state().layer2.id, 0u);
  vc->useStreetMapTiles();
  ASSERT_EQ(vc->globeCamera().globe()->layers().size(), 2u);
  EXPECT_EQ(vc->globeCamera().globe()->layers()[1].id, vc->globeCamera().state().layer2.id);
  EXPECT_EQ(remote()->urlTemplate(), street());

  // No globe: the kind is stored, nothing is drawn.
  platform::Config::values().imageryTiles = service_.baseUrl() + "World_Imagery/tile/{z}/{y}/{x}";
  vc->globeCamera().setGlobe(nullptr);
  vc->useImageryTiles();
  EXPECT_EQ(platform::Settings::shared().integer("MapType"), 0);
}

TEST_F(ImageryLayersTest, TheStartUpSourceFetchesFromTheTileServiceIntoItsCache) {
  launch();
  ASSERT_TRUE(remote());
  net::UrlSession session;
  globe::RemoteTileFetch fetch(&session);
  bool arrived = false;
  EXPECT_FALSE(fetch.tile(remote(), 3, 5, 2, [&] { arrived = true; }));
  ASSERT_TRUE(waitUntil([&] { return arrived; }));
  const std::string cached = platform::files::cachesDirectory() + "/stamentiles/3/5/2.png";
  EXPECT_EQ(platform::files::readFile(cached).value_or(""), kPng);
  // From now on the layer's own source answers from the cache, as the renderer reads it.
  EXPECT_EQ(remote()->tile(3, 5, 2).value_or(""), kPng);
  EXPECT_EQ(fetch.tile(remote(), 3, 5, 2).value_or(""), kPng);
  EXPECT_EQ(service_.requestCount("World_Imagery/tile/3/2/5"), 1u);

  // A switched source keeps no disk cache: its tile lives in the fetcher's memory only.
  service_.addScript("World_Street/tile/3/2/5",
                     [](const localservice::ServiceRequest&, localservice::ServiceData&) {
                       localservice::ServiceReply reply;
                       reply.body = kPng;
                       return reply;
                     });
  vc->useStreetMapTiles();
  arrived = false;
  EXPECT_FALSE(fetch.tile(remote(), 3, 5, 2, [&] { arrived = true; }));
  ASSERT_TRUE(waitUntil([&] { return arrived; }));
  EXPECT_FALSE(remote()->tile(3, 5, 2));
  EXPECT_EQ(fetch.held(*remote(), 3, 5, 2).value_or(""), kPng);
}

}  // namespace
