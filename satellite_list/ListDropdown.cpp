// The dropdown filter popup: status, category and origin choices with type-ahead counts.
#include "satellite_list/ListDropdown.h"

#include "common/ScreenActions.h"
#include "common/TextFold.h"
#include "common/WirePress.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/OutletLists.h"
#include "satellite_list/DimmedPopup.h"

namespace {

constexpr double kDropdownFade = 0.4;
constexpr double kSelectorHeight = 35;

// How many entries contain the text, letter case ignored (all of them for "").
size_t typeAheadCount(const std::vector<std::string>& list, const std::string& text) {
  // Empty text matches everything, so a row just opened or cleared shows the full list size.
  if (text.empty()) return list.size();
  // The needle is built once from the text and then tested against each entry in turn.
  const CaselessNeedle needle(text);
  size_t count = 0;
  for (const std::string& entry : list)
    if (needle.foundIn(entry)) ++count;
  return count;
}

// A type-ahead row of the dropdown filter: its count label, its text field and its height.
struct TypeAheadRow {
  const std::shared_ptr<ui::Label>& count;
  const std::shared_ptr<ui::TextField>& text;
  const std::shared_ptr<ui::LayoutConstraint>& height;
};

// Opens the row empty, counting the whole list, with the keyboard in its field.
void openTypeAhead(const TypeAheadRow& row, size_t listSize, const std::string& plural) {
  // The count is the list size plus the plural word, for example 12 entries give "12 TYPES".
  if (row.count) row.count->setText(std::to_string(listSize) + plural);
  if (row.text) {
    row.text->setText("");
    // Taking first responder brings the keyboard up in this row's field.
    row.text->becomeFirstResponder();
  }
  if (row.height) row.height->setConstant(kSelectorHeight);
}

// Counts the entries that match the row's text.
void recountTypeAhead(const TypeAheadRow& row, const std::vector<std::string>& list,
                      const std::string& singular, const std::string& plural) {
  // Without both the field and its count label there is nothing to read or show, so the recount
  // does nothing.
  if (!row.text || !row.count) return;
  const std::string text = row.text->text();
  const size_t count = typeAheadCount(list, text);
  // The singular word is used only when text has been typed and exactly one entry matches: "1
  // TYPE". No match gives "0 TYPES", and an empty field always uses the plural.
  row.count->setText(std::to_string(count) + (!text.empty() && count == 1 ? singular : plural));
}

// Folds the row away and takes the keyboard from it.
void closeTypeAhead(const TypeAheadRow& row) {
  // A height of 0 folds the row. Resigning first responder then takes the keyboard from its field.
  if (row.height) row.height->setConstant(0);
  if (row.text) row.text->resignFirstResponder();
}

}  // namespace

// Every outlet of ListDropdown: X(field).
// clang-format off
#define ORB_LIST_DROPDOWN_OUTLETS(X)                                                               \
  X(FilterPopup) X(FilterCount) X(OpenFilter) X(StatusDropdownText) X(PurposeDropdownText)         \
  X(OriginDropdownText) X(StatusDropdown) X(PurposeDropdown) X(OriginDropdown)                     \
  X(PurposeDropdownSelector) X(OriginDropdownSelector) X(PurposeSelectorText)                      \
  X(OriginSelectorText) X(PurposeSelectorCount) X(OriginSelectorCount) X(PurposeSelectorDone)      \
  X(OriginSelectorDone) X(PurposeSelectorConstraint) X(OriginSelectorConstraint) X(FilterReset)    \
  X(FilterApply) X(FilterDismiss)
// clang-format on

void ListDropdown::bindOutlets(ui::Scene& scene) {
  // The macro expands to one binding from `scene` for each outlet named in the list above.
  ORB_BIND_OUTLETS(ORB_LIST_DROPDOWN_OUTLETS)
}

