// The list screen as a person uses it in the window: the list scrolls with the wheel and a drag,
// clicks on a row's buttons act on that row, typing in the search bar searches once the 0.15 s
// debounce has passed, and the header's buttons open the filter popups.
#include <gmock/gmock.h>

#include "platform/window/InputRouter.h"
#include "platform/window/WindowRenderer.h"
#include "platform/window/WindowTestSupport.h"
#include "satellite_list/ListRows.h"
#include "satellite_list/ListScreenFixture.h"
#include "tools/local_service/ListScripts.h"
#include "tools/local_service/NewsScripts.h"

namespace {

using orbtest::kSearch;
using orbtest::ListScreenTest;

class ListWindowTest : public ListScreenTest {
 protected:
  window::PixelBuffer render() { return renderer_.render(1.0, platform::clock().monotonic()); }
  static ui::Point centre(const ui::View& view) {
    const ui::Rect r = view.frameInWindow();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // The table's middle, where the wheel and drags act.
  ui::Point listMiddle() { return centre(*list_->Satlist); }
  double offset() { return list_->Satlist->contentOffset().y; }

  window::WindowRenderer renderer_;
  window::InputRouter input_{&renderer_};
};

TEST_F(ListWindowTest, TheListScrollsWithTheWheelAndADragAndLoadsTheNextPageAtTheEnd) {
  presentAndSearch();
  render();
  ASSERT_EQ(offset(), 0);
  const ui::Point middle = listMiddle();
  // The wheel: a step down moves the rows up; a step back up returns; the top holds.
  input_.wheel(middle, -2);
  const double afterWheel = offset();
  EXPECT_GT(afterWheel, 0);
  input_.wheel(middle, 1);
  EXPECT_LT(offset(), afterWheel);
  EXPECT_GT(offset(), 0);
  input_.wheel(middle, 1000);
  EXPECT_EQ(offset(), 0);
  // A drag moves the rows with the pointer.
  input_.drag({middle.x, middle.y + 150}, {middle.x, middle.y - 50});
  EXPECT_NEAR(offset(), 200, 1);
  // A long drag reaches the end: the last row shows and the next page is asked for, appended.
  clearSearchLog();
  input_.drag({middle.x, middle.y + 200}, {middle.x, middle.y - 100000}, window::MouseButton::Left,
              false, 4);
  ASSERT_TRUE(waitUntil([&] { return list_->table.filteredData.size() == 100; }));
  EXPECT_EQ(lastSearchBody()["pageNumber"], 2);
}

TEST_F(ListWindowTest, AClickOnTheHeadersOrderButtonReversesTheGroupRows) {
  presentAndSearch();
  list_->table.purposeData = {"12>Weather>30>1", "61>Debris>400>1"};
  list_->modes.PurposeButton->sendTouchUpInside();
  advance(0.5);
  render();
  const auto order = list_->scene().view("OrderSwap");
  ASSERT_NE(order, nullptr);
  input_.click(centre(*order));
  EXPECT_EQ(list_->table.filteredData,
            (std::vector<std::string>{"61>Debris>400>1", "12>Weather>30>1"}));
  // In the satellites the same click searches again; the server's order stays.
  list_->modes.SatlistButton->sendTouchUpInside();
  settleSearch();
  const auto rows = list_->table.filteredData;
  clearSearchLog();
  input_.click(centre(*order));
  settleSearch();
  EXPECT_EQ(service_.requestCount(kSearch), 1u);
  EXPECT_EQ(list_->table.filteredData, rows);
}

TEST_F(ListWindowTest, PlaceholdersReadOnTheirDarkFields) {
  presentAndSearch();
  list_->modes.OriginButton->sendTouchUpInside();
  advance(0.5);
  ASSERT_TRUE(list_->searchBar->text().empty());
  auto pixels = renderer_.render(2.0, platform::clock().monotonic());
  EXPECT_GE(orbtest::placeholderContrast(pixels, *list_->searchBar, 2.0), 3.0);
  list_->request.openRequestPopup();
  advance(0.5);
  list_->request.RequestPopupField->resignFirstResponder();
  ASSERT_FALSE(list_->request.RequestPopupField->placeholder().empty());
  pixels = renderer_.render(2.0, platform::clock().monotonic());
  orbtest::keepSnapshot(pixels, "list_request_placeholder");
  EXPECT_GE(orbtest::placeholderContrast(pixels, *list_->request.RequestPopupField, 2.0), 3.0);
}

TEST_F(ListWindowTest, ClicksOnARowsButtonsActOnThatRow) {
  list_->favStore = {};
  presentAndSearch();
  render();
  // The second data row's star: that row's satellite becomes a favourite, and the star fills.
  auto cell = std::dynamic_pointer_cast<SatCell>(list_->Satlist->cellForRow({0, 2}));
  ASSERT_NE(cell, nullptr);
  const std::string id = satlist::rowField(list_->table.filteredData.at(1), 0);
  input_.click(centre(*cell->FavoriteStar));
  EXPECT_EQ(list_->favStore, std::vector<std::string>{id});
  cell = std::dynamic_pointer_cast<SatCell>(list_->Satlist->cellForRow({0, 2}));
  EXPECT_EQ(cell->FavoriteStar->backgroundImageName(), "star.fill");

  // In the origins list, a group row's arrow goes to that group's satellites on the globe.
  loadCatalogue(
      {.satID = {"1", "2", "3"}, .satCountry = {"7", "8", "7"}, .satPurpose = {"12", "12", "61"}});
  list_->table.countryData = {"8>Russia>1>1", "7>United States>2>1"};
  list_->modes.OriginButton->sendTouchUpInside();
  advance(0.5);
  render();
  ASSERT_EQ(list_->modes.listMode, 1);
  ASSERT_FALSE(list_->table.filteredData.empty());
  const std::string group = satlist::rowField(list_->table.filteredData.at(1), 0);
  auto groupCell = std::dynamic_pointer_cast<SatGroupCell>(list_->Satlist->cellForRow({0, 2}));
  ASSERT_NE(groupCell, nullptr);
  input_.click(centre(*groupCell->GoTo));
  ASSERT_EQ(main_.idLists.size(), 1u);
  EXPECT_EQ(main_.idLists[0], group == "7" ? "1,3," : "2,");
}

TEST_F(ListWindowTest, TypingSearchesOnceAfterTheDebounce) {
  presentAndSearch();
  clearSearchLog();
  const ui::Rect bar = list_->searchBar->frameInWindow();
  input_.click({bar.x + bar.width / 2, bar.y + bar.height / 2});
  ASSERT_TRUE(list_->searchBar->isFirstResponder());
  // Three keys 0.1 s apart: no search while typing goes on.
  for (const char* key : {"I", "S", "S"}) {
    input_.textInput(key);
    advance(0.1);
  }
  EXPECT_EQ(service_.requestCount(kSearch), 0u);
  EXPECT_EQ(list_->searchBar->text(), "ISS");
  // 0.15 s after the last key: one search for the whole text.
  advance(0.06);
  ASSERT_TRUE(waitUntil([&] { return service_.requestCount(kSearch) == 1; }));
  EXPECT_EQ(lastSearchBody()["searchText"], "ISS");
  ASSERT_TRUE(waitUntil([&] { return !list_->search.fetchingSatData; }));
  advance(1);
  EXPECT_EQ(service_.requestCount(kSearch), 1u);
  for (const std::string& row : list_->table.filteredData)
    EXPECT_THAT(satlist::rowField(row, 1), ::testing::HasSubstr("ISS"));
}

TEST_F(ListWindowTest, TheHeaderButtonsOpenTheFilterPopups) {
  list_->setFilterPages({.pages = localservice::sampleNewsBundle()["FilterObjectsCache"]});
  presentAndSearch();
  const auto closed = render();

  // The screen header's filter button: the dropdown filter shows over a dimmed list.
  ASSERT_TRUE(list_->dropdown.FilterPopup->isHidden());
  input_.click(centre(*list_->dropdown.OpenFilter));
  EXPECT_FALSE(list_->dropdown.FilterPopup->isHidden());
  advance(0.5);
  const auto open = render();
  const ui::Rect popup = list_->dropdown.FilterPopup->frameInWindow();
  EXPECT_GT(orbtest::differingCount(open, popup.x, popup.y, popup.maxX(), popup.maxY(),
                                    closed.at(popup.x + 2, popup.y + 2), 8),
            0);
  list_->dropdown.FilterApply->sendTouchUpInside();
  advance(0.5);
  ASSERT_TRUE(waitUntil([&] { return !list_->search.fetchingSatData; }));
  render();

  // The list header's filter button: the filter page popup with its page.
  auto header = std::dynamic_pointer_cast<SectionCell>(list_->Satlist->cellForRow({0, 0}));
  ASSERT_NE(header, nullptr);
  ASSERT_NE(header->FilterCellEventFilter, nullptr);
  const int opens = list_->filterView->openCount();
  input_.click(centre(*header->FilterCellEventFilter));
  EXPECT_EQ(list_->filterView->openCount(), opens + 1);
  EXPECT_EQ(list_->filterView->state().currentFilterKey, "presetListDataForSatlistFilter");
  advance(0.5);
  render();
  EXPECT_FALSE(list_->filterView->view()->isHidden());
  ASSERT_NE(list_->filterView->newsFilterPopup, nullptr);
  EXPECT_FALSE(list_->filterView->newsFilterPopup->isHidden());
}

// Escape closes the frontmost open popup (the dropdown filter, the filter page), and with none
// open the screen itself.
TEST_F(ListWindowTest, EscapeClosesTheOpenPopupThenTheScreen) {
  list_->setFilterPages({.pages = localservice::sampleNewsBundle()["FilterObjectsCache"]});
  presentAndSearch();
  if (auto focused = ui::window().focusedInput()) focused->resignFirstResponder();
  auto shown = [](const std::shared_ptr<ui::View>& v) {
    return v && !v->isHidden() && v->alpha() > 0.01;
  };
  input_.click(centre(*list_->dropdown.OpenFilter));
  advance(0.5);
  ASSERT_TRUE(shown(list_->dropdown.FilterPopup));
  input_.key(window::Key::Escape);
  advance(1);
  EXPECT_FALSE(shown(list_->dropdown.FilterPopup));
  ASSERT_TRUE(waitUntil([&] { return !list_->search.fetchingSatData; }));
  EXPECT_EQ(root_->presentedViewController(), list_);

  auto header = std::dynamic_pointer_cast<SectionCell>(list_->Satlist->cellForRow({0, 0}));
  ASSERT_NE(header, nullptr);
  input_.click(centre(*header->FilterCellEventFilter));
  advance(0.5);
  orbtest::keepSnapshot(renderer_.render(2.0, platform::clock().monotonic()), "list_filter_page");
  ASSERT_TRUE(shown(list_->filterView->newsFilterPopup));
  input_.key(window::Key::Escape);
  advance(1);
  render();
  EXPECT_FALSE(shown(list_->filterView->view()) && shown(list_->filterView->newsFilterPopup));
  EXPECT_EQ(root_->presentedViewController(), list_);

  input_.key(window::Key::Escape);
  advance(1);
  EXPECT_EQ(root_->presentedViewController(), nullptr);
}

}  // namespace
