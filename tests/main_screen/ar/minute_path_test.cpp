// The card's minute path in the AR view: reading the script's answers, which segments and labels
// a set of minutes gives, and the path drawn from a real element set in a fresh script context.
#include <gtest/gtest.h>

#include <cmath>

#include "main_screen/ar/ArFixture.h"
#include "main_screen/card/MinutePath.h"
#include "tools/local_service/SampleCatalogue.h"

namespace orbtest {
namespace {

using Kind = MinutePathAnswer::Kind;

TEST(MinutePathAnswers, ReadByCharacterPlacesWithoutEverReadingPastTheText) {
  struct Case {
    const char* text;
    Kind kind;
    double latitude = 0, longitude = 0, height = 0;
  } cases[] = {
      {R"({"longitude":-1.25,"latitude":0.5,"height":412.3})", Kind::point, 0.5, -1.25, 412.3},
      {"undefined", Kind::givesUp},
      {R"({"longitude":null,"latitude":null,"height":null})", Kind::givesUp},
      // A comma missing: the minute is left out.
      {R"({"longitude":-1.25"latitude":0.5,"height":412.3})", Kind::leftOut},
      {R"({"longitude":-1.25,"latitude":0.5"height":412.3})", Kind::leftOut},
      // Shorter than 14 characters, empty, or pieces that are no numbers.
      {R"({"a":1})", Kind::leftOut},
      {"", Kind::leftOut},
      {R"({"longitude":x,"latitude":0.5,"height":412.3})", Kind::leftOut},
      {R"({"longitude":1,"latitude":0.5,"height":NaN})", Kind::leftOut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const MinutePathAnswer answer = readMinutePathAnswer(c.text);
    EXPECT_EQ(answer.kind, c.kind);
    if (c.kind != Kind::point) continue;
    EXPECT_DOUBLE_EQ(answer.latitude, c.latitude);
    EXPECT_DOUBLE_EQ(answer.longitude, c.longitude);
    EXPECT_DOUBLE_EQ(answer.heightKm, c.height);
  }
}

// The map's values are all zero vectors, so the plan depends only on which minutes are present.
// Worked counts: minutes 0 to 61 give 61 joins; removing minute 30 breaks the joins 29–30 and
// 30–31, leaving 59; removing an end minute breaks one, leaving 60; removing the six odd minutes 1
// to 11 breaks twelve, leaving 49. Labels go to present multiples of ten from 10 to 60, never to
// minute 0.
TEST(MinutePathPlan, SegmentsJoinOnlyComputedNeighboursAndLabelsOnlyComputedMinutes) {
  const auto minutes = [](int from, int to, std::vector<int> missing) {
    std::map<int, platform::ar::Vector3> points;
    for (int m = from; m <= to; ++m)
      if (std::find(missing.begin(), missing.end(), m) == missing.end()) points[m] = {};
    return points;
  };
  struct Case {
    const char* what;
    std::map<int, platform::ar::Vector3> points;
    size_t segments;
    std::vector<int> labels;
  } cases[] = {
      {"all 62 minutes", minutes(0, 61, {}), 61, {10, 20, 30, 40, 50, 60}},
      {"minute 30 missing", minutes(0, 61, {30}), 59, {10, 20, 40, 50, 60}},
      {"minute 61 missing", minutes(0, 61, {61}), 60, {10, 20, 30, 40, 50, 60}},
      {"minute 0 missing", minutes(0, 61, {0}), 60, {10, 20, 30, 40, 50, 60}},
      {"the first ten minutes only", minutes(0, 9, {}), 9, {}},
      {"every other minute",
       minutes(0, 61, {1, 3, 5, 7, 9, 11}),
       61 - 12,
       {10, 20, 30, 40, 50, 60}},
      {"nothing", {}, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const MinutePathPlan plan = planMinutePath(c.points);
    EXPECT_EQ(plan.segments.size(), c.segments);
    EXPECT_EQ(plan.labels, c.labels);
    // Each segment is named by its first minute m and joins m to m + 1, so both keys must exist in
    // the input.
    for (const int m : plan.segments) {
      EXPECT_TRUE(c.points.contains(m) && c.points.contains(m + 1)) << m;
    }
  }
}

// A screen whose script answers can be spoilt after the real evaluation.
class MinutePathScreen : public ArScreen {
 public:
  // Runs on the real script answers before the card sees them and may edit them in place; left
  // empty, the answers pass through untouched.
  std::function<void(std::vector<std::string>&)> spoil;
  MinutePathScreen() {
    // Replaces the card's source of minute-path answers, so every drawMinutePath in these tests
    // goes through the spoil hook.
    card().setMinutePathSource([this](const std::string& tle) {
      auto answers = minutePathScriptAnswers(tle);
      if (spoil) spoil(answers);
      return answers;
    });
  }
};

// Each test gets a fresh screen at the observer 40 N 75 W, holding every low-orbit sample
// satellite as a row with the same fixed position texts; the minute path itself comes from each
// row's element set.
class MinutePathTest : public ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    vc = std::make_shared<MinutePathScreen>();
    vc->loadViewIfNeeded();
    vc->location().setObserver(40.0f, -75.0f);
    const auto sample = localservice::generateCatalogue(12, kTestEpoch, 7);
    for (const auto& sat : sample.satellites) {
      if (sat.orbit != 1 || sat.orbitClass != localservice::OrbitClass::Leo) continue;
      leo.push_back(sat);
      vc->addRow(sat.satID, {"0.1", "0.1", "400"}, sat.country, sat.purpose, 1, sat.tle);
    }
    // Later tests draw the paths of two different satellites, so two rows are required.
    ASSERT_GE(leo.size(), 2u);
  }
  void TearDown() override {
    vc.reset();
    ManualTimeTest::TearDown();
  }
  // In textNodeBin order, which the expectations below compare against minute order.
  std::vector<std::string> labelTexts() const {
    std::vector<std::string> texts;
    for (const auto& node : vc->card().state().textNodeBin) texts.push_back(node->geometry.text);
    return texts;
  }
  static double length(const platform::ar::Vector3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  }

  std::shared_ptr<MinutePathScreen> vc;
  std::vector<localservice::SampleSatellite> leo;
};

TEST_F(MinutePathTest, ALowOrbitGives61SegmentsAndSixLabelsInTheScene) {
  std::vector<ColorRule> rules(11, ColorRule{-1, 0, 0});
  // Rule kind 0 keyed on the country with flag 1, while slot 5 is keyed on the satellite's id; the
  // segments must end up with colorPalette[5].
  rules[2] = {0, std::stoi(leo[0].country), 1};
  rules[5] = {2, std::stoi(leo[0].satID), 0};
  vc->spheres().saveColorPrefs(rules);
  vc->card().drawMinutePath(leo[0].satID);

  // 62 answers, minutes 0 to 61, joined pairwise give 61 segments.
  ASSERT_EQ(vc->card().state().nodeBin.size(), 61u);
  EXPECT_EQ(labelTexts(),
            (std::vector<std::string>{"10 MIN", "20 MIN", "30 MIN", "40 MIN", "50 MIN", "60 MIN"}));
  const RgbColor& slot5 = vc->spheres().state().colorPalette[5];
  for (const auto& segment : vc->card().state().nodeBin) {
    EXPECT_EQ(segment->parent(), vc->sky().scene().rootNode());
    ASSERT_EQ(segment->geometry.kind, platform::ar::Geometry::Kind::cylinder);
    EXPECT_DOUBLE_EQ(segment->geometry.radius, 2);
    // The satellite's rule comes after the origin's; the big flag plays no part.
    EXPECT_DOUBLE_EQ(segment->geometry.colour.red, slot5.red);
    EXPECT_DOUBLE_EQ(segment->geometry.colour.blue, slot5.blue);
    EXPECT_DOUBLE_EQ(segment->geometry.colour.alpha, 1);
    // Every point lies 1000 units out: a minute's chord is shorter than 2000, and the segment's
    // centre lies inside that sphere.
    EXPECT_GT(segment->geometry.height, 0);
    EXPECT_LT(segment->geometry.height, 2000);
    EXPECT_LT(length(segment->position), 1000);
    // The cylinder's axis runs from one point to the next: both ends lie 1000 units out.
    const platform::ar::Vector3 axis = segment->transform().column(1).normalized();
    const double half = segment->geometry.height / 2;
    EXPECT_NEAR(length(segment->position + axis * half), 1000, 1e-3);
    EXPECT_NEAR(length(segment->position - axis * half), 1000, 1e-3);
  }
  // The labels sit at half the distance of the path's points.
  for (const auto& label : vc->card().state().textNodeBin) {
    EXPECT_EQ(label->parent(), vc->sky().scene().rootNode());
    // 500 is half the 1000-unit radius of the path's points.
    EXPECT_NEAR(length(label->position), 500, 1e-6);
    EXPECT_DOUBLE_EQ(label->geometry.extrusion, 2);
    EXPECT_EQ(label->geometry.font, "Futura-Bold");
    EXPECT_DOUBLE_EQ(label->geometry.fontSize, 17);
    EXPECT_EQ(label->scale, (platform::ar::Vector3{0.8, 0.8, 0.8}));
    ASSERT_EQ(label->constraints.size(), 1u);
    EXPECT_EQ(label->constraints[0].kind, platform::ar::Constraint::Kind::billboard);
  }
}

TEST_F(MinutePathTest, NoRuleIsGreyAndMultiSelectKeepsSegmentsButReplacesLabels) {
  vc->spheres().saveColorPrefs(std::vector<ColorRule>(11, ColorRule{-1, 0, 0}));
  vc->card().drawMinutePath(leo[0].satID);
  ASSERT_EQ(vc->card().state().nodeBin.size(), 61u);
  // With every rule off, the segment red comes out 0.5 at full alpha.
  EXPECT_DOUBLE_EQ(vc->card().state().nodeBin[0]->geometry.colour.red, 0.5);
  EXPECT_DOUBLE_EQ(vc->card().state().nodeBin[0]->geometry.colour.alpha, 1);
  // A copy of the pointers, so the first labels can still be checked after the card replaces its
  // bin.
  const auto firstLabels = vc->card().state().textNodeBin;

  // Multi-select on: the second path's 61 segments join the first's, giving 122, while the six
  // labels are swapped for the new path's and the old ones lose their parent.
  vc->card().MultiSelectButtonAction();
  vc->card().drawMinutePath(leo[1].satID);
  EXPECT_EQ(vc->card().state().nodeBin.size(), 122u);
  EXPECT_EQ(vc->card().state().textNodeBin.size(), 6u);
  for (const auto& label : firstLabels) EXPECT_FALSE(label->parent());
  size_t inScene = 0;
  // Only nodes named "line" count, so 122 here means every kept segment is still attached to the
  // root.
  for (const auto& child : vc->sky().scene().rootNode()->children())
    inScene += child->name == "line";
  EXPECT_EQ(inScene, 122u);

  // Without multi-select the next path replaces both.
  vc->card().MultiSelectButtonAction();
  vc->card().drawMinutePath(leo[0].satID);
  EXPECT_EQ(vc->card().state().nodeBin.size(), 61u);
  // The root holds nothing but the new path: 61 segments and 6 labels.
  EXPECT_EQ(vc->sky().scene().rootNode()->children().size(), 61u + 6u);
}

TEST_F(MinutePathTest, AMissingPointLeavesAGapAndNoLabelAtItsMinute) {
  vc->spoil = [](std::vector<std::string>& answers) {
    // A failed assertion here only leaves the lambda; the size check guards the index 30 below.
    ASSERT_EQ(answers.size(), 62u);
    // Minute 30's answer without its commas.
    std::erase(answers[30], ',');
  };
  vc->card().drawMinutePath(leo[0].satID);
  // The uncommaed answer reads as left out, so minute 30 loses both its joins and its label.
  EXPECT_EQ(vc->card().state().nodeBin.size(), 59u);
  EXPECT_EQ(labelTexts(),
            (std::vector<std::string>{"10 MIN", "20 MIN", "40 MIN", "50 MIN", "60 MIN"}));
}

// Answers that give up, rather than skip a minute, drop the whole path and also clear what an
// earlier path had drawn.
TEST_F(MinutePathTest, AnswersWithoutAPositionDrawNothingAndTheOldLabelsGo) {
  vc->card().drawMinutePath(leo[0].satID);
  ASSERT_EQ(vc->card().state().textNodeBin.size(), 6u);
  // An element set the script cannot read, and one whose position runs out mid-path.
  vc->addRow("broken", {"0.1", "0.1", "400"}, "1", "2", 1, "NOT AN ELEMENT SET");
  vc->card().drawMinutePath("broken");
  EXPECT_TRUE(vc->card().state().textNodeBin.empty());
  EXPECT_TRUE(vc->card().state().nodeBin.empty());
  // Neither the segments nor the labels of the first path remain under the root.
  EXPECT_TRUE(vc->sky().scene().rootNode()->children().empty());

  vc->card().drawMinutePath(leo[0].satID);
  // Only twenty answers, the last of them all null, which reads as giving up.
  vc->spoil = [](std::vector<std::string>& answers) {
    answers.resize(20);
    answers.back() = R"({"longitude":null,"latitude":null,"height":null})";
  };
  vc->card().drawMinutePath(leo[1].satID);
  EXPECT_TRUE(vc->card().state().textNodeBin.empty());
  EXPECT_TRUE(vc->sky().scene().rootNode()->children().empty());

  // An id that is no row draws nothing and removes nothing.
  vc->spoil = nullptr;
  vc->card().drawMinutePath(leo[0].satID);
  // An id with no row leaves the previous path's six labels in place.
  vc->card().drawMinutePath("no such id");
  EXPECT_EQ(vc->card().state().textNodeBin.size(), 6u);
}

}  // namespace
}  // namespace orbtest
