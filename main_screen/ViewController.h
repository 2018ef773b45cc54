// The main screen: the globe with every satellite of the catalogue, the cards and popups on it,
// and the four child screens it presents. It owns one object per concern (`catalogue`, `chains`,
// `session`, `location`, `card`, `events`, `checkins`), each at its initial values; the outlets,
// the wiring and the delegate forwarding are here, each concern's operations in its folder.
//
// Promises:
// - A new ViewController holds exactly the initial values below and does nothing else; the view
//   (the scene "Main") loads on first use, binds every outlet by name and wires each control and
//   gesture to its action, then runs viewDidLoad.
// - It is the child screens' only delegate (SatDelegate, NewsDelegate, SupPageDelegate,
//   LoginDelegate, LeaderDelegate) and the notification centre's delegate.
// - The entry points (openByNorad, openByIdLink, openByIntldes, openNotifiedSatellite,
//   whenSatDataArrived) return at once and go on by delayed steps on the main queue.
//
// Limits:
// - Main thread only. Replies from other threads reach it through the main queue.
// - Outlets are null until the view loads.
// - Operations the entry points call are virtual, so a test can watch the calls.
//
// Naming: fields, outlets and operations keep the names the screen's design gives them. An action
// whose name is also an outlet's (the `SatList` button and its action) gets the suffix "Action"
// (`SatListAction`), as on the child screens (`GoAwayAction`); every other action keeps its name.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "account/SupPageViewController.h"
#include "common/LeaderDelegate.h"
#include "common/LoginDelegate.h"
#include "common/NewsDelegate.h"
#include "common/SatDelegate.h"
#include "common/SharedTypes.h"
#include "common/SupPageDelegate.h"
#include "main_screen/ArConfiguration.h"
#include "main_screen/card/SatelliteCard.h"
#include "main_screen/catalogue/CatalogueJsonParser.h"
#include "main_screen/catalogue/CatalogueRecords.h"
#include "main_screen/catalogue/SatelliteCatalogue.h"
#include "main_screen/checkins/CheckinState.h"
#include "main_screen/events/EventState.h"
#include "main_screen/globe/LocationState.h"
#include "main_screen/propagation/PropagationChains.h"
#include "main_screen/session/MainMenu.h"
#include "main_screen/session/Session.h"
#include "main_screen/tutorials/Tutorials.h"
#include "news/NewsViewController.h"
#include "platform/ar/Scene.h"
#include "platform/ar/SceneView.h"
#include "platform/globe/GlobeView.h"
#include "platform/js/HiddenWebView.h"
#include "platform/json/Json.h"
#include "platform/location/LocationManager.h"
#include "platform/net/UrlSession.h"
#include "platform/notifications/NotificationCentre.h"
#include "platform/ui/UIKit.h"
#include "satellite_list/SatListViewController.h"
#include "social/LeaderViewController.h"

class ViewController;
// The main screen's answers to its card.
std::unique_ptr<CardHost> makeScreenCardHost(ViewController& screen);
// The main screen's answers to its guides and popups.
std::unique_ptr<TutorialHost> makeScreenTutorialHost(ViewController& screen);
// The main screen's answers to its session and its menu.
std::unique_ptr<SessionHost> makeScreenSessionHost(ViewController& screen);
std::unique_ptr<MenuHost> makeScreenMenuHost(ViewController& screen);

