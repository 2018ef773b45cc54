// The list screen's rows and cells: the rows each mode shows and the rows shown, the table's row
// counts and heights, the filling of each cell (satellite, group, check-in, header, footer) and
// the actions of the buttons in the cells (go to, colour, details, favourite star).
//
// A row is a ">"-joined text (ListRows.h reads its fields): a satellite row is id, name, origin,
// category, launch, orbit; a group row id, name, count, kind; a check-in row id, name, origin,
// category, distance, time, verified.
//
// Promises:
// - The table shows one header row, the data rows, then one footer row; a button's action finds
//   its row by where the button is, so a cell reused for another row acts for that row.
// - Every cell maker and cell action holds this object weakly and does nothing once it is gone.
// - Reaches the rest of the screen only through `TableHost`. Main queue only; the table view is
//   null until the view loads and is checked before use.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/SharedTypes.h"
#include "common/WeakSelf.h"
#include "platform/ui/UIKit.h"
#include "satellite_list/ListRows.h"

// The screen's copies of the category and origin columns the cells name rows by.
struct RowTables {
  const std::vector<std::string>& purposeIDs;
  const std::vector<std::string>& purposeList;
  const std::vector<std::string>& countryIDs;
  const std::vector<std::string>& countryList;
};

// What the rows and cells need of the list screen.
class TableHost {
 public:
  virtual ~TableHost() = default;
  // The list's table (null before the view loads) and its mode (see ListModes.h).
  virtual std::shared_ptr<ui::TableView> tableView() const = 0;
  virtual int tableListMode() const = 0;
  // The search's state for the header and footer rows (`rowCount` left 0).
  virtual satlist::FooterState tableSearchState() const = 0;
  // The member's check-ins as check-in rows (mode 3's own rows).
  virtual std::vector<std::string>& tableCheckinRows() = 0;
  virtual RowTables tableRowTables() const = 0;
  // The colour rules and their palette, for the rows' colour buttons.
  virtual const std::vector<ColorRule>& tableColourRules() const = 0;
  virtual const std::vector<RgbColor>& tablePalette() const = 0;
  virtual const std::vector<std::string>& tableFavourites() const = 0;
  // The header's buttons: the filter popup at its sort or filter page.
  virtual void tableOpenSortPage() = 0;
  virtual void tableOpenFilterPage() = 0;
  // A data row's tap and the buttons of its cell.
  virtual void tableShowDetails(const std::string& satId) = 0;
  virtual void tableOpenCard(const std::string& satId) = 0;
  virtual void tableGoToGroup(const std::string& groupId) = 0;
  virtual void tableRestyleSatellite(const std::string& satId) = 0;
  virtual void tableRestyleGroup(int kind, const std::string& groupId) = 0;
  virtual void tableToggleFavourite(const std::string& satId) = 0;
  // The footer row's tap; true while a search is on its way (rows do not take taps then).
  virtual void tableFooterTapped() = 0;
  virtual bool tableBusy() const = 0;
  // The search keyboard goes.
  virtual void tableHidesKeyboard() = 0;
};

class ListTable : public WeakSelf<ListTable> {
 public:
  explicit ListTable(TableHost& host, double today);

  // The cell prototypes of `scene` registered with the table; the launch marks' day set.
  void setUpTable(const ui::Scene& scene);

  // The table's rows (a header, the data rows, a footer), their heights and their cells.
  int numberOfRows() const;
  double heightForRow(int row) const;
  std::shared_ptr<ui::TableViewCell> makeListCell(ui::TableView& table, int row);
  // A row tap: a data row opens its satellite's details, the footer acts by mode.
  void selectListRow(int row);

  // The text of data row `row` (1 to n), or "".
  std::string dataRowText(int row) const;
  // The row of the table under a button of one of its cells, or -1.
  int listRowOfButton(const ui::View& button) const;

  // The rows of mode `mode` (1 origins, 2 categories, 3 check-ins, 4 local search, 5 launch)
  // that hold `text`, favourites first in modes 4 and 5, become the rows shown.
  void showModeRows(int mode, const std::string& text);
  // A launch's rows become mode 5's rows and are shown, favourites first.
  void showLaunchRows(std::vector<std::string> rows);
  // Search rows replace the rows shown, or are appended.
  void showSearchRows(std::vector<std::string> rows, bool replace);
  // Group mode `mode`'s rows and the rows shown, each in reverse order.
  void reverseRows(int mode);

  // The cells' buttons: `SatHigh:` (the card, closing the screen), `GroupHigh:` (the group on
  // the globe), the colour buttons (the restyle popup), `SatMore:` (the details popup) and
  // `SatFavorite:` (not in mode 3).
  void goToSatellite(const ui::View& button);
  void goToGroupOfRow(const ui::View& button);
  void SatColorOfRow(const ui::View& button);
  void GroupColorOfRow(const ui::View& button);
  void SatMoreOfRow(const ui::View& button);
  void toggleFavouriteOfRow(const ui::View& star);

  // --- State ---

  // The rows shown.
  std::vector<std::string> filteredData;
  // The rows of modes 1, 2, 4 and 5 (mode 3's are the screen's check-ins).
  std::vector<std::string> countryData, purposeData, localSearchData, moreFromLaunchData;
  // The moment the screen was created (the day of the launch marks) and its "M/d/" text.
  double TodaysDateDate = 0;
  std::string TodaysDate;

 private:
  std::vector<std::string>& modeRows(int mode);

  TableHost& host_;
  const ui::Scene* scene_ = nullptr;
};
