// The observer's position: device fixes through the location manager (pushed, or given with
// --location), "myLoc.txt", the manual-location popup with confirm and cancel, the badge and
// its banner, and the settings page's texts.
#include "common/Storage.h"
#include "main_screen/globe/GlobeScreenFixture.h"
#include "platform/location/LocationOption.h"
#include "platform/settings/Settings.h"

namespace {

using orbtest::GlobeScreenTest;

class LocationTest : public GlobeScreenTest {
 protected:
  void TearDown() override {
    platform::setLocationOption(std::nullopt);
    GlobeScreenTest::TearDown();
  }
  // Waits (bounded) for what a worker thread does without posting to the main queue.
  bool eventually(const std::function<bool()>& done) { return waitUntil(done); }
  // Asks for the location and waits until the updates run (they start on a worker thread).
  void startTracking() {
    vc->requestLocationPermission();
    ASSERT_TRUE(eventually([&] { return vc->location().manager()->isUpdating(); }));
  }
  std::string locationFile() { return Storage::load("myLoc.txt").value_or("<none>"); }
  void tap(double latitudeDegrees, double longitudeDegrees) {
    vc->globeCamera().onGlobeTapped(longitudeDegrees * 3.1415925 / 180,
                                    latitudeDegrees * 3.1415925 / 180);
  }
  bool pinAround(double latitude, double longitude) {
    auto batch = globe->batch(vc->globeCamera().state().locationPin);
    if (!batch) return false;
    const auto& pin = std::get<globe::Sticker>(batch->shapes[0]);
    const double toRadians = 3.14159 / 180;
    return std::fabs((pin.lowerLeftLongitude + pin.upperRightLongitude) / 2 -
                     longitude * toRadians) < 1e-6 &&
           std::fabs((pin.lowerLeftLatitude + pin.upperRightLatitude) / 2 - latitude * toRadians) <
               1e-6;
  }
};

TEST_F(LocationTest, WithoutContinuousTrackingOneFixIsAppliedSavedAndFlownTo) {
  placeCamera(-70, 10, 2.0, 0.3);
  startTracking();
  EXPECT_EQ(vc->location().manager()->desiredAccuracy(), 10);
  ASSERT_TRUE(vc->location().manager()->pushFix(51.5074, -0.1278));
  advance(0);
  EXPECT_FLOAT_EQ(vc->location().latitude(), 51.5074f);
  EXPECT_FLOAT_EQ(vc->location().longitude(), -0.1278f);
  EXPECT_EQ(vc->SatListVC->state().myLat, static_cast<double>(51.5074f));
  EXPECT_EQ(vc->SatListVC->state().myLong, static_cast<double>(-0.1278f));
  EXPECT_EQ(locationFile(), "51.5074 -0.1278");
  EXPECT_TRUE(vc->location().firstLocationReceived());
  EXPECT_TRUE(pinAround(51.5074, -0.1278));
  // The updates stop after it; the camera arrives over the fix at 1.2 within 1 s.
  EXPECT_FALSE(vc->location().manager()->isUpdating());
  advance(1.05);
  EXPECT_NEAR(globe->camera().latitude, 51.5074 * globe::kDegreesToRadians, 1e-6);
  EXPECT_NEAR(globe->camera().longitude, -0.1278 * globe::kDegreesToRadians, 1e-6);
  EXPECT_DOUBLE_EQ(globe->camera().height, 1.2);
  EXPECT_DOUBLE_EQ(globe->camera().heading, 0.3);
}

TEST_F(LocationTest, TheLocationOptionStandsForTheDevicesFix) {
  platform::applyLocationArguments({"orbelune", "--location", "48.8566,2.3522"});
  vc->requestLocationPermission();
  ASSERT_TRUE(waitUntil([&] { return vc->location().firstLocationReceived(); }));
  EXPECT_FALSE(vc->location().manager()->isUpdating());
  EXPECT_FLOAT_EQ(vc->location().latitude(), 48.8566f);
  EXPECT_FLOAT_EQ(vc->location().longitude(), 2.3522f);
  EXPECT_EQ(locationFile(), "48.8566 2.3522");
}

TEST_F(LocationTest, ContinuousTrackingMovesTheObserverAndThePinButNotTheCamera) {
  vc->location().setActiveTrackerOn(true);
  startTracking();
  vc->location().manager()->pushFix(51.5, -0.12);
  advance(2);
  const auto camera = globe->camera();
  // Fixes at exactly 0 are ignored and the updates go on.
  vc->location().manager()->pushFix(0, 10);
  vc->location().manager()->pushFix(10, 0);
  advance(0);
  EXPECT_FLOAT_EQ(vc->location().latitude(), 51.5f);
  EXPECT_TRUE(vc->location().manager()->isUpdating());
  vc->location().manager()->pushFix(52.0, 0.5);
  advance(2);
  EXPECT_FLOAT_EQ(vc->location().latitude(), 52.0f);
  EXPECT_TRUE(pinAround(52.0, 0.5));
  EXPECT_EQ(locationFile(), "52 0.5");
  EXPECT_EQ(globe->camera(), camera);
  EXPECT_TRUE(vc->location().manager()->isUpdating());
}

TEST_F(LocationTest, AFixWhileTheManualLocationIsOpenOrInForceMovesNothing) {
  vc->location().setObserver(10, 20);
  vc->openManualLocationPopup();
  startTracking();
  vc->location().manager()->pushFix(51.5, -0.12);
  advance(0);
  EXPECT_FLOAT_EQ(vc->location().latitude(), 10);
  EXPECT_EQ(locationFile(), "<none>");
  // Without continuous tracking the updates stop all the same.
  EXPECT_FALSE(vc->location().manager()->isUpdating());
  EXPECT_FALSE(vc->location().firstLocationReceived());
}

TEST_F(LocationTest, TheTutorialMovesOnWithAFixOnlyWhileItsPanelShows) {
  bool pressed = false;
  vc->tutorials().NewestTutorialButton1->addAction([&] { pressed = true; });
  // The help tour's check-in hint uses mode 1 too: its panel is not showing.
  vc->tutorials().TutorialStart->sendTouchUpInside();
  vc->tutorials().showCheckInHint();
  ASSERT_EQ(vc->tutorials().state().TutorialModeOn, 1);
  vc->tutorials().NewestTutorial->setHidden(true);
  vc->location().setActiveTrackerOn(true);
  startTracking();
  vc->location().manager()->pushFix(51.5, -0.12);
  advance(0);
  EXPECT_FALSE(pressed);
  // The picture tutorial on its first page: opened, asked for the permission, and back.
  vc->tutorials().openPictureTutorial();
  vc->tutorials().tutorialPrimaryButton();
  advance(Tutorials::kTutorialPageChange);
  vc->tutorials().tutorialBack();
  advance(Tutorials::kTutorialPageChange);
  ASSERT_TRUE(vc->tutorials().awaitsLocationPermission());
  vc->location().manager()->pushFix(51.6, -0.12);
  advance(0);
  EXPECT_TRUE(pressed);
}

TEST_F(LocationTest, ThePopupPicksConfirmsAndStoresTheManualLocation) {
  vc->addRow("1", "0.1", "0.1");
  vc->catalogue().setSphere(0, globe::Sphere{}, globe->add({globe::Sphere{}}));
  vc->location().setObserver(40, -74);
  vc->location().setActiveTrackerOn(true);
  vc->SupPageVC->loadViewIfNeeded();
  ASSERT_TRUE(vc->SupPageVC->settingsPane.ContinuousLocationSwitch &&
              vc->SupPageVC->settingsPane.ManualLocationButton);
  vc->SupPageVC->settingsPane.ContinuousLocationSwitch->setOn(true);
  // A nearby reply: three satellites worth 12 points.
  vc->checkins().applyNearbyReply(vc->checkins().state().nearbyCycle, "3>12|1>2>3|4>4>4", "");
  ASSERT_EQ(vc->checkins().state().nearbySatCount, 3);

  vc->openManualLocationPopup();
  EXPECT_TRUE(vc->location().pickingManualLocation());
  EXPECT_FALSE(vc->location().ManualLocationPopup->isHidden());
  EXPECT_TRUE(vc->spheres().state().objectsDisabled);
  EXPECT_TRUE(globe->isHidden(vc->catalogue().componentObjects()[0]));
  advance(0.25);
  EXPECT_TRUE(vc->globeCamera().GoToMe->isHidden() && vc->LocalSearch->isHidden() &&
              vc->sky().StartAR->isHidden());

  // Confirm before any tap does nothing.
  vc->location().ManualLocationConfirm->sendTouchUpInside();
  EXPECT_TRUE(vc->location().pickingManualLocation());
  EXPECT_FALSE(vc->location().manualLocationEnabled());

  tap(51.5074, -0.1278);
  vc->location().ManualLocationConfirm->sendTouchUpInside();
  auto& settings = platform::Settings::shared();
  EXPECT_FALSE(vc->location().pickingManualLocation());
  EXPECT_TRUE(vc->location().manualLocationEnabled());
  EXPECT_TRUE(settings.boolean("manualLocation"));
  EXPECT_FALSE(vc->location().activeTrackerOn());
  EXPECT_TRUE(settings.isSet("ActiveTrackerOn"));
  EXPECT_FALSE(settings.boolean("ActiveTrackerOn"));
  EXPECT_FALSE(vc->SupPageVC->settingsPane.ContinuousLocationSwitch->isOn());
  EXPECT_EQ(vc->checkins().state().nearbySatCount, 0);
  EXPECT_EQ(vc->checkins().state().nearbyPointCount, 0);
  EXPECT_EQ(vc->location().ManualLocationBadgeHeight->constant(), 64);
  EXPECT_DOUBLE_EQ(vc->location().ManualLocationConfirm->alpha(), 0.5);
  EXPECT_EQ(vc->SupPageVC->settingsPane.ManualLocationButton->title(), "DISABLE MANUAL LOCATION");
  EXPECT_EQ(vc->SupPageVC->settingsPane.ManualLocationButton->backgroundColor(),
            ui::Color::systemBlue());
  EXPECT_EQ(vc->SupPageVC->settingsPane.SettingsPaneBody->text(),
            "YOUR LOCATION IS SET MANUALLY - ORBELUNE WILL NOT USE LOCATION SERVICES");
  EXPECT_FALSE(vc->spheres().state().objectsDisabled);
  EXPECT_FALSE(globe->isHidden(vc->catalogue().componentObjects()[0]));
  advance(0.25);
  EXPECT_TRUE(vc->location().ManualLocationPopup->isHidden());
  EXPECT_FALSE(vc->globeCamera().GoToMe->isHidden());
  EXPECT_DOUBLE_EQ(vc->globeCamera().GoToMe->alpha(), 1);

  // Stored, and read back as the start-up reads it: the same single-precision values.
  const std::string stored = locationFile();
  EXPECT_EQ(stored, "51.5074 -0.1278");
  const auto blank = stored.find(' ');
  ASSERT_NE(blank, std::string::npos);
  EXPECT_EQ(std::stof(stored.substr(0, blank)), vc->location().latitude());
  EXPECT_EQ(std::stof(stored.substr(blank + 1)), vc->location().longitude());

  // The settings button while it is in force ends it instead of opening the popup.
  vc->openManualLocationPopup();
  EXPECT_FALSE(vc->location().pickingManualLocation());
  EXPECT_FALSE(vc->location().manualLocationEnabled());
  EXPECT_FALSE(settings.boolean("manualLocation"));
  EXPECT_EQ(vc->location().ManualLocationBadgeHeight->constant(), 0);
  EXPECT_EQ(vc->SupPageVC->settingsPane.ManualLocationButton->title(), "SET LOCATION MANUALLY");
  EXPECT_EQ(vc->SupPageVC->settingsPane.SettingsPaneBody->text(),
            "ORBELUNE WILL ONLY PULL YOUR LOCATION ONCE, AT THE START OF THE APP");
  // The observer keeps the manual position until a fix replaces it.
  EXPECT_FLOAT_EQ(vc->location().latitude(), 51.5074f);
  ASSERT_TRUE(eventually([&] { return vc->location().manager()->isUpdating(); }));
}

TEST_F(LocationTest, CancelPutsTheObserverAndThePinBack) {
  vc->addRow("1", "0.1", "0.1");
  vc->catalogue().setSphere(0, globe::Sphere{}, globe->add({globe::Sphere{}}));
  vc->location().setObserver(40, -74);
  vc->SatListVC->setObserver(40, -74);
  vc->openManualLocationPopup();
  tap(10, 20);
  EXPECT_NEAR(vc->SatListVC->state().myLat, 10, 1e-4);
  vc->location().ManualLocationConfirm->setAlpha(1);
  vc->location().CloseManualLocationButton();
  EXPECT_FLOAT_EQ(vc->location().latitude(), 40);
  EXPECT_FLOAT_EQ(vc->location().longitude(), -74);
  EXPECT_EQ(vc->SatListVC->state().myLat, 40);
  EXPECT_EQ(vc->SatListVC->state().myLong, -74);
  EXPECT_TRUE(pinAround(40, -74));
  EXPECT_FALSE(vc->location().pickingManualLocation());
  EXPECT_FALSE(vc->location().manualLocationEnabled());
  EXPECT_FALSE(vc->spheres().state().objectsDisabled);
  EXPECT_FALSE(globe->isHidden(vc->catalogue().componentObjects()[0]));
  EXPECT_DOUBLE_EQ(vc->location().ManualLocationConfirm->alpha(), 0.5);
  EXPECT_EQ(locationFile(), "<none>");
  // The settings page was never shown: nothing was written to it.
  EXPECT_FALSE(vc->SupPageVC->isViewLoaded());
}

TEST_F(LocationTest, WhileTheBadgeShowsItAndTheHeaderControlsBesideItAreReachable) {
  vc->openManualLocationPopup();
  tap(51.5074, -0.1278);
  vc->location().ManualLocationConfirm->sendTouchUpInside();
  advance(0.25);
  vc->layoutIfNeeded();
  ASSERT_GT(vc->location().ManualLocationBadge->frame().height, 0);
  // A click at the middle of each reaches it: the badge lies between the help button and the
  // menu button, over neither.
  const std::pair<const char*, std::shared_ptr<ui::View>> controls[] = {
      {"badge", vc->location().ManualLocationBadge},
      {"help", vc->tutorials().NewStartTutorialButton},
      {"menu", vc->view()->findByName("RightMainMenuButton")},
  };
  for (const auto& [name, control] : controls) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(control);
    const ui::Rect frame = control->frameInWindow();
    auto hit = vc->view()->hitTest({frame.x + frame.width / 2, frame.y + frame.height / 2});
    while (hit && hit != control) hit = hit->superview();
    EXPECT_EQ(hit, control);
  }
  // Nor over the menu's column below.
  const ui::Rect badge = vc->location().ManualLocationBadge->frameInWindow();
  const ui::Rect column = vc->view()->findByName("RightMainButtonColumn")->frameInWindow();
  EXPECT_LE(badge.x + badge.width, column.x);
}

