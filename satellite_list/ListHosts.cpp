/*
 * Connects each part of the list screen (pass list, details popup, restyle, dropdown filter,
 * request, messages, modes, search and table) to `SatListViewController` through one host class
 * per part. Each host keeps only a reference to the screen. It answers its part's questions by
 * reading the screen's state, catalogue columns, outlets and sibling parts, and carries out
 * requests by calling them. The factory functions at the end are the only way to reach these
 * classes; each returns a new host bound to the given screen, which must outlive it. The table
 * structs hold references into the screen's vectors, so they are valid only while those vectors
 * live.
 */
#include "satellite_list/ListHosts.h"

#include "common/ObserverPlace.h"
#include "common/ScreenActions.h"
#include "satellite_list/ListRows.h"
#include "satellite_list/RestyleRules.h"
#include "satellite_list/SatListViewController.h"

namespace satlist {
namespace {

constexpr double kHintFade = 0.4;

// The thanks message of the request popup uses a shorter fade than the hints.
constexpr double kThanksFade = 0.2;

// The hint in the screen's message popup, faded in over `fade` seconds.
void showHint(SatListViewController& screen, const std::string& hint, double fade = kHintFade) {
  // Callers that pass no fade get `kHintFade`.
  screen.messages.showHint(hint, fade);
}

class ScreenPassHost final : public PassHost {
 public:
  explicit ScreenPassHost(SatListViewController& screen) : screen_(screen) {}
  // The pass list works on the row the details popup holds: -1 when none, or the row that
  // `preparePasses` set.
  int passRow() const override { return screen_.details.state().MoreIDHold; }
  const std::vector<std::string>& passSatIds() const override { return screen_.catalogue().satID; }
  const std::vector<std::string>& passSatNames() const override {
    return screen_.catalogue().satName;
  }
  const std::vector<std::string>& passSatTles() const override {
    return screen_.catalogue().satTLE;
  }
  double passLatitude() const override { return screen_.state().myLat; }
  double passLongitude() const override { return screen_.state().myLong; }
  bool passPredictionBlocked() const override {
    // Prediction is blocked only when the value is exactly 1; the popup's default is 0.
    return screen_.details.state().PassPredictionBlock == 1;
  }
  void passSearchWillStart() override {
    // The main screen's ticker is closed before a pass search starts; with no main screen nothing
    // is closed.
    if (screen_.satDelegate) screen_.satDelegate->closeTicker();
  }
  // The pass list dims with the second dimming view.
  std::shared_ptr<ui::View> passDimmingView() const override { return screen_.ViewBlockTwo; }
  void passListClosed() override { screen_.popupClosedForMain(); }
  void passNoObserver() override {
    screen_.messages.showListMessage(noObserverText(kNoPassesWithoutObserver));
  }

