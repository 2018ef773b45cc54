// The propagation chains on the manual clock: first positions and the loading bar, segment
// timing, the 16 interpolated steps, the stop points, recolouring, and the regressions for stale
// replies after a reload, for two chains on one row and for an answer after the chains are gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/Geometry.h"
#include "common/Storage.h"
#include "main_screen/catalogue/TestRows.h"
#include "main_screen/propagation/ColourRules.h"
#include "main_screen/propagation/PropagationSegment.h"
#include "main_screen/propagation/PropagationTestScreen.h"
#include "main_screen/propagation/QuietChainHost.h"
#include "main_screen/propagation/SegmentReference.h"
#include "platform/js/PositionReader.h"
#include "platform/json/Json.h"
#include "support/TestEnv.h"

namespace {

using orbtest::interpolateSegment;
using orbtest::PropagationTestScreen;
using Position = std::array<std::string, 3>;

const Position kZero = {"0", "0", "0"};
const Position kNull = {"null", "null", "null"};

Position positionOf(const std::string& scriptText) {
  const auto p = platform::js::readPositionJson(scriptText);
  return p ? Position{p->latitude, p->longitude, p->height} : Position{};
}

class PropagationChainTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    vc = std::make_shared<PropagationTestScreen>();
  }
  void TearDown() override { vc.reset(); }

  // Starts one row's chain now, as a wave start does.
  void start(int64_t row, int64_t openCard = 0) {
    vc->chains().positionSatellite(row, 1, "0.0", "0.0", "0.0", vc->chains().runToken(), openCard);
  }
  size_t visibleSpheres() const { return vc->globeCamera().globe()->counts().visibleSpheres; }

  std::shared_ptr<PropagationTestScreen> vc;
};

TEST_F(PropagationChainTest, AWaveDrawsEverySatelliteInOrbitAndEndsAtItsLastRow) {
  vc->addSampleRows(5);
  vc->addRow("77", std::string(vc->catalogue().satTLE()[0]), 0);  // not in orbit: no chain
  vc->addRow("78", std::string(vc->catalogue().satTLE()[1]), 1);
  vc->feed().LoadingBar = std::make_shared<ui::ProgressView>();
  vc->startWave();
  ASSERT_EQ(vc->chains().waveLastRow(), 6);
  EXPECT_EQ(vc->chains().waveRows(), 7);

  advance(vc->chains().renderTime());
  ASSERT_EQ(vc->calls.size(), 6u);
  for (size_t k = 0; k < 5; ++k) {
    auto call = vc->calls[k];
    call.completion(call.answer);
    // The k-th first position sets the bar to (k - 1) / shownSats, counting from 1.
    EXPECT_DOUBLE_EQ(vc->feed().LoadingBar->progress(), static_cast<double>(k) / 7.0);
  }
  vc->answered = 5;
  EXPECT_EQ(vc->chains().wavesDone(), 0);
  EXPECT_TRUE(vc->chains().waveRunning());
  vc->answerPending();

  EXPECT_EQ(vc->chains().wavesDone(), 1);
  EXPECT_FALSE(vc->chains().waveRunning());
  EXPECT_EQ(vc->chains().lastWaveCount(), 6);
  EXPECT_TRUE(platform::consoleContains("propagation: wave complete, 6 satellites positioned"));
  EXPECT_EQ(vc->feed().LoadingBar->alpha(), 0.0);
  EXPECT_EQ(visibleSpheres(), 6u);
  for (int64_t row : {0, 1, 2, 3, 4, 6}) {
    const auto& call = vc->calls[static_cast<size_t>(row < 5 ? row : 5)];
    EXPECT_EQ(vc->catalogue().posList()[static_cast<size_t>(row)], positionOf(call.answer.text))
        << row;
    EXPECT_NE(vc->drawnSphere(row), nullptr) << row;
  }
  EXPECT_EQ(vc->catalogue().posList()[5], kZero);
}