void ListDropdown::wireControls() {
  // The same self is used for every button wiring and as the delegate of both type-ahead fields,
  // so their edits reach `textFieldDidChange`.
  const auto self = this->self();
  wirePress(OpenFilter, self, &ListDropdown::openDropdownFilter);
  wirePress(PurposeDropdownSelector, self, &ListDropdown::PurposeDropdownSelectorStart);
  wirePress(OriginDropdownSelector, self, &ListDropdown::OriginDropdownSelectorStart);
  wirePress(PurposeSelectorDone, self, &ListDropdown::PurposeSelectorSearch);
  wirePress(OriginSelectorDone, self, &ListDropdown::OriginSelectorSearch);
  wirePress(FilterReset, self, &ListDropdown::resetDropdownFilter);
  wirePress(FilterApply, self, &ListDropdown::applyDropdownFilter);
  wirePress(FilterDismiss, self, &ListDropdown::dismissDropdownFilter);
  // Only the two type-ahead fields get this object as their delegate. The status, category and
  // origin dropdown texts are not recounted.
  for (const auto& field : {PurposeSelectorText, OriginSelectorText})
    if (field) field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
}

void ListDropdown::showCount(const std::string& text) {
  if (FilterCount) FilterCount->setText(text);
}

bool ListDropdown::filterShown() const {
  return FilterPopup && !FilterPopup->isHidden();
}

// --- Dropdown filter ---

std::vector<std::string> ListDropdown::categoryTypeAheadList() const {
  // The two fixed entries come before the host's names, so the counts include them: 10 categories
  // give a list of 12.
  std::vector<std::string> list = {"CATEGORY - ANY", "Exclude Debris"};
  const auto& names = host_.dropdownCategories();
  list.insert(list.end(), names.begin(), names.end());
  return list;
}

std::vector<std::string> ListDropdown::originTypeAheadList() const {
  // One fixed entry comes first, so 8 origins give 9.
  std::vector<std::string> list = {"ORIGIN - ANY"};
  const auto& names = host_.dropdownOrigins();
  list.insert(list.end(), names.begin(), names.end());
  return list;
}

void ListDropdown::openDropdownFilter() {
  const int listMode = host_.dropdownListMode();
  // In modes 4 and 5 the button returns to the satellites with no mode given, and the filter popup
  // does not open.
  if (listMode == 4 || listMode == 5) {
    host_.dropdownShowSatellites(std::nullopt);
    return;
  }
  host_.dropdownHidesKeyboard();
  // The popup fades in over the first dimming view and reads "LOADING" until the search started
  // below reports its count through `showCount`.
  satlist::fadeInOverDimming(host_.dropdownDimming(), FilterPopup);
  if (FilterCount) FilterCount->setText("LOADING");
  host_.dropdownSearch();
}

void ListDropdown::PurposeDropdownSelectorStart() {
  // The list is rebuilt from the host on each call, so the count follows the current categories.
  openTypeAhead({PurposeSelectorCount, PurposeSelectorText, PurposeSelectorConstraint},
                categoryTypeAheadList().size(), " TYPES");
}

void ListDropdown::OriginDropdownSelectorStart() {
  openTypeAhead({OriginSelectorCount, OriginSelectorText, OriginSelectorConstraint},
                originTypeAheadList().size(), " ORIGINS");
}

void ListDropdown::PurposeSelectorTextChanged() {
  recountTypeAhead({PurposeSelectorCount, PurposeSelectorText, PurposeSelectorConstraint},
                   categoryTypeAheadList(), " TYPE", " TYPES");
}

void ListDropdown::OriginSelectorTextChanged() {
  recountTypeAhead({OriginSelectorCount, OriginSelectorText, OriginSelectorConstraint},
                   originTypeAheadList(), " ORIGIN", " ORIGINS");
}

void ListDropdown::textFieldDidChange(ui::TextField& field) {
  // The field is matched to an outlet by address; a field that matches neither outlet is ignored.
  if (&field == PurposeSelectorText.get()) PurposeSelectorTextChanged();
  if (&field == OriginSelectorText.get()) OriginSelectorTextChanged();
}

