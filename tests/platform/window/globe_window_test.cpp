// The globe as a person sees and uses it in the window: satellite dots in their colours at their
// projected points, hidden ones not drawn, a click on a drawn dot selects that satellite, drags
// and the wheel move the camera as user moves, and so do the arrow keys and + and -.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/globe/MbtilesSource.h"
#include "platform/system/Console.h"
#include "platform/ui/UIKit.h"
#include "platform/window/GlobeHostView.h"
#include "platform/window/InputRouter.h"
#include "platform/window/WindowRenderer.h"
#include "platform/window/WindowTestSupport.h"
#include "support/TestEnv.h"

namespace {

using window::unpremultiplied;

struct RecordingDelegate : globe::GlobeDelegate {
  std::vector<globe::Selection> selected;
  std::vector<std::pair<double, double>> taps;
  int userMoves = 0;
  void globeDidStartMoving(bool user) override { userMoves += user ? 1 : 0; }
  void globeDidTap(double lon, double lat) override { taps.emplace_back(lon, lat); }
  void globeDidSelect(const globe::Selection& s) override { selected.push_back(s); }
};

class GlobeWindowTest : public orbtest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    root()->setBackgroundColor(ui::Color::black());
    // The globe below a header, as on the main screen.
    host_ = std::make_shared<window::GlobeHostView>(ui::Rect{0, 100, 390, 700});
    root()->addSubview(host_);
    auto imagery =
        globe::MbtilesSource::open(platform::files::resourcePath("satellite-lowres-v1.2-z0-z5"));
    ASSERT_NE(imagery, nullptr);
    globe().addLayer(imagery);
    globe::CameraState camera;
    camera.longitude = 0;
    camera.latitude = 20 * globe::kDegreesToRadians;
    camera.height = 2.0;
    globe().setCamera(camera);
    globe().setDelegate(&delegate_);
  }
  void TearDown() override {
    globe().setDelegate(nullptr);
    WindowTest::TearDown();
  }
  globe::GlobeView& globe() { return *host_->globe(); }
  // A satellite's window point (points).
  ui::Point windowPoint(const globe::Sphere& s) {
    auto p = globe().screenPoint(s.longitude * globe::kDegreesToRadians,
                                 s.latitude * globe::kDegreesToRadians, s.height);
    return host_->convertToWindow({p.x, p.y});
  }

  std::shared_ptr<window::GlobeHostView> host_;
  RecordingDelegate delegate_;
  window::InputRouter input_{&renderer_};
};

globe::Sphere satellite(double lon, double lat, double height, globe::Color color, int64_t tag) {
  globe::Sphere s;
  s.longitude = lon;
  s.latitude = lat;
  s.height = height;
  s.radius = 0.02;
  s.color = color;
  s.selectable = true;
  s.tag = tag;
  return s;
}

TEST_F(GlobeWindowTest, SatelliteDotsAreDrawnInTheirColoursAtTheirProjectedPoints) {
  const std::vector<globe::Sphere> sats = {
      satellite(-30, 10, 0.3, {1, 0, 0, 1}, 1),    // red over the Atlantic
      satellite(20, 30, 0.1, {0, 1, 0, 1}, 2),     // green over Libya
      satellite(40, -10, 0.5, {1, 1, 0, 1}, 3),    // yellow over Tanzania
      satellite(-10, 55, 0.08, {0, 1, 1, 1}, 4),   // cyan over Ireland
      satellite(180, -20, 0.05, {1, 0, 1, 1}, 5),  // magenta behind the Earth
  };
  globe().add({sats.begin(), sats.end()});
  auto px = renderer_.render(2.0, platform::clock().monotonic());
  orbtest::keepSnapshot(px, "globe_satellites");
  for (const auto& s : sats) {
    auto seen = globe().screenPoint(s.longitude * globe::kDegreesToRadians,
                                    s.latitude * globe::kDegreesToRadians, s.height);
    if (s.tag == 5) {
      EXPECT_EQ(seen.x, 0) << "the far side";
      continue;
    }
    ASSERT_NE(seen.x, 0) << s.tag;
    const ui::Point w = windowPoint(s);
    auto c = unpremultiplied(px.at(static_cast<int>(w.x * 2), static_cast<int>(w.y * 2)));
    EXPECT_NEAR(c.r, s.color.r * 255, 40) << s.tag;
    EXPECT_NEAR(c.g, s.color.g * 255, 40) << s.tag;
    EXPECT_NEAR(c.b, s.color.b * 255, 40) << s.tag;
  }
  // The one behind the Earth leaves no magenta anywhere.
  int magenta = 0;
  for (int y = 0; y < px.height; ++y)
    for (int x = 0; x < px.width; ++x) {
      auto c = unpremultiplied(px.at(x, y));
      if (c.r > 200 && c.b > 200 && c.g < 60) ++magenta;
    }
  EXPECT_EQ(magenta, 0);
}

