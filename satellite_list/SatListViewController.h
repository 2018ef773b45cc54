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

#include "common/StartUpScreen.h"
#include "common/TourScreen.h"
#include "common/FilterViewDelegate.h"
#include "common/SatDelegate.h"
#include "common/SharedTypes.h"
#include "common/filter/FilterView.h"
#include "platform/dispatch/Clock.h"
#include "platform/json/Json.h"
#include "platform/net/UrlSession.h"
#include "platform/notifications/NotificationCentre.h"
#include "platform/ui/UIKit.h"
#include "satellite_list/ListPasses.h"
#include "satellite_list/ListRestyle.h"

class SatListViewController : public ui::ViewController,
                              public FilterViewDelegate,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::SearchBarDelegate,
                              public ui::TextFieldDelegate,
                              public TourScreen,
                              public ListScreen {
 public:
  SatListViewController();
  std::string sceneName() const override { return "SatList"; }

  // --- Operations the main screen calls ---

  // Fills and shows the details popup for the satellite (waits for a pending fetch of it).
  void showSatelliteDetails(const std::string& satId);
  // Fades the details popup out; at tutorial step 4 shows the last hint and keeps the dimming.
  void hideDetailsPopup();
  // Adds the id to the favourites, or removes its first occurrence; stores "myFavs".
  void toggleFavourite(const std::string& satId);
  // Opens the restyle popup for one satellite; `fromCard` 1 when the card asks.
  void openRestyleForSatellite(const std::string& satId, int fromCard);
  // Replaces the colour rules, their editing copy, the palette and the past check-ins.
  void setPaletteAndCheckIns(const std::vector<ColorRule>& rules,
                             const std::vector<RgbColor>& palette,
                             const std::vector<std::string>& checkIds,
                             const std::vector<std::string>& checkTimes,
                             const std::vector<std::string>& checkPoints);
  // The current time to the second as "yyyy-MM-dd HH:mm:ss" in UTC.
  std::string nowUtcText() const;
  // The `GoAway:` action: dismisses the screen, animated.
  void GoAwayAction();
  // Presses `GoAway` when the outlet exists; false (nothing done) when it does not.
  bool pressGoAway();

  // FilterViewDelegate: both run a new server search from page 1.
  void filterViewDidReset() override;
  void filterViewDidApply(const json::Document& unused) override;

#include "satellite_list/DetailsOperations.inc"
#include "satellite_list/ListOperations.inc"

  // --- The screen's concerns, each with its own state, outlets and actions ---

 private:
  std::unique_ptr<PassHost> passHost_;
  std::unique_ptr<RestyleHost> restyleHost_;

 public:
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
  void setTourStep(int step) override { TutorialModeOn = step; }
  // --- ListScreen (MainScreenInputs.cpp) --------------------------------------------------------
  void setMemberId(int id) override { myID = id; }
  void setFilterPages(const json::Document& pages, const json::Document& defaultFilter) override;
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
  void addPastCheckIns(const std::vector<std::string>& ids, const std::vector<std::string>& times,
                       const std::vector<std::string>& points) override;
  void forgetCheckIns(bool redraw) override;
  int returnToMain = 0;
  int MoreIDHold = -1;
  int PassPredictionBlock = 0;

  std::vector<std::string> multiGoToSatBin;
  int multiGoToSatIndex = 0;
  double SatMoreTickerHeightOn = 47.0;

  std::vector<std::string> LaunchedWithData;
  int LaunchedWithDebrisCount = 0;

  json::Document FilterObjectsCache = json::Document::object();
  std::shared_ptr<FilterView> filterView = std::make_shared<FilterView>();
  std::vector<std::vector<std::string>> satDescriptionHold, satTagHold, satTagTable;

  // --- Outlets (null until the view loads) ---

  std::shared_ptr<ui::Button> GoAway;
  std::shared_ptr<ui::SearchBar> searchBar;
  std::shared_ptr<ui::Button> SatlistButton, OriginButton, PurposeButton, CheckinButton;
  std::shared_ptr<ui::TableView> Satlist;
  std::shared_ptr<ui::View> ViewBlock;
  std::shared_ptr<ui::View> CheckinPopup;
  std::shared_ptr<ui::Label> CheckinPopupLabel;
  std::shared_ptr<ui::Button> CheckinOkay;
  // Details popup.
  std::shared_ptr<ui::View> SatMorePopup;
  std::shared_ptr<ui::Label> SatMoreTickerText;
  std::shared_ptr<ui::LayoutConstraint> SatMoreTickerHeight;
  std::shared_ptr<ui::Label> MoreDesc;
  std::shared_ptr<ui::ScrollView> MoreDescScrollView;
  std::shared_ptr<ui::Button> SatMoreImageLaunchToggle;
  std::shared_ptr<ui::LayoutConstraint> SatMoreImageHeight;
  std::shared_ptr<ui::Label> SatMoreLaunchedWithLabel;
  std::shared_ptr<ui::TableView> SatMoreLaunchedWithTable;
  std::shared_ptr<ui::Button> MoreOkay;
  // Pass prediction.
  std::shared_ptr<ui::Button> FirstPass;

 protected:
  void bindOutlets(ui::Scene& scene) override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
};
