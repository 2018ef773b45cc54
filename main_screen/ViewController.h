// The main screen: the globe with every satellite of the catalogue, the cards and popups on it,
// and the four child screens it presents. It owns one object per concern (`catalogue`, `chains`,
// `spheres`, `feed`, `card`, `events`, `sky`, `globeCamera`, `location`, `checkins`, `session`,
// `menu`, `tutorials`, `banner`, `entryPoints`, `lifecycle`, `startUp`), each at its initial
// values, private and reached from outside through its accessor of the same name (`card()`), and
// each reaching the rest through its host adapter beside this file (Screen<Name>Host.cpp); the
// outlets, the wiring and the delegate forwarding are here, each concern's operations in its
// folder.
//
// Promises:
// - A new ViewController holds exactly the initial values below and does nothing else; the view
//   (the scene "Main") loads on first use, binds every outlet by name and wires each control and
//   gesture to its action, then runs viewDidLoad.
// - It is the child screens' only delegate (SatDelegate, NewsDelegate, SupPageDelegate,
//   LoginDelegate, LeaderDelegate) and the notification centre's delegate.
// - The entry points (openByNorad, openByIdLink, openByIntldes, openNotifiedSatellite) return at
//   once and go on by delayed steps on the main queue (`entryPoints`).
//
// Limits:
// - Main thread only. Replies from other threads reach it through the main queue.
// - Outlets are null until the view loads.
// - Virtual are only the protocols' calls (the child screens', the table's, the globe's and the
//   notification centre's) and `startsUpOnLoad`. A test watches the other calls through the
//   objects: a host of its own handed over with `setHost`, or a watch the object holds.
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
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "account/SupPageViewController.h"
#include "common/LeaderDelegate.h"
#include "common/LoginDelegate.h"
#include "common/NewsDelegate.h"
#include "common/SatDelegate.h"
#include "common/SharedTypes.h"
#include "common/SupPageDelegate.h"
#include "main_screen/ar/SkyView.h"
#include "main_screen/card/SatelliteCard.h"
#include "main_screen/catalogue/CatalogueJsonParser.h"
#include "main_screen/catalogue/CatalogueRecords.h"
#include "main_screen/catalogue/SatelliteCatalogue.h"
#include "main_screen/checkins/CheckIns.h"
#include "main_screen/events/ConjunctionEvents.h"
#include "main_screen/feed/CatalogueFeed.h"
#include "main_screen/globe/GlobeCamera.h"
#include "main_screen/globe/ObserverLocation.h"
#include "main_screen/propagation/PropagationChains.h"
#include "main_screen/propagation/SphereLayer.h"
#include "main_screen/session/EntryPoints.h"
#include "main_screen/session/Lifecycle.h"
#include "main_screen/session/MainMenu.h"
#include "main_screen/session/Session.h"
#include "main_screen/session/StartUp.h"
#include "main_screen/tutorials/Tutorials.h"
#include "main_screen/tutorials/WaitBanner.h"
#include "news/NewsViewController.h"
#include "platform/ar/SceneGraph.h"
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
// The main screen's answers to its events.
std::unique_ptr<EventHost> makeScreenEventHost(ViewController& screen);
// The main screen's answers to its check-ins.
std::unique_ptr<CheckinHost> makeScreenCheckinHost(ViewController& screen);
// The main screen's answers to its AR sky view.
std::unique_ptr<SkyHost> makeScreenSkyHost(ViewController& screen);
// The main screen's answers to its globe and to the observer's location.
std::unique_ptr<GlobeHost> makeScreenGlobeHost(ViewController& screen);
std::unique_ptr<LocationHost> makeScreenLocationHost(ViewController& screen);
// The main screen's answers to its propagation chains and to its catalogue feed.
std::unique_ptr<ChainHost> makeScreenChainHost(ViewController& screen);
std::unique_ptr<FeedHost> makeScreenFeedHost(ViewController& screen);
// The main screen's answers to its guides and popups.
std::unique_ptr<TutorialHost> makeScreenTutorialHost(ViewController& screen);
// The main screen's answers to its session and its menu.
std::unique_ptr<SessionHost> makeScreenSessionHost(ViewController& screen);
std::unique_ptr<MenuHost> makeScreenMenuHost(ViewController& screen);
// The main screen's answers to its entry points.
std::unique_ptr<EntryHost> makeScreenEntryHost(ViewController& screen);
// The main screen's answers to going to the background and back.
std::unique_ptr<LifecycleHost> makeScreenLifecycleHost(ViewController& screen);
// The main screen's answers to its start-up sequence.
std::unique_ptr<StartUpHost> makeScreenStartUpHost(ViewController& screen);

