// The catalogue on the main screen: the staggered first positions and their run token, the TLE
// intake, failed loads, appends, the category tables, closing what holds row indexes, and the
// per-row lists of both screens after any sequence of loads and appends.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "main_screen/catalogue/CatalogueTestSupport.h"
#include "support/TestEnv.h"

namespace {

using orbtest::catalogueText;
using orbtest::CatalogueViewController;
using orbtest::recordJson;
using orbtest::recordText;

// Each test gets a new CatalogueViewController on a ManualTimeTest base, where time moves forward
// only through the advance() calls the tests make.
class CatalogueLoadTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    vc = std::make_shared<CatalogueViewController>();
  }
  // The screen is released before time moves 10 seconds, so work it left scheduled comes due after
  // it is gone and not during a later test.
  void TearDown() override {
    vc.reset();
    advance(10);
  }
  std::shared_ptr<CatalogueViewController> vc;
};

TEST_F(CatalogueLoadTest, FirstPositionsSpreadOverTheRenderTime) {
  struct Case {
    std::vector<int> orbits;
    double renderTime;
    int64_t lastShown;
    std::vector<std::pair<int64_t, double>> starts;  // row, seconds after the load
  };
  // In every case the render time is rows/3000 seconds, e.g. 4 rows give 4/3000. Rows whose orbit
  // is 0 or -1 get no start, so {0, -1} leaves the last shown row at -1 and no wave runs. In the
  // 3000-row case, row 1500 starts 1500/2999 of a second after the load.
  const std::vector<Case> cases = {
      {std::vector<int>(3000, 1), 1.0, 2999, {{0, 0.0}, {1500, 1500.0 / 2999.0}, {2999, 1.0}}},
      {{1, 0, 1, 0}, 4.0 / 3000, 2, {{0, 0.0}, {2, 1.0 / 3 * 4.0 / 3000}}},
      {{1}, 1.0 / 3000, 0, {{0, 0.0}}},
      {{0, -1}, 2.0 / 3000, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orbits.size());
    vc->starts.clear();
    // Delays are measured from this moment, read before the load, and are compared to within 1e-9
    // seconds.
    const double loadedAt = platform::clock().monotonic();
    vc->feed().loadCatalogue(catalogueText(c.orbits));
    EXPECT_DOUBLE_EQ(vc->chains().renderTime(), c.renderTime);
    EXPECT_EQ(vc->chains().waveLastRow(), c.lastShown);
    EXPECT_EQ(vc->chains().waveRows(), static_cast<int64_t>(c.orbits.size()));
    EXPECT_EQ(vc->chains().waveRunning(), !c.starts.empty());
    advance(2);
    size_t inOrbit = 0;
    // Only rows with orbit 1 or more are counted as expecting a start.
    for (int o : c.orbits) inOrbit += o >= 1;
    ASSERT_EQ(vc->starts.size(), inOrbit);
    for (const auto& [row, delay] : c.starts) {
      auto start = std::find_if(vc->starts.begin(), vc->starts.end(),
                                [row = row](const auto& s) { return s.row == row; });
      ASSERT_NE(start, vc->starts.end()) << row;
      EXPECT_NEAR(start->at - loadedAt, delay, 1e-9) << row;
      // A start that fires carries the run token that is current when it fires.
      EXPECT_EQ(start->token, vc->chains().runToken());
    }
  }
}

