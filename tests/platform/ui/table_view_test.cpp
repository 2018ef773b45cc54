// Table views: which rows are asked for and shown, will-display once per appearance, reuse,
// reload, row at a point, scrolling to a row and automatic heights.
#include "UiTest.h"

namespace {

using ui::IndexPath;

class TableViewTest : public uitest::UiTest {};

class Cell : public ui::TableViewCell {
 public:
  int shownRow = -1;
};

// A list of `rows` rows of `height` points that pages: showing the last row asks for more.
class Source : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  int numberOfRows(ui::TableView&, int section) override { return rows; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, IndexPath ip) override {
    asked.push_back(ip.row);
    auto cell = table.dequeue<Cell>("Cell");
    if (cell) cell->shownRow = ip.row;
    return cell;
  }
  double heightForRow(ui::TableView& table, IndexPath ip) override {
    return heights.empty() ? height : heights[static_cast<size_t>(ip.row)];
  }
  void willDisplay(ui::TableView&, ui::TableViewCell&, IndexPath ip) override {
    displayed.push_back(ip.row);
    if (ip.row == rows - 1) ++pageRequests;
  }
  void didSelectRow(ui::TableView&, IndexPath ip) override { selected.push_back(ip.row); }

  int rows = 100;
  double height = 50;
  std::vector<double> heights;
  std::vector<int> asked, displayed, selected;
  int pageRequests = 0;
};

struct Fixture {
  std::shared_ptr<ui::TableView> table =
      std::make_shared<ui::TableView>(ui::Rect{0, 100, 390, 200});
  std::shared_ptr<Source> source = std::make_shared<Source>();
  int made = 0;
  Fixture() {
    table->registerCell("Cell", [this] {
      ++made;
      return std::make_shared<Cell>();
    });
    table->setDataSource(source);
    table->setDelegate(source);
  }
  std::vector<int> visible() {
    std::vector<int> rows;
    for (auto ip : table->visibleRows()) rows.push_back(ip.row);
    return rows;
  }
};

