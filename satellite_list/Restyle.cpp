// The restyle popup: colour and size rules by satellite, category and origin.
#include <algorithm>

#include "common/ScreenActions.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/system/Console.h"
#include "platform/window/TextPainter.h"
#include "satellite_list/ListRows.h"
#include "satellite_list/RestyleRules.h"
#include "satellite_list/SatListViewController.h"

namespace {

constexpr double kFade = 0.2;
constexpr double kTourFade = 0.4;
constexpr double kDimmed = 0.5;
constexpr double kWaitBound = 60;  // seconds an opening waits for the satellite's fetch
constexpr double kSelectedBorder = 4;
constexpr double kOn = 1.0;
constexpr double kOff = 0.5;
constexpr const char* kNotLoaded = "THE SATELLITE COULD NOT BE LOADED, PLEASE TRY AGAIN";
constexpr double kSlotTitleSize = 9;      // the slot titles' size in the layout
constexpr double kTitleMargin = 4;        // the wrapped title's room at the sides, together
constexpr double kSmallestTitleSize = 6;  // points

// A slot title in its button: wrapped on whole words, in the layout's size or smaller, so that
// the longest word keeps to one line and every line fits the button (main thread).
void fitSlotTitle(ui::Button& button, const std::string& title, double layoutSize) {
  static window::TextPainter painter;
  const ui::Rect frame = button.frame();
  const double width = std::max(0.0, frame.width - kTitleMargin);
  ui::Font font = button.titleFont();
  for (double size = layoutSize; size >= kSmallestTitleSize; size -= 0.5) {
    font.size = size;
    bool fits = painter.measure(window::plainRuns(title, font, {}), width, window::TextStyle{{}, 0})
                    .height <= frame.height;
    size_t start = 0;
    while (fits && start <= title.size()) {
      const size_t end = std::min(title.find(' ', start), title.size());
      const std::string word = title.substr(start, end - start);
      fits = painter.measure(window::plainRuns(word, font, {}), 0, {}).width <= width;
      start = end + 1;
    }
    if (fits) break;
  }
  button.setTitleFont(font);
  button.setTitle(title);
}

int rowOf(const std::vector<std::string>& ids, const std::string& id) {
  const auto at = std::find(ids.begin(), ids.end(), id);
  return at == ids.end() ? -1 : static_cast<int>(at - ids.begin());
}

std::string at(const std::vector<std::string>& list, int index) {
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[index] : std::string();
}

void setAlpha(const std::shared_ptr<ui::Button>& button, double alpha) {
  if (button) button->setAlpha(alpha);
}

// A switch's selection: a black border 4 points wide, or none.
void markSwitch(const std::shared_ptr<ui::View>& view, bool selected) {
  if (!view) return;
  view->setBorderColor(ui::Color::black());
  view->setBorderWidth(selected ? kSelectedBorder : 0);
}

}  // namespace

std::vector<std::shared_ptr<ui::Button>> SatListViewController::slotButtons() const {
  return {b1, b2, b3, b4, c1, c2, c3, c4, d1, d2, d3};
}

bool SatListViewController::restyleShown() const {
  return ColorPopup && !ColorPopup->isHidden();
}

// --- Opening ---

void SatListViewController::openRestyleForSatellite(const std::string& satId, int autoCategory) {
  const int wait = ++restyleWaitNumber;
  if (satDelegate) {
    std::weak_ptr<SatListViewController> weak = sharedAs<SatListViewController>();
    const auto done = [weak, satId, autoCategory, wait](bool) {
      // The fetch has ended: the popup opens on what is loaded, without fetching again.
      auto self = weak.lock();
      if (self && wait == self->restyleWaitNumber) self->showRestyleForLoaded(satId, autoCategory);
    };
    if (satDelegate->fetchIdsForList({satId}, done)) {
      platform::mainQueue().asyncAfter(kWaitBound, [weak, wait] {
        auto self = weak.lock();
        if (!self || wait != self->restyleWaitNumber) return;
        ++self->restyleWaitNumber;
        self->showListMessage(kNotLoaded);
      });
      return;
    }
  }
  showRestyleForLoaded(satId, autoCategory);
}

