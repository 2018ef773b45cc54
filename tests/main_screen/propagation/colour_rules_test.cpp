// Colour rules: which slot decides, the size rules of each drawer, and the stored rule text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_screen/propagation/ColourRules.h"

namespace {

// The filler for every slot a case does not place; the last table case shows that such slots match
// nothing, even a subject whose texts are all "-1".
const ColorRule kEmpty{-1, -1, -1};

// Starts from kColorSlotCount empty rules and overwrites only the listed slots, so a later pair
// for the same slot replaces an earlier one.
std::vector<ColorRule> rulesWith(std::vector<std::pair<int, ColorRule>> placed) {
  std::vector<ColorRule> rules(kColorSlotCount, kEmpty);
  for (const auto& [slot, rule] : placed) rules[static_cast<size_t>(slot)] = rule;
  return rules;
}

// One row of the match table: the rules, the subject's three texts, the drawer variant asking, and
// the expected slot and big flag.
struct RuleCase {
  const char* name;
  std::vector<ColorRule> rules;
  RuleSubject subject;
  ColourVariant variant;
  RuleMatch expected;
};

TEST(ColourRules, MatchTable) {
  using V = ColourVariant;
  // The kind-2 rule in slot 2 matches the subject's third text "25544" and wins over the kind-0
  // rule in slot 9, although within one kind the later slot wins.
  const auto originAndSat = rulesWith({{9, {0, 3, 0}}, {2, {2, 25544, 0}}});
  const auto twoPurposes = rulesWith({{3, {1, 52, 0}}, {9, {1, 52, 0}}});
  const auto bigSatThenOrigin = rulesWith({{5, {2, 25544, 1}}, {1, {0, 3, 0}}});
  // Here the slot comes from the purpose rule in slot 4 and the big flag from the origin rule in
  // slot 0, except for the recolour variant, which expects no big flag.
  const auto bigOriginThenPurpose = rulesWith({{0, {0, 3, 1}}, {4, {1, 12, 0}}});
  const auto purpose12 = rulesWith({{6, {1, 12, 0}}});
  // A purpose text "12;7" matches only for the AR node, which reads the first id; otherwise the
  // text must be a plain number, with a leading sign accepted but no blanks or trailing letters.
  const std::vector<RuleCase> cases = {
      {"kind order beats slot order",
       originAndSat,
       {"3", "1", "25544"},
       V::segmentStart,
       {2, false}},
      {"later slot of one kind wins", twoPurposes, {"1", "52", "7"}, V::segmentStart, {9, false}},
      {"big sat rule, start", bigSatThenOrigin, {"3", "1", "25544"}, V::segmentStart, {5, true}},
      {"big sat rule, recolour", bigSatThenOrigin, {"3", "1", "25544"}, V::recolour, {5, true}},
      {"big origin then purpose, start",
       bigOriginThenPurpose,
       {"3", "12", "7"},
       V::segmentStart,
       {4, true}},
      {"big origin then purpose, recolour",
       bigOriginThenPurpose,
       {"3", "12", "7"},
       V::recolour,
       {4, false}},
      {"big origin then purpose, AR", bigOriginThenPurpose, {"3", "12", "7"}, V::arNode, {4, true}},
      {"several purposes, globe", purpose12, {"1", "12;7", "7"}, V::segmentStart, {-1, false}},
      {"several purposes, track", purpose12, {"1", "12;7", "7"}, V::track, {-1, false}},
      {"several purposes, AR first id", purpose12, {"1", "12;7", "7"}, V::arNode, {6, false}},
      {"non-numeric value", purpose12, {"1", "12a", "7"}, V::segmentStart, {-1, false}},
      {"blank around a number", purpose12, {"1", " 12", "7"}, V::segmentStart, {-1, false}},
      {"empty value", purpose12, {"", "", ""}, V::segmentStart, {-1, false}},
      {"empty slots never match -1",
       rulesWith({}),
       {"-1", "-1", "-1"},
       V::segmentStart,
       {-1, false}},
      {"signed value reads", purpose12, {"1", "+12", "7"}, V::segmentStart, {6, false}},
  };
  // The case name is streamed so a failing row can be told apart.
  for (const auto& c : cases) {
    EXPECT_EQ(matchColourRules(c.rules, c.subject, c.variant), c.expected) << c.name;
  }
}

// With no match, the grey's alpha varies by drawer: 0.8 for segment starts and recolours, 0.75 for
// tracks and 1 for AR nodes; a matched slot is opaque on tracks and AR nodes, and the highlight is
// white whatever the match.
TEST(ColourRules, ColoursAndOpacityPerDrawer) {
  const auto palette = defaultColorPalette();
  const RuleMatch none{-1, false};
  const RuleMatch slot3{3, false};
  const globe::Color grey8{0.5f, 0.5f, 0.5f, 0.8f};
  EXPECT_EQ(matchColour(none, palette, ColourVariant::segmentStart), grey8);
  EXPECT_EQ(matchColour(none, palette, ColourVariant::recolour), grey8);
  EXPECT_EQ(matchColour(none, palette, ColourVariant::track),
            (globe::Color{0.5f, 0.5f, 0.5f, 0.75f}));
  EXPECT_EQ(matchColour(none, palette, ColourVariant::arNode),
            (globe::Color{0.5f, 0.5f, 0.5f, 1.0f}));
  const globe::Color c3{0.6274f, 1.0f, 0.3607f, 0.8f};
  EXPECT_EQ(matchColour(slot3, palette, ColourVariant::segmentStart), c3);
  EXPECT_EQ(matchColour(slot3, palette, ColourVariant::track).a, 1.0f);
  EXPECT_EQ(matchColour(slot3, palette, ColourVariant::arNode).a, 1.0f);
  EXPECT_EQ(matchColour(slot3, palette, ColourVariant::highlight), (globe::Color{1, 1, 1, 1}));
  // The big flag alone picks the radius here: 0.015 when set, 0.006 when not.
  EXPECT_EQ(sphereRadius({3, true}), 0.015);
  EXPECT_EQ(sphereRadius({3, false}), 0.006);
}

// The stored form is three ">"-terminated numbers per rule, 33 in all for the default rules.
TEST(ColourRules, StoredTextRoundTripsAndRejectsDamage) {
  const std::string initial =
      "0>3>0>-1>-1>-1>0>10>0>1>200>0>1>52>0>2>1703>1>0>1>0>2>2401>1>-1>-1>-1>1>205>0>1>232>0>";
  EXPECT_EQ(colorPrefsText(defaultColorRules()), initial);
  EXPECT_EQ(colorRulesFromText(initial), defaultColorRules());

  // A non-default big kind-2 rule must survive the trip through text unchanged.
  auto edited = defaultColorRules();
  edited[1] = {2, 25544, 1};
  EXPECT_EQ(colorRulesFromText(colorPrefsText(edited)), edited);

  EXPECT_FALSE(colorRulesFromText(""));
  EXPECT_FALSE(colorRulesFromText(initial.substr(0, initial.size() - 4)));  // 32 numbers
  EXPECT_FALSE(colorRulesFromText("x" + initial));
  EXPECT_FALSE(colorRulesFromText("0>>0>" + initial.substr(6)));  // an empty piece
  // The trailing ">" is not needed: 33 pieces suffice.
  EXPECT_EQ(colorRulesFromText(initial.substr(0, initial.size() - 1)), defaultColorRules());
}

}  // namespace