 private:
  SatListViewController& screen_;
};

class ScreenDetailsHost final : public DetailsHost {
 public:
  explicit ScreenDetailsHost(SatListViewController& screen) : screen_(screen) {}
  // The initialisation is positional, so the order must follow `DetailsTables`: the catalogue
  // columns first, then the screen's category and tag tables.
  DetailsTables detailsTables() const override {
    const ListState& s = screen_.state();
    const CatalogueColumns& c = screen_.catalogue();
    return {c.satID,
            c.satName,
            c.satCountry,
            c.satPurpose,
            c.satLaunch,
            c.satNorads,
            c.decayDate,
            c.intldes,
            c.orbit,
            s.purposeIDs,
            s.purposeList,
            s.purposeDesc,
            s.purposeWeblink,
            s.purposeImagelink,
            s.countryIDs,
            s.countryList,
            s.satDescriptionHold,
            s.satTagHold,
            s.satTagTable};
  }
  std::shared_ptr<const ui::Image> detailsCategoryImage(int k) const override {
    const auto& bin = screen_.state().purposeImageBin;
    // A negative or out-of-range `k` gives null, which the popup takes as "no picture".
    return k >= 0 && static_cast<size_t>(k) < bin.size() ? bin[k] : nullptr;
  }
  void detailsKeepCategoryImage(int k, std::shared_ptr<const ui::Image> image) override {
    screen_.keepCategoryImage(k, std::move(image));
  }
  SatDelegate* detailsMainScreen() const override { return screen_.satDelegate; }
  int detailsUserId() const override { return screen_.state().myID; }
  bool detailsIsFavourite(const std::string& satId) const override {
    return screen_.isFavourite(satId);
  }
  void detailsToggleFavourite(const std::string& satId) override { screen_.toggleFavourite(satId); }
  bool detailsScreenAppeared() const override { return screen_.hasAppeared(); }
  void detailsMessage(const std::string& text) override { screen_.messages.showListMessage(text); }
  void detailsHidesKeyboard() override {
    // Like the other hosts, this does nothing when the search bar has not loaded.
    if (screen_.searchBar) screen_.searchBar->resignFirstResponder();
  }
  void detailsRestyleTarget(const std::string& satId) override {
    // Kind 2 marks a single satellite, as `detailsRecolour` reads it. An id that `idValue` cannot
    // read is held as -1.
    screen_.restyle.IDHold = {2, satlist::idValue(satId).value_or(-1)};
  }
  void detailsRecolour(const std::string& satId) override {
    ListRestyle& restyle = screen_.restyle;
    // With a satellite target, the restyle opens for the shown `satId` rather than the held
    // number, and an empty id opens nothing. Any other kind opens a group: {3, 17} calls
    // `openRestyleForGroup(3, "17")`. With fewer than two entries, nothing opens.
    if (restyle.IDHold.size() > 1 && restyle.IDHold[0] == 2) {
      if (!satId.empty()) restyle.openRestyleForSatellite(satId, 1);
    } else if (restyle.IDHold.size() > 1) {
      restyle.openRestyleForGroup(restyle.IDHold[0], std::to_string(restyle.IDHold[1]));
    }
  }
  // `TutorialModeOn` is the tour step, with 0 outside the tour.
  int detailsTutorialStep() const override { return screen_.state().TutorialModeOn; }
  void detailsHint(const std::string& text) override { showHint(screen_, text); }
  std::shared_ptr<ui::View> detailsDimming() const override { return screen_.ViewBlock; }
  std::shared_ptr<ui::View> detailsDimmingTwo() const override { return screen_.ViewBlockTwo; }
  void detailsClosed() override { screen_.popupClosedForMain(); }
  void detailsStayOnList() override { screen_.stayOnList(); }
  void detailsShowLaunchRows(std::vector<std::string> rows) override {
    SatListViewController& s = screen_;
    // No mode button is selected; list mode 5, favourites first, no search text.
    s.modes.colourModeButtons(nullptr);
    // The mode is set before the rows are shown.
    s.modes.listMode = 5;
    s.table.showLaunchRows(std::move(rows));
    // The search is told the launch's row count after `showLaunchRows` has filled `filteredData`,
    // so the count is that of the new rows.
    s.search.launchShown(static_cast<int>(s.table.filteredData.size()));
    // The scroll to the top happens only when section 0 has more than one row.
    if (s.Satlist && s.Satlist->numberOfRows(0) > 1)
      s.Satlist->scrollToRow({0, 0}, ui::ScrollPosition::Top);
    // The search text is cleared before the reload, so the list and the field agree.
    if (s.searchBar) s.searchBar->setText("");
    if (s.Satlist) s.Satlist->reloadData();
  }
  void detailsLeaveScreen() override { screen_.dismiss(true); }