TEST_F(PropagationChainTest, TheWaveEndsWhenItsLastRowAnswersEvenWithOthersPending) {
  vc->addSampleRows(5);
  vc->chains().setWaveForTest(4000, 2);
  for (int64_t row = 0; row < 5; ++row) start(row);
  // Answer rows 0 to 2: the wave is over although rows 3 and 4 still wait.
  for (size_t k = 0; k < 3; ++k) {
    auto call = vc->calls[k];
    call.completion(call.answer);
  }
  EXPECT_EQ(vc->chains().wavesDone(), 1);
  EXPECT_EQ(vc->chains().lastWaveCount(), 3);
  EXPECT_EQ(vc->chains().wavePositioned(), 3);

  // A card that positions the wave's last row before the wave reaches it ends the wave, once.
  auto card = std::make_shared<PropagationTestScreen>();
  card->addSampleRows(2);
  card->startWave();
  card->chains().positionSatellite(1, 1, "0.0", "0.0", "0.0", card->chains().runToken(), 1);
  card->answerPending();
  EXPECT_EQ(card->chains().wavesDone(), 1);
  advance(1);  // the wave's starts fire; row 1's start meets the card's chain
  EXPECT_EQ(card->chains().wavesDone(), 1);
  card->answerPending();
  EXPECT_EQ(card->chains().wavesDone(), 1);

  // A failed first answer of the last row ends the wave too, so the bar never stays up.
  auto failing = std::make_shared<PropagationTestScreen>();
  failing->addRow("1", orbtest::kRejectedTle);
  failing->feed().LoadingBar = std::make_shared<ui::ProgressView>();
  failing->chains().setWaveForTest(1, 0);
  failing->chains().positionSatellite(0, 1, "0.0", "0.0", "0.0", failing->chains().runToken(), 0);
  failing->answerPending();
  EXPECT_FALSE(failing->calls[0].answer.ok);
  EXPECT_EQ(failing->catalogue().posList()[0], kNull);
  EXPECT_EQ(failing->chains().wavesDone(), 1);
  EXPECT_EQ(failing->chains().wavePositioned(), 0);  // a failure does not count
  EXPECT_EQ(failing->feed().LoadingBar->alpha(), 0.0);
}

TEST_F(PropagationChainTest, FirstSegmentsSpreadTheirEndsAndLaterSegmentsLastAMinute) {
  vc->addSampleRows(3);
  vc->chains().setRenderTimeForTest(1.0);
  for (int64_t row = 0; row < 3; ++row) start(row);
  vc->answerPending();  // first positions at t = 0; the segment ends are asked now
  ASSERT_EQ(vc->calls.size(), 6u);
  // 60 + row / (rows - 1) * (60 - satRenderTime): 60, 89.5 and 119 s.
  EXPECT_EQ(vc->calls[3].seconds, 60.0);
  EXPECT_EQ(vc->calls[4].seconds, 89.5);
  EXPECT_EQ(vc->calls[5].seconds, 119.0);
  vc->answerPending();

  // Row 1 moves every 89.5 / 16 s, and not before.
  const Position start1 = vc->catalogue().posList()[1];
  advance(89.5 / 16 - 0.01);
  EXPECT_EQ(vc->catalogue().posList()[1], start1);
  advance(0.02);
  EXPECT_NE(vc->catalogue().posList()[1], start1);

  // Row 0's end is drawn right after its 15th step, as the next segment's start, and its next
  // end is asked for 60 s later; the script truncates 89.5 to 89 s for row 1.
  const Position end0 = positionOf(vc->calls[3].answer.text);
  advance(15 * 3.75 - 89.5 / 16 + 0.001);
  EXPECT_EQ(vc->catalogue().posList()[0], end0);
  ASSERT_EQ(vc->calls.size(), 7u);
  EXPECT_EQ(vc->calls[6].row, 0);
  EXPECT_EQ(vc->calls[6].seconds, 60.0);
  vc->answerPending();
  // The new segment steps every 3.75 s from here.
  const Position segmentStart = vc->catalogue().posList()[0];
  advance(3.75 - 0.002);
  EXPECT_EQ(vc->catalogue().posList()[0], segmentStart);
  advance(0.004);
  EXPECT_NE(vc->catalogue().posList()[0], segmentStart);
}

