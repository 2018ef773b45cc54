// The account page's render-filter pane: the show-all settings, the type and origin lists with
// their switches, the search over them, and saving and applying the filter string.
//
// Promises:
// - `renderFilterString` is the filter as edited: "0" shows nothing by default, and each toggled
//   row adds or removes its token (`account::toggledFilterEntry`). Saving hands it to the main
//   screen first and then writes "renderFilterString.txt"; with no main screen nothing is saved.
// - The show-all switches and the days-old field are stored under their keys as they change; a
//   reset puts back the stored defaults.
// - The debris type's row is shown off and cannot be switched.
// - Reaches the rest of the page only through `RenderFilterHost`. Main queue only; outlets are
//   null until the page's view loads and are checked before use.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/WeakSelf.h"
#include "platform/ui/UIKit.h"

// A row of the render-filter type or origin list.
class RenderFilterTypeCell : public ui::TableViewCell {
 public:
  std::shared_ptr<ui::Switch> ShowByDefultSwitch;
  std::shared_ptr<ui::Label> SatCellName, SatCellStatus;
  // The token the row's switch stands for (set with the row).
  std::string token;
  void bindOutlets(ui::Scene& scene) override;
};

// What the render-filter pane needs of the account page.
class RenderFilterHost {
 public:
  virtual ~RenderFilterHost() = default;
  // Hands the edited filter to the main screen; false when there is none to take it.
  virtual bool renderFilterChosen(const std::string& filter) = 0;
  // The main screen applies the filter it was handed.
  virtual void renderFilterApplied() = 0;
};

class RenderFilterPane : public WeakSelf<RenderFilterPane>,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public ui::TextFieldDelegate,
                         public ui::SearchBarDelegate {
 public:
  explicit RenderFilterPane(RenderFilterHost& host) : host_(host) {}

  // The pane's outlets; `scene` is the page's and outlives this object.
  void bindOutlets(ui::Scene& scene);
  // Once the view has loaded: the stored settings into the controls, the tables and the actions.
  void viewDidLoad();

  void openRenderFilterPane();
  void RenderFilterBasicButtonAction();
  void RenderFilterTypeButtonAction();
  void RenderFilterOriginButtonAction();
  void searchRenderFilter(const std::string& text);
  void toggleRenderFilterEntry(RenderFilterTypeCell& cell);
  void toggleRenderFilterDefault();
  void resetRenderFilters();
  void RenderFilterApplyAction();
  void RenderFilterDismissAction();
  // Hands the string to the main screen and to "renderFilterString.txt".
  void saveRenderFilter();
  // Stores every show-all switch under its key.
  void storeShowAllSwitches();
  // Replaces the rows ("id>name>count"), unfiltered.
  void replaceRenderFilterLists(std::vector<std::string> purposes,
                                std::vector<std::string> origins);

  // `RenderFilterRecycler`'s rows; `ShowAllUnderDaysOld` takes digits only and is stored when
  // its editing ends; the search bar filters the current tab's rows.
  int numberOfRows(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  bool textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                       const std::string& replacement) override;
  bool textFieldShouldReturn(ui::TextField& field) override;
  void textFieldDidEndEditing(ui::TextField& field) override;
  void searchBarTextDidChange(ui::SearchBar& bar, const std::string& text) override;
  void searchBarSearchButtonClicked(ui::SearchBar& bar) override;

  std::string renderFilterString = "0";
  // Render-filter rows ("id>name>count") and their filtered views; the current tab (3 basic,
  // 0 types, anything else origins).
  std::vector<std::string> purposeData, purposeDataFiltered, countryData, countryDataFiltered;
  int RenderFilterListContent = 3;

  // --- Outlets (null until the view loads) ---

  std::shared_ptr<ui::View> RenderFilter, RenderFilterListFrame, RenderFilterBasicFrame;
  std::shared_ptr<ui::ScrollView> RenderFilterScrollView;
  std::shared_ptr<ui::LayoutConstraint> RenderFilterConstraint;
  std::shared_ptr<ui::TextField> ShowAllUnderDaysOld;
  std::shared_ptr<ui::Switch> ShowAllWithReEntryEvent, ShowAllWithConjunctionEvent,
      ShowAllWithActiveRadio, ShowAllWithInactiveRadio, ShowAllLEO, ShowAllMEO, ShowAllGEO,
      ShowAllEEO, RenderFilterDefaultSwitch;
  std::shared_ptr<ui::Button> RenderFilterBasicButton, RenderFilterTypeButton,
      RenderFilterOriginButton, RenderFilterDismiss, RenderFilterApply, ResetDefaultButton;
  std::shared_ptr<ui::Label> RenderFilterListLabel;
  std::shared_ptr<ui::TableView> RenderFilterRecycler;
  std::shared_ptr<ui::SearchBar> searchBar;

 private:
  void setShowAllSwitchesFromSettings();
  void styleTab(const std::shared_ptr<ui::Button>& button, bool chosen);
  // The count over the list: the settings on the settings tab, else the types or origins found.
  void showListLabel();
  // The default switch off for a "0" flag, else on, without animation.
  void showDefaultSwitch();
  std::shared_ptr<ui::TableViewCell> renderFilterCell(int row);
  // The list the current tab shows (the origins for any tab but 0).
  bool onOriginTab() const { return RenderFilterListContent != 0; }

  RenderFilterHost& host_;
  ui::Scene* scene_ = nullptr;
};

namespace account {

// Slides a pane in (offset minus the screen width) or out (0), animated.
void slidePane(const std::shared_ptr<ui::View>& pane,
               const std::shared_ptr<ui::LayoutConstraint>& constraint, double offset);

}  // namespace account
