// The satellite list's rows and cells (ListTable): binding the cells from the scene's
// prototypes, the table's row counts and heights, filling each row (satellite, group, check-in,
// header, footer), the rows each mode shows, and the taps on rows and on the cells' buttons.
#include <algorithm>
#include <functional>

#include "common/LaunchAnniversary.h"
#include "common/ScreenActions.h"
#include "common/TextSplit.h"
#include "common/WeakSelf.h"
#include "platform/ui/OutletLists.h"
#include "satellite_list/ListCellTypes.h"
#include "satellite_list/ListRows.h"
#include "satellite_list/ListTable.h"
#include "satellite_list/RestyleRules.h"

// Every outlet of SatCell: X(field).
// clang-format off
#define ORB_SAT_CELL_OUTLETS(X)                                                                    \
  X(Name) X(Country) X(Purpose) X(LaunchDate) X(ColorPref) X(GoTo) X(FavoriteStar) X(MoreButton)
// clang-format on

void SatCell::bindOutlets(ui::Scene& scene) {
  // The macro expands into one binding per outlet listed in ORB_SAT_CELL_OUTLETS.
  ORB_BIND_OUTLETS(ORB_SAT_CELL_OUTLETS)
}

// Every outlet of SatGroupCell: X(field).
// clang-format off
#define ORB_SAT_GROUP_CELL_OUTLETS(X)                                                              \
  X(GroupName) X(GroupNumber) X(ColorPref) X(GoTo)
// clang-format on

void SatGroupCell::bindOutlets(ui::Scene& scene) {
  ORB_BIND_OUTLETS(ORB_SAT_GROUP_CELL_OUTLETS)
}

namespace {

// This is the alpha given to colour-rule buttons that have a palette colour.
constexpr double kRuleAlpha = 0.75;

void setText(const std::shared_ptr<ui::Label>& label, const std::string& text) {
  if (label) label->setText(text);
}
void show(const std::shared_ptr<ui::Button>& button, bool shown) {
  if (button) button->setHidden(!shown);
}

// Replaces the button's actions by one that passes the button to the table's method.
void attach(const std::shared_ptr<ui::Button>& button, const std::shared_ptr<ListTable>& rows,
            void (ListTable::*method)(const ui::View&)) {
  if (!button) return;
  // Dequeued cells are reused, so old actions are cleared first; without this, taps would pile up
  // one action per reuse.
  button->removeAllActions();
  // The action holds the button weakly and is wrapped by whileAlive with the table's weak self; it
  // passes the pressed button to the member method.
  std::weak_ptr<ui::Button> weakButton = button;
  button->addAction(whileAlive(rows->weakSelf(), [weakButton, method](ListTable& self) {
    if (const auto pressed = weakButton.lock()) (self.*method)(*pressed);
  }));
}
// Replaces the button's actions by `call`.
void attachCall(const std::shared_ptr<ui::Button>& button, std::function<void()> call) {
  if (!button) return;
  button->removeAllActions();
  button->addAction(std::move(call));
}

void colourButton(const std::shared_ptr<ui::Button>& button, std::optional<size_t> slot,
                  const std::vector<RgbColor>& palette) {
  if (!button) return;
  button->setBorderWidth(0);
  // A missing slot, or one past the palette's end, gives a light-gray button.
  if (slot && *slot < palette.size()) {
    const RgbColor& c = palette[*slot];
    button->setBackgroundColor(ui::Color{c.red, c.green, c.blue, kRuleAlpha});
  } else {
    button->setBackgroundColor(ui::Color::lightGray());
  }
}

// The name at the position where `ids` holds `id`; "" when it holds none.
std::string nameOf(const std::vector<std::string>& ids, const std::vector<std::string>& names,
                   const std::string& id) {
  const auto at = std::find(ids.begin(), ids.end(), id);
  const size_t k = static_cast<size_t>(at - ids.begin());
  // Lists of different lengths are tolerated: an id whose position has no name gives "".
  return at != ids.end() && k < names.size() ? names[k] : "";
}

}  // namespace

ListTable::ListTable(TableHost& host, double today) : TodaysDateDate(today), host_(host) {}