TEST_F(PropagationChainTest, SixteenStepsAlongTheGreatCircleWithOneSphereAlwaysVisible) {
  vc->addSampleRows(1);
  start(0);
  vc->answerPending();
  vc->answerPending();
  const Position a = positionOf(vc->calls[0].answer.text);
  const Position b = positionOf(vc->calls[1].answer.text);
  const auto points = interpolateSegment({a[0], a[1], a[2]}, {b[0], b[1], b[2]});
  ASSERT_EQ(points.size(), 17u);
  EXPECT_EQ(vc->catalogue().posList()[0], a);
  for (int k = 1; k <= 15; ++k) {
    // Between steps: the last step drawn is point k, and one sphere is on the globe. The end is
    // drawn at once after step 15, as the next segment's start.
    advance(k == 1 ? 3.75 + 1.0 : 3.75);
    const auto& p = points[static_cast<size_t>(k == 15 ? 16 : k)];
    EXPECT_EQ(vc->catalogue().posList()[0], (Position{p.latitude, p.longitude, p.height})) << k;
    EXPECT_EQ(visibleSpheres(), 1u) << k;
    const globe::Sphere* sphere = vc->drawnSphere(0);
    ASSERT_NE(sphere, nullptr);
    EXPECT_FLOAT_EQ(static_cast<float>(sphere->latitude),
                    *positionNumber(p.latitude) * 180.0f / 3.1415f);
  }
  // The midpoint is the great-circle midpoint, and heights change evenly.
  EXPECT_EQ(points[8].latitude, midpointLatitude(a[0], a[1], b[0], b[1]));
  const double h0 = *json::parseNumber(a[2]);
  const double h16 = *json::parseNumber(b[2]);
  EXPECT_EQ(points[8].height, json::formatDouble(h0 + (h16 - h0) * 8 / 16));
}

TEST_F(PropagationChainTest, HiddenWhileObjectsAreDisabled) {
  vc->addSampleRows(1);
  vc->spheres().setSpheresHidden(true);
  start(0);
  vc->answerPending();
  EXPECT_TRUE(vc->globeCamera().globe()->isHidden(vc->catalogue().componentObjects()[0]));
  vc->answerPending();
  advance(3.75);
  EXPECT_TRUE(vc->globeCamera().globe()->isHidden(vc->catalogue().componentObjects()[0]));
  EXPECT_EQ(vc->globeCamera().globe()->counts().spheres, 1u);
  EXPECT_EQ(visibleSpheres(), 0u);
}

// Where a stop is met and what the row keeps.
TEST_F(PropagationChainTest, StopTable) {
  enum class Pending { firstAnswer, segmentEnd, steps };
  struct Case {
    const char* name;
    Pending pending;
    bool kill;  // killThread 1 instead of a new token
  };
  const Case cases[] = {
      {"token, first answer pending", Pending::firstAnswer, false},
      {"token, segment end pending", Pending::segmentEnd, false},
      {"token, steps pending", Pending::steps, false},
      {"kill, first answer pending", Pending::firstAnswer, true},
      {"kill, segment end pending", Pending::segmentEnd, true},
      {"kill, steps pending", Pending::steps, true},
  };
  for (const auto& c : cases) {
    vc = std::make_shared<PropagationTestScreen>();
    vc->addSampleRows(1);
    start(0);
    if (c.pending != Pending::firstAnswer) vc->answerPending();
    if (c.pending == Pending::steps) {
      vc->answerPending();
      advance(3 * 3.75 + 0.5);
    }
    const Position before = vc->catalogue().posList()[0];
    if (c.kill) {
      vc->chains().stop();
    } else {
      vc->chains().newRunToken();
    }
    vc->answerPending();
    advance(10);
    EXPECT_EQ(vc->globeCamera().globe()->counts().spheres, 0u) << c.name;
    // Steps keep the last point drawn; elsewhere the row says "no position".
    EXPECT_EQ(vc->catalogue().posList()[0], c.pending == Pending::steps ? before : kZero) << c.name;
    if (c.pending == Pending::steps) {
      EXPECT_NE(before, kZero) << c.name;
    }
    EXPECT_EQ(vc->unanswered(), 0u) << c.name;
    EXPECT_EQ(vc->chains().rowHold(static_cast<size_t>(0)).chain, 0u) << c.name;
    // A stopped row starts again with the current token.
    vc->chains().allowRunning();
    start(0);
    EXPECT_EQ(vc->unanswered(), 1u) << c.name;
  }
}