TEST_F(TableViewTest, AsksOnlyForTheRowsInViewAndPlacesThemInContentCoordinates) {
  Fixture f;
  f.table->reloadData();
  EXPECT_EQ(f.visible(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(f.source->asked, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(f.source->displayed, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(f.table->contentSize().height, 5000);
  auto cell = f.table->cellForRow({0, 2});
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->frame(), (ui::Rect{0, 100, 390, 50}));
  EXPECT_EQ(cell->superview(), f.table);
  EXPECT_EQ(f.table->cellForRow({0, 10}), nullptr);

  // Scrolled by 125 points: rows 2 (partly) to 6 (partly) are in view.
  f.source->asked.clear();
  f.table->setContentOffset({0, 125});
  EXPECT_EQ(f.visible(), (std::vector<int>{2, 3, 4, 5, 6}));
  EXPECT_EQ(f.source->asked, (std::vector<int>{4, 5, 6}));
  // Window position of row 2's cell: table top + row top - offset.
  EXPECT_EQ(f.table->cellForRow({0, 2})->frameInWindow(), (ui::Rect{0, 100 + 100 - 125, 390, 50}));
  // Cells that left the view are reused rather than made anew.
  EXPECT_LE(f.made, 6);
}

TEST_F(TableViewTest, WillDisplayRunsOncePerAppearance) {
  Fixture f;
  f.source->rows = 6;  // 300 points of rows in a 200-point table
  f.table->reloadData();
  EXPECT_EQ(f.source->pageRequests, 0);

  // Scrolling to the end shows the last row once, however much it moves while in view.
  for (double y : {50.0, 80.0, 100.0, 99.0, 100.0}) f.table->setContentOffset({0, y});
  EXPECT_EQ(f.source->pageRequests, 1);
  EXPECT_EQ(std::count(f.source->displayed.begin(), f.source->displayed.end(), 5), 1);

  // It leaves the view and comes back: a new appearance.
  f.table->setContentOffset({0, 0});
  f.table->setContentOffset({0, 100});
  EXPECT_EQ(f.source->pageRequests, 2);
  EXPECT_EQ(std::count(f.source->displayed.begin(), f.source->displayed.end(), 0), 2);
  // Row 3 stayed in view throughout.
  EXPECT_EQ(std::count(f.source->displayed.begin(), f.source->displayed.end(), 3), 1);
}

TEST_F(TableViewTest, ReloadAsksAgainForTheVisibleRowsAndPicksUpNewCounts) {
  Fixture f;
  f.source->rows = 2;
  f.table->reloadData();
  EXPECT_EQ(f.visible(), (std::vector<int>{0, 1}));
  EXPECT_EQ(f.source->pageRequests, 1);

  // The next page arrives: the rows in view are displayed anew and the new last row is in view.
  f.source->rows = 3;
  f.source->displayed.clear();
  f.table->reloadData();
  EXPECT_EQ(f.visible(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(f.source->displayed, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(f.table->numberOfRows(0), 3);
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(std::static_pointer_cast<Cell>(f.table->cellForRow({0, row}))->shownRow, row);
  }

  // Fewer rows than before: cells of rows that are gone leave the table.
  f.source->rows = 0;
  f.table->reloadData();
  EXPECT_TRUE(f.visible().empty());
  EXPECT_TRUE(f.table->subviews().empty());
  EXPECT_EQ(f.table->contentSize().height, 0);
}

TEST_F(TableViewTest, LoadsOnFirstUseWhenNeverReloaded) {
  Fixture f;
  EXPECT_TRUE(f.source->asked.empty());
  EXPECT_EQ(f.visible(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(TableViewTest, RowAtPointFollowsVariableHeights) {
  Fixture f;
  f.source->rows = 4;
  f.source->heights = {10, 0, 40, 30};
  f.table->reloadData();
  struct Case {
    double y;
    std::optional<int> row;
  } cases[] = {{-1, std::nullopt}, {0, 0},  {9.9, 0},  {10, 2},
               {49.9, 2},          {50, 3}, {79.9, 3}, {80, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    auto ip = f.table->indexPathForRow({5, c.y});
    ASSERT_EQ(ip.has_value(), c.row.has_value());
    if (ip) {
      EXPECT_EQ(ip->row, *c.row);
    }
  }
  // A zero-height row in view is shown (and displayed), though it takes no room.
  EXPECT_EQ(f.visible(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(f.table->cellForRow({0, 1})->frame().height, 0);

  // A button inside a cell finds its row through the window.
  auto cell = f.table->cellForRow({0, 3});
  auto button = std::make_shared<ui::Button>(ui::Rect{300, 5, 40, 20});
  cell->contentView()->addSubview(button);
  auto inTable = button->convert({1, 1}, *f.table);
  EXPECT_EQ(f.table->indexPathForRow(inTable)->row, 3);
  EXPECT_EQ(f.table->indexPathForCell(*cell)->row, 3);
}

TEST_F(TableViewTest, AZeroHeightTrailingRowIsDisplayedAtTheEndOfTheList) {
  Fixture f;
  f.source->rows = 11;  // ten rows of 50 points and a trailing row of none
  f.source->heights = {50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 0};
  f.table->reloadData();
  EXPECT_EQ(f.source->pageRequests, 0);
  // Scrolled so that row 9 ends exactly at the bottom edge: the trailing row lies on it.
  f.table->setContentOffset({0, 299});
  EXPECT_EQ(f.source->pageRequests, 0);
  f.table->setContentOffset({0, 300});
  EXPECT_EQ(f.source->pageRequests, 1);
  EXPECT_EQ(f.visible().back(), 10);
  // Every reload displays it again while it stays in view: a pager must guard its own request.
  f.table->reloadData();
  f.table->reloadData();
  EXPECT_EQ(f.source->pageRequests, 3);
  // Scrolled away, it is gone.
  f.table->setContentOffset({0, 100});
  EXPECT_EQ(f.visible().back(), 5);

  // A list that fits: the trailing row shows at once, also when it is the only row.
  Fixture shortList;
  shortList.source->rows = 3;
  shortList.source->heights = {50, 50, 0};
  shortList.table->reloadData();
  EXPECT_EQ(shortList.visible(), (std::vector<int>{0, 1, 2}));
  Fixture onlyTrailing;
  onlyTrailing.source->rows = 1;
  onlyTrailing.source->heights = {0};
  onlyTrailing.table->reloadData();
  EXPECT_EQ(onlyTrailing.visible(), (std::vector<int>{0}));
  EXPECT_EQ(onlyTrailing.source->pageRequests, 1);
}

TEST_F(TableViewTest, ScrollToRowClampsToTheContent) {
  Fixture f;
  f.table->reloadData();
  f.table->scrollToRow({0, 10});
  EXPECT_EQ(f.table->contentOffset().y, 500);
  EXPECT_EQ(f.visible().front(), 10);
  f.table->scrollToRow({0, 99});
  EXPECT_EQ(f.table->contentOffset().y, 5000 - 200);
  EXPECT_EQ(f.visible().back(), 99);
  f.table->scrollToRow({0, 0});
  EXPECT_EQ(f.table->contentOffset().y, 0);
  f.table->scrollToRow({0, 500});  // no such row
  f.table->scrollToRow({3, 0});
  EXPECT_EQ(f.table->contentOffset().y, 0);
}

TEST_F(TableViewTest, SelectionSectionsAndMissingCells) {
  struct Sections : ui::TableViewDataSource {
    int numberOfSections(ui::TableView&) override { return 3; }
    int numberOfRows(ui::TableView&, int section) override { return section == 1 ? 0 : 2; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, IndexPath ip) override {
      return table.dequeueReusableCell("Unregistered");
    }
  };
  auto table = std::make_shared<ui::TableView>(ui::Rect{0, 0, 390, 1000});
  auto source = std::make_shared<Sections>();
  table->setDataSource(source);
  table->reloadData();
  EXPECT_TRUE(table->visibleRows().empty());  // no cells, no crash
  EXPECT_TRUE(platform::consoleContains("unable to dequeue a cell with identifier Unregistered"));
  EXPECT_EQ(table->indexPathForRow({0, 100}), (IndexPath{2, 0}));
  EXPECT_EQ(table->rectForRow({2, 1}).y, 132);

  Fixture f;
  f.table->reloadData();
  f.table->userSelectRow({0, 3});
  f.table->userSelectRow({0, 300});
  f.table->setAllowsSelection(false);
  f.table->userSelectRow({0, 4});
  EXPECT_EQ(f.source->selected, (std::vector<int>{3}));
}

TEST_F(TableViewTest, AutomaticHeightsFollowTheCells) {
  class Tall : public ui::TableViewCell {
   public:
    double fittingHeight() const override { return h; }
    double h = 0;
  };
  struct Auto : ui::TableViewDataSource {
    int numberOfRows(ui::TableView&, int) override { return 20; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, IndexPath ip) override {
      auto cell = table.dequeue<Tall>("Tall");
      cell->h = ip.row % 2 ? 100 : 20;
      return cell;
    }
  };
  auto table = std::make_shared<ui::TableView>(ui::Rect{0, 0, 390, 300});
  table->setRowHeight(ui::TableView::kAutomaticDimension);
  table->setEstimatedRowHeight(350);
  table->registerCell("Tall", [] { return std::make_shared<Tall>(); });
  auto source = std::make_shared<Auto>();
  table->setDataSource(source);
  table->reloadData();
  // 20 + 100 + 20 + 100 + 20 = 260, then row 5 starts inside the frame.
  std::vector<IndexPath> expected;
  for (int r = 0; r <= 5; ++r) expected.push_back({0, r});
  EXPECT_EQ(table->visibleRows(), expected);
  EXPECT_EQ(table->cellForRow({0, 4})->frame().y, 240);
  EXPECT_EQ(table->cellForRow({0, 5})->frame().height, 100);
}

// Scrolled far down, then the rows shrink (a search with fewer results): the offset comes back
// within the content and the remaining rows are shown, instead of a blank list until the wheel
// moves. An offset still inside the new content stays where it is.
TEST_F(TableViewTest, AnOffsetPastTheShrunkContentComesBackToItsEnd) {
  struct Case {
    int rowsAfter;
    double heightAfter;
    double expectedOffset;
    std::vector<int> expectedRows;
  };
  const Case cases[] = {
      {3, 50, 0, {0, 1, 2}},        // fits the 200-point frame: back to the top
      {10, 50, 300, {6, 7, 8, 9}},  // 500 points: the last screenful
      {100,
       10,
       800,
       {80, 81, 82, 83, 84, 85, 86, 87, 88, 89,
        90, 91, 92, 93, 94, 95, 96, 97, 98, 99}},  // shorter rows: the last screenful again
      {100, 50, 2000, {40, 41, 42, 43}},           // unchanged content: the offset stays
      {0, 50, 0, {}},                              // an empty list
  };
  for (const Case& c : cases) {
    Fixture f;
    f.table->reloadData();
    f.table->setContentOffset({0, 2000});
    ASSERT_EQ(f.visible(), (std::vector<int>{40, 41, 42, 43}));
    f.source->rows = c.rowsAfter;
    f.source->height = c.heightAfter;
    f.table->reloadData();
    EXPECT_EQ(f.table->contentOffset().y, c.expectedOffset) << c.rowsAfter << " rows";
    EXPECT_EQ(f.visible(), c.expectedRows) << c.rowsAfter << " rows";
  }
}

TEST_F(TableViewTest, ADataSourceThatIsGoneIsNotCalled) {
  Fixture f;
  f.table->reloadData();
  f.source.reset();
  f.table->reloadData();
  EXPECT_TRUE(f.table->visibleRows().empty());
}

}  // namespace