class ViewController : public ui::ViewController,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate,
                       public SatDelegate,
                       public NewsDelegate,
                       public SupPageDelegate,
                       public LoginDelegate,
                       public LeaderDelegate,
                       public platform::NotificationCenterDelegate,
                       public platform::LocationManagerDelegate,
                       public globe::GlobeDelegate,
                       private ChainHost {
 public:
  ViewController();
  ~ViewController() override;

  std::string sceneName() const override { return "Main"; }

  // --- Child screens and start-up replies --------------------------------------------------------
  // Plain instances until viewDidLoad makes the screens that are shown.
  std::shared_ptr<SatListViewController> SatListVC = std::make_shared<SatListViewController>();
  std::shared_ptr<LeaderViewController> LeadersVC = std::make_shared<LeaderViewController>();
  std::shared_ptr<SupPageViewController> SupPageVC = std::make_shared<SupPageViewController>();
  std::shared_ptr<NewsViewController> NewsPageVC = std::make_shared<NewsViewController>();

  // --- Objects by concern -----------------------------------------------------------------------
  // The catalogue's columns, category tables and per-row state; the chains that move its spheres.
  SatelliteCatalogue catalogue;
  PropagationChains chains{catalogue, *this};
  // The satellite card with its go-to list, sharing and AR minute path; it reaches the screen
  // through `cardHost` (ScreenCardHost.cpp).
  std::unique_ptr<CardHost> cardHost = makeScreenCardHost(*this);
  SatelliteCard card{catalogue, *cardHost};
  // The signed-in member, the catch-up, sign-in and sign-out and the start-up news bundle; the
  // header and menu. They reach the screen through `sessionHost` and `menuHost`
  // (ScreenSessionHost.cpp).
  std::unique_ptr<SessionHost> sessionHost = makeScreenSessionHost(*this);
  Session session{*sessionHost};
  std::unique_ptr<MenuHost> menuHost = makeScreenMenuHost(*this);
  MainMenu menu{session, *menuHost};
  // The location; the events; the check-ins.
  LocationState location;
  EventState events;
  CheckinState checkins;
  // The picture tutorial, the help tour and the popups (network error, promotion, notice); they
  // reach the screen through `tutorialHost` (ScreenTutorialHost.cpp).
  std::unique_ptr<TutorialHost> tutorialHost = makeScreenTutorialHost(*this);
  Tutorials tutorials{*tutorialHost};

  // --- Label spacing and on-demand fetch keys ----------------------------------------------------
  double kernValue = 1.1;
  std::vector<std::string> satCachePurposeKey;
  std::vector<std::string> satCacheCountryKey;
  std::vector<std::string> satCacheIntldesKey;
  // 1 once an on-demand fetch's reply has been applied.
  int64_t checkIfSatDataNeededBool = 0;

  // --- Spheres: start-up hold, hiding, colour rules and the render filter ----------------------
  int64_t firstTimeHold = 1;
  bool objectsDisabled = false;
  std::vector<ColorRule> colorPref = defaultColorRules();
  std::vector<RgbColor> colorPalette = defaultColorPalette();
  std::string renderFilterString = "0";
  std::string pastRenderFilterString = "0";
  std::string previouslyAppliedRenderFilter = "0";
  // True when the last catalogue request failed: the next apply asks again even without a change.
  bool renderFilterUnapplied = false;
  int64_t ShowAllUnderDaysOld = 60;
  bool ShowAllWithReEntryEvent = true;
  bool ShowAllWithConjunctionEvent = true;
  bool ShowAllWithActiveRadio = true;
  bool ShowAllWithInactiveRadio = false;
  bool ShowAllLEO = false;
  bool ShowAllMEO = false;
  bool ShowAllGEO = true;
  bool ShowAllEEO = false;

  // --- Network, loading and notices --------------------------------------------------------------
  // Catalogue network state: 0 pending, 1 failed, -1 done.
  int64_t NetworkErrorBool = 0;
  int64_t errorCount = 0;
  int64_t errorCountMax = 240;
  int64_t LoadingBarBool = 0;
  platform::NotificationCentre* center = &platform::NotificationCentre::shared();

  // --- Globe, camera, layers and joysticks -------------------------------------------------------
  std::shared_ptr<globe::GlobeView> theViewC;
  globe::ImageryLayer layer2;
  globe::Handle locationPin;
  double animateTime = 1.5;
  int64_t goToCount = 0;
  int64_t lastGoToSatID = -1;
  int64_t GeoBool = 0;
  int64_t lastPosSetId = 0;
  int64_t lastTiltSetId = 0;
  double prevHeight = 0;
  int64_t ARselectHold = 0;
  bool addedJoystick = false;
  bool joysticksEnabled = false;

  // --- AR sky view, tutorials and header chrome --------------------------------------------------
  // -1 never started, 0 off, 1 on.
  int64_t inAR = -1;
  ArConfiguration configuration;

  // --- Outlets: controls on the globe ------------------------------------------------------------
  std::shared_ptr<ui::Button> GoToMe, Geostationary, StartAR, LocalSearch, LoadingMessage, CheckIn;
  std::shared_ptr<ui::LayoutConstraint> GoToMeHeight, GeostationaryBottom;
  std::shared_ptr<ui::View> GlobeBox, altitudeJoystickView, positionJoystickView,
      orientationJoystickView, sceneView;
  // The scene the AR sky view shows: every AR node (satellites, events, the arrow, the card's
  // minute path) hangs under its root node.
  platform::ar::Scene arScene;
  std::shared_ptr<ui::ProgressView> LoadingBar;
  std::shared_ptr<ui::ActivityIndicator> ActivityWheel;
  std::shared_ptr<ui::ImageView> CheckInImage;
  std::shared_ptr<ui::Label> NearbyLabel1, NearbyLabel2;

  // --- Outlets: event card -----------------------------------------------------------------------
  std::shared_ptr<ui::View> cdmPopup, LineBetweenSatNames, PrecedenceBox;
  std::shared_ptr<ui::LayoutConstraint> cdmPopupHeight, MarginAboveSat1Name;
  std::shared_ptr<ui::Label> cdmSat1Name, cdmSat2Name, cdmSat1Type, cdmSat2Type, cdmSat1Country,
      cdmSat2Country, cdmCreatedLabel, cdmProbLabel, cdmMinRangeLabel, cdmDatetimeLabel,
      TopLeftLabel, CdmDatetimeTopLabel, CdmSatellitesInvolvedLabel;
  std::shared_ptr<ui::Button> Precedence1Button, Precedence2Button, Precedence3Button,
      Precedence4Button, ObserveCDMButton;

  // --- Outlets: the wait banner -----------------------------------------------------------------
  std::shared_ptr<ui::View> WaitLabel;
  std::shared_ptr<ui::Label> WaitLabelText;

  // --- Outlets: manual location ------------------------------------------------------------------
  std::shared_ptr<ui::View> ManualLocationPopup, ManualLocationBadge;
  std::shared_ptr<ui::Button> ManualLocationConfirm;
  std::shared_ptr<ui::Label> ManualLocationPositionLabel;
  std::shared_ptr<ui::LayoutConstraint> ManualLocationBadgeHeight;

  // The outlet names the scene must provide: the screen's, then the card's, the guides' and the
  // menu's.
  static const std::vector<std::string>& outletNames();
  // True when the outlet of that name is bound (false for an unknown name).
  bool isOutletBound(const std::string& name) const;

  // --- SatDelegate -------------------------------------------------------------------------------
  void showSatellitePopup(const std::string& satId) override;
  void goToIdList(const std::string& idList, int startIndex, int drawOthers) override;
  std::string fetchSatDataByIds(const std::vector<std::string>& ids, int listWaits) override;
  bool fetchSatDataByCountry(const std::string& countryId, int listWaits) override;
  bool fetchSatDataByPurpose(const std::string& purposeId, int listWaits) override;
  bool fetchGroupForList(const std::string& groupId, int idType,
                         std::function<void(bool ok)> done) override;
  void saveColorPrefs(const std::vector<ColorRule>& rules) override;
  void closeTicker() override;
  void showPreviousInGoToList() override;
  void showNextInGoToList() override;
  std::string launchedWithIdList(int row, bool includeDebris) override;
  void fetchLaunchedWithList(int row, int categoryIndex, bool forCard) override;
  void fetchPurposeDescription(int categoryIndex) override;
  void clearCardOrbitTrack() override;
  void storePurposeImage(int categoryIndex, std::shared_ptr<const ui::Image> image) override;
  bool fetchIdsForList(const std::vector<std::string>& ids,
                       std::function<void(bool ok)> done) override;

  // --- NewsDelegate (goToIdList is shared with SatDelegate) --------------------------------------
  void mergeConjunctionEvents(const std::vector<CdmEvent>& events) override;
  void setEventMainPrecedence(const std::string& eventId, int level, bool redraw) override;
  void goToGroupFromNews(const std::string& id, int kind) override;

  // --- SupPageDelegate ---------------------------------------------------------------------------
  void applyRenderFilters() override;
  void setRenderFilterString(const std::string& value) override;
  bool getActiveTrackerOn() const override { return location.ActiveTrackerOn; }
  void setActiveTrackerOn(bool on) override { location.ActiveTrackerOn = on; }
  bool getJoysticksEnabled() const override { return joysticksEnabled; }
  void setJoysticksEnabled(bool enabled) override { joysticksEnabled = enabled; }
  bool getManualLocationEnabled() const override { return location.ManualLocationEnabled; }
  int getMultiSelectEnabled() const override { return static_cast<int>(card.MultiSelectEnabled); }
  void pressMultiSelectButton() override;
  void openManualLocationPopup() override;
  void disableManualLocation() override;
  void requestLocationPermission() override;
  void useImageryTiles() override;
  void useStreetMapTiles() override;
  void addJoysticks() override;
  void hideJoysticks() override;

  // --- LoginDelegate and LeaderDelegate ----------------------------------------------------------
  void applyLogin(const std::string& userId, const std::vector<std::string>& checkIds,
                  const std::vector<std::string>& checkTimes,
                  const std::vector<std::string>& checkPoints, const std::string& name,
                  int points) override;
  void applyLogout() override;
  void setLeaderboardName(const std::string& name) override;
  void hideUnreadChatBadge() override;

  // --- The launched-with table's data source and delegate: the card answers ----------------------
  int numberOfRows(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;

  // --- The card as the other concerns use it (each a forward; virtual so a test can watch) ------
  virtual void closePopup();
  // The short banner over the globe; `text` in white letters with a black outline, 3.4 s.
  void showWaitBanner(const std::string& text);
  // The banner on show; only its own timer hides it.
  uint64_t waitBannerToken = 0;
  // The 62 tle2geo answers of the card's minute path, from a fresh script context.
  virtual std::vector<std::string> minutePathAnswers(const std::string& tle);

  // --- Actions of the scene's controls and gestures ----------------------------------------------
  // Camera.
  void GoToMeAction();
  void GeostationaryAction();
  void HeaderAction();
  // Manual location.
  void ManualLocationConfirmAction();
  void CloseManualLocationButton();
  void ManualLocationBadgeButton();
  // Event card.
  void cdmClosePopup();
  void ObserveCDMButtonAction();
  void Precedence1ButtonAction();
  void Precedence2ButtonAction();
  void Precedence3ButtonAction();
  void Precedence4ButtonAction();
  // AR sky view.
  void StartARAction();
  void handleTapWithRec(ui::GestureRecognizer& gesture);
  // Check-in.
  void CheckInAction();

 protected:
  void bindOutlets(ui::Scene& scene) override;
  void viewDidLoad() override;

 private:
  // Makes the four child screens and sets this screen as their delegate.
  void makeChildScreens();
  // Wires every control and gesture of the scene to its action.
  void wireActions(ui::Scene& scene);
  // True once the catalogue has rows and the categories are loaded: what the card needs.
  bool catalogueAndCategoriesLoaded() const;
  // The steps of the entry points; `fetched` is true once this link's one fetch was made.
  void openByNoradStep(const std::string& norad, bool fetched);
  void openByIdLinkStep(const std::string& idList);
  void openByIntldesStep(const std::string& designator, bool fetched);
  void openNotifiedSatelliteStep(const std::string& satId, int polls);
  void whenSatDataArrivedStep(std::function<void()> continuation, int polls);
  // The one way back to this screen: `step` (called with the screen and the callable's own
  // arguments) runs only while the screen lives. Every completion, observer and control action
  // reaches the screen through it; `later` adds the hop to the main queue.
  template <class Step>
  auto whileAlive(Step step) {
    return whileAlive(weak_from_this(), std::move(step));
  }
  template <class Step>
  static auto whileAlive(std::weak_ptr<ui::ViewController> weak, Step step) {
    return [weak = std::move(weak), step = std::move(step)](auto&&... args) {
      if (auto self = std::dynamic_pointer_cast<ViewController>(weak.lock()))
        step(*self, std::forward<decltype(args)>(args)...);
    };
  }
  // Runs `step` on the main queue after `seconds`, unless this screen is gone by then.
  void later(double seconds, std::function<void(ViewController&)> step);
  // The same for the screen `weak` names; from any thread (a reply's completion).
  static void later(const std::weak_ptr<ui::ViewController>& weak, double seconds,
                    std::function<void(ViewController&)> step);

  // Set once this screen made itself the notification centre's delegate.
  bool isCentreDelegate_ = false;

  // Empties what every concern loaded (the network-error popup's retry), then starts again.
  void emptyLoadedState();
  void startAgain();

  friend class ScreenCardHost;
  friend class ScreenTutorialHost;
  friend class ScreenSessionHost;
  friend class ScreenMenuHost;

  // Operations by concern, declared in their own folders.
#include "main_screen/ar/ArOperations.inc"
#include "main_screen/catalogue/CatalogueOperations.inc"
#include "main_screen/checkins/CheckinOperations.inc"
#include "main_screen/events/EventOperations.inc"
#include "main_screen/globe/GlobeOperations.inc"
#include "main_screen/propagation/PropagationOperations.inc"
#include "main_screen/session/SessionOperations.inc"
};
