// The render-filter pane: the show-all settings, the type and origin lists with their switches,
// the search, and saving and applying the filter string.
#include <cctype>

#include "account/SupPageViewController.h"
#include "common/ScreenActions.h"
#include "common/Storage.h"
#include "common/TextSplit.h"
#include "platform/settings/Settings.h"

namespace {

constexpr const char* kRenderFilterFile = "renderFilterString.txt";
constexpr const char* kRenderFilterCell = "renderFilterTypeCell";
constexpr const char* kDaysOldKey = "ShowAllUnderDaysOld";
constexpr int kDaysOldReset = 60;
constexpr double kSlide = 0.2;
constexpr double kRowSwitchScale = 0.75;
constexpr double kDebrisRowAlpha = 0.8;

std::string lowered(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// The show-all keys with their reset values, in the reset's order.
struct ShowAllSetting {
  const char* key;
  std::shared_ptr<ui::Switch> SupPageViewController::*control;
  bool reset;
};

static const ShowAllSetting kShowAll[] = {
    {"ShowAllWithReEntryEvent", &SupPageViewController::ShowAllWithReEntryEvent, true},
    {"ShowAllWithConjunctionEvent", &SupPageViewController::ShowAllWithConjunctionEvent, true},
    {"ShowAllWithActiveRadio", &SupPageViewController::ShowAllWithActiveRadio, true},
    {"ShowAllWithInactiveRadio", &SupPageViewController::ShowAllWithInactiveRadio, false},
    {"ShowAllLEO", &SupPageViewController::ShowAllLEO, false},
    {"ShowAllMEO", &SupPageViewController::ShowAllMEO, false},
    {"ShowAllGEO", &SupPageViewController::ShowAllGEO, true},
    {"ShowAllEEO", &SupPageViewController::ShowAllEEO, false},
};

void SupPageViewController::loadRenderFilterControls() {
  auto& settings = platform::Settings::shared();
  if (ShowAllUnderDaysOld) {
    ShowAllUnderDaysOld->setDelegate(sharedAs<SupPageViewController>());
    ShowAllUnderDaysOld->setText(std::to_string(settings.integer(kDaysOldKey)));
  }
  setShowAllSwitchesFromSettings();
  for (const auto& tab :
       {RenderFilterBasicButton, RenderFilterTypeButton, RenderFilterOriginButton}) {
    if (!tab) continue;
    tab->setBorderWidth(1.0);
    tab->setBorderColor(ui::Color::lightGray());
  }
  if (RenderFilterRecycler) {
    std::weak_ptr<SupPageViewController> weak = sharedAs<SupPageViewController>();
    RenderFilterRecycler->registerCell(
        kRenderFilterCell, [weak]() -> std::shared_ptr<ui::TableViewCell> {
          auto page = weak.lock();
          if (!page) return std::make_shared<RenderFilterTypeCell>();
          auto cell = page->scene().makeCell<RenderFilterTypeCell>(kRenderFilterCell);
          // Each new cell's switch reports to the page once; reuse keeps the action.
          std::weak_ptr<RenderFilterTypeCell> weakCell = cell;
          if (cell->ShowByDefultSwitch)
            cell->ShowByDefultSwitch->addAction([weak, weakCell] {
              auto p = weak.lock();
              auto c = weakCell.lock();
              if (p && c) p->toggleRenderFilterEntry(*c);
            });
          return cell;
        });
  }
}

void SupPageViewController::setShowAllSwitchesFromSettings() {
  auto& settings = platform::Settings::shared();
  for (const auto& s : kShowAll)
    if (auto& control = this->*s.control) control->setOn(settings.boolean(s.key));
}

void SupPageViewController::showDefaultSwitch() {
  if (!RenderFilterDefaultSwitch) return;
  const auto fields = splitFields(renderFilterString);
  RenderFilterDefaultSwitch->setOn(fields.empty() || fields[0] != "0");
}

void SupPageViewController::slidePane(const std::shared_ptr<ui::View>& pane,
                                      const std::shared_ptr<ui::LayoutConstraint>& constraint,
                                      double offset) {
  if (constraint) constraint->setConstant(offset);
  if (!pane) return;
  ui::animate(kSlide, [&] {
    auto frame = pane->frame();
    frame.x = ui::kScreenWidth + offset;
    pane->setFrame(frame);
  });
}

void SupPageViewController::openRenderFilterPane() {
  if (RenderFilterListLabel)
    RenderFilterListLabel->setText(
        onOriginTab() ? std::to_string(countryDataFiltered.size()) + " ORIGINS FOUND"
                      : std::to_string(purposeDataFiltered.size()) + " TYPES FOUND");
  if (RenderFilterRecycler) RenderFilterRecycler->reloadData();
  slidePane(RenderFilter, RenderFilterConstraint, -ui::kScreenWidth);
  if (searchBar && !searchBar->text().empty()) searchRenderFilter(searchBar->text());
}

void SupPageViewController::styleTab(const std::shared_ptr<ui::Button>& button, bool chosen) {
  if (!button) return;
  button->setBackgroundColor(chosen ? ui::Color::lightGray() : ui::Color::black());
  button->setTitleColor(chosen ? ui::Color::black() : ui::Color::white());
  button->setTitleFont(ui::Font{"Futura-Medium", chosen ? 14.0 : 12.0});
}

void SupPageViewController::RenderFilterBasicButtonAction() {
  RenderFilterListContent = 3;
  if (RenderFilterScrollView) RenderFilterScrollView->setHidden(false);
  if (RenderFilterListFrame) RenderFilterListFrame->setHidden(true);
  if (searchBar) {
    searchBar->setPlaceholder("SETTINGS");
    searchBar->setUserInteractionEnabled(false);
    searchBar->setAlpha(0);
  }
  if (ShowAllUnderDaysOld) ShowAllUnderDaysOld->resignFirstResponder();
  styleTab(RenderFilterBasicButton, true);
  styleTab(RenderFilterTypeButton, false);
  styleTab(RenderFilterOriginButton, false);
}

void SupPageViewController::RenderFilterTypeButtonAction() {
  RenderFilterListContent = 0;
  if (RenderFilterScrollView) RenderFilterScrollView->setHidden(true);
  if (RenderFilterListFrame) RenderFilterListFrame->setHidden(false);
  if (searchBar) {
    searchBar->setPlaceholder("FIND A TYPE");
    searchBar->setUserInteractionEnabled(true);
    searchBar->setAlpha(1);
  }
  if (ShowAllUnderDaysOld) ShowAllUnderDaysOld->resignFirstResponder();
  searchRenderFilter(searchBar ? searchBar->text() : "");
  styleTab(RenderFilterTypeButton, true);
  styleTab(RenderFilterOriginButton, false);
  styleTab(RenderFilterBasicButton, false);
}

void SupPageViewController::RenderFilterOriginButtonAction() {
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

void SupPageViewController::searchRenderFilter(const std::string& text) {
  const bool origins = onOriginTab();
  const auto& all = origins ? countryData : purposeData;
  auto& filtered = origins ? countryDataFiltered : purposeDataFiltered;
  if (text.empty()) {
    filtered = all;
  } else {
    const std::string needle = lowered(text);
    filtered.clear();
    for (const auto& row : all)
      if (lowered(row).find(needle) != std::string::npos) filtered.push_back(row);
  }
  if (RenderFilterListLabel)
    RenderFilterListLabel->setText(account::foundLabel(filtered.size(), origins));
  if (!RenderFilterRecycler) return;
  RenderFilterRecycler->reloadData();
  if (!filtered.empty()) RenderFilterRecycler->scrollToRow({0, 0}, ui::ScrollPosition::Top);
}

std::shared_ptr<ui::TableViewCell> SupPageViewController::renderFilterCell(int row) {
  auto cell = RenderFilterRecycler
                  ? RenderFilterRecycler->dequeue<RenderFilterTypeCell>(kRenderFilterCell)
                  : nullptr;
  if (!cell) cell = std::make_shared<RenderFilterTypeCell>();
  const bool origins = onOriginTab();
  const auto& rows = origins ? countryDataFiltered : purposeDataFiltered;
  if (row < 0 || static_cast<size_t>(row) >= rows.size()) return cell;
  const auto fields = splitFields(rows[static_cast<size_t>(row)]);
  const std::string id = fields.size() > 0 ? fields[0] : "";
  const std::string name = fields.size() > 1 ? fields[1] : "";
  const std::string count = fields.size() > 2 ? fields[2] : "";
  if (cell->SatCellName) cell->SatCellName->setText(name);
  if (cell->SatCellStatus) cell->SatCellStatus->setText(account::satelliteCountText(count));
  cell->token = account::filterToken(id, origins);
  if (auto& s = cell->ShowByDefultSwitch) {
    s->setScale(kRowSwitchScale);
    s->setOn(account::filterShows(renderFilterString, cell->token));
    s->setEnabled(true);
    s->setAlpha(1.0);
    if (!origins && id == account::kDebrisPurpose) {
      s->setEnabled(false);
      s->setAlpha(kDebrisRowAlpha);
      s->setOn(false);
    }
  }
  return cell;
}

void SupPageViewController::toggleRenderFilterEntry(RenderFilterTypeCell& cell) {
  if (cell.token.empty()) return;
  renderFilterString = account::toggledFilterEntry(renderFilterString, cell.token);
}

void SupPageViewController::toggleRenderFilterDefault() {
  renderFilterString = account::toggledFilterDefault(renderFilterString);
  if (RenderFilterRecycler) RenderFilterRecycler->reloadData();
}

void SupPageViewController::storeShowAllSwitches() {
  auto& settings = platform::Settings::shared();
  for (const auto& s : kShowAll)
    if (auto& control = this->*s.control) settings.setBool(s.key, control->isOn());
}

void SupPageViewController::resetRenderFilters() {
  if (RenderFilterRecycler && RenderFilterRecycler->numberOfRows(0) > 0)
    RenderFilterRecycler->scrollToRow({0, 0}, ui::ScrollPosition::Top);
  renderFilterString = "0";
  auto& settings = platform::Settings::shared();
  settings.setInteger(kDaysOldKey, kDaysOldReset);
  if (ShowAllUnderDaysOld) ShowAllUnderDaysOld->setText(std::to_string(kDaysOldReset));
  for (const auto& s : kShowAll) {
    settings.setBool(s.key, s.reset);
    if (auto& control = this->*s.control) control->setOn(s.reset);
  }
  if (RenderFilterDefaultSwitch) RenderFilterDefaultSwitch->setOn(false);
  if (RenderFilterRecycler) RenderFilterRecycler->reloadData();
}

void SupPageViewController::saveRenderFilter() {
  if (!supPageDelegate) return;
  supPageDelegate->setRenderFilterString(renderFilterString);
  Storage::save(renderFilterString, kRenderFilterFile);
}

void SupPageViewController::RenderFilterApplyAction() {
  // The string reaches the main screen before it applies, whichever control applies it.
  saveRenderFilter();
  if (supPageDelegate) supPageDelegate->applyRenderFilters();
}

void SupPageViewController::RenderFilterDismissAction() {
  saveRenderFilter();
  if (ShowAllUnderDaysOld) ShowAllUnderDaysOld->resignFirstResponder();
  if (!pressIfLoaded(RenderFilterApply)) RenderFilterApplyAction();
  if (searchBar) searchBar->resignFirstResponder();
  slidePane(RenderFilter, RenderFilterConstraint, 0);
}

bool SupPageViewController::textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange,
                                                            const std::string& replacement) {
  if (&field != ShowAllUnderDaysOld.get()) return true;
  return replacement.find_first_not_of("0123456789") == std::string::npos;
}

void SupPageViewController::textFieldDidEndEditing(ui::TextField& field) {
  if (&field != ShowAllUnderDaysOld.get()) return;
  platform::Settings::shared().setInteger(kDaysOldKey, account::wholeInt(field.text()).value_or(0));
}

void SupPageViewController::searchBarTextDidChange(ui::SearchBar&, const std::string& text) {
  searchRenderFilter(text);
}

void SupPageViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
  bar.resignFirstResponder();
}
