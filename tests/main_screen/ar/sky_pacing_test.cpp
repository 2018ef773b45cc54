// What the sky view tells its AR view so the window draws it only when it changed: the steps
// that move a shown satellite (and only those) count as changes, its snapshot follows them
// without a walk, and each satellite says how fast it may turn about the observer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "main_screen/ar/ArFixture.h"
#include "main_screen/ar/ArNodes.h"

namespace orbtest {
namespace {

TEST(ArFastestTurn, IsTheEscapeSpeedWhereTheSatelliteIsAndTheObserversSpeedOverTheRange) {
  struct Case {
    double height, range, turn;
  } cases[] = {
      {0, 100, (11.2 + 0.47) / 100},                        // at the ground
      {6371, 1000, (11.2 / std::sqrt(2.0) + 0.47) / 1000},  // one Earth radius up
      {35786, 37000, (11.2 / std::sqrt(1 + 35786 / 6371.0) + 0.47) / 37000},
      {-50, 100, (11.2 + 0.47) / 100},                      // below the ground counts as at it
      {400, 0, 11.2 / std::sqrt(1 + 400 / 6371.0) + 0.47},  // ranges below 1 km count as 1
      {400, std::numeric_limits<double>::quiet_NaN(), 11.2 / std::sqrt(1 + 400 / 6371.0) + 0.47},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(arFastestTurn(c.height, c.range), c.turn, 1e-12) << c.height << " " << c.range;
}

class SkyPacingTest : public ArTest {
 protected:
  void SetUp() override {
    ArTest::SetUp();
    vc->location().setObserver(48.85f, 2.35f);
    ASSERT_TRUE(vc->sky().arView);
  }
};

TEST_F(SkyPacingTest, OnlyStepsThatChangeAShownSatelliteCountAndItsSnapshotFollowsThem) {
  const int64_t row = vc->addRow("25544", {"0.8", "0.04", "550"});
  const auto r = static_cast<size_t>(row);
  vc->sky().StartAR->sendTouchUpInside();
  auto& view = *vc->sky().arView;
  const auto node = vc->catalogue().nodes()[r];
  ASSERT_EQ(node->parent(), vc->sky().scene().rootNode());
  view.snapshot();

  struct Step {
    const char* what;
    double latitude, longitude, height;
    bool counts;
  } steps[] = {
      {"a step along", 0.81, 0.041, 551, true},
      {"the same place again", 0.81, 0.041, 551, false},
      {"another step", 0.82, 0.042, 552, true},
      {"no height: the node stays", 0.83, 0.043, 0, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const uint64_t before = view.pictureChanges();
    vc->catalogue().setPosition(r, step.latitude, step.longitude, step.height, step.height != 0);
    vc->sky().replaceArSatelliteNode(row);
    EXPECT_EQ(view.pictureChanges() != before, step.counts);
    ASSERT_EQ(vc->catalogue().nodes()[r], node) << "moved in place";
    const auto snapshot = view.snapshot();
    const auto item = std::find_if(snapshot->items.begin(), snapshot->items.end(),
                                   [&](const auto& i) { return i.node == node.get(); });
    ASSERT_NE(item, snapshot->items.end());
    EXPECT_EQ(item->world.position(), node->position);
    EXPECT_EQ(item->geometry.radius, node->geometry.radius);
    // Low and near: it may turn fast; the snapshot carries it for the window's pacing.
    EXPECT_GT(node->fastestTurn, 1e-3);
    EXPECT_EQ(item->fastestTurn, node->fastestTurn);
  }
}

}  // namespace
}  // namespace orbtest