TEST_F(CatalogueLoadTest, StartsCarryTheTokenOfTheirLoad) {
  // The token moves between scheduling and firing: no start happens.
  vc->feed().loadCatalogue(catalogueText({1, 1, 1, 1}));
  // A new token issued after the starts are scheduled but before they are due makes every one of
  // them do nothing.
  vc->chains().newRunToken();
  advance(1);
  EXPECT_TRUE(vc->starts.empty());

  // A second load within satRenderTime: the first load's late starts do nothing, so no row ever
  // gets two chains of one token and every row of the second load starts exactly once.
  vc->feed().loadCatalogue(catalogueText(std::vector<int>(3000, 1)));
  // After 0.5 s of a 1.0 s wave, between 1000 and 2000 of the 3000 rows have started, so the
  // reload below arrives with the first wave half done.
  advance(0.5);
  const size_t firstWave = vc->starts.size();
  EXPECT_GT(firstWave, 1000u);
  EXPECT_LT(firstWave, 2000u);
  vc->feed().loadCatalogue(catalogueText(std::vector<int>(3000, 1), 5000));
  advance(2);
  std::vector<int> perRow(3000, 0);
  // Only starts after the first wave are checked. Each must carry the second load's token, and
  // each of the 3000 rows must appear exactly once.
  for (size_t i = firstWave; i < vc->starts.size(); ++i) {
    EXPECT_EQ(vc->starts[i].token, vc->chains().runToken());
    ++perRow[static_cast<size_t>(vc->starts[i].row)];
  }
  EXPECT_EQ(vc->starts.size() - firstWave, 3000u);
  EXPECT_EQ(std::count(perRow.begin(), perRow.end(), 1), 3000);
}

TEST_F(CatalogueLoadTest, TleIsCheckedAtIntake) {
  const std::string lf = orbtest::kTleLine1 + "\n" + orbtest::kTleLine2;
  // A valid first line followed by script text stands in for a TLE that fails the intake check.
  const std::string bad = orbtest::kTleLine1 + "\");alert(1);//";
  const std::string text =
      "{\"satellites\":[" + recordJson("1", 1, lf) + "," + recordJson("2", 1, bad) + "]}";
  vc->feed().loadCatalogue(text);
  // A lone LF becomes CR LF on both screens; a TLE that fails is kept as it came, marked.
  EXPECT_EQ(vc->catalogue().satTLE()[0], orbtest::kTle);
  EXPECT_EQ(vc->SatListVC->catalogue().satTLE[0], orbtest::kTle);
  EXPECT_EQ(vc->catalogue().satTLE()[1], bad);
  // The flags line up with the rows: 1 for the repaired TLE, 0 for the rejected one.
  EXPECT_EQ(vc->catalogue().tleUsable(), (std::vector<uint8_t>{1, 0}));
  // Both rows are listed and start like any other; the chain answers the unusable one as a
  // failed evaluation (so it still ends the wave when it is the last row).
  advance(1);
  EXPECT_EQ(vc->starts.size(), 2u);
  // Records appended as '>'-separated text go through the same check and get a 0 flag too.
  vc->feed().appendSatelliteRecords("3>X>1>1>" + bad + ">d>n>1>>i>p>");
  EXPECT_EQ(vc->catalogue().tleUsable().back(), 0);
}

// HTML, a satellites object instead of an array, an empty string and a cut-off catalogue all leave
// the state of a screen that has never loaded: sats -1, loading bar 0 and token 0.
TEST_F(CatalogueLoadTest, AReplyThatIsNoCatalogueChangesNothing) {
  for (const std::string& text :
       {std::string("<html>500</html>"), std::string("{\"satellites\":{}}"), std::string(""),
        catalogueText({1, 1}).substr(0, 40)}) {
    vc->feed().loadCatalogue(text);
    EXPECT_EQ(vc->catalogue().sats(), -1);
    EXPECT_EQ(vc->feed().state().LoadingBarBool, 0);
    EXPECT_EQ(vc->chains().runToken(), 0);
  }
  vc->feed().loadCatalogue(catalogueText({1, 0, 1}));
  const int64_t token = vc->chains().runToken();
  // JSON with no satellites array keeps both the earlier catalogue and its token.
  vc->feed().loadCatalogue("{\"cacheCreatedTime\":5}");
  EXPECT_EQ(vc->catalogue().sats(), 3);
  EXPECT_EQ(vc->chains().runToken(), token);
  orbtest::expectRowListsMatch(*vc);

  // An empty catalogue empties every list and schedules nothing.
  vc->feed().loadCatalogue("{\"satellites\":[]}");
  EXPECT_EQ(vc->catalogue().sats(), 0);
  EXPECT_FALSE(vc->chains().waveRunning());
  orbtest::expectRowListsMatch(*vc);
}

