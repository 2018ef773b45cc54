// The satellite list's cells: binding them from the scene's prototypes, the three tables' row
// counts and heights, and filling each row (satellite, group, check-in, header, footer).
#include <algorithm>

#include "common/ScreenActions.h"
#include "common/TextSplit.h"
#include "satellite_list/ListCellTypes.h"
#include "satellite_list/ListRows.h"
#include "satellite_list/SatListViewController.h"

void SatCell::bindOutlets(ui::Scene& scene) {
  Name = scene.outlet<ui::Label>("Name");
  Country = scene.outlet<ui::Label>("Country");
  Purpose = scene.outlet<ui::Label>("Purpose");
  LaunchDate = scene.outlet<ui::Label>("LaunchDate");
  ColorPref = scene.outlet<ui::Button>("ColorPref");
  GoTo = scene.outlet<ui::Button>("GoTo");
  FavoriteStar = scene.outlet<ui::Button>("FavoriteStar");
  MoreButton = scene.outlet<ui::Button>("MoreButton");
}

void SatGroupCell::bindOutlets(ui::Scene& scene) {
  GroupName = scene.outlet<ui::Label>("GroupName");
  GroupNumber = scene.outlet<ui::Label>("GroupNumber");
  ColorPref = scene.outlet<ui::Button>("ColorPref");
  GoTo = scene.outlet<ui::Button>("GoTo");
}

void SectionCell::bindOutlets(ui::Scene& scene) {
  FilterCellEventSort = scene.outlet<ui::Button>("FilterCellEventSort");
  FilterCellEventFilter = scene.outlet<ui::Button>("FilterCellEventFilter");
  Count = scene.outlet<ui::Label>("Count");
}

namespace {

constexpr double kRuleAlpha = 0.75;

void setText(const std::shared_ptr<ui::Label>& label, const std::string& text) {
  if (label) label->setText(text);
}
void show(const std::shared_ptr<ui::Button>& button, bool shown) {
  if (button) button->setHidden(!shown);
}

// Replaces the button's actions by one that passes the button to the screen's method.
void attach(const std::shared_ptr<ui::Button>& button,
            const std::shared_ptr<SatListViewController>& screen,
            void (SatListViewController::*method)(const ui::View&)) {
  if (!button) return;
  button->removeAllActions();
  std::weak_ptr<SatListViewController> weakScreen = screen;
  std::weak_ptr<ui::Button> weakButton = button;
  button->addAction([weakScreen, weakButton, method] {
    auto self = weakScreen.lock();
    auto pressed = weakButton.lock();
    if (self && pressed) ((*self).*method)(*pressed);
  });
}
void attachPlain(const std::shared_ptr<ui::Button>& button,
                 const std::shared_ptr<SatListViewController>& screen,
                 void (SatListViewController::*method)()) {
  if (!button) return;
  button->removeAllActions();
  wireAction(button, ui::ControlEvent::TouchUpInside, screen, method);
}

void colourButton(const std::shared_ptr<ui::Button>& button, std::optional<size_t> slot,
                  const std::vector<RgbColor>& palette) {
  if (!button) return;
  button->setBorderWidth(0);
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
  return at != ids.end() && k < names.size() ? names[k] : "";
}

}  // namespace

int SatListViewController::numberOfRows(ui::TableView& table, int) {
  if (&table == Satlist.get()) return static_cast<int>(filteredData.size()) + 2;
  return 0;
}

double SatListViewController::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
  const int row = indexPath.row;
  if (&table == Satlist.get()) {
    if (row == 0) return 24;
    if (row == static_cast<int>(filteredData.size()) + 1) return 80;
    return listMode == 1 || listMode == 2 ? 63 : 100;
  }
  return row == numberOfRows(table, 0) - 1 ? 34 : 40;
}

std::shared_ptr<ui::TableViewCell> SatListViewController::cellForRow(ui::TableView& table,
                                                                     ui::IndexPath indexPath) {
  return makeListCell(table, indexPath.row);
}

