// The list screen's restyle popup: colour and size rules for a satellite, its category or its
// origin, in eleven palette slots, with the rules committed to the main screen on UPDATE.
//
// Promises:
// - `colorPrefs` are the committed rules (what the list's rows and the main screen show);
//   edits go to `paletteHold` and reach `colorPrefs` only on commit. A dismiss throws the edits
//   away once the popup has faded.
// - Committed rules reach the main screen even when the popup is opened again before its fade
//   ends; the fade's clean-up is skipped then, so the new opening keeps its state.
// - An opening for a satellite that is not loaded waits for its fetch (bounded by 60 s, ended by
//   a newer opening); the bound shows a short message.
// - Reaches the rest of the screen only through `RestyleHost`. Main queue only; outlets are null
//   until the view loads and are checked before use.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/SharedTypes.h"
#include "common/WeakSelf.h"
#include "platform/ui/UIKit.h"

// The catalogue and category columns the popup names its targets from.
struct RestyleTables {
  const std::vector<std::string>& satID;
  const std::vector<std::string>& satName;
  const std::vector<std::string>& satPurpose;
  const std::vector<std::string>& satCountry;
  const std::vector<std::string>& purposeIDs;
  const std::vector<std::string>& purposeList;
  const std::vector<std::string>& purposeCounts;
  const std::vector<std::string>& countryIDs;
  const std::vector<std::string>& countryList;
  const std::vector<std::string>& countryCounts;
};

// What the restyle popup needs of the list screen.
class RestyleHost {
 public:
  virtual ~RestyleHost() = default;
  virtual RestyleTables restyleTables() const = 0;
  // The list's rows as shown ("id>name>..."), for the tour's opening on a row.
  virtual const std::vector<std::string>& restyleListRows() const = 0;
  // Fetches the satellite when it is not loaded; `done` runs once the fetch has ended. False
  // when no fetch was started (nothing to fetch, or no main screen).
  virtual bool restyleFetch(const std::string& satId, std::function<void(bool)> done) = 0;
  // The main screen's ticker closes.
  virtual void restyleCloseTicker() = 0;
  // The committed rules for the main screen to store and draw.
  virtual void restyleRulesCommitted(const std::vector<ColorRule>& rules) = 0;
  // The rules changed: the list redraws its rows.
  virtual void restyleRulesChanged() = 0;
  // A short message in the screen's message popup.
  virtual void restyleMessage(const std::string& text) = 0;
  // The tour's restyle step ends: the next hint shows.
  virtual void restyleTourStepDone(const std::string& hint) = 0;
  // The first and second dimming views.
  virtual std::shared_ptr<ui::View> restyleDimming() const = 0;
  virtual std::shared_ptr<ui::View> restyleDimmingTwo() const = 0;
  // True when closing the popup lifts the first dimming too (no tour, no details popup).
  virtual bool restyleClosesDimming() const = 0;
  // The search keyboard goes.
  virtual void restyleHidesKeyboard() = 0;
  // The popup closed: the screen goes back to the main screen when that opened the popup.
  virtual void restyleClosed() = 0;
};

class ListRestyle : public WeakSelf<ListRestyle> {
 public:
  explicit ListRestyle(RestyleHost& host) : host_(host) {}

  // The popup's outlets, and their wiring once the view has loaded.
  void bindOutlets(ui::Scene& scene);
  void wireControls();

  // Opens the popup for one satellite; `autoCategory` 1 switches to its category when that is
  // the first choice (the card's and the rows' colour buttons).
  void openRestyleForSatellite(const std::string& satId, int autoCategory);
  // 0 origin, 1 category.
  void openRestyleForGroup(int kind, const std::string& groupId);
  // The tour's opening on list row `row`.
  void openRestyleForFirstRow(int row);
  void showRestyleForLoaded(const std::string& satId, int autoCategory);
  void refreshPaletteTitles();
  void resetRestylePopup();
  void highlightTargetSlot(int kind, int id);
  void highlightSlotButton(int slot);  // -1: `d4`
  void showRestylePopup();
  // The switches and counts for the satellite at catalogue row `row` (-1 none).
  void setRestyleSwitches(int row);
  void selectRestyleSwitch(const std::shared_ptr<ui::View>& selected);
  void assignColourSlot(int slot);
  void removeColourRule();
  // The container's tap: the other size. The size buttons choose their own size.
  void toggleMarkerSize();
  void chooseNormalSize();
  void chooseLargeSize();
  // The highlighted slot's size (0 normal, 1 large); nothing while no slot is highlighted.
  void setMarkerSize(int big);
  void commitColourPrefs();
  void dismissRestylePopup();
  // The common end of commit and dismiss: fade now, hide 0.2 s later unless reopened meanwhile.
  void closeRestylePopup(bool commit);
  void showSatelliteRestyle();
  void showCategoryRestyle();
  void showOriginRestyle();
  bool restyleShown() const;
  // b1 to d3 in slot order.
  std::vector<std::shared_ptr<ui::Button>> slotButtons() const;

  // Colour rules: the committed rules, their editing copy and the palette.
  std::vector<ColorRule> colorPrefs = defaultColorRules();
  std::vector<ColorRule> paletteHold = defaultColorRules();
  std::vector<RgbColor> colorPalettes = defaultColorPalette();
  // The target: {kind, id} (kind 0 origin, 1 category, 2 satellite); the satellite it was
  // opened for.
  std::vector<int> IDHold = {-1, -1};
  std::vector<int> IDHoldFreeze = {-1, -1};
  int prevClick = -1;
  int SizeHold = 0;
  // Advanced by every opening: a delayed close of an earlier one does not hide the popup.
  int restyleGeneration = 0;
  // The latest wait for a fetch; a newer opening (or the bound) ends an older wait.
  int restyleWaitNumber = 0;

  // --- Outlets (null until the view loads) ---

  std::shared_ptr<ui::View> ColorPopup, RecolorSwitchSat, RecolorSwitchType, RecolorSwitchOrigin,
      SizeChangeContainer;
  std::shared_ptr<ui::Label> EntityTitle, RecolorTypeCount, RecolorOriginCount;
  std::shared_ptr<ui::Button> b1, b2, b3, b4, c1, c2, c3, c4, d1, d2, d3, d4, SizeChangeButton,
      SizeChangeButton2, RecolorDismiss, UpdateButton;

 private:
  RestyleHost& host_;
};
