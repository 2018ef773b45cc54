// The globe renderer: the Earth where the camera puts it with the shipped imagery's colours, the
// spheres in their colours at their projected points, hidden ones not drawn, the Earth kept
// while the camera holds still.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

#include "platform/files/Files.h"
#include "platform/globe/GlobeView.h"
#include "platform/globe/MbtilesSource.h"
#include "platform/globe/RemoteTileFetch.h"
#include "platform/globe/RemoteTileSource.h"
#include "platform/window/FramePacing.h"
#include "platform/window/GlobeRenderThread.h"
#include "platform/window/GlobeRenderer.h"
#include "platform/window/PngFile.h"
#include "platform/window/TileCache.h"
#include "platform/window/WindowTestSupport.h"
#include "support/TestEnv.h"
#include "tools/local_service/LocalService.h"

namespace {

using window::GlobeRenderer;
using window::unpremultiplied;

class GlobeRendererTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    imagery_ =
        globe::MbtilesSource::open(platform::files::resourcePath("satellite-lowres-v1.2-z0-z5"));
    ASSERT_NE(imagery_, nullptr);
  }
  std::shared_ptr<globe::MbtilesSource> imagery_;
};

// A camera straight above a place (degrees), `height` Earth radii up.
globe::CameraState cameraOver(double longitude, double latitude, double height) {
  globe::CameraState camera;
  camera.longitude = longitude * globe::kDegreesToRadians;
  camera.latitude = latitude * globe::kDegreesToRadians;
  camera.height = height;
  return camera;
}

TEST_F(GlobeRendererTest, EarthDiscSitsWhereTheCameraPutsItWithOceanAndLand) {
  globe::GlobeView view(390, 600);
  view.addLayer(imagery_);
  // Over the Atlantic, between South America and Africa, from far enough to see the whole disc.
  const globe::CameraState camera = cameraOver(-20, 0, 2.5);
  view.setCamera(camera);
  GlobeRenderer renderer;
  auto frame = renderer.render(*view.snapshot(), 1.0);
  orbtest::keepSnapshot(frame->pixels, "globe_atlantic");

  // The disc: centred in the view, its radius as the projection says (the limb's angle).
  const double d = 1.0 + camera.height;
  const double angular = std::asin(1.0 / d);
  const auto projection = view.projection();
  const double radius = projection.focalLength() * std::tan(angular);
  const int cx = 195, cy = 300;
  EXPECT_EQ(frame->pixels.at(cx, cy) >> 24, 255u);
  EXPECT_EQ(frame->pixels.at(cx + static_cast<int>(radius) - 3, cy) >> 24, 255u);
  EXPECT_EQ(frame->pixels.at(cx, cy - static_cast<int>(radius) + 3) >> 24, 255u);
  EXPECT_EQ(frame->pixels.at(cx + static_cast<int>(radius) + 3, cy) >> 24, 0u);
  EXPECT_EQ(frame->pixels.at(cx, cy + static_cast<int>(radius) + 3) >> 24, 0u);
  EXPECT_EQ(frame->pixels.at(2, 2) >> 24, 0u);

  // Ocean at the centre (mid Atlantic): blue dominates.
  auto ocean = unpremultiplied(frame->pixels.at(cx, cy));
  EXPECT_GT(ocean.b, ocean.r + 20) << ocean.r << "," << ocean.g << "," << ocean.b;
  // Land: the Sahara (20°N 10°E) is sandy, red above blue.
  auto sahara =
      projection.screenPoint(10 * globe::kDegreesToRadians, 22 * globe::kDegreesToRadians);
  ASSERT_NE(sahara.x, 0);
  auto sand =
      unpremultiplied(frame->pixels.at(static_cast<int>(sahara.x), static_cast<int>(sahara.y)));
  EXPECT_GT(sand.r, sand.b + 20) << sand.r << "," << sand.g << "," << sand.b;
}

TEST_F(GlobeRendererTest, PolarCapsAreFilledBeyondTheImageryEdge) {
  globe::GlobeView view(300, 300);
  view.addLayer(imagery_);
  view.setCamera(cameraOver(0, 89.9, 0.5));
  GlobeRenderer renderer;
  auto frame = renderer.render(*view.snapshot(), 1.0);
  orbtest::keepSnapshot(frame->pixels, "north_pole");
  // The pole (beyond 85°) is the imagery's edge colour (Arctic ice), not a hole or plain ocean.
  auto pole = unpremultiplied(frame->pixels.at(150, 150));
  EXPECT_EQ(pole.a, 255);
  EXPECT_GT(pole.r + pole.g + pole.b, 3 * 150) << pole.r << "," << pole.g << "," << pole.b;
}

TEST_F(GlobeRendererTest, TheEarthIsKeptWhileTheCameraHoldsStillAndReducedWhileItMoves) {
  globe::GlobeView view(390, 600);
  view.addLayer(imagery_);
  globe::Sphere sat;
  sat.longitude = 10;
  sat.latitude = 10;
  sat.height = 0.2;
  sat.color = {1, 0, 0, 1};
  auto handle = view.add({sat});
  GlobeRenderer renderer;
  auto first = renderer.render(*view.snapshot(), 2.0);
  EXPECT_TRUE(first->earthRedrawn);
  EXPECT_FALSE(first->earthReduced);
  EXPECT_TRUE(renderer.isCurrent(*view.snapshot(), 2.0));
  // A satellite steps: the spheres are drawn again over the kept Earth.
  view.remove(handle);
  sat.longitude = 11;
  handle = view.add({sat});
  EXPECT_FALSE(renderer.isCurrent(*view.snapshot(), 2.0));
  auto second = renderer.render(*view.snapshot(), 2.0);
  EXPECT_FALSE(second->earthRedrawn);
  EXPECT_EQ(second->spheresDrawn, 1u);
  // The camera moves: the Earth is drawn again, at the reduced resolution.
  auto camera = view.camera();
  camera.longitude += 0.1;
  view.setCamera(camera);
  auto moving = renderer.render(*view.snapshot(), 2.0);
  EXPECT_TRUE(moving->earthRedrawn);
  EXPECT_TRUE(moving->earthReduced);
  EXPECT_FALSE(renderer.isCurrent(*view.snapshot(), 2.0));
  // It stops: full resolution again, then kept.
  auto still = renderer.render(*view.snapshot(), 2.0);
  EXPECT_TRUE(still->earthRedrawn);
  EXPECT_FALSE(still->earthReduced);
  EXPECT_FALSE(renderer.render(*view.snapshot(), 2.0)->earthRedrawn);
  // The reduced Earth looks like the full one (same place, same colours), only softer.
  const auto a = unpremultiplied(moving->pixels.at(390, 600));
  const auto b = unpremultiplied(still->pixels.at(390, 600));
  EXPECT_NEAR(a.b, b.b, 40);
}

// A tile source whose tiles arrive later (a remote layer's cache filling).
class LateTiles : public globe::TileSource {
 public:
  explicit LateTiles(std::shared_ptr<globe::TileSource> real) : real_(std::move(real)) {}
  std::optional<std::string> tile(int z, int x, int y) const override {
    if (!arrived) return std::nullopt;
    return real_->tile(z, x, y);
  }
  int minZoom() const override { return real_->minZoom(); }
  int maxZoom() const override { return real_->maxZoom(); }
  std::string describe() const override { return "late"; }
  std::atomic<bool> arrived{false};

 private:
  std::shared_ptr<globe::TileSource> real_;
};

TEST_F(GlobeRendererTest, TilesThatArriveLaterAreDrawnAndBrokenTilesAreSkipped) {
  globe::GlobeView view(200, 200);
  auto late = std::make_shared<LateTiles>(imagery_);
  view.addLayer(late);
  view.setCamera(cameraOver(15, 22, 1.0));  // the Sahara
  GlobeRenderer renderer;
  renderer.setMissingRecheckSeconds(0);
  auto before = unpremultiplied(renderer.render(*view.snapshot(), 1.0)->pixels.at(100, 100));
  EXPECT_GT(before.b, before.r) << "no tile yet: plain ocean blue";
  late->arrived = true;
  EXPECT_FALSE(renderer.isCurrent(*view.snapshot(), 1.0));
  auto frame = renderer.render(*view.snapshot(), 1.0);
  EXPECT_TRUE(frame->earthRedrawn);
  auto after = unpremultiplied(frame->pixels.at(100, 100));
  EXPECT_GT(after.r, after.b + 20) << "the desert's tile arrived";

  // Bytes that are not an image never decode into a tile.
  EXPECT_EQ(window::decodeTile("not an image"), nullptr);
  EXPECT_EQ(window::decodeTile(std::string("\xFF\xD8\xFF\x00garbage", 11)), nullptr);
}