 private:
  SatListViewController& screen_;
};

class ScreenRestyleHost final : public RestyleHost {
 public:
  explicit ScreenRestyleHost(SatListViewController& screen) : screen_(screen) {}
  RestyleTables restyleTables() const override {
    const ListState& s = screen_.state();
    const CatalogueColumns& c = screen_.catalogue();
    // The order is positional and must follow `RestyleTables`.
    return {c.satID,       c.satName,       c.satPurpose, c.satCountry,  s.purposeIDs,
            s.purposeList, s.purposeCounts, s.countryIDs, s.countryList, s.countryCounts};
  }
  const std::vector<std::string>& restyleListRows() const override {
    // The restyle sees the rows the list shows now.
    return screen_.table.filteredData;
  }
  bool restyleFetch(const std::string& satId, std::function<void(bool)> done) override {
    // With no main screen the fetch is not started, false is returned and `done` is dropped.
    return screen_.satDelegate && screen_.satDelegate->fetchIdsForList({satId}, std::move(done));
  }
  void restyleCloseTicker() override {
    if (screen_.satDelegate) screen_.satDelegate->closeTicker();
  }
  void restyleRulesCommitted(const std::vector<ColorRule>& rules) override {
    // Committed rules are saved through the main screen, and not at all when there is none.
    if (screen_.satDelegate) screen_.satDelegate->saveColorPrefs(rules);
  }
  void restyleRulesChanged() override {
    if (screen_.Satlist) screen_.Satlist->reloadData();
  }
  void restyleMessage(const std::string& text) override { screen_.messages.showListMessage(text); }
  void restyleTourStepDone(const std::string& hint) override {
    // Only at tour step 2 does a finished restyle step move the tour to step 3 and show the hint.
    // Otherwise it is ignored.
    if (screen_.state().TutorialModeOn != 2) return;
    screen_.setTourStep(3);
    showHint(screen_, hint);
  }
  std::shared_ptr<ui::View> restyleDimming() const override { return screen_.ViewBlock; }
  std::shared_ptr<ui::View> restyleDimmingTwo() const override { return screen_.ViewBlockTwo; }
  bool restyleClosesDimming() const override {
    // The details popup uses the same first dimming view, so the restyle leaves the dimming in
    // place while that popup is shown or a tour is on.
    return screen_.state().TutorialModeOn == 0 && !screen_.details.detailsShown();
  }
  void restyleHidesKeyboard() override {
    if (screen_.searchBar) screen_.searchBar->resignFirstResponder();
  }
  void restyleClosed() override { screen_.popupClosedForMain(); }

 private:
  SatListViewController& screen_;
};

class ScreenDropdownHost final : public DropdownHost {
 public:
  explicit ScreenDropdownHost(SatListViewController& screen) : screen_(screen) {}
  int dropdownListMode() const override { return screen_.modes.listMode; }
  const std::vector<std::string>& dropdownCategories() const override {
    return screen_.state().purposeList;
  }
  const std::vector<std::string>& dropdownOrigins() const override {
    return screen_.state().countryList;
  }
  void dropdownShowSatellites(std::optional<int> mode) override {
    // The mode changes only when one is given: 6 from APPLY, 0 from RESET, none from the button in
    // modes 4 and 5. The list is then rebuilt through the Satlist button's own action.
    if (mode) screen_.modes.listMode = *mode;
    pressIfLoaded(screen_.modes.SatlistButton);
  }
  void dropdownSearch() override { screen_.search.searchFromFirstPage(); }
  void dropdownHidesKeyboard() override {
    if (screen_.searchBar) screen_.searchBar->resignFirstResponder();
  }
  std::shared_ptr<ui::View> dropdownDimming() const override { return screen_.ViewBlock; }

 private:
  SatListViewController& screen_;
};

class ScreenRequestHost final : public RequestHost {
 public:
  explicit ScreenRequestHost(SatListViewController& screen) : screen_(screen) {}
  int requestListMode() const override { return screen_.modes.listMode; }
  std::string requestSearchText() const override {
    // The live text is used when the bar has loaded; otherwise the text the search kept.
    return screen_.searchBar ? screen_.searchBar->text() : screen_.search.searchBarText;
  }
  int requestUserId() const override { return screen_.state().myID; }
  std::shared_ptr<ui::View> requestDimming() const override { return screen_.ViewBlock; }
  // The thanks message fades in faster than the hints.
  void requestThanks(const std::string& text) override { showHint(screen_, text, kThanksFade); }