TEST_F(GlobeWindowTest, ClickOnADrawnSatelliteSelectsIt) {
  const std::vector<globe::Sphere> sats = {
      satellite(-30, 10, 0.3, {1, 0, 0, 1}, 101),
      satellite(20, 30, 0.1, {0, 1, 0, 1}, 102),
  };
  auto handle = globe().add({sats.begin(), sats.end()});
  auto px = renderer_.render(1.0, platform::clock().monotonic());
  // Find the green dot in the picture, as a person would, and click on it.
  double sx = 0, sy = 0;
  int n = 0;
  for (int y = 0; y < px.height; ++y)
    for (int x = 0; x < px.width; ++x) {
      auto c = unpremultiplied(px.at(x, y));
      if (c.g > 200 && c.r < 80 && c.b < 80) {
        sx += x;
        sy += y;
        ++n;
      }
    }
  ASSERT_GT(n, 3);
  input_.click({sx / n + 0.5, sy / n + 0.5});
  ASSERT_EQ(delegate_.selected.size(), 1u);
  EXPECT_EQ(delegate_.selected[0].tag, 102);
  EXPECT_EQ(delegate_.selected[0].handle, handle);
  // A click on open ocean is a tap on the Earth with its ground point.
  const ui::Point ocean = host_->convertToWindow(
      {globe().screenPoint(-40 * globe::kDegreesToRadians, 35 * globe::kDegreesToRadians).x,
       globe().screenPoint(-40 * globe::kDegreesToRadians, 35 * globe::kDegreesToRadians).y});
  input_.click(ocean);
  ASSERT_EQ(delegate_.taps.size(), 1u);
  EXPECT_NEAR(delegate_.taps[0].first, -40 * globe::kDegreesToRadians, 0.02);
  EXPECT_NEAR(delegate_.taps[0].second, 35 * globe::kDegreesToRadians, 0.02);
}

TEST_F(GlobeWindowTest, DragTurnsTheGlobeAndTheWheelZooms) {
  const auto before = globe().camera();
  // Drag the ground at the view's centre 100 points to the right: the camera moves west.
  input_.drag({195, 450}, {295, 450});
  EXPECT_LT(globe().camera().longitude, before.longitude - 0.1);
  EXPECT_GT(delegate_.userMoves, 0);
  const double height = globe().camera().height;
  input_.wheel({195, 450}, 2);
  EXPECT_NEAR(globe().camera().height, height / (window::kWheelZoomStep * window::kWheelZoomStep),
              1e-9);
  input_.wheel({195, 450}, -1);
  EXPECT_NEAR(globe().camera().height, height / window::kWheelZoomStep, 1e-9);
  // The right button turns heading and tilt.
  const auto turned = globe().camera();
  input_.drag({195, 450}, {245, 400}, window::MouseButton::Right);
  EXPECT_GT(globe().camera().heading, turned.heading);
  EXPECT_GT(globe().camera().tilt, turned.tilt);
  // No click happened on the way: nothing was tapped or selected.
  EXPECT_TRUE(delegate_.taps.empty());
  EXPECT_TRUE(delegate_.selected.empty());
}

// A drag that comes back over the point where it was pressed keeps turning the globe there (the
// click distance counts only until the pointer first leaves it) and ends as no click.
TEST_F(GlobeWindowTest, ADragBackOverItsPressedPointKeepsTurningAndIsNoClick) {
  input_.pointerDown({195, 450});
  input_.pointerMove({295, 450});
  input_.pointerMove({198, 450});
  const double near = globe().camera().longitude;
  input_.pointerMove({192, 450});  // from 3 points right of the press to 3 left of it
  EXPECT_GT(globe().camera().longitude, near + 1e-4);
  input_.pointerUp({195, 450});
  EXPECT_TRUE(delegate_.taps.empty());
  EXPECT_TRUE(delegate_.selected.empty());
}