TEST_F(LocationTest, TheBadgeShowsItsBannerAndASecondPressEndsTheManualLocation) {
  vc->location().setManualLocationEnabled(true);
  vc->location().ManualLocationBadgeHeight->setConstant(64);
  // One press: the banner for 3 s.
  vc->location().ManualLocationBadgeButton();
  EXPECT_TRUE(vc->location().manualBadgeOpen());
  const auto& runs = vc->banner().WaitLabelText->attributedText();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text,
            "YOU'VE SET YOUR\nLOCATION MANUALLY\n\nPRESS THIS BUTTON AGAIN\nTO USE YOUR REAL "
            "LOCATION");
  EXPECT_EQ(runs[0].font, ui::Font::bold(15));
  EXPECT_EQ(runs[0].outlineWidth, -4);
  EXPECT_FALSE(vc->banner().WaitLabel->isHidden());
  EXPECT_DOUBLE_EQ(vc->banner().WaitLabel->alpha(), 1);
  advance(3.05);
  EXPECT_FALSE(vc->location().manualBadgeOpen());
  EXPECT_DOUBLE_EQ(vc->banner().WaitLabel->alpha(), 0);
  EXPECT_FALSE(vc->banner().WaitLabel->isHidden());
  EXPECT_TRUE(vc->location().manualLocationEnabled());

  // Twice within 3 s: the manual location ends and the device location is asked for.
  vc->location().ManualLocationBadgeButton();
  advance(1);
  vc->location().ManualLocationBadgeButton();
  EXPECT_EQ(vc->banner().WaitLabelText->text(), "");
  EXPECT_FALSE(vc->location().manualLocationEnabled());
  EXPECT_EQ(vc->location().ManualLocationBadgeHeight->constant(), 0);
  ASSERT_TRUE(eventually([&] { return vc->location().manager()->isUpdating(); }));

  // Another banner put up meanwhile stays: the manual banner's timer hides only its own.
  vc->banner().WaitLabelText->setText("CHECKED IN");
  vc->banner().WaitLabel->setAlpha(1);
  advance(2.5);
  EXPECT_DOUBLE_EQ(vc->banner().WaitLabel->alpha(), 1);
}