// A remote layer over the shipped imagery: its tiles come over HTTP from a loopback service,
// each asked for once, and are drawn over the shipped ones when they arrive.
TEST_F(GlobeRendererTest, RemoteTilesAreFetchedOnceAndDrawnOverTheShippedImagery) {
  window::PixelBuffer red(256, 256);
  std::fill_n(red.pixels.data(), red.pixels.size(), 0xFFFF0000u);
  const std::string pngPath = platform::files::cachesDirectory() + "/red.png";
  ASSERT_FALSE(window::writePng(red, pngPath));
  const std::string png = platform::files::readFile(pngPath).value_or("");
  ASSERT_FALSE(png.empty());

  localservice::LocalService service;
  ASSERT_TRUE(service.start(0));
  for (int z = 0; z <= 3; ++z)
    for (int x = 0; x < (1 << z); ++x)
      for (int y = 0; y < (1 << z); ++y)
        service.addScript(
            "tile/" + std::to_string(z) + "/" + std::to_string(y) + "/" + std::to_string(x),
            [png](const localservice::ServiceRequest&, localservice::ServiceData&) {
              localservice::ServiceReply reply;
              reply.body = png;
              reply.contentType = "image/png";
              return reply;
            });
  auto remote = globe::RemoteTileSource::make(service.baseUrl() + "tile/{z}/{y}/{x}", "png", 0, 3);
  ASSERT_NE(remote, nullptr);

  globe::GlobeView view(200, 200);
  view.addLayer(imagery_);
  view.addLayer(remote);
  view.setCamera(cameraOver(15, 22, 1.0));  // the Sahara
  GlobeRenderer renderer;
  ASSERT_NE(view.snapshot()->remoteTiles, nullptr);

  auto before = unpremultiplied(renderer.render(*view.snapshot(), 1.0)->pixels.at(100, 100));
  EXPECT_GT(before.r, before.b + 20) << "the shipped desert while the remote tiles are away";
  ASSERT_TRUE(waitUntil([&] { return renderer.tiles().hasArrivals(); }));
  // Let every fetch asked for come in: frame by frame, each frame's asks handed to the fetcher
  // (they are main queue tasks) and its fetches awaited, until a frame asks for nothing new.
  auto fetch = view.snapshot()->remoteTiles;
  bool settled = false;
  for (int frame = 0; frame < 100 && !settled; ++frame) {
    renderer.render(*view.snapshot(), 1.0);
    platform::mainQueue().drain();
    ASSERT_TRUE(waitUntil([&] { return fetch->inFlight() == 0; }));
    settled =
        renderer.isCurrent(*view.snapshot(), 1.0) && platform::mainQueue().pendingCount() == 0;
  }
  ASSERT_TRUE(settled);
  auto after = unpremultiplied(renderer.render(*view.snapshot(), 1.0)->pixels.at(100, 100));
  EXPECT_GT(after.r, 200);
  EXPECT_LT(after.b, 40);
  // Held tiles are never asked for again, and no tile was asked for twice.
  auto requests = [&] {
    size_t total = 0, most = 0;
    for (int z = 0; z <= 3; ++z)
      for (int x = 0; x < (1 << z); ++x)
        for (int y = 0; y < (1 << z); ++y) {
          const size_t n = service.requestCount("tile/" + std::to_string(z) + "/" +
                                                std::to_string(y) + "/" + std::to_string(x));
          total += n;
          most = std::max(most, n);
        }
    return std::make_pair(total, most);
  };
  const auto asked = requests();
  EXPECT_GT(asked.first, 0u);
  EXPECT_EQ(asked.second, 1u);
  renderer.render(*view.snapshot(), 1.0);
  platform::mainQueue().drain();
  EXPECT_EQ(requests(), asked);
  service.stop();
}

TEST_F(GlobeRendererTest, FinerTilesDecodedInTheBackgroundAreDrawnWhenTheyArrive) {
  globe::GlobeView view(390, 600);
  view.addLayer(imagery_);
  view.setCamera(cameraOver(12, 43, 0.3));  // close enough for zoom 5
  GlobeRenderer renderer;
  renderer.setAsyncTiles(true);
  auto first = renderer.render(*view.snapshot(), 1.0);
  // Drawn at once from the coarse tiles: the Earth is there, not a hole.
  EXPECT_EQ(first->pixels.at(195, 300) >> 24, 255u);
  // Bounded wait for the worker (real time; it only reads and decodes a few tiles).
  const double deadline = window::steadySeconds() + 10;
  while (!renderer.tiles().idle() && window::steadySeconds() < deadline) std::this_thread::yield();
  ASSERT_TRUE(renderer.tiles().idle());
  EXPECT_FALSE(renderer.isCurrent(*view.snapshot(), 1.0));
  auto sharp = renderer.render(*view.snapshot(), 1.0);
  EXPECT_TRUE(sharp->earthRedrawn);
  EXPECT_EQ(sharp->zoom, 5);
  EXPECT_TRUE(renderer.isCurrent(*view.snapshot(), 1.0));
  // The same place, now from the finer tile (the picture changed, not the place).
  EXPECT_EQ(sharp->pixels.at(195, 300) >> 24, 255u);
  // The synchronous renderer draws the same picture straight away.
  GlobeRenderer direct;
  auto at_once = direct.render(*view.snapshot(), 1.0);
  int differing = 0;
  for (int y = 0; y < 600; y += 7)
    for (int x = 0; x < 390; x += 7)
      if (at_once->pixels.at(x, y) != sharp->pixels.at(x, y)) ++differing;
  EXPECT_EQ(differing, 0);
}

TEST_F(GlobeRendererTest, AMovedSphereIsDrawnAgainOnlyOnceItsDiscHasMovedAPixel) {
  globe::GlobeView view(300, 300);
  view.addLayer(imagery_);
  view.setCamera(cameraOver(0, 0, 2.0));
  const auto sphereAt = [](double longitude, globe::Color color) {
    return orbtest::satelliteSphere(longitude, 0, 0.02, color);
  };
  const globe::Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
  const auto handle = view.add({sphereAt(0, red)});
  // A second satellite that never moves: its disc stays through every frame.
  view.add({sphereAt(-20, green)});
  // How far one degree of longitude moves the disc on screen, at the sphere's height.
  const auto at = [&](double longitude) {
    return view.projection().screenPoint(longitude * globe::kDegreesToRadians, 0, 0.1);
  };
  const double pixelsPerDegree = at(1).x - at(0).x;
  ASSERT_GT(pixelsPerDegree, 2.0);
  GlobeRenderer renderer;
  auto shown = renderer.render(*view.snapshot(), 1.0);
  const auto colourAt = [](const window::GlobeFrame& frame, double x) {
    return unpremultiplied(frame.pixels.at(static_cast<int>(std::lround(x)), 150));
  };
  ASSERT_GT(colourAt(*shown, at(0).x).r, 200);

  // Each row moves the sphere (screen pixels east of the start) or recolours it; a frame comes
  // only when the disc has gone a pixel from where it was last drawn, or changed colour.
  struct Step {
    double pixels;
    globe::Color color;
    bool drawn;
  };
  const Step steps[] = {
      {0.3, red, false},   {0.6, red, false},  {0.9, red, false},  // 0.9 px from the drawn disc
      {1.2, red, true},                                            // 1.2 px: drawn at the new place
      {1.5, red, false},   {1.5, green, true},                     // the same place, a new colour
      {-4.0, green, true},
  };
  double drawnAt = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.pixels);
    ASSERT_TRUE(view.moveSphere(handle, 0, sphereAt(step.pixels / pixelsPerDegree, step.color)));
    ASSERT_FALSE(renderer.isCurrent(*view.snapshot(), 1.0));
    auto frame = renderer.renderIfChanged(*view.snapshot(), 1.0);
    EXPECT_EQ(frame != nullptr, step.drawn);
    if (!frame) continue;
    shown = frame;
    drawnAt = step.pixels;
    const auto centre = colourAt(*frame, at(0).x + step.pixels);
    const bool red = step.color.r > 0;
    EXPECT_GT(red ? centre.r : centre.g, 150) << centre.r << "," << centre.g;
    EXPECT_LT(red ? centre.g : centre.r, 60) << centre.r << "," << centre.g;
    EXPECT_EQ(frame->spheresDrawn, 2u);
    EXPECT_GT(colourAt(*frame, at(-20).x).g, 200);  // the still satellite
    // Nothing changed since: no frame, and the renderer says so.
    EXPECT_EQ(renderer.renderIfChanged(*view.snapshot(), 1.0), nullptr);
    EXPECT_TRUE(renderer.isCurrent(*view.snapshot(), 1.0));
  }
  EXPECT_EQ(drawnAt, -4.0);
  // A full render() draws the disc where it was last drawn, not a sub-pixel step away from it.
  ASSERT_TRUE(view.moveSphere(handle, 0, sphereAt(-3.6 / pixelsPerDegree, green)));
  auto full = renderer.render(*view.snapshot(), 1.0);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 300; ++x)
      ASSERT_EQ(full->pixels.at(x, y), shown->pixels.at(x, y)) << x << "," << y;
}

