// Camera flights, the blinking highlight with the card's altitude line, go-to-me, the
// geostationary view, the location pin and the clearing of track and event objects.
#include <cmath>
#include <numbers>

#include "common/Geometry.h"
#include "main_screen/globe/GlobeScreenFixture.h"

namespace {

using orbtest::GlobeScreenTest;

constexpr double kPi = std::numbers::pi;
// Where a flight puts the camera for a satellite at `radians`: degrees taken with 3.1415, then
// handed to the globe in degrees.
double flownRadians(double radians) {
  return radians * 180.0 / 3.1415 * kPi / 180.0;
}
double degrees(double radians) {
  return radians * 180.0 / kPi;
}

class CameraTest : public GlobeScreenTest {
 protected:
  void SetUp() override {
    GlobeScreenTest::SetUp();
    // Latitude 0.5 rad (28.6 deg), longitude 1.0 rad (57.3 deg), 420 km.
    sat = vc->addRow("25544", "0.5", "1.0", "420");
    other = vc->addRow("43013", "-0.2", "-1.5", "35786");
  }
  void expectCameraAt(double longitude, double latitude, double height, const char* what) {
    const auto& camera = globe->camera();
    EXPECT_NEAR(camera.longitude, longitude, 1e-9) << what;
    EXPECT_NEAR(camera.latitude, latitude, 1e-9) << what;
    EXPECT_NEAR(camera.height, height, 1e-9) << what;
  }
  int64_t sat = 0, other = 0;
};

TEST_F(CameraTest, FlightsDependOnCameraHeightAndDistance) {
  const double satHeight = 420.0 / 6371.0 + 0.2;
  struct Case {
    const char* name;
    double lon, lat, h;  // camera, degrees
    bool viaMidpoint;
  };
  for (const Case& c :
       {Case{"low and far", -60, -20, 0.3, true}, Case{"high and far", -60, -20, 1.2, false},
        Case{"low and near", 52, 28, 0.3, false}}) {
    vc->globeCamera().forgetGoTo();
    placeCamera(c.lon, c.lat, c.h, 0.4);
    const int64_t before = vc->globeCamera().state().goToCount;
    vc->globeCamera().flyToSatellite(sat);
    EXPECT_EQ(vc->globeCamera().state().goToCount, before + 1) << c.name;
    EXPECT_EQ(vc->globeCamera().state().lastGoToSatID, sat) << c.name;
    if (c.viaMidpoint) {
      // The follow-up starts at 1.125 s, as the first move arrives near the great-circle
      // midpoint at height 1.2, about as far from both ends.
      advance(1.5 * 0.75 - 0.001);
      const auto& camera = globe->camera();
      const double toCamera =
          distanceBetween(degrees(camera.latitude), degrees(camera.longitude), c.lat, c.lon, "K");
      const double toSat = distanceBetween(degrees(camera.latitude), degrees(camera.longitude),
                                           degrees(0.5), degrees(1.0), "K");
      EXPECT_NEAR(camera.height, 1.2, 0.01) << c.name;
      EXPECT_NEAR(toCamera, toSat, 100.0) << c.name;
      EXPECT_GT(toCamera, 1600 / 2.0) << c.name;
      advance(1.5 * 0.75 + 0.05);
    } else {
      // One move of 1.5 s.
      advance(1.5 + 0.05);
    }
    expectCameraAt(flownRadians(1.0), flownRadians(0.5), satHeight, c.name);
    EXPECT_DOUBLE_EQ(globe->camera().heading, 0.4) << c.name;
  }
}

TEST_F(CameraTest, TheSameSatelliteAgainZoomsInAndSettles) {
  placeCamera(0, 0, 1.2);
  vc->globeCamera().flyToSatellite(sat);
  advance(1.5);
  const double here = 420.0 / 6371.0;
  expectCameraAt(flownRadians(1.0), flownRadians(0.5), here + 0.2, "first flight");

  vc->globeCamera().flyToSatellite(sat);
  advance(1.5 * 0.3 - 0.001);
  EXPECT_NEAR(globe->camera().height, here + 0.25, 0.002) << "short zoom";
  EXPECT_NEAR(globe->camera().latitude, flownRadians(0.5), 1e-9);
  // The settle reads the height again.
  vc->catalogue().setPositionTexts(
      sat, {vc->catalogue().posList()[sat][0], vc->catalogue().posList()[sat][1], "430"});
  advance(1.5 * 0.3 + 0.05);
  expectCameraAt(flownRadians(1.0), flownRadians(0.5), 430.0 / 6371.0 + 0.2, "settle");

  // A newer flight before the settle: the settle does nothing.
  vc->globeCamera().flyToSatellite(sat);
  advance(0.1);
  vc->globeCamera().flyToSatellite(other);
  advance(5);
  expectCameraAt(flownRadians(-1.5), flownRadians(-0.2), 35786.0 / 6371.0 + 0.2, "newer flight");
  EXPECT_EQ(vc->globeCamera().state().lastGoToSatID, other);
}

TEST_F(CameraTest, NoPositionNoFlight) {
  placeCamera(10, 10, 1.2);
  for (const char* text : {"0", "null", "abc"}) {
    vc->catalogue().setPositionTexts(sat, {text, text, text});
    const int64_t before = vc->globeCamera().state().goToCount;
    vc->globeCamera().flyToSatellite(sat);
    advance(3);
    expectCameraAt(10 * kPi / 180, 10 * kPi / 180, 1.2, text);
    EXPECT_TRUE(highlights().empty()) << text;
    // The token moved on, so no older follow-up can run.
    EXPECT_EQ(vc->globeCamera().state().goToCount, before + 1) << text;
  }
  // Without a globe only the stop flags change.
  vc->globeCamera().setGlobe(nullptr);
  vc->catalogue().startHighlight(other);
  vc->globeCamera().flyToSatellite(other);
  EXPECT_EQ(vc->catalogue().highlightStop()[other], 1);
}

TEST_F(CameraTest, TheHighlightBlinksAtItsSizesAndEndsWhenTheCardCloses) {
  struct Case {
    bool big;
    std::vector<double> radii;
  };
  for (const Case& c :
       {Case{false, {0.01, 0, 0.01, 0, 0.01}}, Case{true, {0.0153, 0, 0.0198, 0, 0.0198}}}) {
    // A big satellite-id rule for the satellite, or none.
    std::vector<ColorRule> rules(11, ColorRule{});
    if (c.big) rules[5] = ColorRule{2, 25544, 1};
    vc->spheres().saveColorPrefs(rules);
    vc->card().fillCard(sat);
    vc->globeCamera().flyToSatellite(sat);
    for (size_t i = 0; i < c.radii.size(); ++i) {
      const auto shown = highlights();
      ASSERT_EQ(shown.size(), 1u) << c.big << " step " << i;
      EXPECT_DOUBLE_EQ(shown[0].radius, c.radii[i]) << c.big << " step " << i;
      EXPECT_NEAR(shown[0].longitude, 1.0 * 180 / 3.1415, 1e-4);
      EXPECT_NEAR(shown[0].height, 420.0 / 6371.0, 1e-6);
      advance(1.5);
    }
    // Closing the card: stop flags 1, no card row; the highlight goes at the next step.
    vc->catalogue().stopHighlights();
    vc->card().forgetRow();
    advance(1.5);
    EXPECT_TRUE(highlights().empty());
    advance(10);
    EXPECT_TRUE(highlights().empty());
  }
}

TEST_F(CameraTest, TheHighlightFollowsTheSatelliteAndWritesTheAltitudeLine) {
  ASSERT_TRUE(vc->card().PopupLaunch2);
  vc->card().fillCard(sat);
  struct Case {
    const char* height;
    const char* text;
  };
  for (const Case& c : {Case{"408.12345", "408.123KM"}, Case{"408", "408.0KM"},
                        Case{"408.0005", "408.001KM"}, Case{"35786.1", "35786.1KM"}}) {
    vc->catalogue().setPositionTexts(
        sat, {vc->catalogue().posList()[sat][0], vc->catalogue().posList()[sat][1], c.height});
    vc->globeCamera().flyToSatellite(sat);
    const auto& runs = vc->card().PopupLaunch2->attributedText();
    ASSERT_EQ(runs.size(), 2u) << c.height;
    EXPECT_EQ(runs[0].text, "ALTITUDE: ");
    EXPECT_EQ(runs[0].font, ui::Font::bold(9));
    EXPECT_EQ(runs[1].text, c.text) << c.height;
    EXPECT_EQ(runs[1].font, ui::Font::medium(9));
  }
  // The satellite moves: the sphere follows at the next step, the line too.
  vc->catalogue().setPositionTexts(sat, {"0.6", "1.1", "421"});
  advance(3.0);
  ASSERT_EQ(highlights().size(), 1u);
  EXPECT_NEAR(highlights()[0].latitude, 0.6 * 180 / 3.1415, 1e-4);
  EXPECT_EQ(vc->card().PopupLaunch2->text(), "ALTITUDE: 421.0KM");

  // Back to "0" (after coming back from the background): the highlight stays, the line too.
  vc->catalogue().setPositionTexts(sat, {"0", "0", "0"});
  advance(1.5);
  advance(1.5);
  ASSERT_EQ(highlights().size(), 1u);
  EXPECT_NEAR(highlights()[0].latitude, 0.6 * 180 / 3.1415, 1e-4);
  EXPECT_DOUBLE_EQ(highlights()[0].radius, 0.01);
  EXPECT_EQ(vc->card().PopupLaunch2->text(), "ALTITUDE: 421.0KM");

  // A retry empties the lists under a pending step: the highlight goes, nothing breaks.
  vc->catalogue().replace({}, nullptr);
  advance(3);
  EXPECT_TRUE(highlights().empty());
}

TEST_F(CameraTest, FlyingToTheHighlightedSatelliteAgainLeavesOneBlinkLoop) {
  vc->card().fillCard(sat);
  vc->globeCamera().flyToSatellite(sat);
  advance(0.7);
  vc->globeCamera().flyToSatellite(sat);
  // The first loop's pending step (at 1.5 s) finds a newer highlight and takes its sphere away.
  advance(0.85);
  // Sampled every 0.1 s over several blinks: one highlight, in the phase of the new loop, which
  // started at 0.7 s (shown 1.5 s, hidden 1.5 s).
  for (int tenth = 0; tenth < 60; ++tenth) {
    const double t = 1.55 + tenth * 0.1;
    const auto shown = highlights();
    ASSERT_EQ(shown.size(), 1u) << t;
    const bool visiblePhase = std::fmod(t - 0.7, 3.0) < 1.5;
    EXPECT_DOUBLE_EQ(shown[0].radius, visiblePhase ? 0.01 : 0.0) << t;
    advance(0.1);
  }
  EXPECT_EQ(globe->counts().spheres, 1u);
}

TEST_F(CameraTest, GoToMeTwiceGoesOverTheObserverAndThenDown) {
  vc->location().setObserver(48.85f, 2.35f);
  placeCamera(-70, 10, 0.3, 0.2);
  vc->globeCamera().GoToMe->sendTouchUpInside();
  EXPECT_FALSE(vc->globeCamera().GoToMe->isEnabled());
  EXPECT_EQ(vc->globeCamera().state().GeoBool, 1);
  EXPECT_DOUBLE_EQ(vc->globeCamera().GoToMe->alpha(), 0.5);
  advance(1.5);
  expectCameraAt(2.35f * kPi / 180, 48.85f * kPi / 180, 1.2, "first press");
  EXPECT_DOUBLE_EQ(globe->camera().heading, 0.2);
  EXPECT_TRUE(vc->globeCamera().GoToMe->isEnabled());
  EXPECT_EQ(vc->globeCamera().state().GeoBool, 0);
  EXPECT_DOUBLE_EQ(vc->globeCamera().GoToMe->alpha(), 1);

  vc->globeCamera().GoToMe->sendTouchUpInside();
  advance(1.5);
  EXPECT_DOUBLE_EQ(globe->camera().height, 0.0005);
  // Down on the ground the third press goes back up.
  vc->globeCamera().GoToMe->sendTouchUpInside();
  advance(1.5);
  EXPECT_DOUBLE_EQ(globe->camera().height, 1.2);
}

// No position in use (the observer's start value, 0 N 0 E, however signed): the press flies
// nowhere and the banner says why and how to give a position.
TEST_F(CameraTest, GoToMeWithoutAnObserverSaysSoInsteadOfFlyingToZeroZero) {
  const std::vector<std::pair<float, float>> unknown = {{0, 0}, {-0.0f, -0.0f}};
  for (const auto& [latitude, longitude] : unknown) {
    vc->location().setObserver(latitude, longitude);
    placeCamera(-70, 10, 0.3, 0.2);
    vc->banner().WaitLabelText->setText("");
    vc->globeCamera().GoToMe->sendTouchUpInside();
    advance(1.5);
    expectCameraAt(-70 * kPi / 180, 10 * kPi / 180, 0.3, "no observer");
    const std::string said = vc->banner().WaitLabelText->text();
    EXPECT_NE(said.find("YOUR LOCATION IS NOT KNOWN"), std::string::npos) << said;
    EXPECT_NE(said.find("SET LOCATION MANUALLY"), std::string::npos) << said;
    EXPECT_NE(said.find("--location LAT,LON"), std::string::npos) << said;
    EXPECT_FALSE(vc->banner().WaitLabel->isHidden());
    EXPECT_TRUE(vc->globeCamera().GoToMe->isEnabled());
  }
  // The banner goes after its time; a known observer is flown to.
  advance(10);
  EXPECT_TRUE(vc->banner().WaitLabel->isHidden());
  vc->location().setObserver(-33.87f, 151.21f);
  vc->globeCamera().GoToMe->sendTouchUpInside();
  advance(1.5);
  expectCameraAt(151.21f * kPi / 180, -33.87f * kPi / 180, 1.2, "observer known");
}

TEST_F(CameraTest, GoToMeResetsTiltOnlyWhenNothingMovedTheCamera) {
  vc->location().setObserver(48.85f, 2.35f);
  vc->joysticksEnabled = true;
  for (bool gesture : {false, true}) {
    placeCamera(0, 0, 1.2, 0.5, 0.3);
    vc->globeCamera().GoToMe->sendTouchUpInside();
    advance(0.5);
    if (gesture) globe->userRotate(0.1, 0);
    advance(1.0 + 1.6);
    const auto& camera = globe->camera();
    if (gesture) {
      EXPECT_NE(camera.tilt, 0.0);
    } else {
      EXPECT_DOUBLE_EQ(camera.tilt, 0.0);
      EXPECT_DOUBLE_EQ(camera.heading, 0.0);
    }
  }
  // Joysticks off: no reset.
  vc->joysticksEnabled = false;
  placeCamera(0, 0, 1.2, 0.5, 0.3);
  vc->globeCamera().GoToMe->sendTouchUpInside();
  advance(4);
  EXPECT_DOUBLE_EQ(globe->camera().tilt, 0.3);
}

TEST_F(CameraTest, GoToMeDuringTheHelpTourMovesTheTourOn) {
  // The tour at its go-to-me step: started, past the check-in hint.
  vc->tutorials().TutorialStart->sendTouchUpInside();
  vc->tutorials().showCheckInHint();
  vc->tutorials().HelpOkayButton->sendTouchUpInside();
  advance(Tutorials::kTourFade);
  ASSERT_EQ(vc->tutorials().state().TutorialModeOn, 2);
  vc->catalogue().startHighlight(sat);
  vc->globeCamera().GoToMe->sendTouchUpInside();
  EXPECT_EQ(vc->catalogue().highlightStop()[sat], 1);
  EXPECT_DOUBLE_EQ(vc->tutorials().TutorialGoToMe->alpha(), 0);
  EXPECT_DOUBLE_EQ(vc->tutorials().TutorialLeaders->alpha(), 1);
  // The leaderboard hint follows once the marks have faded.
  const std::string leaderboardHint =
      "TAKE A QUICK LOOK AT OUR LEADERBOARDS!\n\nTAPPING THE BUTTON AT THE TOP WILL REFRESH YOUR "
      "DATA.";
  advance(0.39);
  EXPECT_NE(vc->tutorials().TutorialLabel->text(), leaderboardHint);
  advance(0.01);
  EXPECT_EQ(vc->tutorials().TutorialLabel->text(), leaderboardHint);
  EXPECT_TRUE(vc->tutorials().TutorialLeaders->isEnabled());
}

TEST_F(CameraTest, TheGeostationaryViewLooksDownOnTheOtherPole) {
  vc->globeCamera().useRandomLongitude([] { return 123.0; });
  struct Case {
    double cameraLat;
    double lon, lat;
  };
  for (const Case& c : {Case{30, 45, -90}, Case{0, 45, -90}, Case{-30, 123, 89.99}}) {
    placeCamera(10, c.cameraLat, 1.2, 0.7);
    vc->globeCamera().Geostationary->sendTouchUpInside();
    EXPECT_EQ(vc->globeCamera().state().GeoBool, 1);
    EXPECT_FALSE(vc->globeCamera().GoToMe->isEnabled());
    EXPECT_DOUBLE_EQ(vc->globeCamera().Geostationary->alpha(), 0.5);
    // A second press while it runs is ignored.
    advance(1.0);
    vc->globeCamera().Geostationary->sendTouchUpInside();
    advance(2.05);
    expectCameraAt(c.lon * kPi / 180, c.lat * kPi / 180, 8.5, "geostationary");
    EXPECT_DOUBLE_EQ(globe->camera().heading, 0.7);
    EXPECT_EQ(vc->globeCamera().state().GeoBool, 1);
    advance(0.1);
    EXPECT_EQ(vc->globeCamera().state().GeoBool, 0);
    EXPECT_TRUE(vc->globeCamera().GoToMe->isEnabled());
    EXPECT_DOUBLE_EQ(vc->globeCamera().Geostationary->alpha(), 1);
  }
  // The drawn longitude stays within [-180, 180].
  vc->globeCamera().useRandomLongitude(nullptr);
  for (int i = 0; i < 5; ++i) {
    placeCamera(0, -10, 1.2);
    vc->globeCamera().Geostationary->sendTouchUpInside();
    advance(3.2);
    EXPECT_LE(std::fabs(globe->camera().longitude), kPi + 1e-12);
    EXPECT_NEAR(globe->camera().latitude, 89.99 * kPi / 180, 1e-12);
  }
}

TEST_F(CameraTest, ThePinShrinksBelowHeight017AndSpansTheCosineOfTheLatitude) {
  vc->location().setObserver(3, 10);
  struct Case {
    double height, halfSize;
  };
  for (const Case& c : {Case{0.085, 0.175}, Case{0.17, 0.35}, Case{1.2, 0.35}}) {
    placeCamera(0, 0, c.height);
    vc->globeCamera().showLocationPin();
    // One pin on the globe: the old one goes.
    ASSERT_EQ(globe->counts().stickers, 1u);
    auto batch = globe->batch(vc->globeCamera().state().locationPin);
    ASSERT_TRUE(batch);
    const auto& pin = std::get<globe::Sticker>(batch->shapes[0]);
    const double toRadians = 3.14159 / 180;
    const double span = c.halfSize * std::cos(3 * toRadians);
    EXPECT_EQ(pin.image, "locationpin");
    EXPECT_NEAR(pin.lowerLeftLongitude, (10 - c.halfSize) * toRadians, 1e-12) << c.height;
    EXPECT_NEAR(pin.upperRightLongitude, (10 + c.halfSize) * toRadians, 1e-12) << c.height;
    EXPECT_NEAR(pin.lowerLeftLatitude, (3 - span) * toRadians, 1e-12) << c.height;
    EXPECT_NEAR(pin.upperRightLatitude, (3 + span) * toRadians, 1e-12) << c.height;
    EXPECT_LT(pin.lowerLeftLatitude, pin.upperRightLatitude);
  }
  vc->globeCamera().setGlobe(nullptr);
  vc->globeCamera().showLocationPin();  // no globe: nothing happens
}

TEST_F(CameraTest, ClearingRemovesTheCardsObjectsAndWithEventsTheEventObjects) {
  auto line = [&](int64_t row) {
    globe::Polyline polyline;
    polyline.points = {{0, 0, 0.1}, {0.1, 0.1, 0.1}};
    return polyline;
  };
  auto root = platform::ar::Node::make("root");
  auto attached = [&] {
    auto node = platform::ar::Node::make("n");
    root->addChild(node);
    return node;
  };
  // Two events of the two satellites, each opened and placed on the globe (10 N, 20 and 21 E).
  const std::string soon = std::to_string(static_cast<int64_t>(platform::now()) + 600);
  for (const char* id : {"1", "2"})
    vc->events().mergeConjunctionEvents({CdmEvent{{"EventID", id},
                                                  {"typeid", "0"},
                                                  {"Sat1Id", "25544"},
                                                  {"Sat2Id", "43013"},
                                                  {"Datetime", soon},
                                                  {"created", soon}}});
  vc->showEventNow("1", 0, "{\"longitude\":0.34906585,\"latitude\":0.17453293,\"height\":400}");
  vc->showEventNow("2", 0, "{\"longitude\":0.36651914,\"latitude\":0.17453293,\"height\":400}");
  advance(0);
  ASSERT_EQ(globe->counts().spheres, 2u);
  // The card's and the events' tracks, and the events' AR nodes.
  for (int i = 0; i < 2; ++i) {
    vc->card().keepTrackPiece(line(sat), sat, globe->add({line(sat)}));
    vc->events().keepTrackPiece(line(other), other, globe->add({line(other)}), i);
    vc->events().keepArTrackPiece(attached(), i);
    vc->events().keepArNode(static_cast<size_t>(i), attached());
    // The card's minute path is drawn only by the AR view's script answers: written here.
    vc->card().stateForTest().nodeBin.push_back(attached());
  }
  ASSERT_EQ(root->children().size(), 6u);

  vc->globeCamera().clearPathObjects(0);
  EXPECT_TRUE(
      vc->card().state().satPathLine.empty() && vc->card().state().satPathRenderId.empty() &&
      vc->card().state().satPathComponentObject.empty() && vc->card().state().nodeBin.empty());
  EXPECT_EQ(globe->counts().polylines, 2u);
  EXPECT_EQ(globe->counts().spheres, 2u);
  EXPECT_EQ(root->children().size(), 4u);
  EXPECT_EQ(vc->events().state().cdmSatPathLine.size(), 2u);

  vc->globeCamera().clearPathObjects(1);
  EXPECT_EQ(globe->counts().polylines, 0u);
  EXPECT_EQ(globe->counts().spheres, 0u);
  EXPECT_TRUE(root->children().empty());
  EXPECT_TRUE(vc->events().state().cdmSatPathLine.empty() &&
              vc->events().state().cdmSatPathRenderId.empty() &&
              vc->events().state().cdmSatPathComponentObject.empty() &&
              vc->events().state().cdmNodeBin.empty());
  // The per-event lists keep their length; the spheres are unplaced again.
  EXPECT_EQ(vc->events().state().cdmNodes.size(), 2u);
  EXPECT_EQ(vc->events().state().cdmComponentObject.size(), 2u);
  ASSERT_EQ(vc->events().state().cdmShapeSphere.size(), 2u);
  EXPECT_EQ(vc->events().state().cdmShapeSphere[0].longitude, 0.0);
  EXPECT_EQ(vc->events().state().cdmShapeSphere[1].longitude, 0.0);
}

}  // namespace