TEST_F(PropagationChainTest, FailedAndEmptyAnswers) {
  vc->addRow("5", orbtest::kRejectedTle);
  vc->addRow("6", orbtest::kDecayedTle);
  vc->addRow("7", std::string(orbtest::kDecayedTle).replace(10, 1, "\""));
  vc->heldEngine = false;
  vc->chains().scriptView().load(*platform::js::fullPropagationScript());

  // A card-started chain whose first evaluation fails: "null", and the card asked again.
  start(0, 1);
  // A decayed satellite: "null" too, drawn nowhere, and no card was waiting.
  start(1);
  // A TLE that fails the intake check never reaches the script.
  start(2, 1);
  ASSERT_TRUE(waitUntil([&] {
    return vc->chains().scriptViewIfMade()->pendingCount() == 0 && vc->cards.size() == 2;
  }));
  queue().drain();
  EXPECT_EQ(vc->catalogue().posList()[0], kNull);
  EXPECT_EQ(vc->catalogue().posList()[1], kNull);
  EXPECT_EQ(vc->catalogue().posList()[2], kNull);
  std::sort(vc->cards.begin(), vc->cards.end());
  EXPECT_EQ(vc->cards, (std::vector<std::string>{"5", "7"}));
  EXPECT_EQ(vc->globeCamera().globe()->counts().spheres, 0u);
}

// A segment's start shows the texts the script wrote, whether the row keeps them as numbers (a
// step writes the same texts) or as they came (a step would write "1.0", "1e-07" or "0.5" there).
TEST_F(PropagationChainTest, ASegmentStartShowsTheScriptsOwnTexts) {
  const std::string answers[] = {
      R"({"longitude":0.5,"latitude":0.25,"height":420.5})",
      R"({"longitude":1,"latitude":-2,"height":400})",
      R"({"longitude":1e-7,"latitude":0.25,"height":420.5})",
      R"({"longitude":0.50,"latitude":0.25,"height":420.5})",
  };
  vc->scripted = [&](int64_t row, double) {
    return PropagationTestScreen::Answer::success(answers[static_cast<size_t>(row)]);
  };
  for (size_t row = 0; row < std::size(answers); ++row) {
    vc->addSampleRows(1);
    start(static_cast<int64_t>(row));
    vc->answerPending();
    EXPECT_EQ(vc->catalogue().posList()[row], positionOf(answers[row])) << answers[row];
    EXPECT_NE(vc->drawnSphere(static_cast<int64_t>(row)), nullptr) << answers[row];
  }
}

TEST_F(PropagationChainTest, ASegmentEndingInNullLeavesTheSatelliteWhereItWas) {
  vc->addSampleRows(1);
  vc->scripted = [](int64_t, double seconds) {
    return PropagationTestScreen::Answer::success(
        seconds == 0 ? R"({"longitude":0.5,"latitude":0.25,"height":420.5})"
                     : R"({"longitude":null,"latitude":null,"height":null})");
  };
  start(0);
  vc->answerPending();
  vc->answerPending();
  advance(200);
  EXPECT_EQ(vc->catalogue().posList()[0], (Position{"0.25", "0.5", "420.5"}));
  EXPECT_EQ(visibleSpheres(), 1u);
  EXPECT_EQ(vc->calls.size(), 2u);
  // An answer that cannot be read is no position either; so is "undefined".
  vc->scripted = [](int64_t, double seconds) {
    return PropagationTestScreen::Answer::success(seconds == 0 ? "undefined" : "{}");
  };
  vc->addSampleRows(1);
  start(1, 1);
  vc->answerPending();
  EXPECT_EQ(vc->catalogue().posList()[1], kZero);
  EXPECT_TRUE(vc->cards.empty());  // a card cannot ask again and again
}

TEST_F(PropagationChainTest, RecolouredAtTheNextStep) {
  vc->addSampleRows(1);
  vc->spheres().saveColorPrefs(std::vector<ColorRule>(kColorSlotCount, ColorRule{-1, -1, -1}));
  start(0);
  vc->answerPending();
  vc->answerPending();
  advance(3.75 * 2 + 1);
  const globe::Color grey{0.5f, 0.5f, 0.5f, 0.8f};
  EXPECT_EQ(vc->drawnSphere(0)->color, grey);
  EXPECT_EQ(vc->drawnSphere(0)->radius, kSphereRadius);

  auto rules = vc->spheres().state().colorPref;
  rules[4] = {2, 1000, 1};
  vc->saveColorPrefs(rules);
  EXPECT_EQ(vc->catalogue().colorChange()[0], 1);
  EXPECT_EQ(Storage::load(kColorPrefsFile), colorPrefsText(rules));
  advance(3.75);
  const RgbColor slot4 = vc->spheres().state().colorPalette[4];
  EXPECT_EQ(vc->drawnSphere(0)->color,
            (globe::Color{float(slot4.red), float(slot4.green), float(slot4.blue), 0.8f}));
  EXPECT_EQ(vc->drawnSphere(0)->radius, kBigSphereRadius);
  EXPECT_EQ(vc->catalogue().colorChange()[0], 0);
  // The colour travels on with the chain.
  advance(3.75);
  EXPECT_EQ(vc->drawnSphere(0)->color.r, float(slot4.red));

  // With no rows, saving writes the file only.
  auto empty = std::make_shared<PropagationTestScreen>();
  empty->saveColorPrefs(defaultColorRules());
  EXPECT_TRUE(empty->catalogue().colorChange().empty());
  EXPECT_EQ(Storage::load(kColorPrefsFile), colorPrefsText(defaultColorRules()));
}

