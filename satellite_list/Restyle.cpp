// The restyle popup: colour and size rules by satellite, category and origin.
#include <algorithm>

#include "common/ScreenActions.h"
#include "common/WirePress.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/system/Console.h"
#include "platform/ui/OutletLists.h"
#include "platform/window/TextPainter.h"
#include "satellite_list/ListRestyle.h"
#include "satellite_list/ListRows.h"
#include "satellite_list/RestyleRules.h"

namespace {

// Seconds for the popup and dimming fades.
constexpr double kFade = 0.2;
// Slower fade used when the popup is opened from a list row.
constexpr double kTourFade = 0.4;
// Alpha of the dimming view behind the popup.
constexpr double kDimmed = 0.5;
constexpr double kWaitBound = 60;  // seconds an opening waits for the satellite's fetch
// Border width in points that marks the chosen slot or switch.
constexpr double kSelectedBorder = 4;
// Alphas of the normal and large size buttons: the chosen size at full, the other at half.
constexpr double kOn = 1.0;
constexpr double kOff = 0.5;
// Shown when an opening's satellite fetch has not ended within kWaitBound.
constexpr const char* kNotLoaded = "THE SATELLITE COULD NOT BE LOADED, PLEASE TRY AGAIN";
constexpr double kSlotTitleSize = 9;      // the slot titles' size in the layout
constexpr double kTitleMargin = 4;        // the wrapped title's room at the sides, together
constexpr double kSmallestTitleSize = 6;  // points

// A slot title in its button: wrapped on whole words, in the layout's size or smaller, so that
// the longest word keeps to one line and every line fits the button (main thread).
void fitSlotTitle(ui::Button& button, const std::string& title, double layoutSize) {
  // One painter shared by every call, which is why calls must stay on the main thread.
  static window::TextPainter painter;
  const ui::Rect frame = button.frame();
  // Clamped so a button narrower than the margin measures against zero width.
  const double width = std::max(0.0, frame.width - kTitleMargin);
  ui::Font font = button.titleFont();
  // Sizes step down by half a point; from 9 that tries 9, 8.5 and so on to 6, and when none fits
  // the loop leaves the font at 6.
  for (double size = layoutSize; size >= kSmallestTitleSize; size -= 0.5) {
    font.size = size;
    // First test: the whole title, wrapped to the width, must fit the button's height.
    bool fits = painter.measure(window::plainRuns(title, font, {}), width, window::TextStyle{{}, 0})
                    .height <= frame.height;
    size_t start = 0;
    // Second test: each space-separated word must fit the width on its own, so that no word is
    // broken; for "AB CD", start 0 gives "AB" and start 3 gives "CD", and start 6 passes the end
    // and stops the loop.
    while (fits && start <= title.size()) {
      // The last word has no space after it; find returns npos, which is clamped to the title's
      // end.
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

// Index of the id in the list, or -1 when it is absent.
int rowOf(const std::vector<std::string>& ids, const std::string& id) {
  const auto at = std::find(ids.begin(), ids.end(), id);
  return at == ids.end() ? -1 : static_cast<int>(at - ids.begin());
}

// An index out of range reads as an empty string, so a missing row yields empty names rather than
// a crash.
std::string at(const std::vector<std::string>& list, int index) {
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[index] : std::string();
}

// A missing button is skipped.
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

// Every outlet of ListRestyle: X(field).
// clang-format off
#define ORB_LIST_RESTYLE_OUTLETS(X)                                                                \
  X(ColorPopup) X(EntityTitle) X(RecolorSwitchSat) X(RecolorSwitchType) X(RecolorSwitchOrigin)     \
  X(RecolorTypeCount) X(RecolorOriginCount)                                                        \
  X(b1) X(b2) X(b3) X(b4) X(c1) X(c2) X(c3) X(c4) X(d1) X(d2) X(d3) X(d4)                          \
  X(SizeChangeContainer) X(SizeChangeButton) X(SizeChangeButton2) X(RecolorDismiss) X(UpdateButton)
// clang-format on

void ListRestyle::bindOutlets(ui::Scene& scene) {
  // Binds every outlet listed in the macro above from the scene.
  ORB_BIND_OUTLETS(ORB_LIST_RESTYLE_OUTLETS)
}

void ListRestyle::wireControls() {
  // self, and the tap helper that captures it by reference, are used only during wiring.
  const auto self = this->self();
  using Method = void (ListRestyle::*)();
  const auto tap = [&](const std::shared_ptr<ui::View>& view, Method method) {
    wireTap(view, self, method);
  };
  const auto slots = slotButtons();
  // Each palette button passes its position in slotButtons as the slot it assigns.
  for (size_t k = 0; k < slots.size(); ++k) {
    if (!slots[k]) continue;
    slots[k]->addAction(whileAlive(
        weakSelf(), [k](ListRestyle& restyle) { restyle.assignColourSlot(static_cast<int>(k)); }));
  }
  // d4 is not a palette slot: it removes the target's rule.
  wirePress(d4, self, &ListRestyle::removeColourRule);
  wirePress(SizeChangeButton, self, &ListRestyle::chooseNormalSize);
  wirePress(SizeChangeButton2, self, &ListRestyle::chooseLargeSize);
  tap(SizeChangeContainer, &ListRestyle::toggleMarkerSize);
  wirePress(UpdateButton, self, &ListRestyle::commitColourPrefs);
  wirePress(RecolorDismiss, self, &ListRestyle::dismissRestylePopup);
  tap(RecolorSwitchSat, &ListRestyle::showSatelliteRestyle);
  tap(RecolorSwitchType, &ListRestyle::showCategoryRestyle);
  tap(RecolorSwitchOrigin, &ListRestyle::showOriginRestyle);
  // The palette titles are shown from the start, before any popup opens.
  refreshPaletteTitles();
}

std::vector<std::shared_ptr<ui::Button>> ListRestyle::slotButtons() const {
  // The order sets the slot indices: b1 to b4 are 0 to 3, c1 to c4 are 4 to 7, and d1 to d3 are 8
  // to 10.
  return {b1, b2, b3, b4, c1, c2, c3, c4, d1, d2, d3};
}

bool ListRestyle::restyleShown() const {
  return ColorPopup && !ColorPopup->isHidden();
}

// --- Opening ---

void ListRestyle::openRestyleForSatellite(const std::string& satId, int autoCategory) {
  // Each opening's number lets only its own fetch answer or timeout act; showRestyleForLoaded
  // bumps the number again, which disarms both.
  const int wait = ++restyleWaitNumber;
  {
    const auto done = whileAlive(weakSelf(), [satId, autoCategory, wait](ListRestyle& self, bool) {
      // The fetch has ended: the popup opens on what is loaded, without fetching again.
      if (wait == self.restyleWaitNumber) self.showRestyleForLoaded(satId, autoCategory);
    });
    // A true result means a fetch is running and the popup waits for it; otherwise the satellite
    // is shown at once.
    if (host_.restyleFetch(satId, done)) {
      // If the fetch is still running after kWaitBound seconds, the number is bumped so its late
      // answer is ignored, and the host shows kNotLoaded.
      platform::mainQueue().asyncAfter(kWaitBound,
                                       whileAlive(weakSelf(), [wait](ListRestyle& self) {
                                         if (wait != self.restyleWaitNumber) return;
                                         ++self.restyleWaitNumber;
                                         self.host_.restyleMessage(kNotLoaded);
                                       }));
      return;
    }
  }
  showRestyleForLoaded(satId, autoCategory);
}

void ListRestyle::showRestyleForLoaded(const std::string& satId, int autoCategory) {
  // Opening by any path cancels an earlier opening's pending fetch answer and timeout.
  ++restyleWaitNumber;
  host_.restyleCloseTicker();
  const RestyleTables t = host_.restyleTables();
  const int row = rowOf(t.satID, satId);
  setRestyleSwitches(row);
  resetRestylePopup();
  if (EntityTitle) EntityTitle->setText("RESTYLE " + at(t.satName, row));
  // Selects the satellite's existing rule, if any, setting prevClick and the size buttons.
  if (row >= 0)
    if (const auto id = satlist::idValue(t.satID[row])) highlightTargetSlot(2, *id);
  showRestylePopup();
  // Kind 2 targets the satellite; an unparsable id becomes -1. IDHoldFreeze keeps the satellite
  // while the switches change IDHold.
  IDHold = {2, satlist::idValue(satId).value_or(-1)};
  IDHoldFreeze = IDHold;
  // With autoCategory 1, a satellite that has no rule of its own goes straight to its category,
  // provided that switch is shown.
  if (autoCategory == 1 && prevClick == -1 && RecolorSwitchType && !RecolorSwitchType->isHidden())
    showCategoryRestyle();
}

// The satellite switch is selected and both group switches are shown again; a group switch is then
// hidden when its count is exactly "1", and otherwise its count label reads, for example, "3
// SATS".
void ListRestyle::setRestyleSwitches(int row) {
  const RestyleTables t = host_.restyleTables();
  selectRestyleSwitch(RecolorSwitchSat);
  if (RecolorSwitchType) RecolorSwitchType->setHidden(false);
  if (RecolorSwitchOrigin) RecolorSwitchOrigin->setHidden(false);
  // Without a row, both group switches stay shown and their counts are left as they were.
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
  group(t.purposeIDs, t.purposeCounts, satlist::firstPurposeId(at(t.satPurpose, row)),
        RecolorSwitchType, RecolorTypeCount);
  group(t.countryIDs, t.countryCounts, at(t.satCountry, row), RecolorSwitchOrigin,
        RecolorOriginCount);
}

// Exactly one switch, the one passed, gets a border; a null selection clears all three.
void ListRestyle::selectRestyleSwitch(const std::shared_ptr<ui::View>& selected) {
  for (const auto& view : {RecolorSwitchSat, RecolorSwitchType, RecolorSwitchOrigin})
    markSwitch(view, view && view == selected);
}

// Kind 0 targets an origin (the country list) and any other kind targets a category (the purpose
// list).
void ListRestyle::openRestyleForGroup(int kind, const std::string& groupId) {
  resetRestylePopup();
  IDHold = {kind, satlist::idValue(groupId).value_or(-1)};
  const bool origin = kind == 0;
  const RestyleTables t = host_.restyleTables();
  const auto& ids = origin ? t.countryIDs : t.purposeIDs;
  const auto& names = origin ? t.countryList : t.purposeList;
  // The name is found through the parsed id, so a group id that did not parse matches no entry.
  const int i = rowOf(ids, std::to_string(IDHold[1]));
  // Without a matching entry the title names no target rather than the one before.
  if (EntityTitle)
    EntityTitle->setText(i >= 0 && static_cast<size_t>(i) < names.size() ? "RESTYLE " + names[i]
                                                                         : "RESTYLE ");
  highlightTargetSlot(IDHold[0], IDHold[1]);
  showRestylePopup();
}

// Opens from a row of the host's filtered list, with field 0 as the satellite id and field 1 as
// its name; it uses the slower fade and leaves the dimming view alone.
void ListRestyle::openRestyleForFirstRow(int row) {
  const std::vector<std::string>& filteredData = host_.restyleListRows();
  if (row < 0 || static_cast<size_t>(row) >= filteredData.size()) return;
  const std::string id = satlist::rowField(filteredData[row], 0);
  const RestyleTables t = host_.restyleTables();
  resetRestylePopup();
  setRestyleSwitches(rowOf(t.satID, id));
  if (EntityTitle) EntityTitle->setText("RESTYLE " + satlist::rowField(filteredData[row], 1));
  IDHold = {2, satlist::idValue(id).value_or(-1)};
  highlightTargetSlot(2, IDHold[1]);
  // A new generation keeps a close that is still fading from hiding this popup.
  ++restyleGeneration;
  if (ColorPopup) {
    ColorPopup->setAlpha(0);
    ColorPopup->setHidden(false);
    auto popup = ColorPopup;
    ui::animate(kTourFade, [popup] { popup->setAlpha(1); });
  }
  host_.restyleHidesKeyboard();
  IDHoldFreeze = IDHold;
}

void ListRestyle::resetRestylePopup() {
  // prevClick -1 means no slot is chosen; otherwise it holds the chosen slot plus 1.
  prevClick = -1;
  SizeHold = 0;
  setAlpha(SizeChangeButton, kOff);
  setAlpha(SizeChangeButton2, kOff);
  highlightSlotButton(-1);
}

// Borders the given slot; -1 borders d4 instead, showing that no rule is chosen.
void ListRestyle::highlightSlotButton(int slot) {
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

// Only acts when the rules hold an entry for this target; for example an entry in slot 0 sets
// prevClick to 1, borders b1, and lights the size button that matches that entry's big flag.
void ListRestyle::highlightTargetSlot(int kind, int id) {
  const std::optional<size_t> slot = satlist::targetSlot(colorPrefs, kind, id);
  if (!slot) return;
  prevClick = static_cast<int>(*slot) + 1;
  highlightSlotButton(static_cast<int>(*slot));
  SizeHold = colorPrefs[*slot].big == 1 ? 1 : 0;
  setAlpha(SizeHold == 1 ? SizeChangeButton2 : SizeChangeButton, kOn);
}

void ListRestyle::showRestylePopup() {
  // A new generation keeps a close that is still fading from hiding the popup that opens now.
  ++restyleGeneration;
  auto popup = ColorPopup;
  auto block = host_.restyleDimming();
  if (popup) popup->setHidden(false);
  if (block) block->setHidden(false);
  ui::animate(kFade, [popup, block] {
    if (popup) popup->setAlpha(1);
    if (block) block->setAlpha(kDimmed);
  });
  host_.restyleHidesKeyboard();
}

// --- The switches ---

void ListRestyle::showSatelliteRestyle() {
  // Switching view drops edits not yet committed.
  paletteHold = colorPrefs;
  openRestyleForSatellite(std::to_string(IDHoldFreeze[1]), 0);
  selectRestyleSwitch(RecolorSwitchSat);
}

void ListRestyle::showCategoryRestyle() {
  paletteHold = colorPrefs;
  const RestyleTables t = host_.restyleTables();
  const int row = rowOf(t.satID, std::to_string(IDHoldFreeze[1]));
  if (row >= 0) openRestyleForGroup(1, satlist::firstPurposeId(at(t.satPurpose, row)));
  selectRestyleSwitch(RecolorSwitchType);
}

void ListRestyle::showOriginRestyle() {
  paletteHold = colorPrefs;
  const RestyleTables t = host_.restyleTables();
  const int row = rowOf(t.satID, std::to_string(IDHoldFreeze[1]));
  if (row >= 0) openRestyleForGroup(0, at(t.satCountry, row));
  selectRestyleSwitch(RecolorSwitchOrigin);
}

// --- Editing ---

void ListRestyle::assignColourSlot(int slot) {
  if (slot < 0 || slot >= kColorSlotCount) return;
  if (prevClick == -1) setAlpha(SizeChangeButton, kOn);
  // Built from the committed rules, not from paletteHold, so a later pick in the same opening
  // replaces the earlier one.
  paletteHold = satlist::placeRule(colorPrefs, IDHold[0], IDHold[1], slot, SizeHold);
  prevClick = slot + 1;
  highlightSlotButton(slot);
}

void ListRestyle::removeColourRule() {
  prevClick = -1;
  setAlpha(SizeChangeButton, kOff);
  setAlpha(SizeChangeButton2, kOff);
  SizeHold = 0;
  // Also built from the committed rules, so it discards any pick made in this opening.
  paletteHold = satlist::removeRule(colorPrefs, IDHold[0], IDHold[1]);
  highlightSlotButton(-1);
}

void ListRestyle::toggleMarkerSize() {
  setMarkerSize(SizeHold == 1 ? 0 : 1);
}

void ListRestyle::chooseNormalSize() {
  setMarkerSize(0);
}

void ListRestyle::chooseLargeSize() {
  setMarkerSize(1);
}

// Needs a chosen slot; the big flag is written to that slot's entry in paletteHold, and an index
// past its end is ignored.
void ListRestyle::setMarkerSize(int big) {
  if (prevClick == -1) return;
  const size_t slot = static_cast<size_t>(prevClick - 1);
  if (slot >= paletteHold.size()) return;
  SizeHold = big == 1 ? 1 : 0;
  paletteHold[slot].big = SizeHold;
  setAlpha(SizeChangeButton, SizeHold == 1 ? kOff : kOn);
  setAlpha(SizeChangeButton2, SizeHold == 1 ? kOn : kOff);
}

// --- Closing ---

void ListRestyle::commitColourPrefs() {
  // Reports the tour step to the host before the rules change.
  host_.restyleTourStepDone("PRESS THE ELLIPSIS TO LEARN MORE ABOUT THE SATELLITE");
  // The edited rules become the committed ones only here.
  colorPrefs = paletteHold;
  host_.restyleRulesChanged();
  refreshPaletteTitles();
  closeRestylePopup(true);
  // Puts the target back to the satellite that opened the popup.
  IDHold = IDHoldFreeze;
  host_.restyleClosed();
}

void ListRestyle::dismissRestylePopup() {
  host_.restyleTourStepDone("TAP A SATELLITE TO LEARN MORE ABOUT IT");
  closeRestylePopup(false);
  host_.restyleClosed();
}

// Clears every slot border at once, then fades the popup and the second dimming view out; the
// first dimming view fades only when the host allows it.
void ListRestyle::closeRestylePopup(bool commit) {
  prevClick = -1;
  for (const auto& button : slotButtons())
    if (button) button->setBorderWidth(0);
  if (d4) d4->setBorderWidth(0);
  auto popup = ColorPopup;
  auto blockTwo = host_.restyleDimmingTwo();
  auto block = host_.restyleClosesDimming() ? host_.restyleDimming() : nullptr;
  ui::animate(kFade, [popup, blockTwo, block] {
    if (popup) popup->setAlpha(0);
    if (blockTwo) blockTwo->setAlpha(0);
    if (block) block->setAlpha(0);
  });
  // The rules committed now reach the main screen even when the popup is opened again meanwhile;
  // the popup's own clean-up is skipped then, so the new opening keeps its state.
  std::optional<std::vector<ColorRule>> committed;
  if (commit) committed = colorPrefs;
  platform::mainQueue().asyncAfter(
      kFade, whileAlive(weakSelf(), [committed, blockTwo, block,
                                     generation = restyleGeneration](ListRestyle& self) {
        if (generation == self.restyleGeneration) {
          if (self.ColorPopup) self.ColorPopup->setHidden(true);
          if (blockTwo) blockTwo->setHidden(true);
          if (block) block->setHidden(true);
          self.SizeHold = 0;
          // Closing without a commit drops the pending edits.
          if (!committed) self.paletteHold = self.colorPrefs;
        }
        if (committed) self.host_.restyleRulesCommitted(*committed);
      }));
}

// --- Slot titles ---

void ListRestyle::refreshPaletteTitles() {
  // The titles are worked out from the committed rules and the host's name tables, one for each
  // slot in order.
  const RestyleTables t = host_.restyleTables();
  const std::vector<std::string> titles = satlist::slotTitles(
      colorPrefs, {t.purposeIDs, t.purposeList, t.satID, t.satName, t.countryIDs, t.countryList});
  const auto buttons = slotButtons();
  for (size_t i = 0; i < buttons.size() && i < titles.size(); ++i) {
    if (!buttons[i]) continue;
    fitSlotTitle(*buttons[i], titles[i], kSlotTitleSize);
    // Buttons with no fill colour keep their title colour; others take a colour chosen from their
    // fill.
    if (const auto fill = buttons[i]->backgroundColor())
      buttons[i]->setTitleColor(satlist::slotTitleColour(*fill));
  }
}
