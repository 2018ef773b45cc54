// The render-filter pane: the rows' switches, the search and its label, the days-old field,
// reset, and saving before applying on either control.
#include "AccountFixture.h"
#include "common/Storage.h"
#include "platform/settings/Settings.h"

namespace {

// Every case starts with the pane open over three types and two origins.
class RenderFilterTest : public orbtest::AccountPageTest {
 protected:
  void SetUp() override {
    AccountPageTest::SetUp();
    // Parallel lists: type names, type ids and satellite counts, then origin names, origin ids and
    // counts. A count of "1" reads as singular ("1 SATELLITE").
    page_->setRenderFilterLists({"Comms", "Debris", "Science"}, {"12", "61", "5"},
                                {"1", "900", "21"}, {"USA", "Debris land"}, {"12", "61"},
                                {"40", "0"});
    presentPage();
    page_->renderFilter.openRenderFilterPane();
  }
  std::shared_ptr<RenderFilterTypeCell> row(int i) {
    // Returns null when the row has no visible cell or the cell is not a type cell; the ASSERT on
    // row(0) relies on this.
    return std::dynamic_pointer_cast<RenderFilterTypeCell>(
        page_->renderFilter.RenderFilterRecycler->cellForRow({0, i}));
  }
};

TEST_F(RenderFilterTest, PaneSlidesInAndTypeRowsFollowTheString) {
  advance(0.2);
  EXPECT_DOUBLE_EQ(page_->renderFilter.RenderFilter->frame().x, 0);
  EXPECT_DOUBLE_EQ(page_->renderFilter.RenderFilterConstraint->constant(), -390);
  // The settings tab counts what it lists: the age field and the eight show-all switches.
  EXPECT_EQ(page_->renderFilter.RenderFilterListLabel->text(), "9 SETTINGS");
  page_->renderFilter.RenderFilterTypeButton->sendTouchUpInside();
  EXPECT_EQ(page_->renderFilter.RenderFilterListLabel->text(), "3 TYPES FOUND");
  EXPECT_EQ(page_->renderFilter.searchBar->placeholder(), "FIND A TYPE");
  EXPECT_TRUE(page_->renderFilter.RenderFilterScrollView->isHidden());
  ASSERT_TRUE(row(0));
  EXPECT_EQ(row(0)->SatCellName->text(), "Comms");
  EXPECT_EQ(row(0)->SatCellStatus->text(), "1 SATELLITE");
  EXPECT_EQ(row(2)->SatCellStatus->text(), "21 SATELLITES");
  EXPECT_FALSE(row(0)->ShowByDefultSwitch->isOn());

  row(0)->ShowByDefultSwitch->userToggle();
  // The filter string starts with the default switch ("0" off, "1" on), followed by the ids whose
  // rows differ from that default. Type ids are stored as they are and origin ids negated, so type
  // 12 and origin 12 stay distinct ("0>12>-12").
  EXPECT_EQ(page_->renderFilterString, "0>12");
  page_->renderFilter.RenderFilterOriginButton->sendTouchUpInside();
  EXPECT_EQ(page_->renderFilter.RenderFilterListLabel->text(), "2 ORIGINS FOUND");
  // Back on the settings tab the count is the settings' again, and on to the origins.
  page_->renderFilter.RenderFilterBasicButton->sendTouchUpInside();
  EXPECT_EQ(page_->renderFilter.RenderFilterListLabel->text(), "9 SETTINGS");
  page_->renderFilter.RenderFilterOriginButton->sendTouchUpInside();
  EXPECT_EQ(page_->renderFilter.RenderFilterListLabel->text(), "2 ORIGINS FOUND");
  EXPECT_FALSE(row(0)->ShowByDefultSwitch->isOn()) << "origin 12 is not type 12";
  row(0)->ShowByDefultSwitch->userToggle();
  EXPECT_EQ(page_->renderFilterString, "0>12>-12");
  // The debris purpose is fixed off on the type tab only.
  EXPECT_TRUE(row(1)->ShowByDefultSwitch->isEnabled());
  page_->renderFilter.RenderFilterTypeButton->sendTouchUpInside();
  // Whatever the string says about 61, the debris type's switch stays off, disabled and dimmed to
  // 0.8.
  for (const char* filter : {"0>61", "1>61", "0"}) {
    page_->renderFilterString = filter;
    page_->renderFilter.RenderFilterRecycler->reloadData();
    EXPECT_FALSE(row(1)->ShowByDefultSwitch->isOn()) << filter;
    EXPECT_FALSE(row(1)->ShowByDefultSwitch->isEnabled());
    EXPECT_DOUBLE_EQ(row(1)->ShowByDefultSwitch->alpha(), 0.8);
  }
  page_->renderFilterString = "0";
  page_->renderFilter.RenderFilterDefaultSwitch->userToggle();
  // Turning the default on from "0" rewrites the string as "1>61", listing debris as the
  // exception. A row's switch then shows on when the default and its presence in the list differ,
  // so Comms shows on and toggling it appends 12.
  EXPECT_EQ(page_->renderFilterString, "1>61");
  EXPECT_TRUE(row(0)->ShowByDefultSwitch->isOn());
  row(0)->ShowByDefultSwitch->userToggle();
  EXPECT_EQ(page_->renderFilterString, "1>61>12");
}

TEST_F(RenderFilterTest, SearchIgnoresCaseOverTheWholeRow) {
  page_->renderFilter.RenderFilterTypeButton->sendTouchUpInside();
  struct Case {
    std::string text, label;
    size_t rows;
  };
  // Matching covers the row's name, id and count joined by '>'. ">" therefore matches every row;
  // "5" matches only Science's id; "1" hits 12, 61 and 21. Labels use the singular for one match.
  const Case cases[] = {{"comms", "1 TYPE FOUND", 1}, {">", "3 TYPES FOUND", 3},
                        {"5", "1 TYPE FOUND", 1},     {"zzz", "0 TYPES FOUND", 0},
                        {"", "3 TYPES FOUND", 3},     {"1", "3 TYPES FOUND", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    page_->renderFilter.searchBar->setText("");
    // An empty string is sent straight to searchRenderFilter, because typing nothing fires no
    // edit.
    if (!c.text.empty())
      page_->renderFilter.searchBar->type(c.text);
    else
      page_->renderFilter.searchRenderFilter("");
    EXPECT_EQ(page_->renderFilter.RenderFilterListLabel->text(), c.label);
    EXPECT_EQ(page_->renderFilter.purposeDataFiltered.size(), c.rows);
  }
}

TEST_F(RenderFilterTest, DaysOldFieldTakesDigitsOnly) {
  auto& field = *page_->renderFilter.ShowAllUnderDaysOld;
  field.setText("");
  // type returns false when the field refuses the characters, so letters and spaces never enter.
  EXPECT_FALSE(field.type("a"));
  EXPECT_FALSE(field.type(" "));
  EXPECT_TRUE(field.type("45"));
  EXPECT_TRUE(field.backspace());
  field.becomeFirstResponder();
  field.resignFirstResponder();
  // "45" minus one backspace is "4", and the value is saved when editing ends.
  EXPECT_EQ(platform::Settings::shared().integer("ShowAllUnderDaysOld"), 4);
  field.setText("");
  field.becomeFirstResponder();
  field.resignFirstResponder();
  // An empty field is saved as 0.
  EXPECT_EQ(platform::Settings::shared().integer("ShowAllUnderDaysOld"), 0);
}

TEST_F(RenderFilterTest, ApplySavesBeforeItApplies) {
  page_->renderFilterString = "0>12";
  page_->renderFilter.RenderFilterApply->sendTouchUpInside();
  // The main screen must receive the string before it is asked to apply it.
  EXPECT_EQ(main_.calls,
            (std::vector<std::string>{"setRenderFilterString 0>12", "applyRenderFilters 0>12"}));
  EXPECT_EQ(Storage::load("renderFilterString.txt"), "0>12");
}

TEST_F(RenderFilterTest, ResetThenDismissSavesAppliesOnceAndSlidesOut) {
  page_->renderFilterString = "1>61>4";
  page_->renderFilter.ShowAllLEO->userToggle();
  EXPECT_TRUE(platform::Settings::shared().boolean("ShowAllLEO"));
  page_->renderFilter.ResetDefaultButton->sendTouchUpInside();
  page_->renderFilter.RenderFilterDismiss->sendTouchUpInside();
  advance(0.2);
  size_t applies = 0;
  // rfind with position 0 is a prefix test, counting only the apply calls.
  for (const auto& c : main_.calls) applies += c.rfind("applyRenderFilters", 0) == 0;
  EXPECT_EQ(applies, 1u);
  // Reset turns the string back to "0" and restores the show-all defaults. Dismissing then saves
  // and applies once and slides the pane out to x 390.
  EXPECT_EQ(main_.calls.front(), "setRenderFilterString 0");
  EXPECT_EQ(main_.calls.back(), "applyRenderFilters 0");
  EXPECT_EQ(main_.renderFilterString, "0");
  EXPECT_EQ(Storage::load("renderFilterString.txt"), "0");
  auto& settings = platform::Settings::shared();
  EXPECT_EQ(settings.integer("ShowAllUnderDaysOld"), 60);
  const std::pair<const char*, bool> resets[] = {{"ShowAllWithReEntryEvent", true},
                                                 {"ShowAllWithConjunctionEvent", true},
                                                 {"ShowAllWithActiveRadio", true},
                                                 {"ShowAllWithInactiveRadio", false},
                                                 {"ShowAllLEO", false},
                                                 {"ShowAllMEO", false},
                                                 {"ShowAllGEO", true},
                                                 {"ShowAllEEO", false}};
  for (const auto& [key, value] : resets) EXPECT_EQ(settings.boolean(key), value) << key;
  EXPECT_FALSE(page_->renderFilter.ShowAllLEO->isOn());
  EXPECT_FALSE(page_->renderFilter.RenderFilterDefaultSwitch->isOn());
  EXPECT_DOUBLE_EQ(page_->renderFilter.RenderFilter->frame().x, 390);
}

}  // namespace
