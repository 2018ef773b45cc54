// Going to the background and coming back: the chains stop and the spheres leave the globe; on
// return every row in orbit starts again, staggered, once; the launch's foreground notice is
// absorbed.
#include "main_screen/catalogue/TestRows.h"
#include "main_screen/session/SessionFixture.h"

namespace {

class LifecycleTest : public orbtest::MainScreenFixture {
 protected:
  void SetUp() override {
    MainScreenFixture::SetUp();
    startScreen();
    vc_->fakePositions = true;
  }
  // A catalogue of rows with these `orbit` values, nothing positioned yet.
  void loadRows(const std::vector<int64_t>& orbits) {
    auto& v = *vc_;
    const size_t n = orbits.size();
    v.chains().resetPropagationRows();
    std::vector<orbtest::TestRow> rows;
    for (size_t i = 0; i < n; ++i)
      rows.push_back({.id = std::to_string(100 + i), .purpose = "2", .orbit = orbits[i]});
    orbtest::replaceTestRows(v.catalogue(), rows);
  }
  void background() { platform::observerCenter().post(platform::kDidEnterBackground); }
  void foreground() { platform::observerCenter().post(platform::kWillEnterForeground); }
  // The launch's own foreground notice, which the screen absorbs.
  void launched() {
    foreground();
    ASSERT_EQ(vc_->spheres().state().firstTimeHold, 0);
  }
  size_t spheresOnGlobe() const { return vc_->globeCamera().globe()->counts().visibleSpheres; }
  // Starts that ran with the current token, per row.
  std::vector<int> liveStarts() const {
    std::vector<int> perRow(vc_->catalogue().satID().size(), 0);
    for (const auto& start : vc_->chainStarts)
      if (start.current) ++perRow[static_cast<size_t>(start.row)];
    return perRow;
  }
};

TEST_F(LifecycleTest, TheLaunchForegroundIsAbsorbedAndTheNextOneRestarts) {
  loadRows({1, 1});
  const int64_t token = vc_->chains().runToken();
  vc_->chains().markWaveRunning(false);
  foreground();
  EXPECT_EQ(vc_->spheres().state().firstTimeHold, 0);
  EXPECT_TRUE(vc_->chains().waveRunning());
  EXPECT_EQ(vc_->chains().runToken(), token);
  advance(1);
  EXPECT_TRUE(vc_->chainStarts.empty());

  background();
  foreground();
  advance(1);
  EXPECT_EQ(vc_->chains().runToken(), token + 2);
  EXPECT_EQ(liveStarts(), (std::vector<int>{1, 1}));
}

TEST_F(LifecycleTest, ComingBackStaggersTheRowsInOrbitOverTheRenderTime) {
  launched();
  loadRows({1, 0, 1, 1, 0});
  vc_->feed().setRenderFilter("1>61");
  vc_->chains().setWavePositionedForTest(4);
  foreground();
  const double renderTime = 5.0 / 3000.0;
  EXPECT_DOUBLE_EQ(vc_->chains().renderTime(), renderTime);
  EXPECT_EQ(vc_->chains().waveRows(), 5);
  EXPECT_EQ(vc_->chains().wavePositioned(), 0);
  EXPECT_EQ(vc_->chains().stopFlag(), 0);
  EXPECT_EQ(vc_->chains().waveLastRow(), 3);
  // The catalogue on the globe is still the one loaded with the filter in force then.
  EXPECT_EQ(vc_->feed().state().pastRenderFilterString, "0");
  for (const auto& position : vc_->catalogue().posList())
    EXPECT_EQ(position, (std::array<std::string, 3>{"0", "0", "0"}));

  advance(renderTime);
  ASSERT_EQ(vc_->chainStarts.size(), 3u);
  const int64_t rows[] = {0, 2, 3};
  const double delays[] = {0, renderTime / 4, renderTime / 2};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(vc_->chainStarts[i].row, rows[i]);
    EXPECT_NEAR(vc_->chainStarts[i].at - vc_->chainStarts[0].at, delays[i], 1e-12);
    EXPECT_TRUE(vc_->chainStarts[i].current);
  }
  advance(0.5);
  EXPECT_EQ(spheresOnGlobe(), 3u);
  EXPECT_NE(vc_->catalogue().posList()[0][0], "0");
  EXPECT_EQ(vc_->catalogue().posList()[1][0], "0");
}

TEST_F(LifecycleTest, BackgroundStopsEveryChainAndTakesOnlyTheSpheresAway) {
  launched();
  loadRows({1, 0, 1});
  background();
  foreground();
  advance(1);
  ASSERT_EQ(spheresOnGlobe(), 2u);
  const auto positions = vc_->catalogue().posList();
  const auto handles = vc_->catalogue().componentObjects();
  const int64_t token = vc_->chains().runToken();

  background();
  EXPECT_EQ(vc_->chains().stopFlag(), 1);
  EXPECT_EQ(vc_->chains().runToken(), token + 1);
  EXPECT_EQ(spheresOnGlobe(), 0u);
  EXPECT_EQ(vc_->catalogue().posList(), positions);
  EXPECT_EQ(vc_->catalogue().componentObjects(), handles);

  // Nothing moves any more: no request, no sphere, for minutes.
  const size_t requests = vc_->positionRequests;
  advance(300);
  EXPECT_EQ(vc_->positionRequests, requests);
  EXPECT_EQ(spheresOnGlobe(), 0u);
}