// Each frame says whether its pixels differ from the frame drawn before it; the thread counts
// new pictures by it. A frame that draws only cells compares only those: a sphere that moved
// less than a pixel, or behind the Earth, or back where it was, gives the same picture.
TEST_F(GlobeRendererTest, AFrameTellsWhetherItsPixelsDifferFromTheFrameBeforeIt) {
  globe::GlobeView view(300, 300);
  view.addLayer(imagery_);
  view.setCamera(cameraOver(0, 0, 2.0));
  const auto handle = view.add({orbtest::satelliteSphere(0, 0, 0.02)});
  view.add({orbtest::satelliteSphere(-20, 0, 0.02, {0, 1, 0, 1})});
  const double pixelsPerDegree = view.projection().screenPoint(globe::kDegreesToRadians, 0, 0.1).x -
                                 view.projection().screenPoint(0, 0, 0.1).x;
  ASSERT_GT(pixelsPerDegree, 2.0);
  enum class Change { None, MoveSphere, TurnCamera, WholeFrames };
  struct Step {
    const char* what;
    Change change;
    double value;  // the sphere's place (pixels east of the start), the camera's longitude
    bool changed;
  };
  const Step steps[] = {
      {"nothing changed", Change::None, 0, false},
      {"a sub-pixel move keeps the disc", Change::MoveSphere, 0.4, false},
      {"a move of pixels", Change::MoveSphere, 5, true},
      {"back where it started", Change::MoveSphere, 0, true},
      {"behind the Earth", Change::MoveSphere, 180 * pixelsPerDegree, true},
      {"elsewhere behind the Earth", Change::MoveSphere, 170 * pixelsPerDegree, false},
      {"in front again", Change::MoveSphere, 0, true},
      {"drawn whole, nothing changed", Change::WholeFrames, 0, false},
      {"drawn whole, a move of pixels", Change::MoveSphere, 5, true},
      {"the camera turns", Change::TurnCamera, 5, true},
      {"the camera holds still: the Earth at full resolution", Change::None, 0, true},
      {"the camera holds still", Change::None, 0, false},
  };
  GlobeRenderer renderer;
  auto last = renderer.render(*view.snapshot(), 1.0);
  EXPECT_TRUE(last->pictureChanged);
  window::PixelBuffer before = last->pixels;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    switch (step.change) {
      case Change::None:
        break;
      case Change::MoveSphere:
        ASSERT_TRUE(view.moveSphere(
            handle, 0, orbtest::satelliteSphere(step.value / pixelsPerDegree, 0, 0.02)));
        break;
      case Change::TurnCamera:
        view.setCamera(cameraOver(step.value, 0, 2.0));
        break;
      case Change::WholeFrames:
        renderer.setCellRedraw(false);
        break;
    }
    const auto frame = renderer.render(*view.snapshot(), 1.0);
    const bool differs =
        !std::equal(before.pixels.data(), before.pixels.data() + before.pixels.size(),
                    frame->pixels.pixels.data());
    EXPECT_EQ(differs, step.changed);
    EXPECT_EQ(frame->pictureChanged, differs);
    before = frame->pixels;
  }
}

// A frame where only spheres changed draws again only the cells their discs left or entered; the
// picture must be the one a whole drawing gives, pixel for pixel. Two renderers take the same
// snapshots, one cell by cell, one always whole; each row of the table changes the globe.
TEST_F(GlobeRendererTest, DrawingOnlyTheChangedCellsGivesTheWholePicture) {
  globe::GlobeView view(300, 260);
  view.addLayer(imagery_);
  view.setCamera(cameraOver(0, 0, 2.0));
  // A crowd of overlapping discs: opaque and translucent, large, small and below a pixel, some
  // over the view's edges, two pairs at one place (the same depth).
  std::vector<globe::Handle> handles;
  std::vector<globe::Sphere> spheres;
  for (int i = 0; i < 120; ++i) {
    const double radius = i % 7 == 0 ? 0.0004 : 0.004 + 0.002 * (i % 9);
    const globe::Color color{static_cast<float>(i % 3) / 2, static_cast<float>(i % 5) / 4,
                             static_cast<float>(i % 4) / 3, i % 4 == 0 ? 0.5f : 1.0f};
    spheres.push_back(
        orbtest::satelliteSphere(-36 + (i * 37) % 72, -32 + (i * 23) % 64, radius, color));
  }
  spheres[11] = orbtest::satelliteSphere(3, 4, 0.02, {1, 0, 0, 1});
  spheres[12] = orbtest::satelliteSphere(3, 4, 0.02, {0, 0, 1, 0.7f});
  spheres[13] = orbtest::satelliteSphere(-5, -6, 0.0004, {1, 1, 0, 1});
  spheres[14] = orbtest::satelliteSphere(-5, -6, 0.0004, {0, 1, 1, 1});
  for (const auto& s : spheres) handles.push_back(view.add({s}));
  globe::Polyline line;
  line.points = {{-0.3, -0.2, 0.05}, {0.1, 0.1, 0.05}, {0.4, -0.1, 0.05}};
  line.color = {1, 1, 1, 0.8f};
  line.width = 3;
  auto lineHandle = view.add({line});

  const auto moveBy = [&](size_t i, double longitude, double latitude) {
    spheres[i].longitude += longitude;
    spheres[i].latitude += latitude;
    ASSERT_TRUE(view.moveSphere(handles[i], 0, spheres[i]));
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    size_t fewestCells, mostCells;  // drawn again cell by cell; 0, 0: none or drawn whole
  };
  const Step steps[] = {
      {"first frame", [] {}, 0, 0},
      {"nothing changed", [] {}, 0, 0},
      {"a few discs move a few pixels",
       [&] {
         moveBy(3, 1.5, 0);
         moveBy(40, -2, 1);
         moveBy(77, 0, 2);
       },
       1, 59},
      {"a disc of a same-depth pair moves off and back",
       [&] {
         moveBy(11, 2, 0);
         moveBy(11, -2, 0);
         moveBy(12, 0.5, 0.5);
       },
       1, 59},
      {"a sub-pixel disc and a translucent one move",
       [&] {
         moveBy(13, 1, 1);
         moveBy(4, 3, -3);
       },
       1, 59},
      {"a disc crosses the view's edge", [&] { moveBy(0, -40, 0); }, 1, 59},
      {"a disc is recoloured",
       [&] {
         spheres[20].color = {0, 1, 0, 1};
         moveBy(20, 0, 0);
       },
       1, 59},
      {"a batch is hidden", [&] { view.hide({handles[30]}); }, 1, 59},
      {"it is shown again", [&] { view.show({handles[30]}); }, 1, 59},
      {"a batch is removed and another added",
       [&] {
         view.remove(handles[50]);
         handles[50] = view.add({orbtest::satelliteSphere(1, 1, 0.03, {1, 0, 1, 1})});
       },
       1, 59},
      {"the polyline goes: the picture is drawn whole", [&] { view.remove(lineHandle); }, 0, 0},
      {"every disc moves far",
       [&] {
         for (size_t i = 0; i < spheres.size(); ++i) moveBy(i, 9, 7);
       },
       0, 90},
      {"the line comes back", [&] { lineHandle = view.add({line}); }, 0, 0},
      {"one disc moves under the line", [&] { moveBy(60, 1, 1); }, 1, 59},
  };
  GlobeRenderer cells;
  GlobeRenderer whole;
  whole.setCellRedraw(false);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const auto snapshot = view.snapshot();
    const auto a = cells.render(*snapshot, 1.0);
    const auto b = whole.render(*snapshot, 1.0);
    EXPECT_EQ(b->cellsRedrawn, 0u);
    EXPECT_GE(a->cellsRedrawn, step.fewestCells);
    EXPECT_LE(a->cellsRedrawn, step.mostCells);  // of 10 x 9
    EXPECT_EQ(a->spheresDrawn, b->spheresDrawn);
    ASSERT_EQ(a->pixels.width, b->pixels.width);
    ASSERT_EQ(a->pixels.height, b->pixels.height);
    size_t differing = 0;
    for (int y = 0; y < a->pixels.height; ++y)
      for (int x = 0; x < a->pixels.width; ++x)
        if (a->pixels.at(x, y) != b->pixels.at(x, y)) ++differing;
    EXPECT_EQ(differing, 0u);
  }
}