void ListTable::setUpTable(const ui::Scene& scene) {
  // The scene is kept as a raw pointer, so it must outlive this table for the cell factories below
  // to work.
  scene_ = &scene;
  TodaysDate = launchdate::todaysDateText(TodaysDateDate);
  const auto table = host_.tableView();
  if (!table) return;
  std::weak_ptr<ListTable> weak = self();
  // One factory is registered per reuse id. Each factory builds from the scene's prototypes, or
  // returns a plain cell of that id when the table or scene is gone; any id not matched earlier
  // gets a LaunchedWithCell.
  for (const char* name :
       {"cell", "satGroupCell", "sectionCell", "footerCell", "launchedWithCell"}) {
    const std::string id = name;
    table->registerCell(id, [weak, id]() -> std::shared_ptr<ui::TableViewCell> {
      auto self = weak.lock();
      if (!self || !self->scene_) return std::make_shared<ui::TableViewCell>(id);
      const ui::Scene& scene = *self->scene_;
      if (id == "cell") return scene.makeCell<SatCell>(id);
      if (id == "satGroupCell") return scene.makeCell<SatGroupCell>(id);
      if (id == "sectionCell") return scene.makeCell<SectionCell>(id);
      if (id == "footerCell") return scene.makeCell<FooterCell>(id);
      return scene.makeCell<LaunchedWithCell>(id);
    });
  }
}

int ListTable::numberOfRows() const {
  // Row 0 is the header and the last row is the footer, so 3 data rows give 5 rows with the footer
  // at 4.
  return static_cast<int>(filteredData.size()) + 2;
}

double ListTable::heightForRow(int row) const {
  // Heights: the header is 24, the footer 80, group rows (modes 1 and 2) 63, and every other data
  // row 100.
  if (row == 0) return 24;
  if (row == static_cast<int>(filteredData.size()) + 1) return 80;
  const int mode = host_.tableListMode();
  return mode == 1 || mode == 2 ? 63 : 100;
}