// No position can come (the desktop's location service has no bus, or access was refused). The
// banner comes only while no position is in use, and in plain words: the source's own reason
// stays on the console.
TEST_F(LocationTest, TheNoLocationBannerComesOnlyWithoutAPositionAndInPlainWords) {
  const std::string howTo =
      "\n\nSET IT WITH SET LOCATION MANUALLY (ACCOUNT PAGE, LOCATION SETTINGS) OR START ORBELUNE "
      "WITH --location LAT,LON";
  const std::string noBus = "no bus: Could not connect: No such file or directory";
  struct Case {
    const char* what;
    float latitude, longitude;  // as the start-up read "myLoc.txt", or a fix left them
    bool manual;
    std::string reason;
    std::string banner;  // empty: none
  };
  const Case cases[] = {
      {"nothing stored", 0, 0, false, noBus,
       "NO LOCATION AVAILABLE\nTHE DESKTOP'S LOCATION SERVICE GAVE NO POSITION" + howTo},
      {"refused", 0, 0, false, platform::kLocationRefused,
       "NO LOCATION AVAILABLE\nLOCATION ACCESS WAS REFUSED" + howTo},
      {"a stored position", 51.5074f, -0.1278f, false, noBus, ""},
      {"a manual location in force", 51.5074f, -0.1278f, true, noBus, ""},
      {"a position on the prime meridian", 51.5074f, 0, false, noBus, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vc->location().setNoLocationShownForTest(false);
    vc->location().setObserver(c.latitude, c.longitude);
    vc->location().setManualLocationEnabled(c.manual);
    vc->banner().WaitLabelText->setText("");
    vc->banner().WaitLabel->setHidden(true);
    vc->location().didFailWithError(c.reason);
    advance(0.3);
    EXPECT_EQ(vc->banner().WaitLabelText->text(), c.banner);
    EXPECT_EQ(vc->banner().WaitLabel->isHidden(), c.banner.empty());
    advance(10);
  }
}

}  // namespace