// Two frames must hold the same pixels.
void expectSamePixels(const window::GlobeFrame& a, const window::GlobeFrame& b) {
  ASSERT_EQ(a.pixels.width, b.pixels.width);
  ASSERT_EQ(a.pixels.height, b.pixels.height);
  size_t differing = 0;
  int firstX = -1, firstY = -1;
  for (int y = 0; y < a.pixels.height; ++y)
    for (int x = 0; x < a.pixels.width; ++x)
      if (a.pixels.at(x, y) != b.pixels.at(x, y) && differing++ == 0) firstX = x, firstY = y;
  EXPECT_EQ(differing, 0u) << "first at " << firstX << "," << firstY;
}

// A frame where spheres moved early in the batch list and the list itself changed further on (a
// batch removed, added, hidden, turned into a line, one sphere more in a batch) must give the
// whole drawing's picture, pixel for pixel, the same spheres and the same half-pixel time.
TEST_F(GlobeRendererTest, MovesBeforeAChangedBatchListGiveTheWholePicture) {
  globe::GlobeView view(300, 260);
  view.addLayer(imagery_);
  view.setCamera(cameraOver(0, 0, 2.0));
  std::vector<globe::Sphere> spheres;
  std::vector<globe::Handle> handles;
  for (int i = 0; i < 200; ++i) {
    globe::Sphere s;
    s.longitude = -36 + (i * 37) % 72;
    s.latitude = -32 + (i * 23) % 64;
    s.height = 0.1;
    s.radius = i % 7 == 0 ? 0.0004 : 0.004 + 0.002 * (i % 9);
    s.color = {static_cast<float>(i % 3) / 2, static_cast<float>(i % 5) / 4,
               static_cast<float>(i % 4) / 3, i % 4 == 0 ? 0.5f : 1.0f};
    spheres.push_back(s);
    handles.push_back(view.add({s}));
  }
  // Spheres in the first half of the list move a few pixels (some less than one).
  const auto moveFirstHalf = [&](double by) {
    for (size_t i = 0; i < 100; i += 3) {
      spheres[i].longitude += by * (1 + i % 4);
      spheres[i].latitude -= by * (i % 3);
      ASSERT_TRUE(view.moveSphere(handles[i], 0, spheres[i]));
    }
  };
  globe::Polyline line;
  line.points = {{-0.3, -0.2, 0.05}, {0.1, 0.1, 0.05}};
  line.color = {1, 1, 1, 0.8f};
  line.width = 2;
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"first frame", [] {}},
      {"only moves", [&] { moveFirstHalf(0.7); }},
      {"moves, then a batch removed further on",
       [&] {
         moveFirstHalf(1.1);
         view.remove(handles[150]);
       }},
      {"moves, then a batch added at the end",
       [&] {
         moveFirstHalf(-0.9);
         handles[150] = view.add({spheres[150]});
       }},
      {"moves, then a batch hidden",
       [&] {
         moveFirstHalf(1.3);
         view.hide({handles[170]});
       }},
      {"moves, then it shows again",
       [&] {
         moveFirstHalf(-0.4);
         view.show({handles[170]});
       }},
      {"moves, then a batch's sphere replaced by a line further on",
       [&] {
         moveFirstHalf(0.8);
         view.remove(handles[120]);
         handles[120] = view.add({line});
       }},
      {"moves, then a batch of two spheres where one was",
       [&] {
         moveFirstHalf(-1.2);
         view.remove(handles[180]);
         globe::Sphere other = spheres[180];
         other.longitude += 3;
         handles[180] = view.add({spheres[180], other});
       }},
      {"only moves again", [&] { moveFirstHalf(2.0); }},
  };
  GlobeRenderer cells;
  GlobeRenderer whole;
  whole.setCellRedraw(false);
  for (const auto& [what, change] : steps) {
    SCOPED_TRACE(what);
    change();
    const auto snapshot = view.snapshot();
    const auto a = cells.render(*snapshot, 1.0);
    const auto b = whole.render(*snapshot, 1.0);
    EXPECT_EQ(a->spheresDrawn, b->spheresDrawn);
    EXPECT_EQ(a->halfPixelSeconds, b->halfPixelSeconds);
    expectSamePixels(*a, *b);
  }
}

// A renderer that drew every earlier frame must draw what a new renderer draws of the same
// snapshot, pixel for pixel: a sphere that moved several pixels is drawn where it is now whether
// its batch was read or known unchanged from the list of revisions, including a batch removed and
// another added in its place, one hidden and shown, and a second globe built the same way whose
// spheres lie elsewhere drawn by the same renderer.
TEST_F(GlobeRendererTest, ARendererThatDrewEarlierFramesDrawsWhatANewOneDraws) {
  const auto build = [&](globe::GlobeView& view, double shift, std::vector<globe::Handle>& handles,
                         std::vector<globe::Sphere>& spheres) {
    view.addLayer(imagery_);
    view.setCamera(cameraOver(0, 0, 2.0));
    for (int i = 0; i < 300; ++i) {
      globe::Sphere s;
      s.longitude = -40 + std::fmod(i * 7.31 + shift, 80.0);
      s.latitude = -35 + std::fmod(i * 3.77 + shift, 70.0);
      s.height = 0.05 + 0.01 * (i % 5);
      s.radius = i % 13 == 0 ? 0.0008 : 0.006 + 0.002 * (i % 3);
      s.color = {static_cast<float>(i % 3) / 2, static_cast<float>(i % 5) / 4,
                 static_cast<float>(i % 4) / 3, i % 4 == 0 ? 0.6f : 1.0f};
      spheres.push_back(s);
      handles.push_back(view.add({s}));
    }
  };
  globe::GlobeView view(300, 260), twin(300, 260);
  std::vector<globe::Handle> handles, twinHandles;
  std::vector<globe::Sphere> spheres, twinSpheres;
  build(view, 0, handles, spheres);
  build(twin, 11, twinHandles, twinSpheres);
  // Moves of several pixels: a renderer that drew the frame before keeps no disc in place.
  const auto move = [&](size_t first, size_t step) {
    for (size_t i = first; i < spheres.size(); i += step) {
      spheres[i].longitude += 4;
      spheres[i].latitude -= 3;
      ASSERT_TRUE(view.moveSphere(handles[i], 0, spheres[i]));
    }
  };
  const std::pair<const char*, std::function<globe::GlobeView&()>> steps[] = {
      {"first frame", [&]() -> globe::GlobeView& { return view; }},
      {"a few spheres moved",
       [&]() -> globe::GlobeView& {
         move(5, 40);
         return view;
       }},
      {"many moved, one removed and another added in its place",
       [&]() -> globe::GlobeView& {
         move(0, 3);
         view.remove(handles[100]);
         handles[100] = view.add({spheres[7]});
         return view;
       }},
      {"one hidden, others moved",
       [&]() -> globe::GlobeView& {
         view.hide({handles[20]});
         move(1, 7);
         return view;
       }},
      {"the other globe, built the same way", [&]() -> globe::GlobeView& { return twin; }},
      {"back to the first, shown again",
       [&]() -> globe::GlobeView& {
         view.show({handles[20]});
         return view;
       }},
      {"nothing changed", [&]() -> globe::GlobeView& { return view; }},
  };
  GlobeRenderer kept;
  for (const auto& [what, change] : steps) {
    SCOPED_TRACE(what);
    const auto snapshot = change().snapshot();
    const auto a = kept.render(*snapshot, 1.0);
    GlobeRenderer fresh;
    const auto b = fresh.render(*snapshot, 1.0);
    EXPECT_GT(b->spheresDrawn, 100u);
    EXPECT_EQ(a->spheresDrawn, b->spheresDrawn);
    expectSamePixels(*a, *b);
  }
}