std::shared_ptr<ui::TableViewCell> ListTable::makeListCell(ui::TableView& table, int row) {
  const auto self = this->self();
  std::weak_ptr<ListTable> weak = self;
  const int listMode = host_.tableListMode();
  const std::vector<ColorRule>& rules = host_.tableColourRules();
  const std::vector<RgbColor>& palette = host_.tablePalette();

  const int rows = static_cast<int>(filteredData.size());
  if (row == 0) {
    auto header = table.dequeue<SectionCell>("sectionCell");
    if (!header) return nullptr;
    attachCall(header->FilterCellEventFilter,
               whileAlive(weak, [](ListTable& t) { t.host_.tableOpenFilterPage(); }));
    attachCall(header->FilterCellEventSort,
               whileAlive(weak, [](ListTable& t) { t.host_.tableOpenSortPage(); }));
    const satlist::FooterState search = host_.tableSearchState();
    // The local modes count their own rows, whatever server search is on its way.
    const bool local = listMode >= 1 && listMode <= 3;
    setText(header->Count,
            satlist::headerCountText(search.fetching && !local,
                                     satlist::headerCount(listMode, search.searchDataCount, rows)));
    return header;
  }
  if (row == rows + 1) {
    auto footer = table.dequeue<FooterCell>("footerCell");
    if (!footer) return nullptr;
    satlist::FooterState search = host_.tableSearchState();
    // The footer text also needs the current mode and the number of rows shown, which the host's
    // search state doesn't carry.
    search.listMode = listMode;
    search.rowCount = rows;
    setText(footer->FooterLabel, satlist::footerText(search));
    return footer;
  }
  // A row the table still counts from before the rows changed (it reloads next): no cell.
  if (row < 1 || row > rows) return nullptr;
  const std::string& rowText = filteredData[static_cast<size_t>(row - 1)];
  const std::vector<std::string> fields = splitFields(rowText);
  // Missing fields read as "", so a short row fills its labels with empty text.
  const auto field = [&](size_t i) { return i < fields.size() ? fields[i] : std::string(); };

  if (listMode == 1 || listMode == 2) {
    auto cell = table.dequeue<SatGroupCell>("satGroupCell");
    if (!cell) return nullptr;
    cell->setBackgroundColor(ui::Color::black());
    attach(cell->GoTo, self, &ListTable::goToGroupOfRow);
    attach(cell->ColorPref, self, &ListTable::GroupColorOfRow);
    show(cell->GoTo, true);
    show(cell->ColorPref, true);
    // Group rows have the id in field 0, the name in field 1 and the satellite count in field 2.
    // The rule kind is 0 in mode 1 and 1 in mode 2.
    colourButton(cell->ColorPref, satlist::ruleSlotFor(listMode == 1 ? 0 : 1, field(0), rules),
                 palette);
    // ind is the index into filteredData (row - 1), and idType records the mode the cell was
    // filled in.
    cell->ind = row - 1;
    cell->idType = listMode;
    setText(cell->GroupName, field(1));
    setText(cell->GroupNumber, "SATELLITES: " + field(2));
    return cell;
  }

  auto cell = table.dequeue<SatCell>("cell");
  if (!cell) return nullptr;
  if (listMode == 3) {
    // In check-in mode the star is hidden, and shown again only as a yellow seal when field 6 is
    // "1"; toggleFavouriteOfRow ignores its taps in this mode.
    show(cell->FavoriteStar, false);
    show(cell->MoreButton, true);
    cell->setBackgroundColor(ui::Color::black());
    attach(cell->GoTo, self, &ListTable::goToSatellite);
    attach(cell->ColorPref, self, &ListTable::SatColorOfRow);
    attach(cell->MoreButton, self, &ListTable::SatMoreOfRow);
    show(cell->ColorPref, true);
    show(cell->GoTo, true);
    if (field(6) == "1" && cell->FavoriteStar) {
      cell->FavoriteStar->setHidden(false);
      cell->FavoriteStar->setBackgroundImageName("checkmark.seal.fill");
      cell->FavoriteStar->setTintColor(ui::Color::systemYellow());
    }
    setText(cell->Name, field(1));
    setText(cell->Country, field(2) + ": " + field(3));
    // A distance that doesn't parse shows 0 points. For example, field 4 "abc" gives "0 POINTS:
    // abc KM".
    const std::optional<double> km = json::parseNumber(field(4));
    setText(cell->LaunchDate, (km ? std::to_string(satlist::checkinPoints(*km)) : "0") +
                                  " POINTS: " + field(4) + " KM");
    setText(cell->Purpose, "WHEN: " + satlist::checkinLocalTime(field(5)));
    cell->satID = field(0);
    // Check-in rows use rule kind 2 on the satellite id.
    colourButton(cell->ColorPref, satlist::ruleSlotFor(2, field(0), rules), palette);
    return cell;
  }

  // Satellite rows: modes 0, 4, 5 and 6.
  const RowTables names = host_.tableRowTables();
  const std::vector<std::string>& favourites = host_.tableFavourites();
  // Every button is shown again first because a reused cell may still carry hidden buttons from an
  // earlier row.
  show(cell->FavoriteStar, true);
  show(cell->MoreButton, true);
  show(cell->ColorPref, true);
  show(cell->GoTo, true);
  attach(cell->FavoriteStar, self, &ListTable::toggleFavouriteOfRow);
  attach(cell->GoTo, self, &ListTable::goToSatellite);
  attach(cell->ColorPref, self, &ListTable::SatColorOfRow);
  attach(cell->MoreButton, self, &ListTable::SatMoreOfRow);
  const std::string launch = satlist::launchText(field(4), TodaysDate, TodaysDateDate);
  // An orbit of "0" or "-1" (untrackable or decayed, as statusText reads them) hides the colour
  // and go-to buttons.
  if (field(5) == "0" || field(5) == "-1") {
    show(cell->ColorPref, false);
    show(cell->GoTo, false);
  }
  cell->satID = field(0);
  colourButton(cell->ColorPref,
               satlist::satelliteRuleSlot(fields, rules, names.countryIDs, names.purposeIDs),
               palette);
  if (cell->FavoriteStar) {
    const bool favourite =
        std::find(favourites.begin(), favourites.end(), field(0)) != favourites.end();
    cell->FavoriteStar->setBackgroundImageName(favourite ? "star.fill" : "star");
    cell->FavoriteStar->setTintColor(favourite ? ui::Color::systemYellow()
                                               : ui::Color::lightGray());
  }
  setText(cell->Name, field(1));
  setText(cell->Purpose,
          nameOf(names.purposeIDs, names.purposeList, satlist::firstPurposeId(field(3))));
  setText(cell->Country, nameOf(names.countryIDs, names.countryList, field(2)));
  setText(cell->LaunchDate, launch);
  // A row without a name gets no star and no more button.
  if (field(1).empty()) {
    show(cell->FavoriteStar, false);
    show(cell->MoreButton, false);
  }
  return cell;
}

// --- Row taps ---

void ListTable::selectListRow(int row) {
  // Taps are ignored while the host is busy, and so is the header row.
  if (host_.tableBusy()) return;
  const int rows = static_cast<int>(filteredData.size());
  if (row <= 0) return;
  if (row <= rows) {
    const std::vector<std::string> fields = splitFields(dataRowText(row));
    // The first field of a data row is the satellite id passed to the details.
    if (!fields.empty()) host_.tableShowDetails(fields.front());
    return;
  }
  if (row == rows + 1) host_.tableFooterTapped();
}