// Regression: replies of the previous catalogue, still queued when a reload rebuilt the rows,
// wrote into the new rows, moved the new wave's bar, ended it early or opened the wrong card.
TEST_F(PropagationChainTest, StaleRepliesLeaveTheNewCatalogueAlone) {
  vc->addSampleRows(3);
  vc->startWave();
  advance(1);
  // Cards wait for rows 0 and 1; each joins the chain already pending for its row.
  vc->chains().positionSatellite(0, 1, "0.0", "0.0", "0.0", vc->chains().runToken(), 1);
  vc->chains().positionSatellite(1, 1, "0.0", "0.0", "0.0", vc->chains().runToken(), 1);
  ASSERT_EQ(vc->unanswered(), 3u);

  // The reload: two rows; row 0 is the same satellite, row 1 another one.
  const std::string tle0 = vc->catalogue().satTLE()[0];
  const std::string tle2 = vc->catalogue().satTLE()[2];
  vc->clearRows();
  vc->addRow("1000", tle0);
  vc->addRow("2000", tle2);
  vc->feed().LoadingBar = std::make_shared<ui::ProgressView>();
  vc->chains().newRunToken();
  vc->chains().setWaveForTest(0, 1);
  vc->chains().setWavePositionedForTest(0);

  vc->answerPending();
  advance(200);
  EXPECT_EQ(vc->catalogue().posList()[0], kZero);
  EXPECT_EQ(vc->catalogue().posList()[1], kZero);
  EXPECT_EQ(vc->chains().wavePositioned(), 0);
  EXPECT_EQ(vc->feed().LoadingBar->progress(), 0.0);
  EXPECT_EQ(vc->chains().wavesDone(), 0);
  EXPECT_EQ(vc->globeCamera().globe()->counts().spheres, 0u);
  // Only the card of the satellite still in its row opens.
  EXPECT_EQ(vc->cards, (std::vector<std::string>{"1000"}));
}

// Regression: an old chain that met its stop after a reload blanked the new chain's position.
TEST_F(PropagationChainTest, AStoppedOldChainWritesNothingIntoNewRows) {
  for (bool betweenSteps : {true, false}) {
    vc = std::make_shared<PropagationTestScreen>();
    vc->addSampleRows(2);
    start(0);
    vc->answerPending();
    if (betweenSteps) {
      vc->answerPending();
      advance(3.75 + 0.5);  // the old chain waits for its next step
    }                       // else it waits for its segment end

    const std::string tle = vc->catalogue().satTLE()[0];
    vc->clearRows();
    vc->addRow("3000", tle);
    vc->chains().newRunToken();
    start(0);
    const size_t newFirst = vc->calls.size() - 1;
    auto call = vc->calls[newFirst];
    call.completion(call.answer);  // the new chain's first position
    const Position fresh = vc->catalogue().posList()[0];
    ASSERT_NE(fresh, kZero);
    vc->answered = vc->calls.size() - 1;
    if (!betweenSteps) {
      auto old = vc->calls[1];  // the old chain's segment end arrives late
      old.completion(old.answer);
    }
    advance(3.75);  // an old step meets its stop
    EXPECT_EQ(vc->catalogue().posList()[0], fresh) << betweenSteps;
    EXPECT_EQ(vc->globeCamera().globe()->counts().spheres, 1u) << betweenSteps;
  }
}