// A renderer keeps each batch's discs where they are and writes a changed batch's over them; the
// discs of batches that left, or that came back with another number of shapes, are packed once
// most are unused. Through that, it draws what a new renderer draws of the same snapshot, and
// tells the same half-pixel time: thousands of batches removed (the list's last entries taking
// their places, its end dropped), batches of two spheres added, moves of several pixels, a
// camera move (each frame drawn twice, the second at rest).
TEST_F(GlobeRendererTest, ARendererThatPacksItsDiscsDrawsWhatANewOneDraws) {
  globe::GlobeView view(300, 260);
  view.addLayer(imagery_);
  view.setCamera(cameraOver(0, 0, 2.0));
  std::vector<globe::Handle> handles;
  std::vector<globe::Sphere> spheres;
  const auto sphereAt = [](int i) {
    globe::Sphere s;
    s.longitude = -40 + std::fmod(i * 7.31, 80.0);
    s.latitude = -35 + std::fmod(i * 3.77, 70.0);
    s.height = 0.05 + 0.01 * (i % 5);
    s.radius = 0.002 + 0.001 * (i % 3);
    s.color = {static_cast<float>(i % 3) / 2, static_cast<float>(i % 5) / 4,
               static_cast<float>(i % 4) / 3, i % 4 == 0 ? 0.6f : 1.0f};
    return s;
  };
  for (int i = 0; i < 6000; ++i) {
    spheres.push_back(sphereAt(i));
    handles.push_back(view.add({spheres.back()}));
  }
  const auto moveKept = [&] {
    for (size_t i = 0; i < handles.size(); i += 6) {
      spheres[i].longitude += 4;
      spheres[i].latitude -= 3;
      ASSERT_TRUE(view.moveSphere(handles[i], 0, spheres[i]));
    }
  };
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"first frame", [] {}},
      {"most removed, the others moved",
       [&] {
         for (size_t i = 0; i < handles.size(); ++i)
           if (i % 6 != 0) view.remove(handles[i]);
         moveKept();
       }},
      {"batches of two spheres added",
       [&] {
         for (int i = 0; i < 3000; ++i) {
           globe::Sphere other = sphereAt(i + 7);
           other.longitude += 2;
           view.add({sphereAt(i + 3), other});
         }
       }},
      {"moved again", [&] { moveKept(); }},
      {"the camera moved", [&] { view.setCamera(cameraOver(5, 3, 2.2)); }},
  };
  GlobeRenderer kept;
  kept.setBands(3);
  for (const auto& [what, change] : steps) {
    SCOPED_TRACE(what);
    change();
    const auto snapshot = view.snapshot();
    kept.render(*snapshot, 1.0);
    // Drawn again at rest (a camera that moved draws the Earth at its moving resolution first).
    const auto a = kept.render(*snapshot, 1.0);
    GlobeRenderer fresh;
    const auto b = fresh.render(*snapshot, 1.0);
    EXPECT_GT(b->spheresDrawn, 500u);
    EXPECT_EQ(a->spheresDrawn, b->spheresDrawn);
    EXPECT_EQ(a->halfPixelSeconds, b->halfPixelSeconds);
    expectSamePixels(*a, *b);
  }
}

// While the view holds still a renderer keeps each band's drawing order from frame to frame and
// puts in again only the discs written since. Frame after frame, drawn whole or cell by cell, it
// must give what a new renderer gives of the same snapshot, pixel for pixel, with the same
// spheres and half-pixel time, on one thread and in bands: discs that pass each other in depth,
// pairs at one depth that part and meet again, batches removed, added in their places, hidden and
// shown, a batch of two spheres of which one moves, a recoloured disc, moves of less than a pixel,
// every disc moving far, and a camera move.
TEST_F(GlobeRendererTest, KeptDrawingOrdersGiveThePictureOfANewRenderer) {
  globe::GlobeView view(300, 400);
  view.addLayer(imagery_);
  view.setCamera(cameraOver(0, 0, 1.5));
  std::vector<globe::Handle> handles;
  std::vector<globe::Sphere> spheres;
  for (int i = 0; i < 6000; ++i) {
    globe::Sphere s;
    s.longitude = -30 + std::fmod(i * 7.31, 60.0);
    s.latitude = -30 + std::fmod(i * 3.77, 60.0);
    s.height = 0.05 + 0.02 * (i % 6);
    s.radius = i % 11 == 0 ? 0.02 : i % 13 == 0 ? 0.0008 : 0.006;
    s.color = {static_cast<float>(i % 3) / 2, static_cast<float>(i % 5) / 4,
               static_cast<float>(i % 4) / 3, i % 4 == 0 ? 0.6f : 1.0f};
    spheres.push_back(s);
  }
  // Stacks over one ground point: a large translucent disc under a small opaque one, and two at
  // one depth.
  const auto stack = [&](size_t i, double height, double radius, globe::Color color) {
    spheres[i].longitude = 5;
    spheres[i].latitude = 5;
    spheres[i].height = height;
    spheres[i].radius = radius;
    spheres[i].color = color;
  };
  stack(0, 0.1, 0.04, {1, 0, 0, 0.6f});
  stack(1, 0.2, 0.01, {0, 0, 1, 1});
  stack(2, 0.15, 0.02, {0, 1, 0, 0.7f});
  stack(3, 0.15, 0.02, {1, 1, 0, 0.7f});
  for (const auto& s : spheres) handles.push_back(view.add({s}));
  globe::Sphere second = spheres[10];
  second.longitude += 1;
  view.remove(handles[10]);
  handles[10] = view.add({spheres[10], second});
  const auto move = [&](size_t i) { ASSERT_TRUE(view.moveSphere(handles[i], 0, spheres[i])); };
  size_t live = spheres.size();  // the spheres whose batches are on the globe
  const auto heights = [&](size_t a, size_t b) {
    std::swap(spheres[a].height, spheres[b].height);
    move(a);
    move(b);
  };
  const auto spread = [&](size_t first, size_t step, double longitude, double latitude) {
    for (size_t i = first; i < live; i += step) {
      spheres[i].longitude += longitude;
      spheres[i].latitude += latitude;
      move(i);
    }
  };
  // Moves of a pixel or more, so that every disc is drawn where it is now (`exact`); after moves
  // of less than a pixel the discs stay where they were drawn, until the next far move.
  struct Step {
    const char* what;
    std::function<void()> change;
    bool exact = true;
  };
  const Step steps[] = {
      {"first frame", [] {}},
      {"nothing changed", [] {}},
      {"the near and the far disc of a stack trade heights", [&] { heights(0, 1); }},
      {"they trade back, and a pair at one depth parts",
       [&] {
         heights(0, 1);
         spheres[2].height = 0.25;
         move(2);
       }},
      {"the pair meets again",
       [&] {
         spheres[2].height = 0.15;
         move(2);
       }},
      {"many discs move a few pixels", [&] { spread(5, 7, 2.0, -2.0); }},
      {"a batch removed and another added in its place",
       [&] {
         view.remove(handles[40]);
         spheres[40].longitude = 5;
         spheres[40].latitude = 5;
         spheres[40].height = 0.12;
         handles[40] = view.add({spheres[40]});
       }},
      {"batches hidden",
       [&] {
         view.hide({handles[0], handles[50], handles[51]});
       }},
      {"they show again, and a disc is recoloured",
       [&] {
         view.show({handles[0], handles[50], handles[51]});
         spheres[60].color = {1, 0, 1, 1};
         move(60);
       }},
      {"one sphere of the batch of two moves",
       [&] {
         second.longitude -= 3;
         ASSERT_TRUE(view.moveSphere(handles[10], 1, second));
       }},
      {"the last batches removed",
       [&] {
         for (live -= 30; live < spheres.size(); ++live) view.remove(handles[live]);
         live = spheres.size() - 30;
       }},
      {"moves of less than a pixel", [&] { spread(6, 5, 0.02, 0.01); }, false},
      {"a few move far after them", [&] { spread(3, 97, -2.0, 2.0); }, false},
      {"every disc moves far", [&] { spread(0, 1, 3.0, 3.0); }},
      {"then a few again", [&] { spread(3, 97, -2.0, 2.0); }},
      {"the camera moved", [&] { view.setCamera(cameraOver(3, 2, 1.6)); }},
      {"at rest, a few move", [&] { spread(4, 89, 2.0, 2.0); }},
  };
  // Drawn whole on one thread and in bands, and cell by cell (where few cells changed) on one
  // thread and in bands.
  GlobeRenderer one, four, cellsOne, cellsFour;
  four.setBands(4);
  cellsFour.setBands(4);
  for (GlobeRenderer* whole : {&one, &four}) whole->setCellRedraw(false);
  size_t cellFrames = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const auto snapshot = view.snapshot();
    GlobeRenderer fresh;
    const auto expected = fresh.render(*snapshot, 1.0);
    EXPECT_GT(expected->spheresDrawn, 3000u);
    // Drawn twice: as the change came, and again at rest (a camera that moved draws the Earth at
    // its moving resolution first).
    for (int frame = 0; frame < 2; ++frame) {
      const auto a = one.render(*snapshot, 1.0);
      for (GlobeRenderer* other : {&four, &cellsOne, &cellsFour}) {
        const auto b = other->render(*snapshot, 1.0);
        if (b->cellsRedrawn > 0) ++cellFrames;
        EXPECT_EQ(a->spheresDrawn, b->spheresDrawn);
        EXPECT_EQ(a->halfPixelSeconds, b->halfPixelSeconds);
        expectSamePixels(*a, *b);
      }
      if (a->earthReduced || !step.exact) continue;
      EXPECT_EQ(a->spheresDrawn, expected->spheresDrawn);
      EXPECT_EQ(a->halfPixelSeconds, expected->halfPixelSeconds);
      expectSamePixels(*a, *expected);
    }
  }
  EXPECT_GE(cellFrames, 10u);
}

