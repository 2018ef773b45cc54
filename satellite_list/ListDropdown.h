// The list screen's dropdown filter: status, category and origin choices, with type-ahead rows
// that count the categories and origins matching what is typed, over the dimmed list.
//
// Promises:
// - The choices reach the list only on APPLY (list mode 6); a dismiss without a filter on puts
//   the choices back to "any". The popup's delayed hide leaves a popup opened again alone.
// - Every delayed step holds this object weakly and does nothing once it is gone.
// - Reaches the rest of the screen only through `DropdownHost`. Main queue only; outlets are
//   null until the view loads and are checked before use.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/WeakSelf.h"
#include "platform/ui/UIKit.h"

// What the dropdown filter needs of the list screen.
class DropdownHost {
 public:
  virtual ~DropdownHost() = default;
  // The list's mode (4 and 5 show a group or a launch: the filter leads back to the satellites).
  virtual int dropdownListMode() const = 0;
  // The category and origin names, in the catalogue's order.
  virtual const std::vector<std::string>& dropdownCategories() const = 0;
  virtual const std::vector<std::string>& dropdownOrigins() const = 0;
  // The list shows the satellites again, in `mode` (6 filtered, 0 not) when one is given.
  virtual void dropdownShowSatellites(std::optional<int> mode) = 0;
  // A new server search from page 1 for the search text (its reply shows the count here).
  virtual void dropdownSearch() = 0;
  // The search keyboard goes.
  virtual void dropdownHidesKeyboard() = 0;
  // The first dimming view.
  virtual std::shared_ptr<ui::View> dropdownDimming() const = 0;
};

class ListDropdown : public WeakSelf<ListDropdown>, public ui::TextFieldDelegate {
 public:
  explicit ListDropdown(DropdownHost& host) : host_(host) {}

  // The popup's outlets, and their wiring once the view has loaded.
  void bindOutlets(ui::Scene& scene);
  void wireControls();

  // The type-ahead lists: "CATEGORY - ANY", "Exclude Debris" and the categories; "ORIGIN - ANY"
  // and the origins.
  std::vector<std::string> categoryTypeAheadList() const;
  std::vector<std::string> originTypeAheadList() const;
  // TextFieldDelegate: the type-ahead fields recount on every edit.
  void textFieldDidChange(ui::TextField& field) override;
  // `OpenFilter`: the dropdown filter (modes 4 and 5: back to the satellites instead).
  void openDropdownFilter();
  void PurposeDropdownSelectorStart();
  void OriginDropdownSelectorStart();
  void PurposeSelectorTextChanged();
  void OriginSelectorTextChanged();
  void PurposeSelectorSearch();
  void OriginSelectorSearch();
  void resetDropdownChoices();
  void applyDropdownFilter();
  void resetDropdownFilter();
  void dismissDropdownFilter();
  void hideDropdownFilter();
  // The count of the latest search, while the popup shows it.
  void showCount(const std::string& text);
  // True while the popup is shown.
  bool filterShown() const;

  // --- State ---

  // The filter is on: the satellite list is list mode 6.
  bool FilterOn = false;
  // The choices in force and as edited ("*" any).
  std::string StatusFilterString = "*", PurposeFilterString = "*", OriginFilterString = "*";
  std::string TmpStatusFilterString = "*", TmpPurposeFilterString = "*",
              TmpOriginFilterString = "*";

  // --- Outlets (null until the view loads) ---

  std::shared_ptr<ui::View> FilterPopup;
  std::shared_ptr<ui::Button> FilterDismiss, FilterReset, FilterApply, OpenFilter;
  std::shared_ptr<ui::Label> FilterCount, PurposeSelectorCount, OriginSelectorCount;
  std::shared_ptr<ui::TextField> StatusDropdownText, PurposeDropdownText, OriginDropdownText,
      PurposeSelectorText, OriginSelectorText;
  std::shared_ptr<ui::Button> StatusDropdown, PurposeDropdown, OriginDropdown,
      PurposeDropdownSelector, OriginDropdownSelector, PurposeSelectorDone, OriginSelectorDone;
  std::shared_ptr<ui::LayoutConstraint> PurposeSelectorConstraint, OriginSelectorConstraint;

 private:
  DropdownHost& host_;
};
