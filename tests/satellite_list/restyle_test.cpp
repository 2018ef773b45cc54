// The restyle popup on the list screen: one table of (starting rules, what the user does) to
// (working copy, committed rules, highlighted button, size), then the pages and their titles, the
// close paths and what reaches the main screen, and a reopening right after a close.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "platform/window/TextPainter.h"
#include "platform/window/WindowTestSupport.h"
#include "satellite_list/ListScreenFixture.h"
#include "satellite_list/RestyleRules.h"

namespace orbtest {
namespace {

// Records the rules handed back and the ticker closes.
class RecordingMainScreen : public FakeMainScreen {
 public:
  std::vector<std::vector<ColorRule>> saved;
  int tickerCloses = 0;
  void saveColorPrefs(const std::vector<ColorRule>& rules) override { saved.push_back(rules); }
  void closeTicker() override { ++tickerCloses; }
};

using Rules = std::vector<ColorRule>;

std::string text(const Rules& rules) {
  std::ostringstream out;
  for (const ColorRule& r : rules) out << "[" << r.kind << "," << r.id << "," << r.big << "]";
  return out.str();
}

Rules with(Rules rules, size_t slot, ColorRule rule) {
  rules[slot] = rule;
  return rules;
}

constexpr ColorRule kFree{-1, -1, -1};
const char* const k41 = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNO";  // 41 characters

class RestyleTest : public ListScreenTest {
 protected:
  void SetUp() override {
    ListScreenTest::SetUp();
    list_->satDelegate = &recorder_;
    presentAndSearch();
    loadCatalogue({.satID = {"1703", "2401", "100", "101"},
                   .satName = {"HUBBLE", "TIANGONG", k41, "LONELY"},
                   .satCountry = {"3", "10", "1", "99"},
                   .satPurpose = {"200", "52", "205", "232"}});
    list_->setCategories({.purposeIDs = {"200", "52", "205", "232"},
                          .purposeList = {"SCIENCE", "STATIONS", "WEATHER", "ONE OF A KIND"},
                          .purposeCounts = {"5", "3", "7", "1"},
                          .countryIDs = {"3", "10", "1", "99"},
                          .countryList = {"USA", "CHINA", "EUROPE", "NOWHERE"},
                          .countryCounts = {"4", "2", "9", "1"}});
    start(defaultColorRules());
  }
  void start(const Rules& rules) {
    list_->setPaletteAndCheckIns(rules, defaultColorPalette(), {}, {}, {});
  }
  // The highlighted button: 0 to 10 the slots, 11 `d4`, -1 none, -2 more than one.
  int highlighted() {
    auto buttons = list_->restyle.slotButtons();
    buttons.push_back(list_->restyle.d4);
    int found = -1;
    for (size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i]->borderWidth() > 0) found = found == -1 ? static_cast<int>(i) : -2;
    return found;
  }
  // Runs one step: "sat ID AUTO", "group KIND ID", "place K", "remove", "size" (a tap on the
  // size container), "normal" and "large" (the size buttons), "commit", "dismiss",
  // "switch sat|type|origin", "wait S".
  void step(const std::string& command) {
    std::istringstream in(command);
    std::string verb, a, b;
    in >> verb >> a >> b;
    if (verb == "sat") list_->openRestyleForSatellite(a, std::stoi(b));
    if (verb == "group") list_->restyle.openRestyleForGroup(std::stoi(a), b);
    if (verb == "place") list_->restyle.slotButtons().at(std::stoul(a))->sendTouchUpInside();
    if (verb == "remove") list_->restyle.d4->sendTouchUpInside();
    if (verb == "size") {
      const auto& container = list_->restyle.SizeChangeContainer;
      ASSERT_FALSE(container->gestureRecognizers().empty());
      container->gestureRecognizers().front()->fire();
    }
    if (verb == "normal") list_->restyle.SizeChangeButton->sendTouchUpInside();
    if (verb == "large") list_->restyle.SizeChangeButton2->sendTouchUpInside();
    if (verb == "commit") list_->restyle.UpdateButton->sendTouchUpInside();
    if (verb == "dismiss") list_->restyle.RecolorDismiss->sendTouchUpInside();
    if (verb == "switch") {
      auto view = a == "sat"    ? list_->restyle.RecolorSwitchSat
                  : a == "type" ? list_->restyle.RecolorSwitchType
                                : list_->restyle.RecolorSwitchOrigin;
      ASSERT_FALSE(view->gestureRecognizers().empty());
      view->gestureRecognizers().front()->fire();
    }
    if (verb == "wait") advance(std::stod(a));
  }
  RecordingMainScreen recorder_;
};

TEST_F(RestyleTest, EditsFollowTheWorkingCopyAndOnlyTheLastPlacementCounts) {
  const Rules base = defaultColorRules();
  Rules twice = base;
  twice[8] = {1, 52, 0};  // the main screen may name one target twice
  struct Case {
    const char* name;
    Rules start;
    std::vector<std::string> steps;
    Rules working;
    Rules committed;
    int highlight;
    int size;
  };
  const std::vector<Case> cases = {
      {"own rule in slot 5 with big 1", base, {"sat 1703 1"}, base, base, 5, 1},
      {"no own rule: the category page", base, {"sat 100 1"}, base, base, 9, 0},
      {"through the satellite switch: never the category page",
       base,
       {"sat 100 0"},
       base,
       base,
       11,
       0},
      {"moving the own rule frees its slot",
       base,
       {"sat 2401 1", "place 1"},
       with(with(base, 7, kFree), 1, {2, 2401, 1}),
       base,
       1,
       1},
      {"placing over another target replaces it",
       base,
       {"sat 1703 1", "place 0", "commit", "wait 0.25"},
       with(with(base, 5, kFree), 0, {2, 1703, 1}),
       with(with(base, 5, kFree), 0, {2, 1703, 1}),
       -1,
       0},
      {"slot 3 then slot 6: only slot 6 changes",
       base,
       {"sat 1703 1", "place 3", "place 6", "commit", "wait 0.25"},
       with(with(base, 5, kFree), 6, {2, 1703, 1}),
       with(with(base, 5, kFree), 6, {2, 1703, 1}),
       -1,
       0},
      {"size with d4 highlighted does nothing", base, {"sat 100 0", "size"}, base, base, 11, 0},
      {"size then place: the new rule has the toggled size",
       base,
       {"sat 1703 1", "size", "place 8"},
       with(with(base, 5, kFree), 8, {2, 1703, 0}),
       base,
       8,
       0},
      {"size toggles the highlighted slot in place",
       base,
       {"group 1 205", "size"},
       with(base, 9, {1, 205, 1}),
       base,
       9,
       1},
      {"size twice comes back to the first size",
       base,
       {"group 1 205", "size", "size"},
       base,
       base,
       9,
       0},
      {"LARGE SIZE makes a normal slot large",
       base,
       {"group 1 205", "large"},
       with(base, 9, {1, 205, 1}),
       base,
       9,
       1},
      {"LARGE SIZE again keeps it large",
       base,
       {"group 1 205", "large", "large"},
       with(base, 9, {1, 205, 1}),
       base,
       9,
       1},
      {"NORMAL SIZE makes a large rule normal",
       base,
       {"sat 1703 1", "normal"},
       with(base, 5, {2, 1703, 0}),
       base,
       5,
       0},
      {"NORMAL SIZE keeps a normal slot normal", base, {"group 1 205", "normal"}, base, base, 9, 0},
      {"LARGE SIZE then place: the new rule is large",
       base,
       {"group 1 205", "large", "place 1"},
       with(with(base, 9, kFree), 1, {1, 205, 1}),
       base,
       1,
       1},
      {"the size buttons with d4 highlighted do nothing",
       base,
       {"sat 100 0", "large", "normal"},
       base,
       base,
       11,
       0},
      {"removal frees both slots of a target named twice",
       twice,
       {"group 1 52", "remove"},
       with(with(twice, 4, kFree), 8, kFree),
       twice,
       11,
       0},
      {"a placement of a new group target",
       base,
       {"group 0 99", "place 1", "commit", "wait 0.25"},
       with(base, 1, {0, 99, 0}),
       with(base, 1, {0, 99, 0}),
       -1,
       0},
      {"dismiss drops the choices",
       base,
       {"sat 1703 1", "place 0", "dismiss", "wait 0.25"},
       base,
       base,
       -1,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.start);
    for (const std::string& s : c.steps) step(s);
    EXPECT_EQ(text(list_->restyle.paletteHold), text(c.working));
    EXPECT_EQ(text(list_->restyle.colorPrefs), text(c.committed));
    EXPECT_EQ(highlighted(), c.highlight);
    EXPECT_EQ(list_->restyle.SizeHold, c.size);
    // Close whatever is open and let the delayed steps run before the next case.
    if (list_->restyle.restyleShown()) list_->restyle.RecolorDismiss->sendTouchUpInside();
    advance(0.25);
    EXPECT_TRUE(list_->restyle.ColorPopup->isHidden());
    EXPECT_EQ(text(list_->restyle.paletteHold), text(list_->restyle.colorPrefs));
  }
}

TEST_F(RestyleTest, PagesTitlesSwitchesAndCounts) {
  // Own rule: the satellite page, the large size shown.
  list_->openRestyleForSatellite("1703", 1);
  EXPECT_EQ(list_->restyle.EntityTitle->text(), "RESTYLE HUBBLE");
  EXPECT_EQ(list_->restyle.RecolorSwitchSat->borderWidth(), 4);
  EXPECT_EQ(list_->restyle.SizeChangeButton2->alpha(), 1.0);
  EXPECT_EQ(list_->restyle.SizeChangeButton->alpha(), 0.5);
  EXPECT_EQ(list_->restyle.RecolorTypeCount->text(), "5 SATS");
  EXPECT_EQ(list_->restyle.RecolorOriginCount->text(), "4 SATS");
  EXPECT_EQ(list_->restyle.IDHold, (std::vector<int>{2, 1703}));
  EXPECT_EQ(recorder_.tickerCloses, 1);

  // No own rule: the category page with the category's slot.
  list_->openRestyleForSatellite("100", 1);
  EXPECT_EQ(list_->restyle.EntityTitle->text(), "RESTYLE WEATHER");
  EXPECT_EQ(list_->restyle.RecolorSwitchType->borderWidth(), 4);
  EXPECT_EQ(list_->restyle.RecolorSwitchSat->borderWidth(), 0);
  EXPECT_EQ(list_->restyle.IDHold, (std::vector<int>{1, 205}));
  EXPECT_EQ(list_->restyle.IDHoldFreeze, (std::vector<int>{2, 100}));
  // The origin switch, then back to the satellite.
  list_->restyle.showOriginRestyle();
  EXPECT_EQ(list_->restyle.EntityTitle->text(), "RESTYLE EUROPE");
  EXPECT_EQ(list_->restyle.IDHold, (std::vector<int>{0, 1}));
  EXPECT_EQ(highlighted(), 6);
  list_->restyle.showSatelliteRestyle();
  EXPECT_EQ(list_->restyle.EntityTitle->text(), std::string("RESTYLE ") + k41);
  EXPECT_EQ(highlighted(), 11);

  // Counts of "1" hide both switches; the popup stays on the satellite page.
  list_->openRestyleForSatellite("101", 1);
  EXPECT_TRUE(list_->restyle.RecolorSwitchType->isHidden());
  EXPECT_TRUE(list_->restyle.RecolorSwitchOrigin->isHidden());
  EXPECT_EQ(list_->restyle.EntityTitle->text(), "RESTYLE LONELY");
  EXPECT_EQ(list_->restyle.IDHold, (std::vector<int>{2, 101}));

  // A group in no table: a neutral title, not the previous target's name.
  list_->restyle.openRestyleForGroup(1, "999");
  EXPECT_EQ(list_->restyle.EntityTitle->text(), "RESTYLE ");
  EXPECT_EQ(highlighted(), 11);
  // A satellite that is not loaded (and not fetched): "RESTYLE " and no highlight; placements
  // still work on it.
  list_->openRestyleForSatellite("5555", 1);
  EXPECT_EQ(list_->restyle.EntityTitle->text(), "RESTYLE ");
  list_->restyle.b2->sendTouchUpInside();
  EXPECT_EQ(list_->restyle.paletteHold[1], (ColorRule{2, 5555, 0}));
}

TEST_F(RestyleTest, SlotTitlesAreCutAt40Characters) {
  Rules rules = defaultColorRules();
  rules[1] = {2, 100, 0};  // a 41-character name
  start(rules);
  loaded_.satName[1] = std::string(k41).substr(0, 40);
  loadCatalogue(loaded_);
  list_->restyle.refreshPaletteTitles();
  EXPECT_EQ(list_->restyle.b2->title(), std::string(k41).substr(0, 40) + "\u2026");
  EXPECT_EQ(list_->restyle.c4->title(), std::string(k41).substr(0, 40));  // 40 characters: whole
  EXPECT_EQ(list_->restyle.b1->title(), "USA");
  EXPECT_EQ(list_->restyle.b4->title(), "SCIENCE");
  EXPECT_EQ(list_->restyle.d1->title(), "");  // a free slot
  EXPECT_EQ(list_->restyle.d3->title(), "ONE OF A KIND");

  // A category table with one entry gives category slots no title.
  ListCategories one{.purposeIDs = {"200"},
                     .purposeList = {"SCIENCE"},
                     .countryIDs = list_->state().countryIDs,
                     .countryList = list_->state().countryList,
                     .countryCounts = list_->state().countryCounts};
  list_->setCategories(std::move(one));
  list_->restyle.refreshPaletteTitles();
  EXPECT_EQ(list_->restyle.b4->title(), "");
  EXPECT_EQ(list_->restyle.b1->title(), "USA");
}

TEST_F(RestyleTest, SlotTitlesFitTheirButtonsOnWholeWords) {
  // The service's longest names, each in a slot: categories, origins and satellites.
  list_->setCategories(
      {.purposeIDs = {"200", "45", "232", "33"},
       .purposeList = {"COMMUNICATIONS", "TECHNOLOGY DEMONSTRATION", "BROADBAND CONSTELLATIONS",
                       "AMATEUR RADIO"},
       .countryIDs = {"7", "10", "8"},
       .countryList = {"EUROPEAN SPACE AGENCY", "INTERNATIONAL", "UNITED KINGDOM"}});
  loadCatalogue(
      {.satID = {"100", "101"}, .satName = {"COSMOS 2251 DEB (COLLISION FRAGMENT)", "LONELY"}});
  Rules rules = defaultColorRules();
  rules[0] = {1, 200, 0};
  rules[1] = {1, 45, 0};
  rules[2] = {1, 232, 0};
  rules[3] = {1, 33, 0};
  rules[4] = {0, 7, 0};
  rules[5] = {0, 10, 0};
  rules[6] = {0, 8, 0};
  rules[7] = {2, 100, 0};
  start(rules);
  list_->restyle.refreshPaletteTitles();
  window::TextPainter painter;
  const auto slots = list_->restyle.slotButtons();
  for (size_t i = 0; i < 8; ++i) {
    const ui::Button& b = *slots[i];
    SCOPED_TRACE(b.title());
    ASSERT_FALSE(b.title().empty());
    const double width = b.frame().width - 4;
    // Every word keeps to one line (no word broken inside), and all lines fit the height.
    size_t start = 0;
    while (start <= b.title().size()) {
      const size_t end = std::min(b.title().find(' ', start), b.title().size());
      const std::string word = b.title().substr(start, end - start);
      EXPECT_LE(painter.measure(window::plainRuns(word, b.titleFont(), {}), 0, {}).width, width)
          << word;
      start = end + 1;
    }
    EXPECT_LE(painter
                  .measure(window::plainRuns(b.title(), b.titleFont(), {}), width,
                           window::TextStyle{ui::TextAlignment::Center, 0})
                  .height,
              b.frame().height);
    // Readable: no smaller than 6 points.
    EXPECT_GE(b.titleFont().size, 6);
  }
}

TEST(RestyleTitleColour, EveryFillGetsATitleOfAtLeastFourAndAHalfToOne) {
  // Over a grid of fills (the palette's among them): the title colour chosen stands out from the
  // fill by at least 4.5:1 (the most that black or white can promise for every colour), measured
  // by the window tests' own contrast figure.
  auto pixel = [](ui::Color c) {
    auto channel = [](double v) { return static_cast<uint32_t>(std::lround(v * 255)); };
    return 0xFF000000u | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
  };
  for (int r = 0; r <= 255; r += 17)
    for (int g = 0; g <= 255; g += 17)
      for (int b = 0; b <= 255; b += 17) {
        const ui::Color fill = ui::Color::rgb255(r, g, b);
        const ui::Color title = satlist::slotTitleColour(fill);
        ASSERT_TRUE(title == ui::Color::black() || title == ui::Color::white());
        EXPECT_GE(orbtest::contrastRatio(pixel(fill), pixel(title)), 4.5)
            << r << "," << g << "," << b;
      }
  // Either side of the middle: the restyle popup's purple takes white, a yellow black.
  EXPECT_EQ(satlist::slotTitleColour(*ui::parseColor("#7123B0")), ui::Color::white());
  EXPECT_EQ(satlist::slotTitleColour(*ui::parseColor("#FFEB00")), ui::Color::black());
}

TEST_F(RestyleTest, CommitReachesTheMainScreenAfterTheFadeAndDismissNever) {
  // Dismiss after changes: nothing is handed over.
  list_->openRestyleForSatellite("1703", 1);
  list_->restyle.b1->sendTouchUpInside();
  list_->restyle.RecolorDismiss->sendTouchUpInside();
  advance(0.25);
  EXPECT_TRUE(recorder_.saved.empty());
  EXPECT_EQ(list_->restyle.paletteHold, defaultColorRules());

  // A commit without changes still hands the rules over, 0.2 s later.
  list_->openRestyleForSatellite("1703", 1);
  list_->restyle.UpdateButton->sendTouchUpInside();
  EXPECT_TRUE(recorder_.saved.empty());
  advance(0.1);
  EXPECT_TRUE(recorder_.saved.empty());
  advance(0.15);
  ASSERT_EQ(recorder_.saved.size(), 1u);
  EXPECT_EQ(recorder_.saved[0], defaultColorRules());
  EXPECT_TRUE(list_->restyle.ColorPopup->isHidden());
  EXPECT_TRUE(list_->ViewBlock->isHidden());
  EXPECT_EQ(highlighted(), -1);
}

TEST_F(RestyleTest, AReopeningWithinTheFadeIsNotHiddenNorReset) {
  list_->openRestyleForSatellite("1703", 1);
  list_->restyle.b1->sendTouchUpInside();
  list_->restyle.UpdateButton->sendTouchUpInside();
  advance(0.1);
  // Reopened before the close's delayed step: the step leaves this popup alone.
  list_->openRestyleForSatellite("2401", 1);
  list_->restyle.d1->sendTouchUpInside();
  advance(0.15);
  EXPECT_FALSE(list_->restyle.ColorPopup->isHidden());
  EXPECT_EQ(list_->restyle.paletteHold[8], (ColorRule{2, 2401, 1}));
  EXPECT_EQ(list_->restyle.SizeHold, 1);
  // The committed rules still went to the main screen.
  ASSERT_EQ(recorder_.saved.size(), 1u);
  EXPECT_EQ(recorder_.saved[0][0], (ColorRule{2, 1703, 1}));

  // Dismiss, reopen within 0.2 s: shown and with its edit.
  list_->restyle.RecolorDismiss->sendTouchUpInside();
  advance(0.05);
  list_->restyle.openRestyleForGroup(1, "52");
  list_->restyle.b2->sendTouchUpInside();
  advance(0.3);
  EXPECT_FALSE(list_->restyle.ColorPopup->isHidden());
  EXPECT_EQ(list_->restyle.paletteHold[1], (ColorRule{1, 52, 0}));
}

TEST_F(RestyleTest, FromTheCardCommitAndDismissCloseTheScreenAtOnce) {
  for (const char* close : {"commit", "dismiss"}) {
    SCOPED_TRACE(close);
    int goAways = 0;
    list_->GoAway->addAction([&] { ++goAways; });
    list_->returnToMainAfterwards();
    list_->openRestyleForSatellite("1703", 1);
    step(close);
    EXPECT_EQ(goAways, 1);
    EXPECT_FALSE(list_->returnsToMain());
    advance(0.25);
    list_->GoAway->removeAllActions();
  }
}

TEST_F(RestyleTest, TheTourOpensTheFirstRowWithoutWaitingAndMovesOnWhenClosed) {
  list_->table.filteredData = {"2401>TIANGONG>10>52>1/1/2021>1>2021-035A>48274"};
  list_->setTourStep(2);
  list_->restyle.openRestyleForFirstRow(0);
  EXPECT_EQ(list_->restyle.EntityTitle->text(), "RESTYLE TIANGONG");
  EXPECT_EQ(list_->restyle.IDHoldFreeze, (std::vector<int>{2, 2401}));
  EXPECT_EQ(highlighted(), 7);
  EXPECT_EQ(recorder_.tickerCloses, 0);
  advance(0.5);
  EXPECT_EQ(list_->restyle.ColorPopup->alpha(), 1.0);
  list_->restyle.UpdateButton->sendTouchUpInside();
  EXPECT_EQ(list_->state().TutorialModeOn, 3);
  EXPECT_EQ(list_->messages.CheckinPopupLabel->text(),
            "PRESS THE ELLIPSIS TO LEARN MORE ABOUT THE SATELLITE");
  advance(0.25);
  // During the tour the dimming view stays for the next hint.
  EXPECT_TRUE(list_->restyle.ColorPopup->isHidden());

  list_->setTourStep(2);
  list_->restyle.openRestyleForFirstRow(0);
  list_->restyle.RecolorDismiss->sendTouchUpInside();
  EXPECT_EQ(list_->state().TutorialModeOn, 3);
  EXPECT_EQ(list_->messages.CheckinPopupLabel->text(), "TAP A SATELLITE TO LEARN MORE ABOUT IT");
  advance(0.25);
}

TEST_F(RestyleTest, TheRowColourButtonsOpenThePopup) {
  list_->modes.listMode = 0;
  list_->table.filteredData = {"2401>TIANGONG>10>52>1/1/2021>1>2021-035A>48274"};
  list_->Satlist->reloadData();
  list_->Satlist->scrollToRow({0, 1}, ui::ScrollPosition::Top);
  auto cell = std::dynamic_pointer_cast<SatCell>(list_->Satlist->cellForRow({0, 1}));
  ASSERT_NE(cell, nullptr);
  cell->ColorPref->sendTouchUpInside();
  EXPECT_EQ(list_->restyle.EntityTitle->text(), "RESTYLE TIANGONG");
  EXPECT_FALSE(list_->restyle.ColorPopup->isHidden());
  list_->tapViewBlock();  // a tap on the dimming view closes it as a dismiss
  advance(0.25);
  EXPECT_TRUE(list_->restyle.ColorPopup->isHidden());

  list_->modes.listMode = 2;
  list_->table.filteredData = {"205>WEATHER>7>1"};
  list_->Satlist->reloadData();
  list_->Satlist->scrollToRow({0, 1}, ui::ScrollPosition::Top);
  auto group = std::dynamic_pointer_cast<SatGroupCell>(list_->Satlist->cellForRow({0, 1}));
  ASSERT_NE(group, nullptr);
  group->ColorPref->sendTouchUpInside();
  EXPECT_EQ(list_->restyle.EntityTitle->text(), "RESTYLE WEATHER");
  EXPECT_EQ(list_->restyle.IDHold, (std::vector<int>{1, 205}));
}

}  // namespace
}  // namespace orbtest
