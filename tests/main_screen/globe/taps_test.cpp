// Taps and selection on the globe, through the globe view's real projection and hit test: the
// satellite nearest a tap, the manual-location pick, selected spheres and track pieces, the
// pin on camera moves and the tokens that a gesture advances.
#include <cmath>
#include <numbers>

#include "main_screen/globe/GlobeScreenFixture.h"

namespace {

using orbtest::GlobeScreenTest;
using Calls = std::vector<std::string>;

constexpr double kPi = std::numbers::pi;

class TapsTest : public GlobeScreenTest {
 protected:
  // Taps the screen where a ground point (radians) is seen.
  void tapGround(double longitude, double latitude) {
    const auto point = globe->screenPoint(longitude, latitude);
    ASSERT_NE(point.x, 0) << "not on screen";
    globe->userTap(point.x, point.y);
  }
  // Draws the row's satellite as the propagation draws it: a selectable sphere of its own.
  void drawSatellite(int64_t row) {
    globe::Sphere sphere;
    sphere.latitude = std::stod(vc->catalogue().posList()[row][0]) * 180 / 3.1415;
    sphere.longitude = std::stod(vc->catalogue().posList()[row][1]) * 180 / 3.1415;
    sphere.height = std::stod(vc->catalogue().posList()[row][2]) / 6371.0;
    sphere.radius = 0.006;
    sphere.selectable = true;
    sphere.tag = row;
    vc->catalogue().setSphere(static_cast<size_t>(row), sphere, globe->add({sphere}));
  }
  // Taps a sphere's centre.
  void tapSphere(const globe::Sphere& sphere) {
    const auto point = globe->screenPoint(sphere.longitude * kPi / 180, sphere.latitude * kPi / 180,
                                          sphere.height);
    ASSERT_NE(point.x, 0) << "sphere not on screen";
    globe->userTap(point.x, point.y);
  }
};

TEST_F(TapsTest, ATapPicksTheSatelliteNearestOnScreenAndTheEarlierRowOnATie) {
  vc->addRow("100", "0", "0");        // no position yet: never picked
  vc->addRow("101", "null", "null");  // first evaluation failed: never picked
  vc->addRow("102", "0.05", "0.05");  // near the tap
  vc->addRow("103", "0.05", "0.05");  // the same place: the earlier row wins
  vc->addRow("104", "-0.2", "-0.3");  // farther
  vc->addRow("105", "abc", "0.06");   // not a number: never picked
  tapGround(0.001, 0.001);
  EXPECT_EQ(vc->calls, (Calls{"close ticker", "popup 102"}));

  // The card of that satellite is open: the ticker stays.
  vc->calls.clear();
  vc->card().fillCard(2);
  tapGround(0.06, 0.04);
  EXPECT_EQ(vc->calls, Calls{"popup 102"});

  // Multi-select adds it to the go-to list instead.
  vc->calls.clear();
  vc->card().MultiSelectButtonAction();
  tapGround(-0.25, -0.25);
  EXPECT_EQ(vc->calls, Calls{"add 104"});
}

TEST_F(TapsTest, SatellitesTheViewCannotShowAreSkipped) {
  // Low over the Earth, which fills the screen.
  placeCamera(0, 0, 0.1);
  const auto corner = globe->geoPoint(380, 830);
  ASSERT_TRUE(corner);
  vc->addRow("200", "0.01", "3.0");  // behind the Earth: screen point x 0
  vc->addRow("201", std::to_string(corner->latitude), std::to_string(corner->longitude));
  EXPECT_EQ(globe->screenPoint(3.0, 0.01).x, 0);
  // A tap by the top left corner lies nearer to (0, 0) than to the visible satellite.
  globe->userTap(10, 10);
  EXPECT_EQ(vc->calls, (Calls{"close ticker", "popup 201"}));

  // A tap beside the Earth reports nothing; without a globe nothing is picked.
  vc->calls.clear();
  placeCamera(0, 0, 1.2);
  globe->userTap(2, 2);
  vc->globeCamera().setGlobe(nullptr);
  vc->globeCamera().onGlobeTapped(0.01, 0.01);
  EXPECT_TRUE(vc->calls.empty());
}

TEST_F(TapsTest, WhileTheManualLocationPopupIsOpenATapMovesThePinInstead) {
  vc->addRow("300", "0.01", "0.01");
  drawSatellite(0);
  vc->location().setPickingManualLocationForTest(true);
  vc->location().ManualLocationConfirm->setAlpha(0.5);
  // The tap's radians become degrees with 3.1415925.
  vc->globeCamera().onGlobeTapped(-0.1278 * 3.1415925 / 180, 51.5074 * 3.1415925 / 180);
  EXPECT_TRUE(vc->calls.empty());
  EXPECT_FLOAT_EQ(vc->location().latitude(), 51.5074f);
  EXPECT_FLOAT_EQ(vc->location().longitude(), -0.1278f);
  EXPECT_DOUBLE_EQ(vc->SatListVC->state().myLat, vc->location().latitude());
  EXPECT_DOUBLE_EQ(vc->SatListVC->state().myLong, vc->location().longitude());
  EXPECT_EQ(vc->location().ManualLocationPositionLabel->text(),
            "LATITUDE: 51.507\nLONGITUDE: -0.128");
  EXPECT_DOUBLE_EQ(vc->location().ManualLocationConfirm->alpha(), 1);
  auto pin = globe->batch(vc->globeCamera().state().locationPin);
  ASSERT_TRUE(pin);
  const auto& sticker = std::get<globe::Sticker>(pin->shapes[0]);
  EXPECT_NEAR((sticker.lowerLeftLongitude + sticker.upperRightLongitude) / 2,
              -0.1278 * 3.14159 / 180, 1e-6);

  // A real tap on the globe, even on a satellite's sphere, opens no card and begins no opening.
  vc->feed().stateForTest().satUnknownIdKey = {"99999"};
  tapGround(0.2, 0.2);
  tapSphere(vc->catalogue().objects()[0]);
  EXPECT_TRUE(vc->calls.empty());
  EXPECT_EQ(vc->feed().state().satUnknownIdKey, std::vector<std::string>{"99999"});
  EXPECT_NEAR(vc->location().latitude(), 0.2 * 180 / 3.1415925, 0.01);
  EXPECT_EQ(globe->counts().stickers, 1u);
}

TEST_F(TapsTest, SelectedSpheresOpenTheirSatelliteOrEvent) {
  vc->addRow("400", "0.05", "0.05");
  vc->addRow("401", "-0.1", "0.1");
  drawSatellite(0);
  drawSatellite(1);
  // A pick begins a new opening: ids the service lacked in an earlier one may be asked again.
  vc->feed().stateForTest().satUnknownIdKey = {"99999"};
  tapSphere(vc->catalogue().objects()[1]);
  EXPECT_EQ(vc->calls, (Calls{"close ticker", "popup 401"}));
  EXPECT_TRUE(vc->feed().state().satUnknownIdKey.empty());

  // The open card's satellite keeps the ticker.
  vc->calls.clear();
  vc->card().fillCard(1);
  tapSphere(vc->catalogue().objects()[1]);
  EXPECT_EQ(vc->calls, Calls{"popup 401"});

  // Events: a sphere per cached event, its id read as text. The event of the two satellites is
  // opened and placed (6 N 4 W, 637 km up) without becoming the current event.
  const std::string soon = std::to_string(static_cast<int64_t>(platform::now()) + 600);
  vc->events().mergeConjunctionEvents({CdmEvent{{"EventID", 77},
                                                {"typeid", "0"},
                                                {"Sat1Id", "400"},
                                                {"Sat2Id", "401"},
                                                {"Datetime", soon},
                                                {"created", soon}}});
  vc->showEventNow("77", 0, "{\"longitude\":-0.0698132,\"latitude\":0.1047198,\"height\":637.1}");
  advance(0);
  const globe::Sphere eventSphere = vc->events().state().cdmShapeSphere[0];
  ASSERT_TRUE(eventSphere.selectable);
  vc->calls.clear();
  tapSphere(eventSphere);
  EXPECT_EQ(vc->calls, (Calls{"close ticker", "event 77 1"}));
  // The event on show keeps the ticker.
  vc->showEventNow("77", 1, "");
  ASSERT_EQ(vc->events().eventOnShow(), "77");
  vc->calls.clear();
  tapSphere(eventSphere);
  EXPECT_EQ(vc->calls, Calls{"event 77 1"});

  // Multi-select: the satellite id, or "-" and the event id.
  vc->calls.clear();
  vc->card().MultiSelectButtonAction();
  tapSphere(vc->catalogue().objects()[0]);
  tapSphere(eventSphere);
  EXPECT_EQ(vc->calls, (Calls{"add 400", "add -77"}));
  EXPECT_EQ(vc->globeCamera().state().ARselectHold, 0);
}

TEST_F(TapsTest, SelectionsThatDoNothing) {
  vc->addRow("500", "0.05", "0.05");
  drawSatellite(0);
  const globe::Selection selection{vc->catalogue().componentObjects()[0], 0,
                                   globe::ShapeKind::sphere, 0};
  struct Case {
    const char* name;
    std::function<void()> set, reset;
  };
  const std::vector<Case> cases = {
      {"manual location popup open", [&] { vc->location().setPickingManualLocationForTest(true); },
       [&] { vc->location().setPickingManualLocationForTest(false); }},
      // Held only while another selection is handled: no operation leaves it held.
      {"a selection being handled", [&] { vc->globeCamera().stateForTest().ARselectHold = 1; },
       [&] { vc->globeCamera().stateForTest().ARselectHold = 0; }},
      {"no position any more",
       [&] {
         vc->catalogue().setPositionTexts(0, {"0", "0", "0"});
       },
       [&] {
         vc->catalogue().setPositionTexts(0, {"0.05", "0.05", "420"});
       }},
      {"a null position",
       [&] {
         vc->catalogue().setPositionTexts(0, {"null", "null", "null"});
       },
       [&] {
         vc->catalogue().setPositionTexts(0, {"0.05", "0.05", "420"});
       }},
      // The sphere's ground point more than 9000 km from the camera's (about 12,000 km here).
      {"too far away",
       [&] {
         vc->catalogue().setPositionTexts(0, {"0", "1.9", "420"});
       },
       [&] {
         vc->catalogue().setPositionTexts(0, {"0.05", "0.05", "420"});
       }},
      {"an object in no list",
       [&] { vc->catalogue().setSphere(0, vc->catalogue().objects()[0], {}); },
       [&] { vc->catalogue().setSphere(0, vc->catalogue().objects()[0], selection.handle); }},
  };
  for (const Case& c : cases) {
    c.set();
    vc->globeCamera().onGlobeObjectSelected(selection);
    EXPECT_TRUE(vc->calls.empty()) << c.name;
    c.reset();
  }
  vc->catalogue().setPositionTexts(
      0, {"0.1", "1.5", "420"});  // about 9500 km... the limit sits between
  vc->globeCamera().onGlobeObjectSelected(selection);
  vc->catalogue().setPositionTexts(0, {"0.1", "1.3", "420"});  // about 8300 km: selected
  vc->globeCamera().onGlobeObjectSelected(selection);
  EXPECT_EQ(vc->calls, (Calls{"close ticker", "popup 500"}));
}

// A selection's tag names the row (or the event) only while that row's handle is still the
// selected shape's: a tag that names another row, no row or no event opens nothing.
TEST_F(TapsTest, TagsThatDoNotMatchTheirShapeSelectNothing) {
  vc->addRow("700", "0.05", "0.05");
  vc->addRow("701", "-0.05", "0.05");
  drawSatellite(0);
  drawSatellite(1);
  const globe::Handle first = vc->catalogue().componentObjects()[0];
  const std::vector<std::pair<const char*, globe::Selection>> cases = {
      {"another row's tag", {first, 0, globe::ShapeKind::sphere, 1}},
      {"a tag past the rows", {first, 0, globe::ShapeKind::sphere, 2}},
      {"an event tag without events",
       {first, 0, globe::ShapeKind::sphere, EventState::sphereTagOfEvent(0)}},
      {"a track piece in no track", {first, 0, globe::ShapeKind::polyline, 0}},
  };
  for (const auto& [name, selection] : cases) {
    vc->globeCamera().onGlobeObjectSelected(selection);
    EXPECT_TRUE(vc->calls.empty()) << name;
  }
  vc->globeCamera().onGlobeObjectSelected({first, 0, globe::ShapeKind::sphere, 0});
  EXPECT_EQ(vc->calls, (Calls{"close ticker", "popup 700"}));
}

TEST_F(TapsTest, ATrackPieceOpensItsSatellite) {
  vc->addRow("600", "0.05", "0.05");
  vc->addRow("601", "0.3", "0.3");
  // Each piece carries its satellite's row, as the track drawing tags it.
  auto piece = [](double lon1, double lat1, double lon2, double lat2, int64_t row) {
    globe::Polyline line;
    line.points = {{lon1, lat1, 0.06}, {lon2, lat2, 0.06}};
    line.width = 8;
    line.selectable = true;
    line.tag = row;
    return line;
  };
  const auto cardPiece = piece(-0.2, -0.1, -0.1, -0.1, 0);
  vc->card().keepTrackPiece(cardPiece, 0, globe->add({cardPiece}));
  const auto eventPiece = piece(0.1, 0.2, 0.2, 0.2, 1);
  vc->events().keepTrackPiece(eventPiece, 1, globe->add({eventPiece}), 0);

  auto tapPiece = [&](const globe::Polyline& line) {
    const auto point = globe->screenPoint((line.points[0].longitude + line.points[1].longitude) / 2,
                                          line.points[0].latitude, 0.06);
    globe->userTap(point.x, point.y);
  };
  tapPiece(cardPiece);
  tapPiece(eventPiece);
  EXPECT_EQ(vc->calls, (Calls{"close ticker", "popup 600", "close ticker", "popup 601"}));
}

TEST_F(TapsTest, ALowCameraRedrawsThePinWhenItsHeightChanges) {
  vc->location().setObserver(10, 10);
  vc->globeCamera().showLocationPin();
  auto pin = vc->globeCamera().state().locationPin;
  // A pan above 0.17: no redraw.
  globe->userDrag({195, 422}, {200, 430});
  EXPECT_EQ(vc->globeCamera().state().locationPin, pin);
  // A pinch below 0.17 redraws; a pan at that height does not.
  globe->userZoom(1.2 / 0.1);
  EXPECT_NE(vc->globeCamera().state().locationPin, pin);
  EXPECT_DOUBLE_EQ(vc->globeCamera().state().prevHeight, globe->camera().height);
  pin = vc->globeCamera().state().locationPin;
  globe->userDrag({195, 422}, {200, 430});
  EXPECT_EQ(vc->globeCamera().state().locationPin, pin);
  globe->userZoom(2);
  EXPECT_NE(vc->globeCamera().state().locationPin, pin);
  EXPECT_EQ(globe->counts().stickers, 1u);
}

TEST_F(TapsTest, UserGesturesAdvanceBothTokensProgramMovesDoNot) {
  // Camera animations of no length: each takes its token on.
  for (int i = 0; i < 4; ++i) vc->globeCamera().animateCameraPosition(0, 0, 1.2, 0);
  for (int i = 0; i < 9; ++i) vc->globeCamera().animateCameraTilt(0, 0, 0);
  ASSERT_EQ(vc->globeCamera().state().lastPosSetId, 4);
  ASSERT_EQ(vc->globeCamera().state().lastTiltSetId, 9);
  globe->flyTo(10, 10, 1.0, 0, 1.0);
  advance(1.1);
  EXPECT_EQ(vc->globeCamera().state().lastPosSetId, 4);
  EXPECT_EQ(vc->globeCamera().state().lastTiltSetId, 9);
  globe->userRotate(0.1, 0.1);
  globe->userZoom(1.1);
  EXPECT_EQ(vc->globeCamera().state().lastPosSetId, 6);
  EXPECT_EQ(vc->globeCamera().state().lastTiltSetId, 11);
}

}  // namespace