// A frame drawn in bands on several threads must be the one a single thread draws, pixel for
// pixel, through a drag (every sphere projected again, the Earth scaled up from its moving
// resolution), steps of the satellites and the camera coming to rest: thousands of discs, some
// across every band's edge, translucent ones over each other, pairs at one depth.
TEST_F(GlobeRendererTest, DrawingInBandsGivesThePictureOfOneThread) {
  globe::GlobeView view(390, 844);
  view.addLayer(imagery_);
  view.setCamera(cameraOver(10, 20, 1.2));
  std::vector<globe::Handle> handles;
  std::vector<globe::Sphere> spheres;
  for (int i = 0; i < 12000; ++i) {
    globe::Sphere s;
    s.longitude = -180 + std::fmod(i * 7.31, 360.0);
    s.latitude = -80 + std::fmod(i * 3.77, 160.0);
    s.height = i % 10 == 0 ? 5.6 : 0.05 + 0.01 * (i % 11);
    s.radius = i % 20 == 0 ? 0.015 : i % 13 == 0 ? 0.0008 : 0.006;
    s.color = {static_cast<float>(i % 3) / 2, static_cast<float>(i % 5) / 4,
               static_cast<float>(i % 4) / 3, i % 4 == 0 ? 0.6f : 1.0f};
    spheres.push_back(s);
  }
  spheres[1] = spheres[0];  // one place, one depth: the earlier added is drawn first
  spheres[1].color = {0, 0, 1, 0.5f};
  for (const auto& s : spheres) handles.push_back(view.add({s}));
  GlobeRenderer one, bands;
  bands.setBands(4);
  globe::CameraState camera = view.camera();
  for (int frame = 0; frame < 8; ++frame) {
    SCOPED_TRACE(frame);
    if (frame > 0 && frame < 6) {
      camera.longitude += 0.05;
      camera.heading += 0.1;
      view.setCamera(camera);
    }
    for (int k = 0; k < 40; ++k) {
      const size_t i = static_cast<size_t>((frame * 977 + k * 131) % spheres.size());
      spheres[i].longitude += 0.7;
      ASSERT_TRUE(view.moveSphere(handles[i], 0, spheres[i]));
    }
    const auto snapshot = view.snapshot();
    const auto a = one.render(*snapshot, 1.0);
    const auto b = bands.render(*snapshot, 1.0);
    EXPECT_GT(a->spheresDrawn, 2000u);
    EXPECT_EQ(a->spheresDrawn, b->spheresDrawn);
    EXPECT_EQ(a->earthReduced, b->earthReduced);
    expectSamePixels(*a, *b);
  }
}

// Discs over one another are drawn far ones first, and at one depth in the order they were added
// (batch by batch, then place in the batch): the disc drawn last shows at the common centre. On
// one thread and in bands (thousands of spheres on the far side make the bands worth it).
TEST_F(GlobeRendererTest, OverlappingDiscsAreDrawnFarOnesFirstThenInTheOrderAdded) {
  const globe::Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
  const auto sphere = [](double height, double radius, globe::Color color) {
    globe::Sphere s;
    s.longitude = 10;
    s.latitude = 20;
    s.height = height;
    s.radius = radius;
    s.color = color;
    return s;
  };
  struct Case {
    const char* what;
    std::vector<std::vector<globe::Sphere>> batches;  // in the order added
    globe::Color shown;
  };
  const Case cases[] = {
      {"one depth, two batches",
       {{sphere(0.1, 0.02, red)}, {sphere(0.1, 0.02, blue)}, {sphere(0.1, 0.02, green)}},
       green},
      {"one depth, one batch", {{sphere(0.1, 0.02, blue), sphere(0.1, 0.02, red)}}, red},
      {"the near one added first", {{sphere(0.2, 0.01, blue)}, {sphere(0.1, 0.04, red)}}, blue},
      {"the near one added last", {{sphere(0.1, 0.04, red)}, {sphere(0.2, 0.01, green)}}, green},
  };
  for (int bands : {1, 4}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << bands << " band(s)");
      globe::GlobeView view(300, 300);
      view.setCamera(cameraOver(10, 20, 2.0));
      for (int i = 0; i < 5000; ++i) {
        globe::Sphere behind = sphere(0.1, 0.005, red);
        behind.longitude = -170 + std::fmod(i * 0.37, 20.0);
        view.add({behind});
      }
      for (const auto& batch : c.batches)
        view.add(std::vector<globe::Shape>(batch.begin(), batch.end()));
      GlobeRenderer renderer;
      renderer.setBands(bands);
      const auto frame = renderer.render(*view.snapshot(), 1.0);
      size_t spheres = 0;
      for (const auto& batch : c.batches) spheres += batch.size();
      EXPECT_EQ(frame->spheresDrawn, spheres);  // none of those on the far side
      const globe::ScreenPoint centre =
          view.screenPoint(10 * globe::kDegreesToRadians, 20 * globe::kDegreesToRadians, 0.15);
      ASSERT_GT(centre.x, 0);
      const uint32_t p = frame->pixels.at(static_cast<int>(centre.x), static_cast<int>(centre.y));
      const uint32_t want = (c.shown.r > 0 ? 0xFF0000u : 0) | (c.shown.g > 0 ? 0xFF00u : 0) |
                            (c.shown.b > 0 ? 0xFFu : 0);
      // The disc's own colour, lit a little more or less at this point of it.
      for (int shift : {16, 8, 0}) {
        const uint32_t channel = (p >> shift) & 255u;
        if ((want >> shift) & 255u)
          EXPECT_GT(channel, 150u) << std::hex << p;
        else
          EXPECT_LT(channel, 60u) << std::hex << p;
      }
    }
  }
}