TEST_F(GlobeWindowTest, ArrowKeysTurnTheGlobeAndPlusAndMinusZoomAsTheMouseDoes) {
  const auto start = globe().camera();
  // The view's centre in the window, and the step a key drags by.
  const ui::Point centre{195, 450};
  const double step = window::kGlobeKeyStep * 390;
  struct Case {
    window::Key key;
    ui::Point dragTo;  // the drag that does the same
  };
  const Case cases[] = {
      {window::Key::Left, {centre.x + step, centre.y}},
      {window::Key::Right, {centre.x - step, centre.y}},
      {window::Key::Up, {centre.x, centre.y + step}},
      {window::Key::Down, {centre.x, centre.y - step}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    globe().setCamera(start);
    input_.drag(centre, c.dragTo, window::MouseButton::Left, false, 1);
    const auto dragged = globe().camera();
    globe().setCamera(start);
    const int moves = delegate_.userMoves;
    input_.key(c.key);
    EXPECT_GT(delegate_.userMoves, moves);
    EXPECT_NEAR(globe().camera().longitude, dragged.longitude, 1e-9);
    EXPECT_NEAR(globe().camera().latitude, dragged.latitude, 1e-9);
  }
  // The view goes the way the arrow points: west, east, north, south.
  globe().setCamera(start);
  input_.key(window::Key::Left);
  EXPECT_LT(globe().camera().longitude, start.longitude - 0.05);
  globe().setCamera(start);
  input_.key(window::Key::Up);
  EXPECT_GT(globe().camera().latitude, start.latitude + 0.05);

  // + and - are one wheel step each way.
  globe().setCamera(start);
  input_.key(window::Key::ZoomIn);
  EXPECT_NEAR(globe().camera().height, start.height / window::kWheelZoomStep, 1e-9);
  input_.key(window::Key::ZoomOut);
  input_.key(window::Key::ZoomOut);
  EXPECT_NEAR(globe().camera().height, start.height * window::kWheelZoomStep, 1e-9);

  // While a text field has the focus, the keys are the field's.
  auto field = std::make_shared<ui::TextField>(ui::Rect{20, 20, 200, 40});
  root()->addSubview(field);
  field->becomeFirstResponder();
  globe().setCamera(start);
  for (auto key : {window::Key::Left, window::Key::Up, window::Key::ZoomIn, window::Key::ZoomOut})
    input_.key(key);
  EXPECT_EQ(globe().camera().longitude, start.longitude);
  EXPECT_EQ(globe().camera().latitude, start.latitude);
  EXPECT_EQ(globe().camera().height, start.height);
  // Not reached by the mouse: no click happened on the way.
  EXPECT_TRUE(delegate_.taps.empty());
}

TEST_F(GlobeWindowTest, TracksAndStickersAreDrawnAndHiddenBehindTheEarth) {
  globe::Polyline track;
  for (int i = 0; i <= 360; i += 2)
    track.points.push_back({i * globe::kDegreesToRadians, 0.0, 0.05});
  track.color = {1, 1, 0, 1};
  track.width = 3;
  globe().add({track});
  auto px = renderer_.render(1.0, platform::clock().monotonic());
  orbtest::keepSnapshot(px, "globe_track");
  auto near = [&](double lonDeg) {
    auto p = globe().screenPoint(lonDeg * globe::kDegreesToRadians, 0, 0.05);
    if (p.x == 0) return -1;
    const ui::Point w = host_->convertToWindow({p.x, p.y});
    int yellow = 0;
    for (int y = static_cast<int>(w.y) - 3; y <= static_cast<int>(w.y) + 3; ++y)
      for (int x = static_cast<int>(w.x) - 3; x <= static_cast<int>(w.x) + 3; ++x) {
        auto c = unpremultiplied(px.at(x, y));
        if (c.r > 200 && c.g > 200 && c.b < 80) ++yellow;
      }
    return yellow;
  };
  EXPECT_GT(near(0), 4);
  EXPECT_GT(near(30), 4);
  EXPECT_EQ(near(180), -1);  // behind the Earth: no screen point at all
}

TEST_F(GlobeWindowTest, StickersLieOnTheirRectangleAndHideBehindTheEarth) {
  auto red = std::make_shared<globe::Image>();
  red->width = red->height = 8;
  red->rgba.assign(8 * 8 * 4, 255);
  for (size_t i = 0; i < red->rgba.size(); i += 4) red->rgba[i + 1] = red->rgba[i + 2] = 0;
  auto sticker = [&](double lonDeg, double latDeg) {
    globe::Sticker s;
    s.pixels = red;
    const double d = globe::kDegreesToRadians;
    s.lowerLeftLongitude = (lonDeg - 3) * d;
    s.lowerLeftLatitude = (latDeg - 3) * d;
    s.upperRightLongitude = (lonDeg + 3) * d;
    s.upperRightLatitude = (latDeg + 3) * d;
    return s;
  };
  globe().add({sticker(10, 20), sticker(180, 0)});
  auto px = renderer_.render(1.0, platform::clock().monotonic());
  orbtest::keepSnapshot(px, "globe_sticker");
  auto at = [&](double lonDeg, double latDeg) {
    auto p =
        globe().screenPoint(lonDeg * globe::kDegreesToRadians, latDeg * globe::kDegreesToRadians);
    const ui::Point w = host_->convertToWindow({p.x, p.y});
    return unpremultiplied(px.at(static_cast<int>(w.x), static_cast<int>(w.y)));
  };
  auto centre = at(10, 20);
  EXPECT_GT(centre.r, 200);
  EXPECT_LT(centre.g, 60);
  // Its corners are inside, just beyond them the Earth shows.
  EXPECT_GT(at(12.5, 22.5).r, 200);
  EXPECT_LT(at(14, 24).r - at(14, 24).b, 150);
  // The one on the far side leaves no red anywhere else.
  int reds = 0;
  for (int y = 0; y < px.height; ++y)
    for (int x = 0; x < px.width; ++x) {
      auto c = unpremultiplied(px.at(x, y));
      if (c.r > 200 && c.g < 60 && c.b < 60) ++reds;
    }
  const auto a = globe().screenPoint(7 * globe::kDegreesToRadians, 17 * globe::kDegreesToRadians);
  const auto b = globe().screenPoint(13 * globe::kDegreesToRadians, 23 * globe::kDegreesToRadians);
  EXPECT_LT(reds, 1.3 * std::abs((b.x - a.x) * (b.y - a.y)));
}

// The observer's pin: a sticker with the image "locationpin" over a small square of longitude and
// latitude around the place, as the main screen lays it. Its red head shows just above the place
// and nowhere else; a sticker naming a missing image is reported once, however often drawn.
TEST_F(GlobeWindowTest, TheLocationPinIsDrawnAtThePlace) {
  const double lon = 10 * globe::kDegreesToRadians, lat = 25 * globe::kDegreesToRadians;
  const double s = 4 * globe::kDegreesToRadians;
  auto pinRed = [](const window::PixelBuffer& px, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(px.height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(px.width, x1); ++x) {
        const auto c = unpremultiplied(px.at(x, y));
        if (c.r > 190 && c.g < 100 && c.b < 90) ++n;
      }
    return n;
  };
  const auto without = renderer_.render(2.0, 0);
  EXPECT_EQ(pinRed(without, 0, 0, without.width, without.height), 0);

  globe::Sticker pin;
  pin.image = "locationpin";
  pin.lowerLeftLongitude = lon - s;
  pin.upperRightLongitude = lon + s;
  pin.lowerLeftLatitude = lat - s * std::cos(lat);
  pin.upperRightLatitude = lat + s * std::cos(lat);
  const auto handle = globe().add({pin});
  ASSERT_TRUE(handle.id != 0);
  const auto px = renderer_.render(2.0, 0);
  orbtest::keepSnapshot(px, "location_pin");
  // The place and the sticker's corners in window pixels.
  const auto at = [&](double lo, double la) {
    const auto p = globe().screenPoint(lo, la);
    const ui::Point w = host_->convertToWindow({p.x, p.y});
    return ui::Point{w.x * 2, w.y * 2};
  };
  const ui::Point place = at(lon, lat);
  const ui::Point west = at(lon - s, lat), east = at(lon + s, lat);
  const ui::Point north = at(lon, lat + s * std::cos(lat));
  const int half = static_cast<int>(std::ceil((east.x - west.x) / 2));
  ASSERT_GT(half, 10);
  // The head sits above the place, within the sticker's upper half; all the red is there.
  const int above = pinRed(px, static_cast<int>(place.x) - half, static_cast<int>(north.y) - 2,
                           static_cast<int>(place.x) + half, static_cast<int>(place.y) + 1);
  EXPECT_GT(above, half * half / 8);
  EXPECT_EQ(pinRed(px, 0, 0, px.width, px.height), above);

  // A sticker whose image is missing draws nothing and says so once.
  globe().remove(handle);
  pin.image = "no-such-sticker-image";
  globe().add({pin});
  platform::clearConsole();
  const auto missing = renderer_.render(2.0, 0);
  {
    window::WindowRenderer another;  // draws the globe afresh, with nothing cached
    another.render(2.0, 0);
  }
  EXPECT_EQ(pinRed(missing, 0, 0, missing.width, missing.height), 0);
  int lines = 0;
  for (const auto& line : platform::consoleLines())
    if (line.find("no-such-sticker-image") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
}

}  // namespace