 private:
  SatListViewController& screen_;
};

class ScreenMessageHost final : public MessageHost {
 public:
  explicit ScreenMessageHost(SatListViewController& screen) : screen_(screen) {}
  int messageTutorialStep() const override { return screen_.state().TutorialModeOn; }
  std::shared_ptr<ui::View> messageDimming() const override { return screen_.ViewBlock; }
  void messageHidesKeyboard() override {
    if (screen_.searchBar) screen_.searchBar->resignFirstResponder();
  }

 private:
  SatListViewController& screen_;
};

class ScreenModesHost final : public ModesHost {
 public:
  explicit ScreenModesHost(SatListViewController& screen) : screen_(screen) {}
  std::string modesSearchText() const override {
    // With no search bar, the text is empty.
    return screen_.searchBar ? screen_.searchBar->text() : "";
  }
  void modesSearchPlaceholder(const std::string& text) override {
    if (screen_.searchBar) screen_.searchBar->setPlaceholder(text);
  }
  bool modesFilterOn() const override { return screen_.dropdown.FilterOn; }
  void modesSearch(const std::string& text) override { screen_.search.applySearchText(text); }
  void modesShowGroupRows(int mode, const std::string& text) override {
    screen_.table.showModeRows(mode, text);
  }
  void modesScrollToTop() override {
    if (screen_.Satlist) screen_.Satlist->scrollToRow({0, 0}, ui::ScrollPosition::Top);
  }
  void modesReload() override {
    if (screen_.Satlist) screen_.Satlist->reloadData();
  }
  bool modesSearchFooterTapped() override { return screen_.search.footerTapped(); }
  void modesOpenRequest() override { screen_.request.openRequestPopup(); }
  // The filter is reset through the dropdown's RESET button, so its whole reset path runs.
  void modesResetFilter() override { pressIfLoaded(screen_.dropdown.FilterReset); }
  GroupTables modesGroupTables() const override {
    const CatalogueColumns& c = screen_.catalogue();
    // The initialisation is positional: ids, countries, categories, then the screen's tags by
    // satellite.
    return {c.satID, c.satCountry, c.satPurpose, screen_.state().satTagHold};
  }
  SatDelegate* modesMainScreen() const override { return screen_.satDelegate; }
  void modesMessage(const std::string& text) override { screen_.messages.showListMessage(text); }

 private:
  SatListViewController& screen_;
};

class ScreenSearchHost final : public SearchHost {
 public:
  explicit ScreenSearchHost(SatListViewController& screen) : screen_(screen) {}
  int searchListMode() const override { return screen_.modes.listMode; }
  std::optional<std::string> searchFieldText() const override {
    // Null means there is no field, which is different from a field with empty text.
    if (!screen_.searchBar) return std::nullopt;
    return screen_.searchBar->text();
  }
  void searchFocusField() override {
    if (screen_.searchBar) screen_.searchBar->becomeFirstResponder();
  }
  void searchHidesKeyboard() override {
    if (screen_.searchBar) screen_.searchBar->resignFirstResponder();
  }
  const std::vector<std::string>& searchFavourites() const override { return screen_.favStore; }
  FilterView* searchFilter() const override { return screen_.filterView.get(); }
  int searchShowLocalRows(int mode, const std::string& text) override {
    screen_.table.showModeRows(mode, text);
    // The count returned is that of the rows just rebuilt.
    return searchRowsShown();
  }
  int searchShowReplyRows(std::vector<std::string> rows, bool replace) override {
    // `replace` is passed through unchanged; the count returned includes the rows just added.
    screen_.table.showSearchRows(std::move(rows), replace);
    return searchRowsShown();
  }
  int searchRowsShown() const override {
    return static_cast<int>(screen_.table.filteredData.size());
  }
  void searchReverseRows(int mode) override { screen_.table.reverseRows(mode); }
  void searchReload() override {
    if (screen_.Satlist) screen_.Satlist->reloadData();
  }
  void searchScrollToTop() override {
    if (screen_.Satlist) screen_.Satlist->scrollToRow({0, 0}, ui::ScrollPosition::Top);
  }
  void searchShowCount(const std::string& text) override { screen_.dropdown.showCount(text); }