// A globe nobody drew while its satellites stepped: its first frame shows every sphere where its
// last step put it, the same pixels as a globe whose spheres were added there. Among them a
// sphere beside a line in one batch, a batch hidden while it moved, one removed after its moves
// whose slot a new batch takes, and one moved again after a snapshot was kept.
TEST_F(GlobeRendererTest, AGlobeFirstDrawnAfterManyStepsShowsEverySphereAtItsLatestPlace) {
  const globe::CameraState camera = cameraOver(20, 10, 1.6);
  constexpr int kSpheres = 400;
  auto place = [](int i, int step) {
    globe::Sphere s;
    s.longitude = -40 + std::fmod(i * 7.31 + step * 0.37 * (1 + i % 3), 120.0);
    s.latitude = -50 + std::fmod(i * 3.77 + step * 0.21, 100.0);
    s.height = 0.05 + 0.01 * (i % 7);
    s.radius = i % 9 == 0 ? 0.02 : 0.007;
    s.color = {static_cast<float>(i % 3) / 2, static_cast<float>(i % 5) / 4, 1.0f,
               i % 4 == 0 ? 0.6f : 1.0f};
    s.tag = i;
    return s;
  };
  globe::Polyline line;
  line.points = {{0.1, 0.1, 0.02}, {0.5, 0.3, 0.02}};
  line.color = {0, 1, 0, 1};
  line.width = 3;
  constexpr int kSteps = 60;
  constexpr int kPair = 0, kHidden = 1, kRemoved = 2;

  // Steps every sphere through kSteps places without a frame; `kept` holds a snapshot taken
  // half-way, so the later steps meet batches another holder shares.
  globe::GlobeView stepped(300, 300);
  stepped.addLayer(imagery_);
  stepped.setCamera(camera);
  std::vector<globe::Handle> handles;
  for (int i = 0; i < kSpheres; ++i) {
    std::vector<globe::Shape> shapes{place(i, 0)};
    if (i == kPair) shapes.push_back(line);
    handles.push_back(stepped.add(std::move(shapes)));
  }
  GlobeRenderer firstLook;
  const auto atStart = firstLook.render(*stepped.snapshot(), 1.0);
  stepped.hide({handles[kHidden]});
  std::shared_ptr<const globe::Snapshot> kept;
  for (int step = 1; step <= kSteps; ++step) {
    if (step == kSteps / 2) kept = stepped.snapshot();
    for (int i = 0; i < kSpheres; ++i)
      ASSERT_TRUE(stepped.moveSphere(handles[static_cast<size_t>(i)], 0, place(i, step)));
  }
  stepped.show({handles[kHidden]});
  stepped.remove(handles[kRemoved]);
  const globe::Handle added = stepped.add({place(kSpheres, 0)});
  // The kept snapshot still shows the places of its moment.
  for (const auto& batch : *kept->batches) {
    const auto& s = std::get<globe::Sphere>(batch->shapes[0]);
    EXPECT_EQ(s.longitude, place(static_cast<int>(s.tag), kSteps / 2 - 1).longitude);
  }

  // The same globe built at the last places, batch by batch in the same order.
  globe::GlobeView placed(300, 300);
  placed.addLayer(imagery_);
  placed.setCamera(camera);
  std::vector<globe::Handle> placedHandles;
  for (int i = 0; i < kSpheres; ++i) {
    std::vector<globe::Shape> shapes{place(i, kSteps)};
    if (i == kPair) shapes.push_back(line);
    placedHandles.push_back(placed.add(std::move(shapes)));
  }
  placed.remove(placedHandles[kRemoved]);
  placed.add({place(kSpheres, 0)});

  const auto snapshot = stepped.snapshot();
  ASSERT_EQ(snapshot->batches->size(), static_cast<size_t>(kSpheres));
  EXPECT_EQ(std::get<globe::Sphere>(stepped.batch(added)->shapes[0]).tag, kSpheres);
  GlobeRenderer drawn, reference;
  const auto frame = drawn.render(*snapshot, 1.0);
  const auto expected = reference.render(*placed.snapshot(), 1.0);
  EXPECT_GT(frame->spheresDrawn, static_cast<size_t>(kSpheres / 2));
  expectSamePixels(*frame, *expected);
  // The steps moved the spheres far enough to change the picture.
  size_t moved = 0;
  for (int y = 0; y < frame->pixels.height; ++y)
    for (int x = 0; x < frame->pixels.width; ++x)
      if (frame->pixels.at(x, y) != atStart->pixels.at(x, y)) ++moved;
  EXPECT_GT(moved, 1000u);
}

// A sphere that steps by less than a pixel keeps its drawn disc while the camera holds still;
// once the camera moves, its disc is drawn where the sphere is now, as by a renderer that never
// saw the old place.
TEST_F(GlobeRendererTest, AfterSubPixelStepsACameraMoveDrawsSpheresWhereTheyAreNow) {
  globe::GlobeView view(300, 300);
  view.addLayer(imagery_);
  const globe::CameraState still = cameraOver(0, 0, 2.0);
  globe::CameraState moved = still;
  moved.longitude += 0.02;
  view.setCamera(still);
  std::vector<globe::Handle> handles;
  std::vector<globe::Sphere> spheres;
  for (int i = 0; i < 30; ++i) {
    globe::Sphere s;
    s.longitude = -30 + 2.0 * i;
    s.latitude = -20 + 1.3 * i;
    s.height = 0.1;
    s.radius = i % 3 == 0 ? 0.02 : 0.006;
    s.color = {1, static_cast<float>(i % 2), 0, i % 5 == 0 ? 0.5f : 1.0f};
    spheres.push_back(s);
    handles.push_back(view.add({s}));
  }
  GlobeRenderer renderer;
  renderer.render(*view.snapshot(), 1.0);
  // Three steps of about a fifth of a pixel each, none drawn.
  for (int step = 0; step < 3; ++step) {
    for (size_t i = 0; i < spheres.size(); ++i) {
      spheres[i].longitude += 0.02;
      spheres[i].latitude -= 0.015;
      ASSERT_TRUE(view.moveSphere(handles[i], 0, spheres[i]));
    }
    EXPECT_EQ(renderer.renderIfChanged(*view.snapshot(), 1.0), nullptr);
  }
  view.setCamera(moved);
  const auto snapshot = view.snapshot();
  const auto frame = renderer.render(*snapshot, 1.0);
  // A renderer that saw only today's spheres, its last frame from the still camera.
  GlobeRenderer fresh;
  globe::Snapshot before = *snapshot;
  before.camera = still;
  fresh.render(before, 1.0);
  const auto expected = fresh.render(*snapshot, 1.0);
  EXPECT_TRUE(frame->earthReduced);
  EXPECT_TRUE(expected->earthReduced);
  expectSamePixels(*frame, *expected);
}