TEST_F(CatalogueLoadTest, AppendsOnlyNewWholeRecords) {
  vc->feed().loadCatalogue(catalogueText({1, 1}));
  advance(1);
  struct Case {
    std::string text;
    std::vector<std::string> added;
  };
  std::string changedRow1 = recordText("1");
  changedRow1.replace(changedRow1.find("SAT 1"), 5, "OTHER");
  const std::string noFinal = recordText("40") + recordText("41");
  // Row 1 already exists, so its changed copy is skipped and its name stays "SAT 1". A second 11
  // in the same text is ignored. Text cut short drops only the incomplete record 41. A record with
  // too few fields adds nothing. The orbit texts "x" and "+2" are read as 0 and 2.
  const std::vector<Case> cases = {
      {changedRow1 + recordText("10"), {"10"}},
      {recordText("11") + recordText("11"), {"11"}},
      {noFinal.substr(0, noFinal.size() - 1), {"40"}},
      {"12>SAT>3>5>tle>d>n>1>>i>", {}},
      {recordText("13", "x") + recordText("14", "+2"), {"13", "14"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const size_t before = vc->catalogue().satID().size();
    EXPECT_EQ(vc->feed().appendSatelliteRecords(c.text), c.added.size());
    EXPECT_EQ(std::vector<std::string>(vc->catalogue().satID().begin() + static_cast<long>(before),
                                       vc->catalogue().satID().end()),
              c.added);
    orbtest::expectRowListsMatch(*vc);
  }
  EXPECT_EQ(vc->catalogue().satName()[0], "SAT 1");
  EXPECT_EQ(vc->catalogue().orbit()[vc->catalogue().satID().size() - 2], 0);
  EXPECT_EQ(vc->catalogue().orbit().back(), 2);
  EXPECT_EQ(vc->SatListVC->catalogue().orbit.back(), 2);
  // Appended rows get no chain.
  const size_t starts = vc->starts.size();
  advance(5);
  EXPECT_EQ(vc->starts.size(), starts);
}

TEST_F(CatalogueLoadTest, CategoryTablesOnEveryScreen) {
  const std::string text =
      "1>Comms>10>d1>w1> >2>Nav>3>d2> > >61>Debris>900>d3>w3>i3>9>Tail>|3>USA>100>dd>7>";
  vc->feed().applyCategories(text);
  EXPECT_EQ(vc->catalogue().purposeID(), (std::vector<std::string>{"1", "2", "61"}));
  EXPECT_EQ(vc->catalogue().countries(), std::vector<std::string>{"USA"});
  EXPECT_EQ(vc->SatListVC->state().purposeIDs, vc->catalogue().purposeID());
  EXPECT_EQ(vc->SatListVC->state().countryDesc, std::vector<std::string>{"dd"});
  // The debris index is the position of purpose "61" in purposeID, here 2.
  EXPECT_EQ(vc->SatListVC->state().debrisIndex, 2);
  ASSERT_EQ(vc->catalogue().purposeImageBin().size(), 3u);
  EXPECT_EQ(vc->catalogue().purposeImageBin()[0], vc->catalogue().purposeImageBin()[2]);
  ASSERT_EQ(vc->SatListVC->state().purposeImageBin.size(), 3u);
  // Purposes 1 and 61 share an image on the main screen, but the list screen's image differs from
  // the main screen's.
  EXPECT_NE(vc->SatListVC->state().purposeImageBin[0], vc->catalogue().purposeImageBin()[0]);
  EXPECT_EQ(vc->SupPageVC->renderFilter.purposeData,
            (std::vector<std::string>{"1>Comms>10", "2>Nav>3", "61>Debris>900"}));
  EXPECT_EQ(vc->SupPageVC->renderFilter.countryData, std::vector<std::string>{"3>USA>100"});

  // No usable tables: everything stays. A table without debris resets the index.
  vc->feed().applyCategories("1>Comms>10>d1>w1> >");
  EXPECT_EQ(vc->catalogue().purposeID().size(), 3u);
  // A purpose table without 61 sets the debris index to -1.
  vc->feed().applyCategories("1>Comms>10>d1>w1> >|3>USA>100>dd>");
  EXPECT_EQ(vc->SatListVC->state().debrisIndex, -1);
  EXPECT_EQ(vc->SatListVC->state().purposeList, std::vector<std::string>{"Comms"});
}

TEST_F(CatalogueLoadTest, AReloadClosesWhatHoldsRowIndexes) {
  vc->loadViewIfNeeded();
  ASSERT_TRUE(vc->card().ClosePopup);
  int closes = 0;
  vc->card().ClosePopup->addAction([&] { ++closes; });
  vc->globeCamera().setGlobe(std::make_shared<globe::GlobeView>());

  // A card is filled before any catalogue exists, so the first load below replaces no rows.
  vc->card().fillCard(0);
  vc->feed().loadCatalogue(catalogueText({1, 1}));
  EXPECT_EQ(closes, 0);  // the first load replaced no rows

  // Row 1 is now held in four places: a sphere on the globe, the details page, the list and the
  // camera target.
  const globe::Handle drawn = vc->globeCamera().globe()->add({globe::Sphere{}});
  vc->catalogue().setSphere(1, vc->catalogue().objects()[1], drawn);
  vc->SatListVC->preparePassesFor(1);  // the details are for row 1
  vc->SatListVC->stayOnList();
  vc->globeCamera().flyToSatellite(1);
  ASSERT_EQ(vc->globeCamera().state().lastGoToSatID, 1);
  // Replacing two rows with one closes the card once, resets both held indexes to -1 and removes
  // the drawn sphere from the globe.
  vc->feed().loadCatalogue(catalogueText({1}));
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(vc->SatListVC->details.state().MoreIDHold, -1);
  EXPECT_EQ(vc->globeCamera().state().lastGoToSatID, -1);
  EXPECT_FALSE(vc->globeCamera().globe()->contains(drawn));
}

TEST_F(CatalogueLoadTest, AReloadEmptiesTheArScene) {
  vc->feed().loadCatalogue(catalogueText({1, 1}));
  const auto& root = vc->sky().scene().rootNode();
  root->addChild(vc->catalogue().nodes()[0]);
  const auto eventNode = platform::ar::Node::make("event");
  const auto arrow = platform::ar::Node::make("arrow");
  const auto path = platform::ar::Node::make("path");
  path->addChild(platform::ar::Node::make("label"));
  // The event, arrow and path nodes, with the label nested under path, stand for everything the AR
  // scene may hold.
  for (const auto& node : {eventNode, arrow, path}) root->addChild(node);
  vc->feed().loadCatalogue(catalogueText({1}));
  EXPECT_TRUE(root->children().empty());
  // The nodes are detached from the root as well as dropped from its children.
  EXPECT_FALSE(eventNode->parent());
  EXPECT_FALSE(path->parent());
}

TEST_F(CatalogueLoadTest, EveryPerRowListHasSatsEntriesAfterAnySequence) {
  // The fixed seed makes all 300 steps repeat exactly from run to run.
  std::mt19937 random(20231119);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int step = 0; step < 300; ++step) {
    // Half of the steps append records, a quarter load random catalogues with orbits -1, 0 or 1,
    // and a quarter send text that is no catalogue.
    switch (pick(4)) {
      case 0: {
        std::vector<int> orbits(static_cast<size_t>(pick(30)));
        for (int& o : orbits) o = pick(3) - 1;
        vc->feed().loadCatalogue(catalogueText(orbits, pick(50)));
        break;
      }
      case 1:
        vc->feed().loadCatalogue(pick(2) ? "{\"satellites\":7}" : "not json");
        break;
      default: {
        std::string text;
        for (int r = pick(6); r > 0; --r) text += recordText(std::to_string(pick(80)));
        // Dropping the final character leaves the last record incomplete, which is the cut-off
        // case.
        if (pick(3) == 0 && !text.empty()) text.pop_back();
        vc->feed().appendSatelliteRecords(text);
        break;
      }
    }
    // The lists are only checked once a catalogue exists. Before the first good load, sats is -1.
    if (vc->catalogue().sats() >= 0) orbtest::expectRowListsMatch(*vc);
    // The first failing step stops the test and reports its index.
    if (HasFailure()) FAIL() << "after step " << step;
    advance(0.01);
  }
}

}  // namespace