 private:
  SatListViewController& screen_;
};

class ScreenTableHost final : public TableHost {
 public:
  explicit ScreenTableHost(SatListViewController& screen) : screen_(screen) {}
  std::shared_ptr<ui::TableView> tableView() const override { return screen_.Satlist; }
  int tableListMode() const override { return screen_.modes.listMode; }
  satlist::FooterState tableSearchState() const override {
    const ListSearch& search = screen_.search;
    // The initialisation is positional for `FooterState`; its fifth field is always 0 from this
    // host.
    return {screen_.modes.listMode,
            search.fetchingSatData,
            search.searchFailed,
            search.searchDataCount,
            0,
            search.searchBarText};
  }
  // A reference is returned, so the table can change the screen's check-in rows in place.
  std::vector<std::string>& tableCheckinRows() override { return screen_.checkinRows(); }
  RowTables tableRowTables() const override {
    const ListState& s = screen_.state();
    return {s.purposeIDs, s.purposeList, s.countryIDs, s.countryList};
  }
  const std::vector<ColorRule>& tableColourRules() const override {
    return screen_.restyle.colorPrefs;
  }
  const std::vector<RgbColor>& tablePalette() const override {
    return screen_.restyle.colorPalettes;
  }
  const std::vector<std::string>& tableFavourites() const override { return screen_.favStore; }
  void tableOpenSortPage() override { screen_.search.openSortPage(); }
  void tableOpenFilterPage() override { screen_.search.openFilterPage(); }
  void tableShowDetails(const std::string& satId) override {
    screen_.details.showSatelliteDetails(satId);
  }
  void tableOpenCard(const std::string& satId) override {
    // The card is asked for only when there is a main screen, but the screen is dismissed either
    // way.
    if (screen_.satDelegate) screen_.satDelegate->showSatellitePopup(satId);
    screen_.dismiss(true);
  }
  void tableGoToGroup(const std::string& groupId) override {
    screen_.modes.goToGroupOfRow(groupId);
  }
  void tableRestyleSatellite(const std::string& satId) override {
    screen_.restyle.openRestyleForSatellite(satId, 1);
  }
  void tableRestyleGroup(int kind, const std::string& groupId) override {
    screen_.restyle.openRestyleForGroup(kind, groupId);
  }
  void tableToggleFavourite(const std::string& satId) override { screen_.toggleFavourite(satId); }
  void tableFooterTapped() override { screen_.modes.footerTapped(); }
  bool tableBusy() const override { return screen_.search.fetchingSatData; }
  void tableHidesKeyboard() override {
    if (screen_.searchBar) screen_.searchBar->resignFirstResponder();
  }

 private:
  SatListViewController& screen_;
};

}  // namespace

// Each factory returns a new host that the caller owns; none of them is shared.
std::unique_ptr<MessageHost> makeMessageHost(SatListViewController& screen) {
  return std::make_unique<ScreenMessageHost>(screen);
}

std::unique_ptr<DropdownHost> makeDropdownHost(SatListViewController& screen) {
  return std::make_unique<ScreenDropdownHost>(screen);
}

std::unique_ptr<RequestHost> makeRequestHost(SatListViewController& screen) {
  return std::make_unique<ScreenRequestHost>(screen);
}

std::unique_ptr<DetailsHost> makeDetailsHost(SatListViewController& screen) {
  return std::make_unique<ScreenDetailsHost>(screen);
}

std::unique_ptr<RestyleHost> makeRestyleHost(SatListViewController& screen) {
  return std::make_unique<ScreenRestyleHost>(screen);
}

std::unique_ptr<PassHost> makePassHost(SatListViewController& screen) {
  return std::make_unique<ScreenPassHost>(screen);
}

std::unique_ptr<ModesHost> makeModesHost(SatListViewController& screen) {
  return std::make_unique<ScreenModesHost>(screen);
}

std::unique_ptr<SearchHost> makeSearchHost(SatListViewController& screen) {
  return std::make_unique<ScreenSearchHost>(screen);
}

std::unique_ptr<TableHost> makeTableHost(SatListViewController& screen) {
  return std::make_unique<ScreenTableHost>(screen);
}

}  // namespace satlist
