// The imagery layers: the shipped base layer under the remote layer, the remote kind from
// "MapType", switching kinds, failures that skip only their own layer, and the start-up remote
// source fetching tiles from a loopback tile service into its disk cache.
#include "main_screen/GlobeScreenFixture.h"
#include "platform/files/Files.h"
#include "platform/globe/MbtilesSource.h"
#include "platform/globe/RemoteTileFetch.h"
#include "platform/globe/RemoteTileSource.h"
#include "platform/globe/TileImage.h"
#include "platform/net/UrlSession.h"
#include "platform/settings/Settings.h"
#include "platform/system/Config.h"
#include "tools/local_service/LocalService.h"

namespace {

using orbtest::GlobeScreenTest;

class ImageryLayersTest : public GlobeScreenTest {
 protected:
  void SetUp() override {
    GlobeScreenTest::SetUp();
    platform::Config::values().imageryTiles = "https://imagery.test/tile/{z}/{y}/{x}";
    platform::Config::values().streetTiles = "https://street.test/tile/{z}/{y}/{x}";
  }
  void TearDown() override {
    platform::Config::reset();
    GlobeScreenTest::TearDown();
  }
  std::shared_ptr<const globe::RemoteTileSource> remote() const {
    return std::dynamic_pointer_cast<const globe::RemoteTileSource>(vc->layer2.source);
  }
  std::string cacheDirectory() const { return platform::files::cachesDirectory() + "/stamentiles"; }
};

TEST_F(ImageryLayersTest, TheShippedImageryLiesUnderTheRemoteTiles) {
  vc->setUpImageryLayers();
  const auto& layers = globe->layers();
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[0].id, vc->baseLayerId);
  EXPECT_EQ(layers[1].id, vc->layer2.id);
  // The base: the shipped file, zoom 0 to 5, its one tile at zoom 0 a 256 x 256 picture.
  auto base = std::dynamic_pointer_cast<const globe::MbtilesSource>(layers[0].source);
  ASSERT_TRUE(base);
  EXPECT_EQ(base->minZoom(), 0);
  EXPECT_EQ(base->maxZoom(), 5);
  const auto tile = base->tile(0, 0, 0);
  ASSERT_TRUE(tile);
  const auto image = globe::decodeJpeg(*tile);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 256);
  EXPECT_EQ(image->height, 256);
  // No "MapType": world imagery, png, zoom 0 to 18, with the disk cache.
  ASSERT_TRUE(remote());
  EXPECT_EQ(layers[1].source, vc->layer2.source);
  EXPECT_EQ(remote()->urlTemplate(), "https://imagery.test/tile/{z}/{y}/{x}");
  EXPECT_EQ(remote()->extension(), "png");
  EXPECT_EQ(remote()->minZoom(), 0);
  EXPECT_EQ(remote()->maxZoom(), 18);
  EXPECT_EQ(remote()->cacheDirectory(), cacheDirectory());
}

TEST_F(ImageryLayersTest, MapTypeOnePicksTheStreetMapAndSwitchesKeepTheLayer) {
  platform::Settings::shared().setInteger("MapType", 1);
  vc->setUpImageryLayers();
  ASSERT_TRUE(remote());
  EXPECT_EQ(remote()->urlTemplate(), "https://street.test/tile/{z}/{y}/{x}");
  const auto layerId = vc->layer2.id;

  // The settings page's start with "MapType" 1 makes a fresh street source, without a cache.
  vc->useStreetMapTiles();
  EXPECT_EQ(remote()->urlTemplate(), "https://street.test/tile/{z}/{y}/{x}");
  EXPECT_TRUE(remote()->cacheDirectory().empty());
  // Street, then imagery: "MapType" ends at 0, in the same layer above the base.
  vc->useImageryTiles();
  EXPECT_EQ(platform::Settings::shared().integer("MapType"), 0);
  EXPECT_EQ(remote()->urlTemplate(), "https://imagery.test/tile/{z}/{y}/{x}");
  EXPECT_TRUE(remote()->cacheDirectory().empty());
  ASSERT_EQ(globe->layers().size(), 2u);
  EXPECT_EQ(globe->layers()[1].id, layerId);
  EXPECT_EQ(globe->layers()[1].source, vc->layer2.source);
}