void ListDropdown::PurposeSelectorSearch() {
  closeTypeAhead({PurposeSelectorCount, PurposeSelectorText, PurposeSelectorConstraint});
}

void ListDropdown::OriginSelectorSearch() {
  closeTypeAhead({OriginSelectorCount, OriginSelectorText, OriginSelectorConstraint});
}

void ListDropdown::resetDropdownChoices() {
  // Only the edited choices and their texts go back to "any". The choices in force and `FilterOn`
  // stay as they are.
  TmpStatusFilterString = "*";
  TmpPurposeFilterString = "*";
  TmpOriginFilterString = "*";
  if (OriginDropdownText) OriginDropdownText->setText("ORIGIN - ANY");
  if (PurposeDropdownText) PurposeDropdownText->setText("CATEGORY - ANY");
  if (StatusDropdownText) StatusDropdownText->setText("STATUS - ANY");
}

void ListDropdown::applyDropdownFilter() {
  // When every edited choice is "any", APPLY acts as RESET through that button's press, which
  // turns the filter off.
  if (TmpStatusFilterString == "*" && TmpPurposeFilterString == "*" &&
      TmpOriginFilterString == "*") {
    pressIfLoaded(FilterReset);
    return;
  }
  // The edited choices become the ones in force before the host switches the list to mode 6.
  StatusFilterString = TmpStatusFilterString;
  PurposeFilterString = TmpPurposeFilterString;
  OriginFilterString = TmpOriginFilterString;
  FilterOn = true;
  host_.dropdownShowSatellites(6);
  satlist::fadeOutWithDimming(host_.dropdownDimming(), FilterPopup, kDropdownFade);
  // The hide waits out the fade, and `whileAlive` skips it once this object is gone.
  platform::mainQueue().asyncAfter(
      kDropdownFade, whileAlive(weakSelf(), [](ListDropdown& self) { self.hideDropdownFilter(); }));
  if (OriginSelectorText) OriginSelectorText->resignFirstResponder();
  if (PurposeSelectorText) PurposeSelectorText->resignFirstResponder();
}

void ListDropdown::resetDropdownFilter() {
  // Only the choices in force are cleared here. The edited ones are set back to "any" when the
  // dismiss pressed below runs its delayed step, since `FilterOn` is false by then.
  StatusFilterString = "*";
  PurposeFilterString = "*";
  OriginFilterString = "*";
  FilterOn = false;
  // Mode 0 shows the list without the filter.
  host_.dropdownShowSatellites(0);
  // The dismiss goes through the button's own action, which fades the popup and dimming out.
  pressIfLoaded(FilterDismiss);
}

void ListDropdown::dismissDropdownFilter() {
  satlist::fadeOutWithDimming(host_.dropdownDimming(), FilterPopup, kDropdownFade);
  platform::mainQueue().asyncAfter(kDropdownFade, whileAlive(weakSelf(), [](ListDropdown& self) {
                                     // With a filter in force, the edited choices are kept as last
                                     // edited, even where they differ from the choices in force.
                                     if (!self.FilterOn) self.resetDropdownChoices();
                                     self.hideDropdownFilter();
                                   }));
  if (OriginSelectorText) OriginSelectorText->resignFirstResponder();
  if (PurposeSelectorText) PurposeSelectorText->resignFirstResponder();
}

void ListDropdown::hideDropdownFilter() {
  // A popup opened again meanwhile stays.
  if (FilterPopup && FilterPopup->alpha() == 0) FilterPopup->setHidden(true);
  // The dimming view is hidden by the same rule, only once it has faded to zero.
  auto block = host_.dropdownDimming();
  if (block && block->alpha() == 0) block->setHidden(true);
  // Both type-ahead rows are folded, so the next opening starts with them closed.
  if (PurposeSelectorConstraint) PurposeSelectorConstraint->setConstant(0);
  if (OriginSelectorConstraint) OriginSelectorConstraint->setConstant(0);
}