TEST_F(LifecycleTest, QuickSwitchesLeaveExactlyOneChainPerRow) {
  launched();
  loadRows({1, 0, 1, 1, 0});
  background();
  foreground();
  advance(1);
  vc_->chainStarts.clear();

  // Away and back twice before the first return's starts have all run.
  background();
  foreground();
  background();
  foreground();
  advance(1);
  EXPECT_EQ(liveStarts(), (std::vector<int>{1, 0, 1, 1, 0}));
  // The first return's starts ran with their own, older token and ended at once.
  for (const auto& start : vc_->chainStarts) {
    if (!start.current) {
      EXPECT_LT(start.token, vc_->chains().runToken());
    }
  }

  // One sphere per row in orbit, also after several segments.
  advance(200);
  EXPECT_EQ(spheresOnGlobe(), 3u);
  for (size_t row : {0u, 2u, 3u}) {
    EXPECT_EQ(vc_->chains().rowHold(static_cast<size_t>(row)).token, vc_->chains().runToken())
        << row;
    EXPECT_NE(vc_->chains().rowHold(static_cast<size_t>(row)).chain, 0u) << row;
  }
}

TEST_F(LifecycleTest, ComingBackSetsTheCheckInControlsToWaiting) {
  launched();
  loadRows({1, 1});
  vc_->checkins().CheckIn->setEnabled(true);
  vc_->checkins().CheckInImage->setAlpha(1);
  vc_->tutorials().TutorialCheckinImage->setAlpha(1);
  // The help tour at its check-in hint.
  vc_->tutorials().TutorialStart->sendTouchUpInside();
  vc_->tutorials().showCheckInHint();
  advance(Tutorials::kTourFade);
  vc_->checkins().NearbyLabel1->setText("ISS OVERHEAD");
  vc_->feed().LoadingBar->setAlpha(0);
  foreground();
  EXPECT_FALSE(vc_->checkins().CheckIn->isEnabled());
  EXPECT_EQ(vc_->checkins().NearbyLabel1->text(), "NO NEW SATELLITES OVERHEAD");
  EXPECT_EQ(vc_->checkins().NearbyLabel2->text(), "CHECK-IN NOT AVAILABLE");
  EXPECT_EQ(vc_->checkins().NearbyLabel1->font(), ui::Font::medium(15));
  EXPECT_EQ(vc_->checkins().NearbyLabel2->font(), ui::Font::medium(15));
  EXPECT_EQ(vc_->checkins().CheckInImage->alpha(), 0.5);
  EXPECT_EQ(vc_->tutorials().TutorialCheckinImage->alpha(), 0.5);
  EXPECT_EQ(vc_->feed().LoadingBar->alpha(), 1);
  ASSERT_TRUE(vc_->feed().LoadingBar->animation().has_value());
  EXPECT_DOUBLE_EQ(vc_->feed().LoadingBar->animation()->duration, 0.7);
}

TEST_F(LifecycleTest, AnEmptyCatalogueMovesTheTokenAndStartsNothing) {
  launched();
  vc_->chains().stop();
  vc_->checkins().NearbyLabel1->setText("ISS OVERHEAD");
  vc_->checkins().CheckIn->setEnabled(true);
  const int64_t token = vc_->chains().runToken();
  foreground();
  EXPECT_EQ(vc_->chains().runToken(), token + 1);
  EXPECT_EQ(vc_->chains().stopFlag(), 0);
  EXPECT_EQ(vc_->checkins().NearbyLabel1->text(), "ISS OVERHEAD");
  EXPECT_TRUE(vc_->checkins().CheckIn->isEnabled());
  advance(1);
  EXPECT_TRUE(vc_->chainStarts.empty());
}

TEST_F(LifecycleTest, TheLoadingBarShowsOnlyWhenAWaveStarts) {
  launched();
  struct Case {
    const char* name;
    std::vector<int64_t> orbits;
    bool barShown;
  };
  const std::vector<Case> cases = {
      {"empty catalogue", {}, false},
      {"no row in orbit", {0, 0, -1}, false},
      {"one row in orbit", {0, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    loadRows(c.orbits);
    vc_->feed().LoadingBar->setAlpha(0);
    background();
    foreground();
    EXPECT_EQ(vc_->feed().LoadingBar->alpha(), c.barShown ? 1.0 : 0.0);
    if (!c.barShown) {
      // No wave would ever take the bar out again: it stays out, and no wave counts as running.
      advance(60);
      EXPECT_EQ(vc_->feed().LoadingBar->alpha(), 0.0);
      EXPECT_FALSE(vc_->chains().waveRunning());
    }
  }
}

TEST_F(LifecycleTest, ACatalogueOfOneRowStartsAtOnce) {
  launched();
  loadRows({1});
  foreground();
  ASSERT_EQ(vc_->chainStarts.size(), 1u);  // before any time passes
  EXPECT_TRUE(vc_->chainStarts[0].current);
  EXPECT_EQ(vc_->chains().waveLastRow(), 0);
}

}  // namespace