TEST_F(ImageryLayersTest, ASwitchWhoseSourceFailsKeepsTheTilesAndTheStoredKind) {
  vc->setUpImageryLayers();
  const auto before = vc->layer2.source;
  platform::Config::values().streetTiles = "ftp://street.test/{z}/{y}/{x}";
  vc->useStreetMapTiles();
  EXPECT_EQ(vc->layer2.source, before);
  EXPECT_EQ(globe->layers()[1].source, before);
  EXPECT_FALSE(platform::Settings::shared().isSet("MapType"));
}

TEST_F(ImageryLayersTest, AFailingSourceSkipsOnlyItsOwnLayer) {
  // No shipped file: the remote layer alone.
  const std::string resources = platform::files::resourcesDirectory();
  platform::files::setResourcesDirectory(platform::files::makeTemporaryDirectory("no-imagery"));
  vc->setUpImageryLayers();
  platform::files::setResourcesDirectory(resources);
  ASSERT_EQ(globe->layers().size(), 1u);
  EXPECT_EQ(globe->layers()[0].id, vc->layer2.id);
  EXPECT_EQ(vc->baseLayerId, 0u);
  EXPECT_TRUE(platform::consoleContains("no base layer"));

  // A remote template that gives no source: the base layer alone; a later switch adds the
  // remote layer above it.
  auto other = std::make_shared<orbtest::GlobeTestScreen>();
  auto otherGlobe = std::make_shared<globe::GlobeView>();
  other->theViewC = otherGlobe;
  platform::Config::values().imageryTiles = "not a template";
  other->setUpImageryLayers();
  ASSERT_EQ(otherGlobe->layers().size(), 1u);
  EXPECT_EQ(otherGlobe->layers()[0].id, other->baseLayerId);
  EXPECT_FALSE(other->layer2.source);
  other->useStreetMapTiles();
  ASSERT_EQ(otherGlobe->layers().size(), 2u);
  EXPECT_EQ(otherGlobe->layers()[1].id, other->layer2.id);

  // Without a globe nothing is made.
  vc->theViewC.reset();
  vc->layer2 = {};
  vc->setUpImageryLayers();
  EXPECT_FALSE(vc->layer2.source);
}

TEST_F(ImageryLayersTest, TheStartUpSourceFetchesFromTheTileServiceIntoItsCache) {
  localservice::LocalService service;
  ASSERT_TRUE(service.start(0));
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "tile 3/5/2";
  // The test's own tile route, {z}/{y}/{x}.
  service.addScript("World_Imagery/tile/3/2/5",
                    [png](const localservice::ServiceRequest&, localservice::ServiceData&) {
                      localservice::ServiceReply reply;
                      reply.body = png;
                      reply.contentType = "image/png";
                      return reply;
                    });
  platform::Config::values().imageryTiles = service.baseUrl() + "World_Imagery/tile/{z}/{y}/{x}";
  vc->setUpImageryLayers();
  ASSERT_TRUE(remote());

  net::UrlSession session;
  globe::RemoteTileFetch fetch(&session);
  bool arrived = false;
  EXPECT_FALSE(fetch.tile(remote(), 3, 5, 2, [&] { arrived = true; }));
  ASSERT_TRUE(waitUntil([&] { return arrived; }));
  EXPECT_EQ(platform::files::readFile(cacheDirectory() + "/3/5/2.png").value_or(""), png);
  // From now on the layer's source answers from its cache, even for the renderer's own reads.
  EXPECT_EQ(remote()->tile(3, 5, 2).value_or(""), png);
  EXPECT_EQ(service.requestCount("World_Imagery/tile/3/2/5"), 1u);
  service.stop();
}

}  // namespace
