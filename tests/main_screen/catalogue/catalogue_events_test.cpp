// The event cache merge: decay reports replaced in place keeping the shown version, conjunctions
// appended on every arrival, placeholders kept in step, the news screen's copy replaced.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "main_screen/ViewController.h"
#include "support/TestEnv.h"

namespace {

class EventCacheTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    vc = std::make_shared<ViewController>();
  }
  void expectInStep() {
    EXPECT_EQ(vc->events().state().cdmShapeSphere.size(), vc->events().state().eventCache.size());
    EXPECT_EQ(vc->events().state().cdmNodes.size(), vc->events().state().eventCache.size());
    EXPECT_EQ(vc->events().state().cdmComponentObject.size(),
              vc->events().state().eventCache.size());
    EXPECT_EQ(vc->NewsPageVC->state().eventCache, vc->events().state().eventCache);
  }
  std::shared_ptr<ViewController> vc;
};

CdmEvent decay(const std::string& id, int shown, const std::string& datetime) {
  return {{"EventID", id}, {"typeid", "1"},        {"Sat1Id", "5"},
          {"Sat2Id", "0"}, {"Datetime", datetime}, {"MainPrecedence", shown}};
}
CdmEvent conjunction(const std::string& id) {
  return {
      {"EventID", id}, {"typeid", "0"}, {"Sat1Id", "5"}, {"Sat2Id", "6"}, {"MainPrecedence", 0}};
}

TEST_F(EventCacheTest, MergeTable) {
  // A decay report into an empty cache is appended.
  vc->mergeConjunctionEvents({decay("42", 2, "100")});
  ASSERT_EQ(vc->events().state().eventCache.size(), 1u);
  const auto node = vc->events().state().cdmNodes[0];
  // A placement answers from the script engine, which this screen does not run: the placed
  // sphere's handle is written here.
  vc->events().stateForTest().cdmComponentObject[0] = globe::Handle{7};
  // A newer report replaces it in place and keeps the version shown.
  vc->mergeConjunctionEvents({decay("42", 4, "200")});
  ASSERT_EQ(vc->events().state().eventCache.size(), 1u);
  EXPECT_EQ(vc->events().state().eventCache[0]["Datetime"], "200");
  EXPECT_EQ(vc->events().state().eventCache[0]["MainPrecedence"], 2);
  EXPECT_EQ(vc->events().state().cdmNodes[0], node);
  EXPECT_EQ(vc->events().state().cdmComponentObject[0], globe::Handle{7});
  expectInStep();

  // A conjunction is appended every time it comes, each with its own placeholders.
  vc->mergeConjunctionEvents({conjunction("43"), conjunction("43")});
  ASSERT_EQ(vc->events().state().eventCache.size(), 3u);
  EXPECT_EQ(vc->events().state().eventCache[1], vc->events().state().eventCache[2]);
  EXPECT_NE(vc->events().state().cdmNodes[1], vc->events().state().cdmNodes[2]);
  EXPECT_EQ(vc->events().state().cdmShapeSphere[2].longitude, 0.0);  // not placed yet
  expectInStep();

  // An EventID given as a number matches the cached text; a report without a shown version
  // takes the cached one.
  CdmEvent numeric = decay("42", 3, "300");
  numeric["EventID"] = 42;
  numeric.erase("MainPrecedence");
  vc->mergeConjunctionEvents({numeric});
  ASSERT_EQ(vc->events().state().eventCache.size(), 3u);
  EXPECT_EQ(vc->events().state().eventCache[0]["Datetime"], "300");
  EXPECT_EQ(vc->events().state().eventCache[0]["MainPrecedence"], 2);

  // An empty list changes nothing but still refreshes the news screen's copy.
  vc->NewsPageVC->takeEventCache({}, false);
  vc->mergeConjunctionEvents({});
  EXPECT_EQ(vc->events().state().eventCache.size(), 3u);
  expectInStep();
}

TEST_F(EventCacheTest, ListsStayInStepAfterEveryMerge) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::vector<CdmEvent> batch;
    for (int n = static_cast<int>(random() % 4); n > 0; --n) {
      const std::string id = std::to_string(random() % 6);
      switch (random() % 3) {
        case 0:
          batch.push_back(decay(id, static_cast<int>(random() % 4) + 1, "1"));
          break;
        case 1:
          batch.push_back(conjunction(id));
          break;
        default:
          batch.push_back(CdmEvent::array());
          break;
      }
    }
    vc->mergeConjunctionEvents(batch);
    expectInStep();
    if (HasFailure()) FAIL() << "round " << round;
  }
}

}  // namespace