void SatListViewController::showRestyleForLoaded(const std::string& satId, int autoCategory) {
  ++restyleWaitNumber;
  if (satDelegate) satDelegate->closeTicker();
  const int row = rowOf(satID, satId);
  setRestyleSwitches(row);
  resetRestylePopup();
  if (EntityTitle) EntityTitle->setText("RESTYLE " + at(satName, row));
  if (row >= 0)
    if (const auto id = satlist::idValue(satID[row])) highlightTargetSlot(2, *id);
  showRestylePopup();
  IDHold = {2, satlist::idValue(satId).value_or(-1)};
  IDHoldFreeze = IDHold;
  if (autoCategory == 1 && prevClick == -1 && RecolorSwitchType && !RecolorSwitchType->isHidden())
    showCategoryRestyle();
}

void SatListViewController::setRestyleSwitches(int row) {
  selectRestyleSwitch(RecolorSwitchSat);
  if (RecolorSwitchType) RecolorSwitchType->setHidden(false);
  if (RecolorSwitchOrigin) RecolorSwitchOrigin->setHidden(false);
  if (row < 0) return;
  const auto group = [&](const std::vector<std::string>& ids,
                         const std::vector<std::string>& counts, const std::string& id,
                         const std::shared_ptr<ui::View>& switchView,
                         const std::shared_ptr<ui::Label>& countLabel) {
    const int m = rowOf(ids, id);
    if (m < 0) return;
    if (at(counts, m) == "1") {
      if (switchView) switchView->setHidden(true);
    } else if (countLabel) {
      countLabel->setText(at(counts, m) + " SATS");
    }
  };
  group(purposeIDs, purposeCounts, satlist::firstPurposeId(at(satPurpose, row)), RecolorSwitchType,
        RecolorTypeCount);
  group(countryIDs, countryCounts, at(satCountry, row), RecolorSwitchOrigin, RecolorOriginCount);
}

void SatListViewController::selectRestyleSwitch(const std::shared_ptr<ui::View>& selected) {
  for (const auto& view : {RecolorSwitchSat, RecolorSwitchType, RecolorSwitchOrigin})
    markSwitch(view, view && view == selected);
}

void SatListViewController::openRestyleForGroup(int kind, const std::string& groupId) {
  resetRestylePopup();
  IDHold = {kind, satlist::idValue(groupId).value_or(-1)};
  const bool origin = kind == 0;
  const auto& ids = origin ? countryIDs : purposeIDs;
  const auto& names = origin ? countryList : purposeList;
  const int i = rowOf(ids, std::to_string(IDHold[1]));
  // Without a matching entry the title names no target rather than the one before.
  if (EntityTitle)
    EntityTitle->setText(i >= 0 && static_cast<size_t>(i) < names.size() ? "RESTYLE " + names[i]
                                                                         : "RESTYLE ");
  highlightTargetSlot(IDHold[0], IDHold[1]);
  showRestylePopup();
}

void SatListViewController::openRestyleForFirstRow(int row) {
  if (row < 0 || static_cast<size_t>(row) >= filteredData.size()) return;
  const std::string id = satlist::rowField(filteredData[row], 0);
  resetRestylePopup();
  setRestyleSwitches(rowOf(satID, id));
  if (EntityTitle) EntityTitle->setText("RESTYLE " + satlist::rowField(filteredData[row], 1));
  IDHold = {2, satlist::idValue(id).value_or(-1)};
  highlightTargetSlot(2, IDHold[1]);
  ++restyleGeneration;
  if (ColorPopup) {
    ColorPopup->setAlpha(0);
    ColorPopup->setHidden(false);
    auto popup = ColorPopup;
    ui::animate(kTourFade, [popup] { popup->setAlpha(1); });
  }
  if (searchBar) searchBar->resignFirstResponder();
  IDHoldFreeze = IDHold;
}

void SatListViewController::resetRestylePopup() {
  prevClick = -1;
  SizeHold = 0;
  setAlpha(SizeChangeButton, kOff);
  setAlpha(SizeChangeButton2, kOff);
  highlightSlotButton(-1);
}

