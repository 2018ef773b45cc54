// The pass list on the screen, with the real propagation script on a worker thread: pass times
// for fixed element sets and observers against an independently computed table, the batches of
// three and "LOAD NEXT PASSES" (also after waiting), the footer and shield while a batch runs,
// the minimum angle, and what a new prediction resets.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "common/LaunchedWithCells.h"
#include "satellite_list/ListScreenFixture.h"
#include "support/ScopedTimeZone.h"

namespace {

struct ReferenceCase {
  const char* name;
  const char* tle;
  double latitude, longitude, angle;
  // Pass spans in seconds after the tests' clock: [first instant in view, first instant out of
  // view); an end of -1 is a pass still in view at the end of the window.
  std::vector<std::pair<double, double>> spans;
};

// The reference table: how it was made is said at the top of the file and in the script beside it.
#include "satellite_list/reference/pass_table.inc"

constexpr double kStep = 15.0;
// The reference crossing and the first step the app sees on its side may differ by the models'
// rounding; a step is 15 s, so the app's instant lies within one step after the crossing.
constexpr double kSlack = 1.0;

class PassesTest : public orbtest::ListScreenTest {
 protected:
  void SetUp() override {
    ListScreenTest::SetUp();
    presentAndSearch();
  }
  void useSatellite(const std::string& tle, double latitude, double longitude, double angle) {
    loadCatalogue({.satID = {"25544", "40001"},
                   .satName = {"ISS (ZARYA)", "FAR GEO"},
                   .satTLE = {tle, kTle_geofar}});
    passesFor(0);
    list_->setObserver(latitude, longitude);
    list_->passList.MinimumPassAngle = angle;
  }
  // Waits (bounded) until the running batch has been listed.
  void awaitBatch() {
    ASSERT_TRUE(waitUntil([&] { return !list_->passList.loadingNextPass; }, 60.0));
  }
  void findPasses() {
    list_->FirstPass->sendTouchUpInside();
    awaitBatch();
  }
  int rows() { return list_->passList.NextPassTable->numberOfRows(0); }
  std::string footer() {
    auto cell = std::dynamic_pointer_cast<FooterCell>(
        list_->passList.makePassCell(*list_->passList.NextPassTable, rows() - 1));
    return cell && cell->FooterLabel ? cell->FooterLabel->text() : "<none>";
  }
  std::pair<std::string, std::string> rowTexts(int row) {
    auto cell = std::dynamic_pointer_cast<LaunchedWithCell>(
        list_->passList.makePassCell(*list_->passList.NextPassTable, row));
    if (!cell) return {"<none>", "<none>"};
    return {cell->SatName->text(), cell->SatStatus->text()};
  }
  void tapFooterRow() { list_->passList.NextPassTable->userSelectRow({0, rows() - 1}); }