// A frame tells how soon a sphere on it may have moved half a pixel: moved at the fastest speed
// where it is (the escape speed) for that long in any direction, no shown sphere goes more than
// half a pixel on the screen (as the projection puts it), and the nearest goes not much less in the
// worst direction. Close to the satellites that time is far shorter than over the whole Earth; with
// none shown, there is none.
TEST_F(GlobeRendererTest, AFrameTellsHowSoonASphereOnItMayHaveMovedHalfAPixel) {
  struct Case {
    const char* what;
    globe::CameraState camera;
    std::vector<std::array<double, 3>> spheres;  // longitude, latitude (degrees), height
    bool shown;
  };
  const Case cases[] = {
      {"over the whole Earth", cameraOver(0, 0, 2.0), {{0, 0, 0.06}, {40, 20, 0.1}}, true},
      {"close to a satellite", cameraOver(10, 5, 0.3), {{10.5, 5.3, 0.2}, {0, 0, 0.06}}, true},
      {"none in sight", cameraOver(0, 0, 2.0), {{180, 0, 0.06}}, false},
  };
  const double scale = 2.0;
  double wholeEarth = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    globe::GlobeView view(300, 400);
    view.setCamera(c.camera);
    std::vector<globe::Vec3> places;
    for (const auto& [lon, lat, height] : c.spheres) {
      globe::Sphere s;
      s.longitude = lon;
      s.latitude = lat;
      s.height = height;
      s.radius = 0.005;
      s.color = {1, 1, 1, 1};
      view.add({s});
      places.push_back(globe::geoToWorld(lon * globe::kDegreesToRadians,
                                         lat * globe::kDegreesToRadians, height));
    }
    GlobeRenderer renderer;
    const auto frame = renderer.render(*view.snapshot(), scale);
    const double seconds = frame->halfPixelSeconds;
    if (!c.shown) {
      EXPECT_TRUE(std::isinf(seconds));
      continue;
    }
    ASSERT_TRUE(std::isfinite(seconds) && seconds > 0);
    const globe::Projection projection = view.projection();
    double farthest = 0;  // pixels
    for (const globe::Vec3& place : places) {
      const auto from = projection.project(place);
      if (!from) continue;
      const double distance = window::fastestShapeSpeedAt(place.length()) * seconds;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          for (int dz = -1; dz <= 1; ++dz) {
            if (dx == 0 && dy == 0 && dz == 0) continue;
            const double norm = std::sqrt(dx * dx + dy * dy + dz * dz);
            const globe::Vec3 step{dx / norm * distance, dy / norm * distance,
                                   dz / norm * distance};
            const auto to = projection.project(place + step);
            ASSERT_TRUE(to);
            const double pixels = std::hypot(to->x - from->x, to->y - from->y) * scale;
            EXPECT_LE(pixels, 0.5 + 1e-9);
            farthest = std::max(farthest, pixels);
          }
    }
    EXPECT_GE(farthest, 0.35);
    if (wholeEarth == 0)
      wholeEarth = seconds;
    else
      EXPECT_LT(seconds, wholeEarth / 5);
  }
}

TEST_F(GlobeRendererTest, TheRenderThreadDrawsTheNewestSnapshotOnlyWhenItChanged) {
  globe::GlobeView view(200, 300);
  view.addLayer(imagery_);
  window::GlobeRenderThread thread;
  EXPECT_EQ(thread.latest(), nullptr);
  thread.submit(view.snapshot(), 1.0);
  ASSERT_TRUE(thread.waitUntilIdle(10));
  auto frame = thread.latest();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->pixels.width, 200);
  EXPECT_EQ(frame->pixels.height, 300);
  // The same picture again: not drawn again.
  thread.submit(view.snapshot(), 1.0);
  ASSERT_TRUE(thread.waitUntilIdle(10));
  EXPECT_EQ(thread.framesDrawn(), 1u);
  // Several changes in a row: at most one frame each, the last one shown.
  for (int i = 1; i <= 5; ++i) {
    auto camera = view.camera();
    camera.longitude = i * 0.1;
    view.setCamera(camera);
    thread.submit(view.snapshot(), 1.0);
  }
  ASSERT_TRUE(thread.waitUntilIdle(10));
  EXPECT_LE(thread.framesDrawn(), 6u);
  EXPECT_DOUBLE_EQ(thread.latest()->camera.longitude, 0.5);
}

TEST_F(GlobeRendererTest, TheRenderThreadWaitsLongerWhileTheCameraHoldsStillAndCountsNewPictures) {
  globe::GlobeView view(200, 300);
  view.addLayer(imagery_);
  view.setCamera(cameraOver(0, 0, 2.5));
  window::GlobeRenderThread thread(/*asyncTiles=*/false);
  thread.setStillInterval(0);
  thread.submit(view.snapshot(), 1.0);
  ASSERT_TRUE(thread.waitUntilIdle(10));
  EXPECT_EQ(thread.picturesChanged(), 1u);

  // Shapes change: a sphere behind the Earth gives the same picture, one in front a new one.
  const auto sphereAt = [](double longitude) {
    return orbtest::satelliteSphere(longitude, 0, 0.05);
  };
  view.add({sphereAt(180)});
  thread.submit(view.snapshot(), 1.0);
  ASSERT_TRUE(thread.waitUntilIdle(10));
  EXPECT_EQ(thread.framesDrawn(), 2u);
  EXPECT_EQ(thread.picturesChanged(), 1u);
  const auto front = view.add({sphereAt(0)});
  thread.submit(view.snapshot(), 1.0);
  ASSERT_TRUE(thread.waitUntilIdle(10));
  EXPECT_EQ(thread.framesDrawn(), 3u);
  EXPECT_EQ(thread.picturesChanged(), 2u);

  // Still camera, slow still rate: the moved sphere waits; a camera move is drawn at once.
  thread.setStillInterval(3600);
  view.moveSphere(front, 0, sphereAt(10));
  thread.submit(view.snapshot(), 1.0);
  EXPECT_FALSE(thread.waitUntilIdle(0.2));
  EXPECT_EQ(thread.framesDrawn(), 3u);
  view.setCamera(cameraOver(5, 0, 2.5));
  thread.submit(view.snapshot(), 1.0);
  ASSERT_TRUE(thread.waitUntilIdle(10));
  EXPECT_EQ(thread.framesDrawn(), 4u);
  EXPECT_DOUBLE_EQ(thread.latest()->camera.longitude, 5 * globe::kDegreesToRadians);
}

// The window hands a snapshot over only when the thread is ready for it. A frame due within a
// part of a window frame counts as ready (the thread waits that moment itself), so that a
// window frame coming a moment early does not put the globe's next frame off by a whole frame;
// one due later than that is not.
TEST_F(GlobeRendererTest, TheRenderThreadIsReadyForAFrameDueWithinAPartOfAWindowFrame) {
  globe::GlobeView view(200, 300);
  view.setCamera(cameraOver(0, 0, 2.5));
  window::GlobeRenderThread thread(/*asyncTiles=*/false);
  thread.setMinimumInterval(0);
  thread.submit(view.snapshot(), 1.0);
  ASSERT_TRUE(thread.waitUntilIdle(10));
  // The next frame, of a moved camera, at these shortest times between frame starts.
  struct Case {
    double interval;
    bool ready;
  };
  const Case cases[] = {{window::kGlobeEarlyHandOver * 0.8, true}, {60, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    thread.setMinimumInterval(c.interval);
    const double wait = thread.secondsUntilReady(cameraOver(9, 9, 2.5), 200, 300, 1.0);
    if (c.ready) {
      EXPECT_EQ(wait, 0.0);
    } else {
      EXPECT_GT(wait, 50.0);
    }
  }
}

// A frame counts as started in its slot on the rate's grid when it starts within one interval
// after it, so frames that each start a little late keep the rate; one that starts earlier, or
// a whole interval or more later (a pause, a long frame), starts the grid anew from its own time.
TEST(FramePacingTest, AFrameCountsAsStartedInItsSlotOnlyWhenItStartsWithinAnIntervalAfterIt) {
  struct Case {
    const char* what;
    double now, counts;
  };
  // Times a binary fraction apart, so that "a whole interval late" is exactly that.
  const double previous = 10.0, interval = 0.125;
  const Case cases[] = {
      {"on time", 10.125, 10.125},
      {"a moment late", 10.128, 10.125},
      {"late by most of an interval", 10.249, 10.125},
      {"late by a whole interval", 10.25, 10.25},
      {"after a pause", 25.0, 25.0},
      {"early", 10.0625, 10.0625},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(window::frameSlot(previous, interval, c.now), c.counts);
  }
  // Starts that are each late by a different part of an interval: the slots stay on the grid.
  double slot = 0;
  const double lateBy[] = {0.03, 0.0, 0.12, 0.01, 0.05};
  for (int i = 1; i <= 5; ++i) {
    slot = window::frameSlot(slot, interval, i * interval + lateBy[i - 1]);
    EXPECT_NEAR(slot, i * interval, 1e-12) << i;
  }
}

}  // namespace