void SatListViewController::highlightSlotButton(int slot) {
  const auto buttons = slotButtons();
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (!buttons[i]) continue;
    buttons[i]->setBorderColor(ui::Color::black());
    buttons[i]->setBorderWidth(static_cast<int>(i) == slot ? kSelectedBorder : 0);
  }
  if (d4) {
    d4->setBorderColor(ui::Color::black());
    d4->setBorderWidth(slot == -1 ? kSelectedBorder : 0);
  }
}

void SatListViewController::highlightTargetSlot(int kind, int id) {
  const std::optional<size_t> slot = satlist::targetSlot(colorPrefs, kind, id);
  if (!slot) return;
  prevClick = static_cast<int>(*slot) + 1;
  highlightSlotButton(static_cast<int>(*slot));
  SizeHold = colorPrefs[*slot].big == 1 ? 1 : 0;
  setAlpha(SizeHold == 1 ? SizeChangeButton2 : SizeChangeButton, kOn);
}

void SatListViewController::showRestylePopup() {
  ++restyleGeneration;
  if (ColorPopup) ColorPopup->setHidden(false);
  if (ViewBlock) ViewBlock->setHidden(false);
  auto popup = ColorPopup;
  auto block = ViewBlock;
  ui::animate(kFade, [popup, block] {
    if (popup) popup->setAlpha(1);
    if (block) block->setAlpha(kDimmed);
  });
  if (searchBar) searchBar->resignFirstResponder();
}

// --- The switches ---

void SatListViewController::showSatelliteRestyle() {
  paletteHold = colorPrefs;
  openRestyleForSatellite(std::to_string(IDHoldFreeze[1]), 0);
  selectRestyleSwitch(RecolorSwitchSat);
}

void SatListViewController::showCategoryRestyle() {
  paletteHold = colorPrefs;
  const int row = rowOf(satID, std::to_string(IDHoldFreeze[1]));
  if (row >= 0) openRestyleForGroup(1, satlist::firstPurposeId(at(satPurpose, row)));
  selectRestyleSwitch(RecolorSwitchType);
}

void SatListViewController::showOriginRestyle() {
  paletteHold = colorPrefs;
  const int row = rowOf(satID, std::to_string(IDHoldFreeze[1]));
  if (row >= 0) openRestyleForGroup(0, at(satCountry, row));
  selectRestyleSwitch(RecolorSwitchOrigin);
}

// --- Editing ---

void SatListViewController::assignColourSlot(int slot) {
  if (slot < 0 || slot >= kColorSlotCount) return;
  if (prevClick == -1) setAlpha(SizeChangeButton, kOn);
  paletteHold = satlist::placeRule(colorPrefs, IDHold[0], IDHold[1], slot, SizeHold);
  prevClick = slot + 1;
  highlightSlotButton(slot);
}

void SatListViewController::removeColourRule() {
  prevClick = -1;
  setAlpha(SizeChangeButton, kOff);
  setAlpha(SizeChangeButton2, kOff);
  SizeHold = 0;
  paletteHold = satlist::removeRule(colorPrefs, IDHold[0], IDHold[1]);
  highlightSlotButton(-1);
}

void SatListViewController::toggleMarkerSize() {
  if (prevClick == -1) return;
  const size_t slot = static_cast<size_t>(prevClick - 1);
  if (slot >= paletteHold.size()) return;
  SizeHold = SizeHold == 1 ? 0 : 1;
  paletteHold[slot].big = SizeHold;
  setAlpha(SizeChangeButton, SizeHold == 1 ? kOff : kOn);
  setAlpha(SizeChangeButton2, SizeHold == 1 ? kOn : kOff);
}

// --- Closing ---