std::string ListTable::dataRowText(int row) const {
  if (row < 1 || row > static_cast<int>(filteredData.size())) return "";
  return filteredData[static_cast<size_t>(row - 1)];
}

int ListTable::listRowOfButton(const ui::View& button) const {
  const auto table = host_.tableView();
  if (!table) return -1;
  // The button's origin is converted into table coordinates to find its row; -1 when it lies on no
  // row, which dataRowText turns into "".
  const ui::Point at = button.convert({0, 0}, *table);
  const std::optional<ui::IndexPath> path = table->indexPathForRow(at);
  return path ? path->row : -1;
}

// --- The rows each mode shows ---

std::vector<std::string>& ListTable::modeRows(int mode) {
  // Mode 1 is countries, 2 purposes, 3 the host's check-in rows, 4 the local search, and 0, 5, 6
  // or any other mode the launch rows.
  switch (mode) {
    case 1:
      return countryData;
    case 2:
      return purposeData;
    case 3:
      return host_.tableCheckinRows();
    case 4:
      return localSearchData;
    default:
      return moreFromLaunchData;
  }
}

void ListTable::showModeRows(int mode, const std::string& text) {
  // The stored rows are filtered by the text; modes 4 and 5 then move favourites to the front.
  filteredData = satlist::filterRows(modeRows(mode), text);
  if (mode == 4 || mode == 5)
    filteredData = satlist::favouritesFirst(filteredData, host_.tableFavourites());
}

void ListTable::showLaunchRows(std::vector<std::string> rows) {
  moreFromLaunchData = std::move(rows);
  // The launch rows are kept unfiltered for later filtering, and shown with favourites first.
  filteredData = satlist::favouritesFirst(moreFromLaunchData, host_.tableFavourites());
}

void ListTable::showSearchRows(std::vector<std::string> rows, bool replace) {
  // A replace shows only the new search rows; otherwise they are appended after the rows already
  // shown.
  if (replace)
    filteredData = std::move(rows);
  else
    filteredData.insert(filteredData.end(), rows.begin(), rows.end());
}

void ListTable::reverseRows(int mode) {
  // Both the mode's rows and the shown rows are reversed, so a later filter keeps the same order;
  // the filter isn't applied again here.
  auto& source = modeRows(mode);
  std::reverse(source.begin(), source.end());
  std::reverse(filteredData.begin(), filteredData.end());
}

// --- The cells' buttons ---

void ListTable::goToSatellite(const ui::View& button) {
  const std::vector<std::string> fields = splitFields(dataRowText(listRowOfButton(button)));
  if (fields.empty()) return;  // no row under the button: nothing to open
  host_.tableOpenCard(fields.front());
}

void ListTable::goToGroupOfRow(const ui::View& button) {
  // The keyboard is hidden even when the button lies on no row.
  host_.tableHidesKeyboard();
  const std::vector<std::string> fields = splitFields(dataRowText(listRowOfButton(button)));
  if (fields.empty()) return;
  host_.tableGoToGroup(fields.front());
}

void ListTable::SatColorOfRow(const ui::View& button) {
  const int row = listRowOfButton(button);
  // row < 1 covers both the header and a button on no row (-1).
  if (row < 1) return;
  const std::string id = satlist::rowField(dataRowText(row), 0);
  if (!id.empty()) host_.tableRestyleSatellite(id);
}

void ListTable::GroupColorOfRow(const ui::View& button) {
  const int row = listRowOfButton(button);
  if (row < 1) return;
  const std::string text = dataRowText(row);
  const std::string kind = satlist::rowField(text, 3);
  const std::string id = satlist::rowField(text, 0);
  if (id.empty()) return;
  // The rule kind comes from field 3 of the row; when it doesn't parse, the mode decides, with 0
  // for mode 1 and 1 otherwise.
  host_.tableRestyleGroup(satlist::idValue(kind).value_or(host_.tableListMode() == 1 ? 0 : 1), id);
}

void ListTable::SatMoreOfRow(const ui::View& button) {
  const int row = listRowOfButton(button);
  if (row < 1) return;
  const std::string id = satlist::rowField(dataRowText(row), 0);
  if (!id.empty()) host_.tableShowDetails(id);
}

void ListTable::toggleFavouriteOfRow(const ui::View& star) {
  // Check-in rows (mode 3) have no favourites to toggle.
  if (host_.tableListMode() == 3) return;
  const std::optional<std::string> id = satlist::rowId(dataRowText(listRowOfButton(star)));
  if (!id || id->empty()) return;
  host_.tableToggleFavourite(*id);
}
