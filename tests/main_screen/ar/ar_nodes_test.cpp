// The AR sky view's satellite and event nodes: their directions from the observer, sizes by
// range, colours by the rules, the rows that get none, and switching the view off and on.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>

#include "main_screen/ar/ArFixture.h"
#include "main_screen/ar/ArNodes.h"
#include "platform/json/Json.h"

namespace orbtest {
namespace {

constexpr double kR = 6371.0;

// A position text; zero is written "0.0", since a latitude of "0" means "no position yet".
std::string textOf(double value) {
  if (value == 0) return "0.0";
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

// The row's node, when it is shown.
std::shared_ptr<platform::ar::Node> shownNode(ArScreen& vc, int64_t row) {
  const auto& node = vc.catalogue().nodes()[static_cast<size_t>(row)];
  return node && node->parent() == vc.sky().scene().rootNode() ? node : nullptr;
}

// Expected look directions worked out by plane geometry in the plane through the Earth's centre,
// the observer and the satellite: with the central angle g between them and r = R + h, the range
// is d = sqrt(R^2 + r^2 - 2 R r cos g) and the elevation e has sin e = (r cos g - R) / d and
// cos e = r sin g / d.
struct DirectionCase {
  const char* what;
  float observerLatitude, observerLongitude;  // degrees
  double latitude, longitude, heightKm;       // radians, km
  double east, up, south, rangeKm;
};

TEST_F(ArTest, NodesStandInTheSatellitesDirectionsAndShrinkWithRange) {
  const double r400 = kR + 400, r800 = kR + 800;
  const double horizonAngle = std::acos(kR / r400);
  const double g = 0.2;
  const double d800 = std::sqrt(kR * kR + r800 * r800 - 2 * kR * r800 * std::cos(g));
  const double sinE = (r800 * std::cos(g) - kR) / d800, cosE = r800 * std::sin(g) / d800;
  // The observer's degrees become radians with 3.14159 / 180.
  const float london = 51.5f, londonLong = -0.1f;
  const double toRad = 3.14159 / 180.0;
  const DirectionCase cases[] = {
      {"overhead at the equator", 0, 0, 0, 0, 400, 0, 1000, 0, 400},
      {"overhead in London", london, londonLong, london * toRad, londonLong * toRad, 400, 0, 1000,
       0, 400},
      {"due east on the horizon", 0, 0, 0, horizonAngle, 400, 1000, 0, 0,
       std::sqrt(r400 * r400 - kR * kR)},
      {"due south, 0.2 rad away", 0, 0, -g, 0, 800, 0, 1000 * sinE, 1000 * cosE, d800},
      {"due north, 0.2 rad away", 0, 0, g, 0, 800, 0, 1000 * sinE, -1000 * cosE, d800},
      {"geostationary overhead", 0, 0, 0, 0, 35786, 0, 1000, 0, 35786},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vc->location().setObserver(c.observerLatitude, c.observerLongitude);
    const int64_t row = vc->addRow(std::string("r") + c.what,
                                   {textOf(c.latitude), textOf(c.longitude), textOf(c.heightKm)});
    vc->sky().buildArSatelliteNodes(row);
    const auto node = shownNode(*vc, row);
    ASSERT_TRUE(node);
    EXPECT_NEAR(node->position.x, c.east, 1e-6);
    EXPECT_NEAR(node->position.y, c.up, 1e-6);
    EXPECT_NEAR(node->position.z, c.south, 1e-6);
    ASSERT_EQ(node->geometry.kind, platform::ar::Geometry::Kind::sphere);
    const double expectedRadius = (std::min(c.rangeKm, 13000.0) / -13000.0 + 1) * 14 + 5;
    EXPECT_NEAR(node->geometry.radius, expectedRadius, 1e-6);
  }
}

TEST(ArNodeRules, SphereRadiusByRangeAndSize) {
  struct Case {
    double range;
    bool big;
    double radius;
  } cases[] = {{0, false, 19},      {0, true, 22},    {6500, false, 12}, {6500, true, 15},
               {13000, false, 5},   {13000, true, 8}, {20000, false, 5}, {20000, true, 8},
               {1300, false, 17.6}, {39000, true, 8}};
  for (const auto& c : cases)
    EXPECT_NEAR(arSphereRadius(c.range, c.big), c.radius, 1e-9) << c.range << " " << c.big;
}

TEST_F(ArTest, ColoursAndSizesFollowTheRulesAndRowsWithoutAPositionGetNoNode) {
  std::vector<ColorRule> rules(11, ColorRule{-1, 0, 0});
  rules[0] = {0, 5, 1};    // origin 5, big
  rules[3] = {1, 12, 0};   // purpose 12
  rules[7] = {2, 900, 0};  // satellite 900
  vc->spheres().saveColorPrefs(rules);
  const std::array<std::string, 3> overhead{"0.0", "0.0", "400"};
  const double plain = (400 / -13000.0 + 1) * 14 + 5;
  const auto palette = [&](int slot) {
    const RgbColor& c = vc->spheres().state().colorPalette[static_cast<size_t>(slot)];
    return platform::ar::Colour{c.red, c.green, c.blue, 1};
  };
  struct Case {
    const char* what;
    std::string id, country, purpose;
    platform::ar::Colour colour;
    double radius;
  } cases[] = {
      {"no rule: grey", "100", "1", "2", {0.5, 0.5, 0.5, 1}, plain},
      {"big origin rule, then a plain purpose rule", "101", "5", "12", palette(3), plain + 3},
      {"the purpose's first id before ';'", "102", "1", "12;7", palette(3), plain},
      {"a purpose led by another id", "103", "1", "7;12", {0.5, 0.5, 0.5, 1}, plain},
      {"origin rule only", "104", "5", "2", palette(0), plain + 3},
      {"the satellite's rule comes last", "900", "5", "12", palette(7), plain + 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int64_t row = vc->addRow(c.id, overhead, c.country, c.purpose);
    vc->sky().buildArSatelliteNodes(row);
    const auto node = shownNode(*vc, row);
    ASSERT_TRUE(node);
    EXPECT_NEAR(node->geometry.radius, c.radius, 1e-9);
    EXPECT_DOUBLE_EQ(node->geometry.colour.red, c.colour.red);
    EXPECT_DOUBLE_EQ(node->geometry.colour.green, c.colour.green);
    EXPECT_DOUBLE_EQ(node->geometry.colour.blue, c.colour.blue);
    EXPECT_DOUBLE_EQ(node->geometry.colour.alpha, 1);
  }

  // No position yet, a decayed satellite, one not in orbit, a broken text: no node.
  const int64_t none[] = {
      vc->addRow("200", {"0", "0", "0"}), vc->addRow("201", {"null", "null", "null"}),
      vc->addRow("202", overhead, "1", "2", 0), vc->addRow("203", {"0.1", "abc", "400"})};
  vc->sky().buildArSatelliteNodes(-1);
  for (const int64_t row : none) {
    EXPECT_FALSE(shownNode(*vc, row)) << row;
    EXPECT_TRUE(vc->catalogue().nodes()[static_cast<size_t>(row)]) << "an empty node in its place";
  }
  EXPECT_EQ(vc->nodesInScene(kArSatelliteNodeName), std::size(cases));
}

// A step moves the row's shown node to the new place with the new size: the scene keeps its
// nodes and their order; a row without a position loses its node at the next full rebuild and
// gets one again at its next step with a position.
TEST_F(ArTest, AStepMovesTheRowsShownNode) {
  vc->location().setObserver(10, 20);
  for (int i = 0; i < 4; ++i)
    vc->addRow(std::to_string(i), {textOf(0.1 + 0.05 * i), textOf(0.3), "550"});
  vc->sky().StartAR->sendTouchUpInside();
  ASSERT_EQ(vc->nodesInScene(kArSatelliteNodeName), 4u);
  const auto before = vc->sky().scene().rootNode()->children();

  struct Case {
    const char* what;
    size_t row;
    std::array<std::string, 3> position;
    bool shown;
  } cases[] = {
      {"a step along", 1, {textOf(0.16), textOf(0.31), "560"}, true},
      {"far away and high: a small sphere", 1, {textOf(-0.4), textOf(1.2), "20000"}, true},
      // A step without a drawable position leaves the node as it was; the next full rebuild
      // takes it out.
      {"no position any more (a full rebuild)", 2, {"null", "null", "null"}, false},
      {"a position again", 2, {textOf(0.2), textOf(0.35), "540"}, true},
      {"the first row steps too", 0, {textOf(0.11), textOf(0.29), "551"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto held = vc->catalogue().nodes()[c.row];
    const bool wasShown = shownNode(*vc, static_cast<int64_t>(c.row)) != nullptr;
    vc->catalogue().setPositionTexts(c.row, c.position);
    if (c.shown)
      vc->sky().replaceArSatelliteNode(static_cast<int64_t>(c.row));
    else
      vc->sky().buildArSatelliteNodes(-1);
    const auto node = shownNode(*vc, static_cast<int64_t>(c.row));
    ASSERT_EQ(node != nullptr, c.shown);
    if (!c.shown) {
      EXPECT_EQ(vc->catalogue().nodes()[c.row], vc->catalogue().emptyNode());
      EXPECT_FALSE(held->parent());
      continue;
    }
    if (wasShown) {
      EXPECT_EQ(node, held) << "the shown node moves";
    }
    const auto expected = makeArSatelliteNode(
        {c.position, 1, vc->catalogue().satCountry()[c.row], vc->catalogue().satPurpose()[c.row],
         vc->catalogue().satID()[c.row]},
        10, 20, vc->spheres().state().colorPref, vc->spheres().state().colorPalette);
    ASSERT_TRUE(expected);
    EXPECT_EQ(node->position, expected->position);
    EXPECT_EQ(node->geometry.radius, expected->geometry.radius);
    EXPECT_EQ(node->geometry.colour, expected->geometry.colour);
    EXPECT_EQ(node->name, kArSatelliteNodeName);
  }
  EXPECT_EQ(vc->nodesInScene(kArSatelliteNodeName), 4u);
  // Rows 0, 1 and 3 kept their nodes in their places; row 2's new node came last.
  const auto& after = vc->sky().scene().rootNode()->children();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1], before[1]);
  EXPECT_EQ(after[2], before[3]);
  EXPECT_EQ(after[3], vc->catalogue().nodes()[2]);
}

// A chain's interpolated step stores numbers; the row's texts are written only when read. The
// sky view reads the numbers: the node it moves (in place) and the nodes a switch-on makes are
// those the texts would give, bit for bit, and no texts are written for them. A point that is not
// whole and finite is left to the texts, as before.
TEST_F(ArTest, StepsStoredAsNumbersPlaceTheNodesTheTextsWouldWithoutWritingThem) {
  vc->location().setObserver(48.85f, 2.35f);
  std::vector<ColorRule> rules(11, ColorRule{-1, 0, 0});
  rules[0] = {0, 5, 1};  // origin 5, big
  vc->spheres().saveColorPrefs(rules);
  const int64_t plain = vc->addRow("10", {"0.8", "0.04", "550"});
  const int64_t big = vc->addRow("11", {"0.7", "0.05", "560"}, "5", "2");
  vc->sky().StartAR->sendTouchUpInside();
  struct Case {
    const char* what;
    double latitude, longitude, height;
    bool hasHeight;
    bool shown;  // a node is made from it
  } cases[] = {
      {"a step along", 0.8123456789012345, 0.0412345, 553.123456789, true, true},
      {"zero latitude (written 0.0, a position)", 0.0, 0.1, 551, true, true},
      {"negative zero and a tiny longitude (exponent form)", -0.0, 1.5e-7, 549.5, true, true},
      {"far away and high", -0.4, 2.9, 35786.00001, true, true},
      {"no height: no node, the old one stays", 0.81, 0.05, 0, false, false},
      {"not a number: no node, the old one stays", std::nan(""), 0.05, 550, true, false},
  };
  for (const int64_t row : {plain, big}) {
    const auto r = static_cast<size_t>(row);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", row " + std::to_string(row));
      const auto held = vc->catalogue().nodes()[r];
      ASSERT_EQ(held->parent(), vc->sky().scene().rootNode());
      // Whatever else was done to the shown node, a step gives it a new node's look.
      held->hidden = true;
      held->opacity = 0.3;
      held->scale = {2, 2, 2};
      const platform::ar::Vector3 wasAt = held->position;
      vc->catalogue().setPosition(r, c.latitude, c.longitude, c.height, c.hasHeight);
      vc->sky().replaceArSatelliteNode(row);
      EXPECT_EQ(vc->catalogue().nodes()[r], held) << "the shown node moves in place";
      if (!c.shown) {
        EXPECT_EQ(held->position, wasAt);
        held->hidden = false;
        held->opacity = 1;
        held->scale = {1, 1, 1};
        continue;
      }
      EXPECT_TRUE(vc->catalogue().posList().unwrittenPoint(r)) << "no texts written";
      const std::array<std::string, 3> texts{json::formatDouble(c.latitude),
                                             json::formatDouble(c.longitude),
                                             json::formatDouble(c.height)};
      const auto expected = makeArSatelliteNode(
          {texts, 1, vc->catalogue().satCountry()[r], vc->catalogue().satPurpose()[r],
           vc->catalogue().satID()[r]},
          48.85f, 2.35f, vc->spheres().state().colorPref, vc->spheres().state().colorPalette);
      ASSERT_TRUE(expected);
      EXPECT_EQ(held->position, expected->position);
      EXPECT_EQ(held->geometry.radius, expected->geometry.radius);
      EXPECT_EQ(held->geometry.colour, expected->geometry.colour);
      EXPECT_FALSE(held->hidden);
      EXPECT_EQ(held->opacity, 1.0);
      EXPECT_EQ(held->scale, (platform::ar::Vector3{1, 1, 1}));
      EXPECT_EQ(held->name, kArSatelliteNodeName);
    }
  }

  // Switched off and on while the rows hold numbers: the new nodes are the texts' nodes too.
  vc->catalogue().setPosition(static_cast<size_t>(plain), 0.5, -0.25, 700.5, true);
  vc->sky().StartAR->sendTouchUpInside();
  advance(vc->globeCamera().state().animateTime * 2);
  vc->sky().StartAR->sendTouchUpInside();
  const auto& node = vc->catalogue().nodes()[static_cast<size_t>(plain)];
  ASSERT_EQ(node->parent(), vc->sky().scene().rootNode());
  EXPECT_TRUE(vc->catalogue().posList().unwrittenPoint(static_cast<size_t>(plain)));
  const auto expected = makeArSatelliteNode(
      {{json::formatDouble(0.5), json::formatDouble(-0.25), json::formatDouble(700.5)},
       1,
       "1",
       "2",
       "10"},
      48.85f, 2.35f, vc->spheres().state().colorPref, vc->spheres().state().colorPalette);
  ASSERT_TRUE(expected);
  EXPECT_EQ(node->position, expected->position);
  EXPECT_EQ(node->geometry.radius, expected->geometry.radius);
}

TEST_F(ArTest, OffAndOnWithinTheAnimationTimeKeepsOneNodePerRow) {
  vc->location().setObserver(10, 20);
  for (int i = 0; i < 5; ++i)
    vc->addRow(std::to_string(i), {textOf(0.1 * i), textOf(0.3 + 0.05 * i), "550"});
  vc->addRow("unplaced", {"0", "0", "0"});
  // Two events, the second shown and placed on the globe before the view came on (its point, 25 E
  // 12 N at 500 km, answered here).
  const std::string soon = std::to_string(static_cast<int64_t>(platform::now()) + 600);
  vc->events().mergeConjunctionEvents(
      {CdmEvent{{"EventID", "1"}, {"typeid", "0"}}, CdmEvent{{"EventID", "2"},
                                                             {"typeid", "0"},
                                                             {"Sat1Id", "0"},
                                                             {"Sat2Id", "1"},
                                                             {"Datetime", soon},
                                                             {"created", soon}}});
  vc->events().setEventPointSource([](const std::string&, int64_t, EventHost::PointDone done) {
    platform::mainQueue().async([done = std::move(done)] {
      done(platform::js::ScriptResult::success(
          "{\"longitude\":0.436332313,\"latitude\":0.20943951,\"height\":500}"));
    });
  });
  vc->events().showEvent("2", 0);
  advance(0);
  ASSERT_NE(vc->events().state().cdmShapeSphere[1].longitude, 0) << "placed";

  vc->sky().StartAR->sendTouchUpInside();
  ASSERT_EQ(vc->sky().state().inAR, 1);
  EXPECT_FALSE(vc->sky().sceneView->isHidden());
  EXPECT_EQ(vc->sky().StartAR->imageName(), "ar_blue");
  EXPECT_EQ(vc->card().PopupGoToSat->imageName(), "location.fill");
  EXPECT_TRUE(platform::Settings::shared().boolean("inAR"));
  EXPECT_EQ(vc->nodesInScene(kArSatelliteNodeName), 5u);
  EXPECT_EQ(vc->nodesInScene(kArEventNodeName), 1u) << "the placed event shows too";
  EXPECT_EQ(vc->events().state().cdmNodes[1]->parent(), vc->sky().scene().rootNode());
  EXPECT_FALSE(vc->events().state().cdmNodes[0]->parent()) << "the unplaced one does not";

  // Off, and on again before the clean-up falls due; the satellites have moved meanwhile.
  vc->sky().StartAR->sendTouchUpInside();
  EXPECT_EQ(vc->sky().state().inAR, 0);
  EXPECT_EQ(vc->sky().StartAR->imageName(), "aricon");
  EXPECT_EQ(vc->events().ObserveCDMButton->imageName(), "cameraIconWhite");
  EXPECT_FALSE(platform::Settings::shared().boolean("inAR"));
  advance(vc->globeCamera().state().animateTime / 2);
  for (size_t r = 0; r < 5; ++r)
    vc->catalogue().setPositionTexts(r, {vc->catalogue().posList()[r][0], textOf(0.4 + 0.05 * r),
                                         vc->catalogue().posList()[r][2]});
  vc->sky().StartAR->sendTouchUpInside();
  advance(vc->globeCamera().state().animateTime * 2);
  EXPECT_EQ(vc->sky().state().inAR, 1);
  EXPECT_FALSE(vc->sky().sceneView->isHidden());
  EXPECT_EQ(vc->nodesInScene(kArSatelliteNodeName), 5u) << "each row's new node replaced its old";
  EXPECT_EQ(vc->nodesInScene(kArEventNodeName), 1u);
  for (size_t r = 0; r < 5; ++r)
    EXPECT_EQ(vc->catalogue().nodes()[r]->parent(), vc->sky().scene().rootNode()) << r;

  // Off for good: after the animation time the view hides and the scene is empty.
  vc->sky().StartAR->sendTouchUpInside();
  advance(vc->globeCamera().state().animateTime - 0.01);
  EXPECT_FALSE(vc->sky().sceneView->isHidden());
  advance(0.02);
  EXPECT_TRUE(vc->sky().sceneView->isHidden());
  EXPECT_TRUE(vc->sky().scene().rootNode()->children().empty());
}

TEST_F(ArTest, TheTitleStaysWhereItWasThroughTheSkyViewAndAfter) {
  vc->location().setObserver(10, 20);
  const ui::Rect title = vc->menu().Header->frameInWindow();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    vc->sky().StartAR->sendTouchUpInside();
    advance(vc->globeCamera().state().animateTime * 2);
    ASSERT_EQ(vc->sky().state().inAR, 1);
    EXPECT_EQ(vc->menu().Header->frameInWindow().y, title.y);
    vc->sky().StartAR->sendTouchUpInside();
    advance(vc->globeCamera().state().animateTime * 2);
    ASSERT_EQ(vc->sky().state().inAR, 0);
    EXPECT_EQ(vc->menu().Header->frameInWindow().y, title.y);
    EXPECT_EQ(vc->menu().Header->frameInWindow().height, title.height);
  }
}

}  // namespace
}  // namespace orbtest