void SatListViewController::commitColourPrefs() {
  if (TutorialModeOn == 2) {
    TutorialModeOn = 3;
    if (CheckinPopup && CheckinPopupLabel) {
      CheckinPopup->setHidden(false);
      CheckinPopupLabel->setText("PRESS THE ELLIPSIS TO LEARN MORE ABOUT THE SATELLITE");
      auto popup = CheckinPopup;
      ui::animate(kTourFade, [popup] { popup->setAlpha(1); });
    }
  }
  colorPrefs = paletteHold;
  if (Satlist) Satlist->reloadData();
  refreshPaletteTitles();
  closeRestylePopup(true);
  IDHold = IDHoldFreeze;
  if (returnToMain == 1) {
    pressGoAway();
    returnToMain = 0;
  }
}

void SatListViewController::dismissRestylePopup() {
  if (TutorialModeOn == 2) {
    TutorialModeOn = 3;
    if (CheckinPopup && CheckinPopupLabel) {
      CheckinPopup->setHidden(false);
      CheckinPopupLabel->setText("TAP A SATELLITE TO LEARN MORE ABOUT IT");
      auto popup = CheckinPopup;
      ui::animate(kTourFade, [popup] { popup->setAlpha(1); });
    }
  }
  closeRestylePopup(false);
  if (returnToMain == 1) {
    pressGoAway();
    returnToMain = 0;
  }
}

void SatListViewController::closeRestylePopup(bool commit) {
  prevClick = -1;
  for (const auto& button : slotButtons())
    if (button) button->setBorderWidth(0);
  if (d4) d4->setBorderWidth(0);
  const bool hideBlock = TutorialModeOn == 0 && (!SatMorePopup || SatMorePopup->isHidden());
  auto popup = ColorPopup;
  auto blockTwo = ViewBlockTwo;
  auto block = hideBlock ? ViewBlock : nullptr;
  ui::animate(kFade, [popup, blockTwo, block] {
    if (popup) popup->setAlpha(0);
    if (blockTwo) blockTwo->setAlpha(0);
    if (block) block->setAlpha(0);
  });
  // The rules committed now reach the main screen even when the popup is opened again meanwhile;
  // the popup's own clean-up is skipped then, so the new opening keeps its state.
  std::optional<std::vector<ColorRule>> committed;
  if (commit) committed = colorPrefs;
  std::weak_ptr<SatListViewController> weak = sharedAs<SatListViewController>();
  platform::mainQueue().asyncAfter(kFade, [weak, committed, block, generation = restyleGeneration] {
    auto self = weak.lock();
    if (!self) return;
    if (generation == self->restyleGeneration) {
      if (self->ColorPopup) self->ColorPopup->setHidden(true);
      if (self->ViewBlockTwo) self->ViewBlockTwo->setHidden(true);
      if (block) block->setHidden(true);
      self->SizeHold = 0;
      if (!committed) self->paletteHold = self->colorPrefs;
    }
    if (committed && self->satDelegate) self->satDelegate->saveColorPrefs(*committed);
  });
}

// --- Titles and row buttons ---

void SatListViewController::refreshPaletteTitles() {
  const std::vector<std::string> titles = satlist::slotTitles(
      colorPrefs, {purposeIDs, purposeList, satID, satName, countryIDs, countryList});
  const auto buttons = slotButtons();
  for (size_t i = 0; i < buttons.size() && i < titles.size(); ++i) {
    if (!buttons[i]) continue;
    fitSlotTitle(*buttons[i], titles[i], kSlotTitleSize);
    if (const auto fill = buttons[i]->backgroundColor())
      buttons[i]->setTitleColor(satlist::slotTitleColour(*fill));
  }
}

void SatListViewController::SatColorOfRow(const ui::View& button) {
  const int row = listRowOfButton(button);
  if (row < 1) return;
  const std::string id = satlist::rowField(dataRowText(row), 0);
  if (!id.empty()) openRestyleForSatellite(id, 1);
}

void SatListViewController::GroupColorOfRow(const ui::View& button) {
  const int row = listRowOfButton(button);
  if (row < 1) return;
  const std::string text = dataRowText(row);
  const std::string kind = satlist::rowField(text, 3);
  const std::string id = satlist::rowField(text, 0);
  if (id.empty()) return;
  openRestyleForGroup(satlist::idValue(kind).value_or(listMode == 1 ? 0 : 1), id);
}
