// The satellite list screen: browse and search the catalogue, favourites, the details popup,
// pass prediction and reminders, the restyle popup for the colour rules.
//
// Promises:
// - The main screen creates one instance at start-up, sets `satDelegate` and hands over the rest
//   through the screen's protocols (ListScreen, CheckInHistoryView); the view (and every outlet)
//   exists only once the screen has been presented or its view loaded, so every use of an outlet
//   checks it first.
// - `toggleFavourite`, `setPaletteAndCheckIns`, `hideDetailsPopup`, `nowUtcText` and the close
//   button work before the first presentation without touching absent outlets.
// - Main queue only.
//
// The screen keeps the scene's wiring and answers its delegates by forwarding; each concern is an
// object of its own (the modes, the search, the rows and cells, the popups, the pass list) that
// keeps its own promises, reaching the screen through a host interface (ListHosts.cpp).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/CheckInHistoryView.h"
#include "common/FilterViewDelegate.h"
#include "common/ListScreen.h"
#include "common/SatDelegate.h"
#include "common/SharedTypes.h"
#include "common/TourScreen.h"
#include "common/filter/FilterView.h"
#include "platform/dispatch/Clock.h"
#include "platform/json/Json.h"
#include "platform/net/UrlSession.h"
#include "platform/notifications/NotificationCentre.h"
#include "platform/ui/UIKit.h"
#include "satellite_list/ListDetails.h"
#include "satellite_list/ListDropdown.h"
#include "satellite_list/ListMessages.h"
#include "satellite_list/ListModes.h"
#include "satellite_list/ListPasses.h"
#include "satellite_list/ListRequestPopup.h"
#include "satellite_list/ListRestyle.h"
#include "satellite_list/ListSearch.h"
#include "satellite_list/ListTable.h"

// The screen's own state, at its initial values: others read it through
// `SatListViewController::state()` and change it through the screen's operations (what the main
// screen hands over, ListScreen and CheckInHistoryView).
struct ListState {
  // The member's id (-1 signed out) and the observer's place in degrees.
  int myID = -1;
  double myLat = 0;
  double myLong = 0;
  // The category tables the main screen hands over, in its order, and the pictures kept.
  std::vector<std::string> purposeIDs, purposeList, purposeCounts, purposeDesc, purposeWeblink,
      purposeImagelink, countryIDs, countryList, countryCounts, countryDesc;
  std::vector<std::shared_ptr<const ui::Image>> purposeImageBin;
  // The debris category's index, -1 when none. Kept under this name with the category tables the
  // main screen hands over, though no row of this screen reads it yet.
  int debrisIndex = -1;
  // 1 while an on-demand fetch the main screen started for this screen is awaited, else 0
  // (setSatDataAwaited). Kept under this name as this screen's side of the fetch hand-over; its
  // waits go through the fetch's own completion, so nothing here reads it.
  int checkIfSatDataNeededBool = 0;
  // The member's check-ins as rows of mode 3 and their columns (nothing fills them yet; a sign-out
  // empties them).
  std::vector<std::string> checkDist, checkName, checkCountry, checkPurpose, checkID, checkinData;
  // The tour's step on this screen (0 outside the tour).
  int TutorialModeOn = 0;
  // The filter pages and the default filter objects, from the start-up news bundle.
  json::Document FilterObjectsCache = json::Document::object();
  // Descriptions by satellite ("id", text), tags by satellite ("id", tag id) and tag names.
  std::vector<std::vector<std::string>> satDescriptionHold, satTagHold, satTagTable;
  // The check-ins handed through CheckInHistoryView, changed only by its calls.
  std::vector<std::string> pastCheckID, pastCheckDatetime, pastCheckPoints;
  // Set by `returnToMainAfterwards` and `preparePassesFor`, forgotten by the closing it makes.
  int returnToMain = 0;
  int viewHasAppeared = 0;
};

