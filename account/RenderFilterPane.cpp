// The render-filter pane: the show-all settings, the type and origin lists with their switches,
// the search, and saving and applying the filter string.
#include "account/RenderFilterPane.h"

#include <cctype>

#include "account/AccountText.h"
#include "common/ScreenActions.h"
#include "common/Storage.h"
#include "common/TextSplit.h"
#include "common/WirePress.h"
#include "platform/settings/Settings.h"
#include "platform/ui/OutletLists.h"

namespace {

// File name that saveRenderFilter writes renderFilterString to, but only after the host has taken
// the string.
constexpr const char* kRenderFilterFile = "renderFilterString.txt";
// Reuse identifier shared by the cell factory registered in viewDidLoad and the dequeue in
// renderFilterCell; the two must match or dequeue finds no cell.
constexpr const char* kRenderFilterCell = "renderFilterTypeCell";
// Settings key for the days-old field: read into the field on load, written when its editing ends,
// and written again on reset.
constexpr const char* kDaysOldKey = "ShowAllUnderDaysOld";
// Days-old value that resetRenderFilters writes to both the setting and the field.
constexpr int kDaysOldReset = 60;
// Duration passed to ui::animate by slidePane.
constexpr double kSlide = 0.2;
// Applied to the row's switch every time renderFilterCell fills a row.
constexpr double kRowSwitchScale = 0.75;
// Alpha of the debris row's disabled switch; every other row has its switch set back to 1.0.
constexpr double kDebrisRowAlpha = 0.8;
// Row height given to the table at load and returned again by heightForRow.
constexpr double kRenderFilterRowHeight = 45;
// Scale for the default switch and the eight show-all switches in viewDidLoad.
constexpr double kSwitchScale = 0.75;

// Lower-cases a copy byte by byte so searchRenderFilter matches without regard to case; the cast
// to unsigned char keeps std::tolower defined for bytes above 127. Example: "GPS IIF" becomes "gps
// iif".
std::string lowered(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// Every outlet of RenderFilterTypeCell: X(field).
// clang-format off
#define ORB_RENDER_FILTER_TYPE_CELL_OUTLETS(X)                                                     \
  X(ShowByDefultSwitch) X(SatCellName) X(SatCellStatus)
// clang-format on

void RenderFilterTypeCell::bindOutlets(ui::Scene& scene) {
  ORB_BIND_OUTLETS(ORB_RENDER_FILTER_TYPE_CELL_OUTLETS)
}

// The show-all keys with their reset values, in the reset's order.
struct ShowAllSetting {
  // Settings key that setShowAllSwitchesFromSettings reads and that storeShowAllSwitches and
  // resetRenderFilters write.
  const char* key;
  // Member pointer to the switch outlet, used with this->*; a null outlet is skipped by every loop
  // over the table.
  std::shared_ptr<ui::Switch> RenderFilterPane::*control;
  // Value that resetRenderFilters stores and shows for this key.
  bool reset;
};

// Eight entries. showListLabel counts them plus one for the days-old field, so adding a switch
// here changes the settings count as well as the load, store and reset loops.
static const ShowAllSetting kShowAll[] = {
    {"ShowAllWithReEntryEvent", &RenderFilterPane::ShowAllWithReEntryEvent, true},
    {"ShowAllWithConjunctionEvent", &RenderFilterPane::ShowAllWithConjunctionEvent, true},
    {"ShowAllWithActiveRadio", &RenderFilterPane::ShowAllWithActiveRadio, true},
    {"ShowAllWithInactiveRadio", &RenderFilterPane::ShowAllWithInactiveRadio, false},
    {"ShowAllLEO", &RenderFilterPane::ShowAllLEO, false},
    {"ShowAllMEO", &RenderFilterPane::ShowAllMEO, false},
    {"ShowAllGEO", &RenderFilterPane::ShowAllGEO, true},
    {"ShowAllEEO", &RenderFilterPane::ShowAllEEO, false},
};

// Every outlet of RenderFilterPane: X(field).
// clang-format off
#define ORB_RENDER_FILTER_PANE_OUTLETS(X)                                                          \
  X(RenderFilter) X(RenderFilterListFrame) X(RenderFilterBasicFrame) X(RenderFilterScrollView)     \
  X(RenderFilterConstraint) X(ShowAllUnderDaysOld) X(ShowAllWithReEntryEvent)                      \
  X(ShowAllWithConjunctionEvent) X(ShowAllWithActiveRadio) X(ShowAllWithInactiveRadio)             \
  X(ShowAllLEO) X(ShowAllMEO) X(ShowAllGEO) X(ShowAllEEO) X(RenderFilterDefaultSwitch)             \
  X(RenderFilterBasicButton) X(RenderFilterTypeButton) X(RenderFilterOriginButton)                 \
  X(RenderFilterDismiss) X(RenderFilterApply) X(ResetDefaultButton) X(RenderFilterListLabel)       \
  X(RenderFilterRecycler) X(searchBar)
// clang-format on

void RenderFilterPane::bindOutlets(ui::Scene& scene) {
  // Kept so that the cell factory in viewDidLoad can build cells from the scene.
  scene_ = &scene;
  ORB_BIND_OUTLETS(ORB_RENDER_FILTER_PANE_OUTLETS)
}

void RenderFilterPane::viewDidLoad() {
  const auto self = this->self();
  auto& settings = platform::Settings::shared();
  // The days-old field, the show-all switches and the tab borders.
  if (ShowAllUnderDaysOld) {
    // The pane is the field's delegate so that textFieldShouldChangeCharacters and
    // textFieldDidEndEditing see its edits; the field shows the stored integer.
    ShowAllUnderDaysOld->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
    ShowAllUnderDaysOld->setText(std::to_string(settings.integer(kDaysOldKey)));
  }
  // The switches take their stored values before their actions are wired below.
  setShowAllSwitchesFromSettings();
  for (const auto& tab :
       {RenderFilterBasicButton, RenderFilterTypeButton, RenderFilterOriginButton}) {
    if (!tab) continue;
    tab->setBorderWidth(1.0);
    tab->setBorderColor(ui::Color::lightGray());
  }
  // The factory needs the scene, so no factory is registered when bindOutlets never ran.
  if (RenderFilterRecycler && scene_) {
    std::weak_ptr<RenderFilterPane> weak = self;
    ui::Scene* scene = scene_;
    RenderFilterRecycler->registerCell(
        kRenderFilterCell, [weak, scene]() -> std::shared_ptr<ui::TableViewCell> {
          // Once the pane is gone the factory still returns a cell, but one with no outlets bound.
          if (weak.expired()) return std::make_shared<RenderFilterTypeCell>();
          auto cell = scene->makeCell<RenderFilterTypeCell>(kRenderFilterCell);
          // Each new cell's switch reports to the pane once; reuse keeps the action.
          std::weak_ptr<RenderFilterTypeCell> weakCell = cell;
          if (cell->ShowByDefultSwitch)
            cell->ShowByDefultSwitch->addAction(
                whileAlive(weak, [weakCell](RenderFilterPane& pane) {
                  // The cell is looked up through weakCell when the switch fires, so the token
                  // read is the one renderFilterCell last set for the row the cell now shows.
                  if (const auto c = weakCell.lock()) pane.toggleRenderFilterEntry(*c);
                }));
          return cell;
        });
  }
  // The switches at 0.75 of their size, the default switch from the string, the count label.
  for (const auto& s : {RenderFilterDefaultSwitch, ShowAllWithReEntryEvent,
                        ShowAllWithConjunctionEvent, ShowAllWithActiveRadio,
                        ShowAllWithInactiveRadio, ShowAllLEO, ShowAllMEO, ShowAllGEO, ShowAllEEO})
    if (s) s->setScale(kSwitchScale);
  // The default switch follows the first field of renderFilterString, which starts as "0" and so
  // shows off.
  showDefaultSwitch();
  // Counts the unfiltered types at load, before any tab is chosen; showListLabel replaces this
  // text when the pane opens.
  if (RenderFilterListLabel)
    RenderFilterListLabel->setText(std::to_string(purposeData.size()) + " TYPES FOUND");
  if (RenderFilterRecycler) {
    // The pane is both data source and delegate, so numberOfRows, heightForRow and cellForRow
    // answer for this table.
    RenderFilterRecycler->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    RenderFilterRecycler->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    RenderFilterRecycler->setRowHeight(kRenderFilterRowHeight);
  }
  if (searchBar) {
    searchBar->setTextColor(ui::Color::white());
    // Each change of text reaches searchBarTextDidChange and so searchRenderFilter.
    searchBar->setDelegate(std::static_pointer_cast<ui::SearchBarDelegate>(self));
  }
  // The actions.
  using Pane = RenderFilterPane;
  const auto changed = ui::ControlEvent::ValueChanged;
  wirePress(RenderFilterBasicButton, self, &Pane::RenderFilterBasicButtonAction);
  wirePress(RenderFilterTypeButton, self, &Pane::RenderFilterTypeButtonAction);
  wirePress(RenderFilterOriginButton, self, &Pane::RenderFilterOriginButtonAction);
  wireAction(RenderFilterDefaultSwitch, changed, self, &Pane::toggleRenderFilterDefault);
  wirePress(ResetDefaultButton, self, &Pane::resetRenderFilters);
  wirePress(RenderFilterApply, self, &Pane::RenderFilterApplyAction);
  wirePress(RenderFilterDismiss, self, &Pane::RenderFilterDismissAction);
  // A change on any show-all switch stores all eight, not only the one changed.
  for (const auto& s :
       {ShowAllWithReEntryEvent, ShowAllWithConjunctionEvent, ShowAllWithActiveRadio,
        ShowAllWithInactiveRadio, ShowAllLEO, ShowAllMEO, ShowAllGEO, ShowAllEEO})
    wireAction(s, changed, self, &Pane::storeShowAllSwitches);
}

void RenderFilterPane::replaceRenderFilterLists(std::vector<std::string> purposes,
                                                std::vector<std::string> origins) {
  // The full list and the filtered list are both reset to the unfiltered rows, and nothing is
  // reloaded here. openRenderFilterPane brings the table and label up to date and reapplies any
  // search text left in the bar.
  purposeData = purposes;
  purposeDataFiltered = std::move(purposes);
  countryData = origins;
  countryDataFiltered = std::move(origins);
}

void RenderFilterPane::setShowAllSwitchesFromSettings() {
  auto& settings = platform::Settings::shared();
  // A missing outlet is skipped; each present switch shows its stored boolean.
  for (const auto& s : kShowAll)
    if (auto& control = this->*s.control) control->setOn(settings.boolean(s.key));
}

void RenderFilterPane::showDefaultSwitch() {
  if (!RenderFilterDefaultSwitch) return;
  const auto fields = splitFields(renderFilterString);
  // Only the first field decides. An empty string, or a first field other than "0", turns the
  // switch on. Example: "0" gives off.
  RenderFilterDefaultSwitch->setOn(fields.empty() || fields[0] != "0");
}

void account::slidePane(const std::shared_ptr<ui::View>& pane,
                        const std::shared_ptr<ui::LayoutConstraint>& constraint, double offset) {
  // The constraint takes the offset even when the pane outlet is missing.
  if (constraint) constraint->setConstant(offset);
  if (!pane) return;
  // The frame's x is set to the screen width plus the offset. An offset of minus the screen width
  // puts x at 0, on screen. An offset of 0 puts the pane one screen width to the right.
  ui::animate(kSlide, [&] {
    auto frame = pane->frame();
    frame.x = ui::kScreenWidth + offset;
    pane->setFrame(frame);
  });
}

void RenderFilterPane::openRenderFilterPane() {
  // The label and rows are refreshed before the slide, so lists replaced while the pane was closed
  // appear.
  showListLabel();
  if (RenderFilterRecycler) RenderFilterRecycler->reloadData();
  account::slidePane(RenderFilter, RenderFilterConstraint, -ui::kScreenWidth);
  // A search left in the bar is reapplied to the new lists, which also reloads the table and
  // scrolls it to the top.
  if (searchBar && !searchBar->text().empty()) searchRenderFilter(searchBar->text());
}

void RenderFilterPane::styleTab(const std::shared_ptr<ui::Button>& button, bool chosen) {
  if (!button) return;
  // The chosen tab is light grey with black 14-point text; the others are black with white
  // 12-point text.
  button->setBackgroundColor(chosen ? ui::Color::lightGray() : ui::Color::black());
  button->setTitleColor(chosen ? ui::Color::black() : ui::Color::white());
  button->setTitleFont(ui::Font{"Futura-Medium", chosen ? 14.0 : 12.0});
}

void RenderFilterPane::RenderFilterBasicButtonAction() {
  // 3 is the settings tab: the scroll view of switches shows and the list frame hides.
  RenderFilterListContent = 3;
  if (RenderFilterScrollView) RenderFilterScrollView->setHidden(false);
  if (RenderFilterListFrame) RenderFilterListFrame->setHidden(true);
  // This tab has nothing to search, so the search bar is made invisible and stops taking touches.
  if (searchBar) {
    searchBar->setPlaceholder("SETTINGS");
    searchBar->setUserInteractionEnabled(false);
    searchBar->setAlpha(0);
  }
  if (ShowAllUnderDaysOld) ShowAllUnderDaysOld->resignFirstResponder();
  showListLabel();
  styleTab(RenderFilterBasicButton, true);
  styleTab(RenderFilterTypeButton, false);
  styleTab(RenderFilterOriginButton, false);
}

void RenderFilterPane::showListLabel() {
  if (!RenderFilterListLabel) return;
  // The settings tab lists its settings: the age field and the show-all switches.
  if (RenderFilterListContent == 3)
    RenderFilterListLabel->setText(account::settingsCountLabel(std::size(kShowAll) + 1));
  else if (onOriginTab())
    RenderFilterListLabel->setText(account::foundLabel(countryDataFiltered.size(), true));
  else
    RenderFilterListLabel->setText(account::foundLabel(purposeDataFiltered.size(), false));
}

void RenderFilterPane::RenderFilterTypeButtonAction() {
  // 0 is the types tab, and it is the only value for which onOriginTab is false.
  RenderFilterListContent = 0;
  if (RenderFilterScrollView) RenderFilterScrollView->setHidden(true);
  if (RenderFilterListFrame) RenderFilterListFrame->setHidden(false);
  if (searchBar) {
    searchBar->setPlaceholder("FIND A TYPE");
    searchBar->setUserInteractionEnabled(true);
    searchBar->setAlpha(1);
  }
  if (ShowAllUnderDaysOld) ShowAllUnderDaysOld->resignFirstResponder();
  // The current search text is applied to this tab's lists, so the label, rows and scroll position
  // follow the tab. With no bar, an empty search restores every row.
  searchRenderFilter(searchBar ? searchBar->text() : "");
  styleTab(RenderFilterTypeButton, true);
  styleTab(RenderFilterOriginButton, false);
  styleTab(RenderFilterBasicButton, false);
}

void RenderFilterPane::RenderFilterOriginButtonAction() {
  // 1 is the origins tab; searchRenderFilter then works on the country lists.
  RenderFilterListContent = 1;
  if (RenderFilterScrollView) RenderFilterScrollView->setHidden(true);
  if (RenderFilterListFrame) RenderFilterListFrame->setHidden(false);
  if (searchBar) {
    searchBar->setPlaceholder("FIND AN ORIGIN");
    searchBar->setUserInteractionEnabled(true);
    searchBar->setAlpha(1);
  }
  if (ShowAllUnderDaysOld) ShowAllUnderDaysOld->resignFirstResponder();
  searchRenderFilter(searchBar ? searchBar->text() : "");
  styleTab(RenderFilterOriginButton, true);
  styleTab(RenderFilterTypeButton, false);
  styleTab(RenderFilterBasicButton, false);
}

void RenderFilterPane::searchRenderFilter(const std::string& text) {
  // The tab decides which pair of lists is searched; on the settings tab that pair is the origins.
  const bool origins = onOriginTab();
  const auto& all = origins ? countryData : purposeData;
  auto& filtered = origins ? countryDataFiltered : purposeDataFiltered;
  if (text.empty()) {
    filtered = all;
  } else {
    // Matching ignores case and looks at the whole row, id and count included. Example: "gps"
    // keeps the row "7>GPS>31".
    const std::string needle = lowered(text);
    filtered.clear();
    for (const auto& row : all)
      if (lowered(row).find(needle) != std::string::npos) filtered.push_back(row);
  }
  if (RenderFilterListLabel)
    RenderFilterListLabel->setText(account::foundLabel(filtered.size(), origins));
  if (!RenderFilterRecycler) return;
  RenderFilterRecycler->reloadData();
  // Row 0 exists only when something matched, so the scroll is skipped for an empty result.
  if (!filtered.empty()) RenderFilterRecycler->scrollToRow({0, 0}, ui::ScrollPosition::Top);
}

std::shared_ptr<ui::TableViewCell> RenderFilterPane::renderFilterCell(int row) {
  // A failed dequeue or a missing table still yields a bare cell, so the table is never handed
  // null.
  auto cell = RenderFilterRecycler
                  ? RenderFilterRecycler->dequeue<RenderFilterTypeCell>(kRenderFilterCell)
                  : nullptr;
  if (!cell) cell = std::make_shared<RenderFilterTypeCell>();
  const bool origins = onOriginTab();
  const auto& rows = origins ? countryDataFiltered : purposeDataFiltered;
  // A row outside the current filtered list returns the cell as dequeued, with whatever it last
  // showed.
  if (row < 0 || static_cast<size_t>(row) >= rows.size()) return cell;
  const auto fields = splitFields(rows[static_cast<size_t>(row)]);
  // Missing fields become empty strings. Example: the row "5>Weather" gets an empty count.
  const std::string id = fields.size() > 0 ? fields[0] : "";
  const std::string name = fields.size() > 1 ? fields[1] : "";
  const std::string count = fields.size() > 2 ? fields[2] : "";
  if (cell->SatCellName) cell->SatCellName->setText(name);
  if (cell->SatCellStatus) cell->SatCellStatus->setText(account::satelliteCountText(count));
  // The token is what the row's switch action later hands to toggleRenderFilterEntry; filterToken
  // is told which tab the row comes from.
  cell->token = account::filterToken(id, origins);
  if (auto& s = cell->ShowByDefultSwitch) {
    s->setScale(kRowSwitchScale);
    s->setOn(account::filterShows(renderFilterString, cell->token));
    // Enabled and full alpha are restored on every fill, because a reused cell may last have shown
    // the debris row.
    s->setEnabled(true);
    s->setAlpha(1.0);
    // Only on the types tab: the debris row is off and disabled, whatever the filter string holds.
    if (!origins && id == account::kDebrisPurpose) {
      s->setEnabled(false);
      s->setAlpha(kDebrisRowAlpha);
      s->setOn(false);
    }
  }
  return cell;
}

void RenderFilterPane::toggleRenderFilterEntry(RenderFilterTypeCell& cell) {
  // An empty token, as on a cell never filled with a row, leaves the string unchanged.
  if (cell.token.empty()) return;
  renderFilterString = account::toggledFilterEntry(renderFilterString, cell.token);
}

void RenderFilterPane::toggleRenderFilterDefault() {
  renderFilterString = account::toggledFilterDefault(renderFilterString);
  // Rows are reloaded so that each switch reads the flipped default through filterShows.
  if (RenderFilterRecycler) RenderFilterRecycler->reloadData();
}

void RenderFilterPane::storeShowAllSwitches() {
  auto& settings = platform::Settings::shared();
  for (const auto& s : kShowAll)
    if (auto& control = this->*s.control) settings.setBool(s.key, control->isOn());
}

void RenderFilterPane::resetRenderFilters() {
  // Scrolls to the top only when row 0 exists.
  if (RenderFilterRecycler && RenderFilterRecycler->numberOfRows(0) > 0)
    RenderFilterRecycler->scrollToRow({0, 0}, ui::ScrollPosition::Top);
  // The string goes back to "0"; nothing reaches the file until saveRenderFilter runs.
  renderFilterString = std::string("0");  // (g++ 12 warns of a false overlap with "0")
  auto& settings = platform::Settings::shared();
  settings.setInteger(kDaysOldKey, kDaysOldReset);
  if (ShowAllUnderDaysOld) ShowAllUnderDaysOld->setText(std::to_string(kDaysOldReset));
  for (const auto& s : kShowAll) {
    settings.setBool(s.key, s.reset);
    if (auto& control = this->*s.control) control->setOn(s.reset);
  }
  // Off matches what showDefaultSwitch shows for "0".
  if (RenderFilterDefaultSwitch) RenderFilterDefaultSwitch->setOn(false);
  // Reloading redraws every row switch from the reset string.
  if (RenderFilterRecycler) RenderFilterRecycler->reloadData();
}

void RenderFilterPane::saveRenderFilter() {
  // When the host has no main screen to take the string, the file is not written either.
  if (!host_.renderFilterChosen(renderFilterString)) return;
  Storage::save(renderFilterString, kRenderFilterFile);
}

void RenderFilterPane::RenderFilterApplyAction() {
  // The string reaches the main screen before it applies, whichever control applies it.
  saveRenderFilter();
  host_.renderFilterApplied();
}

void RenderFilterPane::RenderFilterDismissAction() {
  // The string is saved before the pane slides out; the Apply path below saves it again and then
  // applies it.
  saveRenderFilter();
  if (ShowAllUnderDaysOld) ShowAllUnderDaysOld->resignFirstResponder();
  // Pressing the loaded Apply button runs RenderFilterApplyAction through its wired action.
  // Without that outlet the action is called directly, so the filter is applied either way.
  if (!pressIfLoaded(RenderFilterApply)) RenderFilterApplyAction();
  if (searchBar) searchBar->resignFirstResponder();
  account::slidePane(RenderFilter, RenderFilterConstraint, 0);
}

bool RenderFilterPane::textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange,
                                                       const std::string& replacement) {
  // Fields other than the days-old field accept any edit.
  if (&field != ShowAllUnderDaysOld.get()) return true;
  // The whole replacement must be digits. An empty replacement, as in a deletion, passes, while a
  // paste of "12a" is refused whole.
  return replacement.find_first_not_of("0123456789") == std::string::npos;
}

void RenderFilterPane::textFieldDidEndEditing(ui::TextField& field) {
  if (&field != ShowAllUnderDaysOld.get()) return;
  // When account::wholeInt yields no value, 0 is stored.
  platform::Settings::shared().setInteger(kDaysOldKey, account::wholeInt(field.text()).value_or(0));
}

void RenderFilterPane::searchBarTextDidChange(ui::SearchBar&, const std::string& text) {
  searchRenderFilter(text);
}

bool RenderFilterPane::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

int RenderFilterPane::numberOfRows(ui::TableView&, int) {
  // On the settings tab this counts the origins, since onOriginTab is true for every content but
  // 0.
  return static_cast<int>(onOriginTab() ? countryDataFiltered.size() : purposeDataFiltered.size());
}

double RenderFilterPane::heightForRow(ui::TableView&, ui::IndexPath) {
  return kRenderFilterRowHeight;
}

std::shared_ptr<ui::TableViewCell> RenderFilterPane::cellForRow(ui::TableView&,
                                                                ui::IndexPath indexPath) {
  return renderFilterCell(indexPath.row);
}

void RenderFilterPane::searchBarSearchButtonClicked(ui::SearchBar& bar) {
  // Only the keyboard closes; filtering already happened on each change of text.
  bar.resignFirstResponder();
}
