// The satellite list screen: browse and search the catalogue, favourites, the details popup,
// pass prediction and reminders, the restyle popup for the colour rules.
//
// Promises:
// - The main screen creates one instance at start-up, sets `satDelegate` and writes the public
//   fields below directly; the view (and every outlet) exists only once the screen has been
//   presented or its view loaded, so every use of an outlet checks it first.
// - `toggleFavourite`, `setPaletteAndCheckIns`, `hideDetailsPopup`, `nowUtcText` and the close
//   button work before the first presentation without touching absent outlets.
// - Main queue only.
//
// - Every delayed step and every reply holds the screen weakly: a screen that is gone (a retry
//   made new child screens) is not touched. A search reply is used only when its number is
//   still the latest; the check and every write of a reply happen in one main-queue step.
// - A group jump that needs a fetch waits on that fetch's own completion, bounded by 60 s; a
//   failure or the bound ends the wait with a short message in the message popup.
//
// The list's own operations live in ListModes.cpp, ListCells.cpp and ListSearch.cpp; the details
// and restyle popups in SatDetails.cpp and Restyle.cpp (DetailsOperations.inc); the pass list and
// reminders in Passes.cpp and Reminders.cpp (PassOperations.inc).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/CheckInHistoryView.h"
#include "common/FilterViewDelegate.h"
#include "common/ListScreen.h"
#include "common/SatDelegate.h"
#include "common/SharedTypes.h"
#include "common/filter/FilterView.h"
#include "platform/dispatch/Clock.h"
#include "platform/json/Json.h"
#include "platform/net/UrlSession.h"
#include "platform/notifications/NotificationCentre.h"
#include "platform/ui/UIKit.h"
#include "satellite_list/ListDetails.h"
#include "satellite_list/ListDropdown.h"
#include "satellite_list/ListMessages.h"
#include "satellite_list/ListPasses.h"
#include "satellite_list/ListRequestPopup.h"
#include "satellite_list/ListRestyle.h"

class SatListViewController : public ui::ViewController,
                              public ListScreen,
                              public FilterViewDelegate,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::SearchBarDelegate,
                              public CheckInHistoryView {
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
  // The current time to the second as "yyyy-MM-dd HH:mm:ss" in UTC.
  std::string nowUtcText() const;
  // The `GoAway:` action: dismisses the screen, animated.
  void GoAwayAction();

  // FilterViewDelegate: both run a new server search from page 1.
  void filterViewDidReset() override;
  void filterViewDidApply(const json::Document& unused) override;

#include "satellite_list/ListOperations.inc"

  // --- The screen's concerns, each with its own state, outlets and actions ---

 private:
  std::unique_ptr<DetailsHost> detailsHost_;
  std::unique_ptr<DropdownHost> dropdownHost_;
  std::unique_ptr<RequestHost> requestHost_;
  std::unique_ptr<MessageHost> messageHost_;
  std::unique_ptr<PassHost> passHost_;
  std::unique_ptr<RestyleHost> restyleHost_;

 public:
  // The details popup, its launched-with list and the go-to ticker.
  ListDetails details{*detailsHost_};
  // The dropdown filter and the request popup.
  ListDropdown dropdown{*dropdownHost_};
  ListRequestPopup request{*requestHost_};
  // The help menu and the message popup (messages and the tour's hints).
  ListMessages messages{*messageHost_};
  // The main screen still reads and resets the row the details show.
  int& MoreIDHold = details.MoreIDHold;
  // The pass list and reminders, for the satellite of `MoreIDHold`.
  ListPasses passList{*passHost_};
  // The restyle popup and the colour rules.
  ListRestyle restyle{*restyleHost_};

  // --- Fields the main screen writes or reads ---

  SatDelegate* satDelegate = nullptr;
  int myID = -1;
  double myLat = 0;
  double myLong = 0;
  std::vector<std::string> favStore;

  // Catalogue copies, one entry per main-screen row in the same order.
  std::vector<std::string> satID, satName, satCountry, satPurpose, satTLE, satLaunch, satNorads,
      decayDate, intldes;
  std::vector<int> orbit;

  // Category copies.
  std::vector<std::string> purposeIDs, purposeList, purposeCounts, purposeDesc, purposeWeblink,
      purposeImagelink, countryIDs, countryList, countryCounts, countryDesc;
  std::vector<std::shared_ptr<const ui::Image>> purposeImageBin;
  int debrisIndex = -1;

  int checkIfSatDataNeededBool = 0;
  std::vector<std::string> pastCheckID, pastCheckDatetime, pastCheckPoints;
  std::vector<std::string> checkDist, checkName, checkCountry, checkPurpose, checkID, checkinData;

  int TutorialModeOn = 0;
  int returnToMain = 0;

  json::Document FilterObjectsCache = json::Document::object();
  std::shared_ptr<FilterView> filterView = std::make_shared<FilterView>();
  std::vector<std::vector<std::string>> satDescriptionHold, satTagHold, satTagTable;

  // --- Outlets (null until the view loads) ---

  std::shared_ptr<ui::Button> GoAway;
  std::shared_ptr<ui::SearchBar> searchBar;
  std::shared_ptr<ui::Button> SatlistButton, OriginButton, PurposeButton, CheckinButton;
  std::shared_ptr<ui::TableView> Satlist;
  std::shared_ptr<ui::View> ViewBlock;
  // Pass prediction.
  std::shared_ptr<ui::Button> FirstPass;

 protected:
  void bindOutlets(ui::Scene& scene) override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
};