class ViewController : public ui::ScreenController,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate,
                       public SatDelegate,
                       public NewsDelegate,
                       public SupPageDelegate,
                       public LoginDelegate,
                       public LeaderDelegate,
                       public platform::NotificationCenterDelegate {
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

 private:
  // --- Objects by concern (private: reached through the accessors below) ----------------------
  // Order: members are constructed in declaration order and destroyed in reverse, so an object is
  // declared after every object it uses (the card after everything it uses, the check-ins after
  // the card) and is destroyed before them, unless the two use each other: then (the camera opens
  // the card, which flies the camera) the earlier one is handed a role of the later one, which it
  // never calls from its constructor: a role is called only once the screen is made. Each object
  // is handed, when it is made, the roles it uses (main_screen/roles/Roles.h) and its host
  // adapter, declared just above it so that it outlives the object.
  // The catalogue's columns, category tables and per-row state; the spheres' colour rules.
  SatelliteCatalogue catalogue_;
  SphereLayer spheres_{catalogue_};
  // The observer's location: device fixes and the manual location; it uses the banner, the camera,
  // the guides and the check-ins' nearby cycle through their roles (host: ScreenGlobeHost.cpp).
  std::unique_ptr<LocationHost> locationHost_ = makeScreenLocationHost(*this);
  ObserverLocation location_{{banner_, globeCamera_, tutorials_, checkins_}, *locationHost_};
  // The short banner over the globe that the card, the check-ins and the location show.
  WaitBanner banner_;
  // The globe, its camera, taps, tracks, joysticks and imagery; it uses the cards, the colours,
  // the observer, the sky view, the chains, the guides and the feed (a pick begins an opening;
  // the feed's host uses the camera in turn) through their roles (host: ScreenGlobeHost.cpp).
  std::unique_ptr<GlobeHost> globeHost_ = makeScreenGlobeHost(*this);
  GlobeCamera globeCamera_{catalogue_,
                           {card_, events_, spheres_, location_, sky_, chains_, tutorials_, feed_},
                           *globeHost_};
  // The AR sky view: its switch, scene, nodes, taps and arrow; it uses the card, the camera, the
  // colours and the observer through their roles (host: ScreenSkyHost.cpp).
  std::unique_ptr<SkyHost> skyHost_ = makeScreenSkyHost(*this);
  SkyView sky_{catalogue_, {card_, events_, globeCamera_, spheres_, location_}, *skyHost_};
  // The chains that move the catalogue's spheres; they use the camera, the spheres, the sky view,
  // the card and the feed's loading bar through their roles and reach the screen through
  // `chainHost_` (ScreenChainHost.cpp).
  std::unique_ptr<ChainHost> chainHost_ = makeScreenChainHost(*this);
  PropagationChains chains_{catalogue_, {globeCamera_, spheres_, sky_, card_, feed_}, *chainHost_};
  // The conjunction and decay events with the event card; they use the objects around them
  // through their roles and reach the screen through `eventHost_` (ScreenEventHost.cpp).
  std::unique_ptr<EventHost> eventHost_ = makeScreenEventHost(*this);
  ConjunctionEvents events_{
      catalogue_, {card_, chains_, globeCamera_, sky_, banner_, catalogue_}, *eventHost_};
  // The catalogue's loading, requests, on-demand fetches and render filter; it uses the chains,
  // the spheres and the events through their roles and reaches the screen through `feedHost_`
  // (ScreenFeedHost.cpp).
  std::unique_ptr<FeedHost> feedHost_ = makeScreenFeedHost(*this);
  CatalogueFeed feed_{catalogue_, {chains_, spheres_, events_, card_}, *feedHost_};
  // The signed-in member, the catch-up, sign-in and sign-out and the start-up news bundle; it
  // uses the feed, the catalogue, the guides and the card through their roles and reaches the
  // screen through `sessionHost_` (ScreenSessionHost.cpp).
  std::unique_ptr<SessionHost> sessionHost_ = makeScreenSessionHost(*this);
  Session session_{{feed_, catalogue_, tutorials_, card_}, *sessionHost_};
  // The picture tutorial, the help tour and the popups (network error, promotion, notice); they
  // use the objects around them through their roles and reach the screen through `tutorialHost_`
  // (ScreenTutorialHost.cpp).
  std::unique_ptr<TutorialHost> tutorialHost_ = makeScreenTutorialHost(*this);
  Tutorials tutorials_{{card_, location_, session_, catalogue_, feed_}, *tutorialHost_};
  // The header and menu; it reaches the screen through `menuHost_` (ScreenSessionHost.cpp).
  std::unique_ptr<MenuHost> menuHost_ = makeScreenMenuHost(*this);
  MainMenu menu_{session_, tutorials_, *menuHost_};
  // The satellite card with its go-to list, sharing and AR minute path; it uses the objects above
  // through their roles and reaches the screen through `cardHost_` (ScreenCardHost.cpp).
  std::unique_ptr<CardHost> cardHost_ = makeScreenCardHost(*this);
  SatelliteCard card_{catalogue_,
                      {events_, globeCamera_, sky_, banner_, chains_, spheres_, location_, feed_,
                       session_, tutorials_, catalogue_},
                      *cardHost_};
  // The check-ins, the nearby cycle and the check-in history; they use the objects above through
  // their roles and reach the screen through `checkinHost_` (ScreenCheckinHost.cpp).
  std::unique_ptr<CheckinHost> checkinHost_ = makeScreenCheckinHost(*this);
  CheckIns checkins_{
      catalogue_,
      {session_, card_, globeCamera_, chains_, spheres_, location_, feed_, catalogue_, banner_},
      *checkinHost_};
  // The deep links and tapped reminders (host: ScreenEntryHost.cpp).
  std::unique_ptr<EntryHost> entryHost_ = makeScreenEntryHost(*this);
  EntryPoints entryPoints_{catalogue_, {card_, banner_, feed_}, *entryHost_};
  // Going to the background and coming back (host: ScreenLifecycleHost.cpp).
  std::unique_ptr<LifecycleHost> lifecycleHost_ = makeScreenLifecycleHost(*this);
  Lifecycle lifecycle_{catalogue_, chains_, spheres_, *lifecycleHost_};
  // The start-up sequence viewDidLoad runs; the later work it sets off goes through the roles of
  // the location, the check-ins, the session and the camera (host: ScreenStartUpHost.cpp).
  std::unique_ptr<StartUpHost> startUpHost_ = makeScreenStartUpHost(*this);
  StartUp startUp_{
      {feed_, menu_, chains_, card_, sky_, globeCamera_, location_, spheres_, session_, tutorials_},
      {location_, checkins_, session_, globeCamera_},
      *startUpHost_};

 public:
  // --- The objects, as tests, the program and the screen audit reach them ---------------------
  SatelliteCatalogue& catalogue() { return catalogue_; }
  const SatelliteCatalogue& catalogue() const { return catalogue_; }
  SphereLayer& spheres() { return spheres_; }
  const SphereLayer& spheres() const { return spheres_; }
  ObserverLocation& location() { return location_; }
  const ObserverLocation& location() const { return location_; }
  WaitBanner& banner() { return banner_; }
  const WaitBanner& banner() const { return banner_; }
  GlobeCamera& globeCamera() { return globeCamera_; }
  const GlobeCamera& globeCamera() const { return globeCamera_; }
  SkyView& sky() { return sky_; }
  const SkyView& sky() const { return sky_; }
  PropagationChains& chains() { return chains_; }
  const PropagationChains& chains() const { return chains_; }
  ConjunctionEvents& events() { return events_; }
  const ConjunctionEvents& events() const { return events_; }
  CatalogueFeed& feed() { return feed_; }
  const CatalogueFeed& feed() const { return feed_; }
  Session& session() { return session_; }
  const Session& session() const { return session_; }
  Tutorials& tutorials() { return tutorials_; }
  const Tutorials& tutorials() const { return tutorials_; }
  MainMenu& menu() { return menu_; }
  const MainMenu& menu() const { return menu_; }
  SatelliteCard& card() { return card_; }
  const SatelliteCard& card() const { return card_; }
  CheckIns& checkins() { return checkins_; }
  const CheckIns& checkins() const { return checkins_; }
  EntryPoints& entryPoints() { return entryPoints_; }
  const EntryPoints& entryPoints() const { return entryPoints_; }
  Lifecycle& lifecycle() { return lifecycle_; }
  const Lifecycle& lifecycle() const { return lifecycle_; }
  StartUp& startUp() { return startUp_; }
  const StartUp& startUp() const { return startUp_; }
  // The screen's own hosts, for a test's host or source that passes calls on to them.
  StartUpHost& startUpHostForTest() { return *startUpHost_; }
  EventHost& eventHostForTest() { return *eventHost_; }
  GlobeHost& globeHostForTest() { return *globeHost_; }

  // Whether loading the view runs the whole start-up sequence (true) or only makes the child
  // screens and takes the delegate roles (false: tests of one part, without its requests).
  virtual bool startsUpOnLoad() const { return true; }
  // Gives the header gradients the bounds of their host views (after a layout change).
  void viewDidLayoutSubviews();

  // --- Entry points (forwards to `entryPoints`; app/ opens links through them) ------------------
  void openByNorad(const std::string& norad);
  void openByIdLink(const std::string& idList);
  void openByIntldes(const std::string& designator);
  void openNotifiedSatellite(const std::string& satId);
  // The notification centre's response: the user opened a reminder.
  void didReceiveResponse(const std::string& identifier,
                          const platform::NotificationUserInfo& userInfo) override;
  // Asks the list screen to show the details popup of a satellite (the card and the entry points
  // ask for it).
  void showSatelliteDetailsInList(const std::string& satId);
  // Every such request goes to `watch` first, which says whether the list screen is asked: tests
  // record the requests. Empty: none.
  using DetailsWatch = std::function<bool(const std::string& satId)>;
  void setDetailsWatchForTest(DetailsWatch watch) { detailsWatch_ = std::move(watch); }

  // --- Notices ----------------------------------------------------------------------------------
  platform::NotificationCentre* center = &platform::NotificationCentre::shared();

  // --- Joysticks ---------------------------------------------------------------------------------
  bool joysticksEnabled = false;

  // --- Outlets: controls on the globe ------------------------------------------------------------
  std::shared_ptr<ui::Button> LocalSearch;
  std::shared_ptr<ui::View> GlobeBox;

  // The outlet names the scene must provide: the screen's, then those of its objects.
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
  bool getActiveTrackerOn() const override { return location_.activeTrackerOn(); }
  void setActiveTrackerOn(bool on) override { location_.setActiveTrackerOn(on); }
  bool getJoysticksEnabled() const override { return joysticksEnabled; }
  void setJoysticksEnabled(bool enabled) override { joysticksEnabled = enabled; }
  bool getManualLocationEnabled() const override { return location_.manualLocationEnabled(); }
  int getMultiSelectEnabled() const override { return card_.multiSelectOn() ? 1 : 0; }
  void pressMultiSelectButton() override;
  void openManualLocationPopup() override;
  void disableManualLocation() override;
  void requestLocationPermission() override;
  void useImageryTiles() override;
  void useStreetMapTiles() override;
  void addJoysticks() override;
  void hideJoysticks() override;

  // --- The catalogue feed's fetch results, as the screen's hosts and tests name them ------------
  using FetchResult = CatalogueFeed::FetchResult;
  using FetchCompletion = CatalogueFeed::FetchCompletion;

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

  // Closes the satellite card and the event card (the screen's start-again and the screen audit
  // close them).
  void closePopup();
  void hideEventPopup();

  // --- Actions of the scene's controls and gestures ----------------------------------------------
  // Header.
  void HeaderAction();

 protected:
  void bindOutlets(ui::Scene& scene) override;
  void viewDidLoad() override;

 private:
  DetailsWatch detailsWatch_;
  // The objects that hold outlets of the scene, in the order they are bound: their names, the
  // bound check and the binding all go through this one list (ViewController.cpp).
  static constexpr auto outletObjects() {
    return std::make_tuple(&ViewController::feed_, &ViewController::card_, &ViewController::events_,
                           &ViewController::sky_, &ViewController::globeCamera_,
                           &ViewController::location_, &ViewController::checkins_,
                           &ViewController::menu_, &ViewController::tutorials_,
                           &ViewController::banner_);
  }
  // Makes the four child screens and sets this screen as their delegate.
  void makeChildScreens();
  // Makes this screen the launched-with table's data source and delegate and the notification
  // centre's delegate.
  void takeDelegateRoles();
  // Wires every control and gesture of the scene to its action.
  void wireActions(ui::Scene& scene);
  // This screen's weak handle: a completion, observer or control action made with
  // `whileAlive(weakScreen(), step)` (common/WeakSelf.h) reaches the screen only while it lives.
  std::weak_ptr<ViewController> weakScreen() { return sharedAs<ViewController>(); }
  // Runs `step` on the main queue after `seconds`, unless this screen is gone by then.
  void later(double seconds, std::function<void(ViewController&)> step);

  // Set once this screen made itself the notification centre's delegate.
  bool isCentreDelegate_ = false;

  // Empties what every concern loaded (the network-error popup's retry), then starts again.
  void emptyLoadedState();
  void startAgain();

  friend class ScreenCardHost;
  friend class ScreenEventHost;
  friend class ScreenCheckinHost;
  friend class ScreenSkyHost;
  friend class ScreenGlobeHost;
  friend class ScreenLocationHost;
  friend class ScreenChainHost;
  friend class ScreenFeedHost;
  friend class ScreenTutorialHost;
  friend class ScreenSessionHost;
  friend class ScreenMenuHost;
  friend class ScreenEntryHost;
  friend class ScreenLifecycleHost;
  friend class ScreenStartUpHost;
};