// The screen keeps its state as a private base (ListState); the concerns, the outlets, the main
// screen's link and the favourites it reads stay public.
class SatListViewController : public ui::ScreenController,
                              public ListScreen,
                              public FilterViewDelegate,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::SearchBarDelegate,
                              public CheckInHistoryView,
                              public TourScreen,
                              private ListState {
 public:
  SatListViewController();
  std::string sceneName() const override { return "SatList"; }

  // --- ListScreen: what the other screens ask (common/ListScreen.h) ---

  void showSatelliteDetails(const std::string& satId) override;
  void hideDetailsPopup() override;
  void hideDetailsWhenLoaded() override;
  bool detailsShowRow(int64_t row) const override;
  void returnToMainAfterwards() override;
  void keepCategoryImage(int64_t categoryIndex, std::shared_ptr<const ui::Image> image) override;
  void showCategoryDescription(int64_t categoryIndex, const std::string& text) override;
  void showCategoryDescriptionLoading() override;
  void showGoToList(const std::vector<std::string>& entries, int64_t index) override;
  void showGoToTicker(const std::optional<std::string>& text) override;
  void clearLaunchedWith() override;
  void showLaunchedWith(std::vector<std::string> rows, int64_t debris, bool hasPicture) override;
  void preparePassesFor(int64_t row) override;
  bool startPassSearch() override;
  bool isFavourite(const std::string& satId) const override;
  void toggleFavourite(const std::string& satId) override;
  void openRestyleForSatellite(const std::string& satId, int fromCard) override;
  void goToGroup(const std::string& id, int idType) override;
  bool pressGoAway() override;

  // --- Other operations the main screen calls ---

  // Replaces the colour rules, their editing copy, the palette and the past check-ins.
  void setPaletteAndCheckIns(const std::vector<ColorRule>& rules,
                             const std::vector<RgbColor>& palette,
                             const std::vector<std::string>& checkIds,
                             const std::vector<std::string>& checkTimes,
                             const std::vector<std::string>& checkPoints) override;
  // Appends past check-ins; true when it holds none (CheckInHistoryView).
  void appendCheckIns(const std::vector<std::string>& checkIds,
                      const std::vector<std::string>& checkTimes,
                      const std::vector<std::string>& checkPoints) override;
  bool hasNoCheckIns() const override { return pastCheckID.empty(); }
  // The check-ins held, as handed: ids, UTC time texts and points texts.
  struct PastCheckIns {
    const std::vector<std::string>& ids;
    const std::vector<std::string>& times;
    const std::vector<std::string>& points;
  };
  PastCheckIns pastCheckIns() const { return {pastCheckID, pastCheckDatetime, pastCheckPoints}; }
  // The current time to the second as "yyyy-MM-dd HH:mm:ss" in UTC.
  std::string nowUtcText() const;
  // The `GoAway:` action: dismisses the screen, animated.
  void GoAwayAction();
  // True once the screen has appeared.
  bool hasAppeared() const { return viewHasAppeared != 0; }
  // True while a closing of the details popup, the pass list or the restyle popup is to close the
  // whole screen too (`returnToMainAfterwards`).
  bool returnsToMain() const { return returnToMain == 1; }
  // One of those popups closed: the screen closes when it is to, and forgets it.
  void popupClosedForMain();
  // The screen stays open when the details popup closes.
  void stayOnList() { returnToMain = 0; }

  // FilterViewDelegate: both run a new server search from page 1.
  void filterViewDidReset() override;
  void filterViewDidApply(const json::Document& unused) override;

  // TableViewDataSource and TableViewDelegate for `Satlist` (ListTable); SearchBarDelegate for
  // `searchBar` (ListSearch).
  int numberOfRows(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void willDisplay(ui::TableView& table, ui::TableViewCell& cell, ui::IndexPath indexPath) override;
  void searchBarTextDidChange(ui::SearchBar& bar, const std::string& text) override;
  void searchBarSearchButtonClicked(ui::SearchBar& bar) override;

  // A tap on a dimming view: presses the close button of the popup of that level that is open.
  void tapViewBlock();
  void tapViewBlockTwo();
  // A swipe on the search bar or the close button: only a downward one closes the screen.
  void respondToSwipe(ui::SwipeDirection direction);

  // --- The screen's concerns, each with its own state, outlets and actions ---

 private:
  std::unique_ptr<DetailsHost> detailsHost_;
  std::unique_ptr<DropdownHost> dropdownHost_;
  std::unique_ptr<RequestHost> requestHost_;
  std::unique_ptr<MessageHost> messageHost_;
  std::unique_ptr<PassHost> passHost_;
  std::unique_ptr<RestyleHost> restyleHost_;
  std::unique_ptr<ModesHost> modesHost_;
  std::unique_ptr<SearchHost> searchHost_;
  std::unique_ptr<TableHost> tableHost_;

 public:
  // The list's modes and group jumps, its search, and its rows and cells.
  ListModes modes{*modesHost_};
  ListSearch search{*searchHost_};
  ListTable table{*tableHost_, platform::now()};
  // The details popup, its launched-with list and the go-to ticker.
  ListDetails details{*detailsHost_};
  // The dropdown filter and the request popup.
  ListDropdown dropdown{*dropdownHost_};
  ListRequestPopup request{*requestHost_};
  // The help menu and the message popup (messages and the tour's hints).
  ListMessages messages{*messageHost_};
  // The pass list and reminders, for the satellite of the details' `MoreIDHold`.
  ListPasses passList{*passHost_};
  // The restyle popup and the colour rules.
  ListRestyle restyle{*restyleHost_};

  // --- Fields the main screen writes or reads ---

  SatDelegate* satDelegate = nullptr;
  // The favourite ids ("myFavs"); the main screen reads them for its catalogue requests.
  std::vector<std::string> favStore;

  // The screen's state as it stands.
  const ListState& state() const { return *this; }
  // Test hook: the state set directly, for what no operation reaches (the check-in rows of mode
  // 3, which nothing fills yet).
  ListState& stateForTest() { return *this; }
  // Mode 3's rows; the list's order button reverses them in place.
  std::vector<std::string>& checkinRows() { return checkinData; }

  // The main screen's catalogue columns (`satID`, `satName`, ...), read where the catalogue keeps
  // them; empty columns while none is handed over or once it is gone.
  const CatalogueColumns& catalogue() const;

  void setTourStep(int step) override { TutorialModeOn = step; }
  // --- ListStartUpView: what the start-up and the session hand over (ListScreenInputs.cpp) ---
  void setMemberId(int id) override { myID = id; }
  void setFilterPages(FilterPages pages) override;
  void setFavourites(std::vector<std::string> favourites) override {
    favStore = std::move(favourites);
  }
  void setObserver(double latitude, double longitude) override {
    myLat = latitude;
    myLong = longitude;
  }
  void setSatelliteNotes(std::vector<std::vector<std::string>> descriptions,
                         std::vector<std::vector<std::string>> tags,
                         std::vector<std::vector<std::string>> tagNames) override;
  void forgetCheckIns(bool redraw) override;
  void closeSatelliteDetails() override;
  void readCatalogue(std::weak_ptr<const CatalogueColumns> columns) override {
    catalogue_ = std::move(columns);
  }
  void setCategories(ListCategories categories) override;
  void forgetCategories() override;
  void forgetSatelliteDescriptions() override { satDescriptionHold.clear(); }
  void setSatDataAwaited(bool awaited) override { checkIfSatDataNeededBool = awaited ? 1 : 0; }

  std::shared_ptr<FilterView> filterView = std::make_shared<FilterView>();

  // --- Outlets (null until the view loads) ---

  std::shared_ptr<ui::Button> GoAway;
  std::shared_ptr<ui::SearchBar> searchBar;
  std::shared_ptr<ui::TableView> Satlist;
  std::shared_ptr<ui::View> ViewBlock, ViewBlockTwo;
  // Pass prediction.
  std::shared_ptr<ui::Button> FirstPass;

 private:
  // The catalogue the main screen hands over (ListScreen::readCatalogue).
  std::weak_ptr<const CatalogueColumns> catalogue_;

 protected:
  void bindOutlets(ui::Scene& scene) override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
};