std::shared_ptr<ui::TableViewCell> SatListViewController::makeListCell(ui::TableView& table,
                                                                       int row) {
  const auto self = sharedAs<SatListViewController>();

  const int rows = static_cast<int>(filteredData.size());
  if (row == 0) {
    auto header = table.dequeue<SectionCell>("sectionCell");
    if (!header) return nullptr;
    attachPlain(header->FilterCellEventFilter, self, &SatListViewController::openFilterPage);
    attachPlain(header->FilterCellEventSort, self, &SatListViewController::openSortPage);
    // The local modes count their own rows, whatever server search is on its way.
    const bool local = listMode >= 1 && listMode <= 3;
    setText(header->Count,
            satlist::headerCountText(fetchingSatData && !local,
                                     satlist::headerCount(listMode, searchDataCount, rows)));
    return header;
  }
  if (row == rows + 1) {
    auto footer = table.dequeue<FooterCell>("footerCell");
    if (!footer) return nullptr;
    setText(footer->FooterLabel, satlist::footerText({listMode, fetchingSatData, searchFailed,
                                                      searchDataCount, rows, searchBarText}));
    return footer;
  }

  const std::string& rowText = filteredData[static_cast<size_t>(row - 1)];
  const std::vector<std::string> fields = splitFields(rowText);
  const auto field = [&](size_t i) { return i < fields.size() ? fields[i] : std::string(); };

  if (listMode == 1 || listMode == 2) {
    auto cell = table.dequeue<SatGroupCell>("satGroupCell");
    if (!cell) return nullptr;
    cell->setBackgroundColor(ui::Color::black());
    attach(cell->GoTo, self, &SatListViewController::goToGroupOfRow);
    attach(cell->ColorPref, self, &SatListViewController::GroupColorOfRow);
    show(cell->GoTo, true);
    show(cell->ColorPref, true);
    colourButton(cell->ColorPref,
                 satlist::ruleSlotFor(listMode == 1 ? 0 : 1, field(0), restyle.colorPrefs),
                 restyle.colorPalettes);
    cell->ind = row - 1;
    cell->idType = listMode;
    setText(cell->GroupName, field(1));
    setText(cell->GroupNumber, "SATELLITES: " + field(2));
    return cell;
  }

  auto cell = table.dequeue<SatCell>("cell");
  if (!cell) return nullptr;
  if (listMode == 3) {
    show(cell->FavoriteStar, false);
    show(cell->MoreButton, true);
    cell->setBackgroundColor(ui::Color::black());
    attach(cell->GoTo, self, &SatListViewController::goToSatellite);
    attach(cell->ColorPref, self, &SatListViewController::SatColorOfRow);
    attach(cell->MoreButton, self, &SatListViewController::SatMoreOfRow);
    show(cell->ColorPref, true);
    show(cell->GoTo, true);
    if (field(6) == "1" && cell->FavoriteStar) {
      cell->FavoriteStar->setHidden(false);
      cell->FavoriteStar->setBackgroundImageName("checkmark.seal.fill");
      cell->FavoriteStar->setTintColor(ui::Color::systemYellow());
    }
    setText(cell->Name, field(1));
    setText(cell->Country, field(2) + ": " + field(3));
    const std::optional<double> km = json::parseNumber(field(4));
    setText(cell->LaunchDate, (km ? std::to_string(satlist::checkinPoints(*km)) : "0") +
                                  " POINTS: " + field(4) + " KM");
    setText(cell->Purpose, "WHEN: " + satlist::checkinLocalTime(field(5)));
    cell->satID = field(0);
    colourButton(cell->ColorPref, satlist::ruleSlotFor(2, field(0), restyle.colorPrefs),
                 restyle.colorPalettes);
    return cell;
  }

  // Satellite rows: modes 0, 4, 5 and 6.
  show(cell->FavoriteStar, true);
  show(cell->MoreButton, true);
  show(cell->ColorPref, true);
  show(cell->GoTo, true);
  attach(cell->FavoriteStar, self, &SatListViewController::toggleFavouriteOfRow);
  attach(cell->GoTo, self, &SatListViewController::goToSatellite);
  attach(cell->ColorPref, self, &SatListViewController::SatColorOfRow);
  attach(cell->MoreButton, self, &SatListViewController::SatMoreOfRow);
  const std::string launch = satlist::launchText(field(4), TodaysDate, TodaysDateDate);
  if (field(5) == "0" || field(5) == "-1") {
    show(cell->ColorPref, false);
    show(cell->GoTo, false);
  }
  cell->satID = field(0);
  colourButton(cell->ColorPref,
               satlist::satelliteRuleSlot(fields, restyle.colorPrefs, countryIDs, purposeIDs),
               restyle.colorPalettes);
  if (cell->FavoriteStar) {
    const bool favourite = std::find(favStore.begin(), favStore.end(), field(0)) != favStore.end();
    cell->FavoriteStar->setBackgroundImageName(favourite ? "star.fill" : "star");
    cell->FavoriteStar->setTintColor(favourite ? ui::Color::systemYellow()
                                               : ui::Color::lightGray());
  }
  setText(cell->Name, field(1));
  setText(cell->Purpose, nameOf(purposeIDs, purposeList, satlist::firstPurposeId(field(3))));
  setText(cell->Country, nameOf(countryIDs, countryList, field(2)));
  setText(cell->LaunchDate, launch);
  if (field(1).empty()) {
    show(cell->FavoriteStar, false);
    show(cell->MoreButton, false);
  }
  return cell;
}