// Regression: a second start for a row whose first answer was pending ran a second chain.
TEST_F(PropagationChainTest, OneChainPerRow) {
  vc->addSampleRows(1);
  start(0);
  start(0, 1);  // the card asks too: it waits for the same chain
  EXPECT_EQ(vc->unanswered(), 1u);
  vc->answerPending();
  EXPECT_EQ(vc->cards, (std::vector<std::string>{"1000"}));
  start(0);  // running: still one chain
  vc->answerPending();
  advance(120);
  vc->answerPending();
  advance(60);
  EXPECT_EQ(vc->globeCamera().globe()->counts().spheres, 1u);
  size_t segmentEnds = 0;
  for (const auto& call : vc->calls) segmentEnds += call.seconds > 0;
  EXPECT_EQ(segmentEnds, 3u);

  // A chain of an older token never blocks: after the token moves, a start starts.
  vc->chains().newRunToken();
  start(0);
  EXPECT_EQ(vc->unanswered(), 2u);
  vc->answerPending();
  advance(10);
  EXPECT_EQ(vc->globeCamera().globe()->counts().spheres, 1u);
}

// The steps wait in the main queue: a queue made anew (as each test's set-up makes one) drops the
// old one's steps, and chains started after it step on the new queue, at the same times.
TEST_F(PropagationChainTest, ChainsStepOnAQueueMadeWhileTheyLive) {
  vc->addSampleRows(1);
  start(0);
  vc->answerPending();
  vc->answerPending();
  advance(3.75 + 1.0);
  platform::useManualClock(orbtest::kTestEpoch + 100);
  EXPECT_EQ(queue().pendingCount(), 0u);

  vc->chains().newRunToken();
  start(0);
  vc->answerPending();
  vc->answerPending();
  const Position first = vc->catalogue().posList()[0];
  advance(3.75 - 0.01);
  EXPECT_EQ(vc->catalogue().posList()[0], first);
  advance(0.02);
  EXPECT_NE(vc->catalogue().posList()[0], first);
}

// The real hidden web view: the first positions of a wave arrive and are drawn.
TEST_F(PropagationChainTest, RealEngineWave) {
  vc->heldEngine = false;
  vc->chains().scriptView().load(*platform::js::fullPropagationScript());
  vc->addSampleRows(20);
  const std::string expected0 = vc->positionText(0, 0.0);
  vc->startWave();
  for (int i = 0; i < 100 && vc->chains().wavesDone() == 0; ++i) {
    advance(1.0 / 256);
    ASSERT_TRUE(waitUntil([&] { return vc->chains().scriptViewIfMade()->pendingCount() == 0; }));
  }
  EXPECT_EQ(vc->chains().wavesDone(), 1);
  EXPECT_EQ(vc->chains().lastWaveCount(), 20);
  EXPECT_EQ(vc->catalogue().posList()[0], positionOf(expected0));
  EXPECT_EQ(visibleSpheres(), 20u);
}

// The chains on their own, with the catalogue, host and engine outside them: an answer that
// arrives after the chains are gone writes nothing into the rows and tells the host nothing.
class HeldAnswers final : public PositionSource {
 public:
  std::vector<PositionCompletion> pending;
  void requestPosition(int64_t, double, PositionCompletion completion) override {
    pending.push_back(std::move(completion));
  }
};

TEST(PropagationChainLifetimeTest, AnAnswerAfterTheChainsAreGoneDoesNothing) {
  for (const bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "gone" : "kept");
    SatelliteCatalogue catalogue;
    orbtest::appendTestRow(catalogue, {.id = "25544", .tle = "", .orbit = 1});
    orbtest::QuietChainHost host;
    orbtest::QuietChainRoles roles;
    HeldAnswers engine;
    auto chains = std::make_unique<PropagationChains>(catalogue, roles.chainRoles(), host);
    chains->setPositionSource(&engine);
    chains->positionSatellite(0, 1, "0.0", "0.0", "0.0", chains->runToken(), 1);
    ASSERT_EQ(engine.pending.size(), 1u);
    const Position before = catalogue.posList()[0];
    if (gone) chains.reset();
    // A failed evaluation: kept chains write "null" for the row and let the waiting card open.
    engine.pending.front()(platform::js::ScriptResult::failure("no engine"));
    EXPECT_EQ(catalogue.posList()[0] == before, gone);
    EXPECT_EQ(roles.cardsReady.empty(), gone);
  }
}

}  // namespace