  // The entry `i` lies within one step after the reference pass `span`.
  void expectPassMatches(size_t i, const std::pair<double, double>& span) {
    SCOPED_TRACE(testing::Message() << "pass " << i + 1);
    ASSERT_LT(i, list_->passList.dateHoldBin.size());
    const auto& entry = list_->passList.dateHoldBin[i];
    const double start = entry.dateHold - orbtest::kTestEpoch;
    EXPECT_GE(start, span.first - kSlack);
    EXPECT_LT(start, span.first + kStep + kSlack);
    EXPECT_EQ(entry.notifyHold, 0);
    // "FOR n MIN": the length in whole minutes, each end within a step.
    const std::string prefix = "FOR ";
    ASSERT_EQ(entry.passSubString.rfind(prefix, 0), 0u) << entry.passSubString;
    const double minutes = std::stod(entry.passSubString.substr(prefix.size()));
    EXPECT_LE(std::abs(minutes - (span.second - span.first) / 60.0), 0.75);
  }
};

TEST_F(PassesTest, PassTimesMatchTheIndependentTable) {
  for (const ReferenceCase& c : kReferenceCases) {
    SCOPED_TRACE(c.name);
    useSatellite(c.tle, c.latitude, c.longitude, c.angle);
    findPasses();
    if (c.spans.empty()) {
      ASSERT_EQ(list_->passList.dateHoldBin.size(), 1u);
      EXPECT_EQ(rowTexts(0), std::make_pair(std::string("NO MORE PASSES IN NEXT THREE DAYS"),
                                            std::string("TRY AGAIN LATER")));
      EXPECT_EQ(footer(), "");
      continue;
    }
    if (c.spans.front().second < 0) {
      ASSERT_EQ(list_->passList.dateHoldBin.size(), 1u);
      EXPECT_EQ(rowTexts(0),
                std::make_pair(std::string("NOW"), std::string("FOR AT LEAST THE NEXT 4320 MIN")));
      EXPECT_EQ(list_->passList.dateHoldBin[0].notifyHold, 1);
      EXPECT_EQ(list_->passList.nextPassHold, 1);
      EXPECT_EQ(footer(), "");
      continue;
    }
    // Three batches of three, as far as the window goes.
    for (int batch = 0; batch < 3; ++batch) {
      if (batch > 0) {
        ASSERT_EQ(footer(), "LOAD NEXT PASSES");
        tapFooterRow();
        awaitBatch();
      }
      const size_t listed = std::min(c.spans.size(), static_cast<size_t>(3 * batch + 3));
      for (size_t i = 3 * batch; i < listed; ++i) expectPassMatches(i, c.spans[i]);
      if (listed == c.spans.size() && listed < static_cast<size_t>(3 * batch + 3)) {
        // The window ran out inside this batch.
        ASSERT_EQ(list_->passList.dateHoldBin.size(), listed + 1);
        EXPECT_EQ(list_->passList.dateHoldBin.back().passString,
                  "NO MORE PASSES IN NEXT THREE DAYS");
        EXPECT_EQ(footer(), "");
        EXPECT_EQ(list_->passList.nextPassCount, 0);
        break;
      }
      ASSERT_EQ(list_->passList.dateHoldBin.size(), listed);
      EXPECT_EQ(list_->passList.nextPassCount, 0);
      // The next batch starts where the last pass ended.
      const double end = list_->passList.currentPassHold * kStep;
      EXPECT_GE(end, c.spans[listed - 1].second - kSlack);
      EXPECT_LT(end, c.spans[listed - 1].second + kStep + kSlack);
    }
  }
}

TEST_F(PassesTest, ALineFeedTleGivesTheSamePassesAsCarriageReturnLineFeed) {
  std::string lf = kTle_leo;
  lf.replace(lf.find("\r\n"), 2, "\n");
  const ReferenceCase& berlin = kReferenceCases.front();
  for (const std::string& tle : {std::string(kTle_leo), lf}) {
    useSatellite(tle, berlin.latitude, berlin.longitude, berlin.angle);
    findPasses();
    ASSERT_EQ(list_->passList.dateHoldBin.size(), 3u);
    for (size_t i = 0; i < 3; ++i) expectPassMatches(i, berlin.spans[i]);
  }
}

TEST_F(PassesTest, LoadNextPassesAfterWaitingResumesFromTheAbsoluteTime) {
  orbtest::ScopedTimeZone zone("Europe/Berlin");
  const ReferenceCase& berlin = kReferenceCases.front();
  useSatellite(berlin.tle, berlin.latitude, berlin.longitude, berlin.angle);
  list_->FirstPass->sendTouchUpInside();
  // While the batch runs: the popup is up, the footer says so and the shield takes the touches.
  EXPECT_TRUE(list_->passList.loadingNextPass);
  EXPECT_FALSE(list_->passList.NextPassPopup->isHidden());
  EXPECT_EQ(list_->passList.FlyoverL1->text(), "ISS (ZARYA)");
  EXPECT_EQ(footer(), "CALCULATING...");
  EXPECT_FALSE(list_->passList.PassSearchShield->isHidden());
  awaitBatch();
  EXPECT_TRUE(list_->passList.PassSearchShield->isHidden());
  ASSERT_EQ(list_->passList.dateHoldBin.size(), 3u);
  EXPECT_EQ(footer(), "LOAD NEXT PASSES");
  // The first pass is 84.5 minutes away (its first step is 5070 s on): a clock time, 14:24 in
  // Berlin.
  EXPECT_EQ(rowTexts(0).first, "2:24 PM");

  // The user comes back in the middle of the fourth pass.
  advance(22500);
  tapFooterRow();
  EXPECT_EQ(footer(), "CALCULATING...");
  awaitBatch();
  ASSERT_EQ(list_->passList.dateHoldBin.size(), 6u);
  // In view now, until the first step after 22602.2 s (22605 s): 1.75 minutes, shown as 2.
  EXPECT_EQ(rowTexts(3), std::make_pair(std::string("NOW"), std::string("FOR THE NEXT 2 MIN")));
  EXPECT_EQ(list_->passList.dateHoldBin[3].notifyHold, 1);
  expectPassMatches(4, berlin.spans[4]);
  expectPassMatches(5, berlin.spans[5]);
  // Tomorrow's pass is dated: 2026-12-15, 15:11 in Berlin (94286.9 s after the clock).
  EXPECT_EQ(rowTexts(4).first.rfind("DEC 15 ", 0), 0u) << rowTexts(4).first;

  tapFooterRow();
  awaitBatch();
  ASSERT_EQ(list_->passList.dateHoldBin.size(), 9u);
  for (size_t i = 6; i < 9; ++i) expectPassMatches(i, berlin.spans[i]);
}

TEST_F(PassesTest, ANewPredictionStartsAFreshBatchAfterAnExhaustedOne) {
  const ReferenceCase& berlin = kReferenceCases.front();
  useSatellite(berlin.tle, berlin.latitude, berlin.longitude, berlin.angle);
  passesFor(1);  // never rises here
  findPasses();
  ASSERT_EQ(list_->passList.dateHoldBin.size(), 1u);
  EXPECT_EQ(list_->passList.nextPassHold, 1);
  EXPECT_EQ(list_->passList.nextPassCount, 0);
  EXPECT_EQ(footer(), "");
  // The empty footer and the flagged row do nothing.
  tapFooterRow();
  list_->passList.NextPassTable->userSelectRow({0, 0});
  advance(1);
  EXPECT_FALSE(list_->passList.loadingNextPass);
  EXPECT_TRUE(list_->passList.NotificationConfirmPopup->isHidden());

  // A satellite whose orbit makes no sense for the script: no position.
  loaded_.satTLE[1] = "not an element set";
  loadCatalogue(loaded_);
  findPasses();
  ASSERT_EQ(list_->passList.dateHoldBin.size(), 1u);
  EXPECT_EQ(rowTexts(0), std::make_pair(std::string("THIS SATELLITE HAS BEEN DEORBITED"),
                                        std::string("POSITION DATA OUTDATED")));
  EXPECT_EQ(list_->passList.dateHoldBin[0].notifyHold, 1);

  // The next prediction lists three passes again.
  passesFor(0);
  findPasses();
  ASSERT_EQ(list_->passList.dateHoldBin.size(), 3u);
  for (size_t i = 0; i < 3; ++i) expectPassMatches(i, berlin.spans[i]);
}

// The searches of one prediction share its script context: a row whose element set changes
// between two batches (a catalogue refresh) is searched with the new one.
TEST_F(PassesTest, LoadNextPassesUsesTheRowsElementSetAsItIsThen) {
  const ReferenceCase& berlin = kReferenceCases.front();
  useSatellite(berlin.tle, berlin.latitude, berlin.longitude, berlin.angle);
  findPasses();
  ASSERT_EQ(list_->passList.dateHoldBin.size(), 3u);
  loaded_.satTLE[0] = kTle_geofar;  // never rises over Berlin
  loadCatalogue(loaded_);
  tapFooterRow();
  awaitBatch();
  ASSERT_EQ(list_->passList.dateHoldBin.size(), 4u);
  EXPECT_EQ(list_->passList.dateHoldBin[3].passString, "NO MORE PASSES IN NEXT THREE DAYS");
}

// A batch's searches follow one another on the worker, but each takes the angle, place and
// element set as they stand when the pass before it is listed: what changes while the first
// search runs decides the second and third passes.
TEST_F(PassesTest, ABatchsLaterSearchesUseWhatChangedWhileTheFirstRan) {
  const ReferenceCase& at20 = kReferenceCases[0];
  const ReferenceCase& at10 = kReferenceCases[1];
  const ReferenceCase& sydney = kReferenceCases[2];
  ASSERT_EQ(at10.angle, 10.0);
  ASSERT_EQ(sydney.latitude, -33.87);
  struct Case {
    const char* name;
    std::function<void()> change;
    // The second and third passes; none: "NO MORE PASSES IN NEXT THREE DAYS" second.
    std::vector<std::pair<double, double>> then;
  };
  const std::vector<Case> cases = {
      {"the angle lowered",
       [&] { list_->passList.MinimumPassAngleSlider->userSetValue(10); },
       // Still above 10 degrees as its 20-degree pass ends: the second pass runs on from there.
       {{at20.spans[0].second, at10.spans[0].second}, at10.spans[1]}},
      {"the observer moved",
       [&] { list_->setObserver(sydney.latitude, sydney.longitude); },
       {sydney.spans[0], sydney.spans[1]}},
      {"the element set replaced",
       [&] {
         loaded_.satTLE[0] = kTle_geofar;
         loadCatalogue(loaded_);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useSatellite(at20.tle, at20.latitude, at20.longitude, at20.angle);
    list_->passList.MinimumPassAngleSlider->userSetValue(at20.angle);
    list_->FirstPass->sendTouchUpInside();
    c.change();  // the first search has its inputs already
    awaitBatch();
    expectPassMatches(0, at20.spans[0]);
    if (c.then.empty()) {
      ASSERT_EQ(list_->passList.dateHoldBin.size(), 2u);
      EXPECT_EQ(list_->passList.dateHoldBin[1].passString, "NO MORE PASSES IN NEXT THREE DAYS");
      continue;
    }
    ASSERT_EQ(list_->passList.dateHoldBin.size(), 3u);
    for (size_t i = 0; i < c.then.size(); ++i) expectPassMatches(i + 1, c.then[i]);
  }
}

TEST_F(PassesTest, ANewerPredictionDropsTheResultsOfTheOlderOne) {
  const ReferenceCase& berlin = kReferenceCases.front();
  useSatellite(berlin.tle, berlin.latitude, berlin.longitude, berlin.angle);
  list_->FirstPass->sendTouchUpInside();
  passesFor(1);
  list_->FirstPass->sendTouchUpInside();
  awaitBatch();
  // Any result of the first search would have come before the second's; give stragglers a turn.
  advance(0.5);
  ASSERT_EQ(list_->passList.dateHoldBin.size(), 1u);
  EXPECT_EQ(list_->passList.dateHoldBin[0].passString, "NO MORE PASSES IN NEXT THREE DAYS");
  EXPECT_EQ(list_->passList.FlyoverL1->text(), "FAR GEO");
}

TEST_F(PassesTest, TheSliderStoresWholeAnglesAndTheSearchUsesThem) {
  const ReferenceCase& low = kReferenceCases[1];
  ASSERT_EQ(low.angle, 10.0);
  useSatellite(low.tle, low.latitude, low.longitude, 20.0);
  EXPECT_EQ(list_->passList.MinimumPassAngleLabel->text(), "MINIMUM PASS ANGLE 20\u00B0");
  list_->passList.MinimumPassAngleSlider->userSetValue(20.7);
  EXPECT_EQ(list_->passList.MinimumPassAngle, 20.0);
  EXPECT_EQ(list_->passList.MinimumPassAngleLabel->text(), "MINIMUM PASS ANGLE 20\u00B0");
  list_->passList.MinimumPassAngleSlider->userSetValue(35.2);
  EXPECT_EQ(list_->passList.MinimumPassAngle, 35.0);
  EXPECT_EQ(list_->passList.MinimumPassAngleLabel->text(), "MINIMUM PASS ANGLE 35\u00B0");
  // The list is not recomputed until the refresh button fires.
  EXPECT_TRUE(list_->passList.dateHoldBin.empty());
  list_->passList.MinimumPassAngleSlider->userSetValue(10.9);
  findPasses();
  ASSERT_EQ(list_->passList.dateHoldBin.size(), 3u);
  for (size_t i = 0; i < 3; ++i) expectPassMatches(i, low.spans[i]);
}

TEST_F(PassesTest, BlockedSatellitesAndClosingFromTheCard) {
  const ReferenceCase& berlin = kReferenceCases.front();
  useSatellite(berlin.tle, berlin.latitude, berlin.longitude, berlin.angle);
  // Details of a satellite without an orbit block the prediction.
  list_->showSatelliteDetails("25544");
  ASSERT_EQ(list_->details.state().PassPredictionBlock, 1);
  list_->details.PassPredictionButton->sendTouchUpInside();
  advance(1);
  EXPECT_FALSE(list_->passList.loadingNextPass);
  EXPECT_TRUE(list_->passList.NextPassPopup->isHidden());
  // An unknown row does nothing either (a details popup for a satellite that was not found).
  passesFor(7);
  list_->details.PassPredictionButton->sendTouchUpInside();
  EXPECT_FALSE(list_->passList.loadingNextPass);

  // Opened from the card: closing the pass list closes the screen too.
  passesFor(0);
  list_->returnToMainAfterwards();
  list_->details.PassPredictionButton->sendTouchUpInside();
  awaitBatch();
  advance(0.3);
  EXPECT_EQ(list_->passList.NextPassPopup->alpha(), 1.0);
  EXPECT_EQ(list_->ViewBlockTwo->alpha(), 0.5);
  list_->passList.PassOkay->sendTouchUpInside();
  EXPECT_FALSE(list_->returnsToMain());
  advance(1);
  EXPECT_TRUE(list_->passList.NextPassPopup->isHidden());
  EXPECT_TRUE(list_->ViewBlockTwo->isHidden());
  EXPECT_EQ(root_->presentedViewController(), nullptr);
}

// No position in use (the list screen's copy at its start value, 0 N 0 E, however signed): no
// passes for a made-up place; the message popup says why and how to give a position.
TEST_F(PassesTest, WithoutAnObserverNoPassesArePredictedAndTheScreenSaysWhy) {
  const ReferenceCase& berlin = kReferenceCases.front();
  for (const auto& [latitude, longitude] :
       std::vector<std::pair<double, double>>{{0, 0}, {-0.0, 0}}) {
    useSatellite(berlin.tle, latitude, longitude, berlin.angle);
    list_->messages.CheckinPopupLabel->setText("");
    const int searches = list_->passList.passSearchNumber;
    list_->details.PassPredictionButton->sendTouchUpInside();
    advance(1);
    EXPECT_EQ(list_->passList.passSearchNumber, searches);
    EXPECT_FALSE(list_->passList.loadingNextPass);
    EXPECT_TRUE(list_->passList.NextPassPopup->isHidden());
    const std::string said = list_->messages.CheckinPopupLabel->text();
    EXPECT_EQ(said.rfind("YOUR LOCATION IS NOT KNOWN, SO NO PASSES CAN BE PREDICTED", 0), 0u)
        << said;
    EXPECT_NE(said.find("--location LAT,LON"), std::string::npos) << said;
    EXPECT_FALSE(list_->messages.CheckinPopup->isHidden());
  }
  // With a position the same press predicts.
  useSatellite(berlin.tle, berlin.latitude, berlin.longitude, berlin.angle);
  findPasses();
  EXPECT_GT(rows(), 1);
}

}  // namespace
