// The main screen: the globe with every satellite of the catalogue, the cards and popups on it,
// and the four child screens it presents. It holds every piece of the globe screen's state in
// fields of its own, grouped below by concern, each at its initial value; the other parts of the
// main screen name these fields and do not describe them again.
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
// - Operations whose behaviour comes with later work exist with empty bodies (PendingActions.cpp)
//   and are virtual where the entry points call them, so a test can watch the calls.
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
#include "main_screen/catalogue/CatalogueJsonParser.h"
#include "main_screen/catalogue/CatalogueRecords.h"
#include "news/NewsViewController.h"
#include "platform/ar/Scene.h"
#include "platform/globe/GlobeView.h"
#include "platform/js/HiddenWebView.h"
#include "platform/json/Json.h"
#include "platform/location/LocationManager.h"
#include "platform/net/UrlSession.h"
#include "platform/notifications/NotificationCentre.h"
#include "platform/ui/UIKit.h"
#include "satellite_list/SatListViewController.h"
#include "social/LeaderViewController.h"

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
                       public globe::GlobeDelegate {
 public:
  ViewController();
  ~ViewController() override;

  std::string sceneName() const override { return "Main"; }

  // ---------------------------------------------------------------------------------------------
  // Child screens and start-up replies
  // ---------------------------------------------------------------------------------------------
  // Plain instances until viewDidLoad makes the screens that are shown.
  std::shared_ptr<SatListViewController> SatListVC = std::make_shared<SatListViewController>();
  std::shared_ptr<LeaderViewController> LeadersVC = std::make_shared<LeaderViewController>();
  std::shared_ptr<SupPageViewController> SupPageVC = std::make_shared<SupPageViewController>();
  std::shared_ptr<NewsViewController> NewsPageVC = std::make_shared<NewsViewController>();
  std::string leaderString;

  // ---------------------------------------------------------------------------------------------
  // Session and account
  // ---------------------------------------------------------------------------------------------
  int64_t myID = -2;
  int64_t myPoints = 0;
  std::vector<std::string> prevCheckID;
  std::vector<std::string> prevCheckDatetime;
  std::vector<std::string> prevCheckPoints;
  int64_t myAccHold = 1;
  int64_t JustCheckedIn = 0;
  int64_t OpenCount = 0;
  int64_t OpenCount2 = 0;
  std::vector<std::string> TitleString;
  std::vector<std::string> TitleDescription;
  std::vector<std::string> TitleLink;
  std::vector<int64_t> TitleStartMark;
  std::string titleLink;

  // ---------------------------------------------------------------------------------------------
  // Satellite catalogue and categories
  // ---------------------------------------------------------------------------------------------
  std::vector<std::string> satID;
  std::vector<std::string> period;
  std::vector<std::string> satName;
  std::vector<std::string> satCountry;
  std::vector<std::string> satPurpose;
  std::vector<std::string> satTLE;
  std::vector<std::string> satLaunch;
  std::vector<std::string> satNorad;
  std::vector<std::string> decayDate;
  std::vector<std::string> intldes;
  std::vector<int64_t> orbit;
  // Rows; -1 before the first load. Code that needs the catalogue tests satID.size().
  int64_t sats = -1;
  std::vector<std::string> countries;
  std::vector<std::string> countryID;
  std::vector<std::string> countryCount;
  std::vector<std::string> countryDesc;
  std::vector<std::string> purposes;
  std::vector<std::string> purposeID;
  std::vector<std::string> purposeCount;
  std::vector<std::string> purposeDesc;
  std::vector<std::string> purposeWeblink;
  std::vector<std::string> purposeImagelink;
  std::vector<std::shared_ptr<const ui::Image>> purposeImageBin;
  std::vector<std::string> satCachePurposeKey;
  std::vector<std::string> satCacheCountryKey;
  std::vector<std::string> satCacheIntldesKey;
  // 1 once an on-demand fetch's reply has been applied.
  int64_t checkIfSatDataNeededBool = 0;
  std::vector<std::vector<std::string>> satDescriptionHold;
  std::vector<std::vector<std::string>> satTagHold;
  std::vector<std::vector<std::string>> satTagTable;

  // ---------------------------------------------------------------------------------------------
  // Propagation, drawing and colour rules
  // ---------------------------------------------------------------------------------------------
  int64_t CurrentThread = 0;
  int64_t killThread = 0;
  double satRenderTime = 3.0;
  // Per row: latitude, longitude (radians) and height (km) as texts; "0" until computed.
  std::vector<std::array<std::string, 3>> posList;
  std::vector<int64_t> colorChange;
  std::vector<int64_t> DidCheckin;
  std::vector<int64_t> highlightStop;
  std::vector<globe::Sphere> objects;
  std::vector<globe::Handle> componentObjects;
  std::vector<std::shared_ptr<platform::ar::Node>> nodes;
  int64_t shownSats = 0;
  int64_t lastShownSat = -1;
  int64_t LoadingBarSatNum = 0;
  int64_t currentlyUpdating = 1;
  int64_t firstTimeHold = 1;
  bool objectsDisabled = false;
  std::vector<ColorRule> colorPref = defaultColorRules();
  std::vector<RgbColor> colorPalette = defaultColorPalette();

  // ---------------------------------------------------------------------------------------------
  // Render filter
  // ---------------------------------------------------------------------------------------------
  std::string renderFilterString = "0";
  std::string pastRenderFilterString = "0";
  std::string previouslyAppliedRenderFilter = "0";
  int64_t ShowAllUnderDaysOld = 60;
  bool ShowAllWithReEntryEvent = true;
  bool ShowAllWithConjunctionEvent = true;
  bool ShowAllWithActiveRadio = true;
  bool ShowAllWithInactiveRadio = false;
  bool ShowAllLEO = false;
  bool ShowAllMEO = false;
  bool ShowAllGEO = true;
  bool ShowAllEEO = false;

  // ---------------------------------------------------------------------------------------------
  // Network, loading and notices
  // ---------------------------------------------------------------------------------------------
  // Catalogue network state: 0 pending, 1 failed, -1 done.
  int64_t NetworkErrorBool = 0;
  int64_t errorCount = 0;
  int64_t errorCountMax = 240;
  int64_t LoadingBarBool = 0;
  nlohmann::json notificationCache = nlohmann::json::object();
  platform::NotificationCentre* center = &platform::NotificationCentre::shared();

  // ---------------------------------------------------------------------------------------------
  // Globe, camera, layers and joysticks
  // ---------------------------------------------------------------------------------------------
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
  // Created on first use.
  std::shared_ptr<platform::js::HiddenWebView> webView;

  // ---------------------------------------------------------------------------------------------
  // Location
  // ---------------------------------------------------------------------------------------------
  float myLat = 0;
  float myLong = 0;
  std::shared_ptr<platform::LocationManager> locationManager =
      std::make_shared<platform::LocationManager>();
  bool ActiveTrackerOn = false;
  bool FirstLocationReceived = false;
  bool AddingManualLocation = false;
  bool ManualLocationEnabled = false;
  float myLatBackup = 0;
  float myLonBackup = 0;
  bool ManualLocationBadgeButtonBool = false;

  // ---------------------------------------------------------------------------------------------
  // Satellite card
  // ---------------------------------------------------------------------------------------------
  // Row on the card; -1 when no card is open.
  int64_t AltitudeOnPopupRenderID = -1;
  std::string selectedID;
  int64_t popupIsFav = 0;
  int64_t PurposeIndexForWeblink = -1;
  std::string fetchPurposeDescHelperBool = "0";
  int64_t ViewingPopupLaunchedList = 0;
  std::vector<std::string> LaunchedWithData;
  int64_t LaunchedWithDebrisCount = 0;
  std::vector<std::string> IntldesCache;
  std::vector<std::string> IntldesCacheKey;
  std::vector<std::string> IntldesCacheDebrisString;
  int64_t loadLaunchedWithListHelperBool = 0;
  // Unix seconds: the moment the screen was made.
  double TodaysDateDate = 0;
  std::string TodaysDate;
  // Attributes of the two halves of the card's label lines (a run's look, its text unused).
  ui::TextRun bold = textAttributes(ui::Font::bold(9));
  ui::TextRun regular = textAttributes(ui::Font::medium(9));
  double kernValue = 1.1;
  std::vector<std::shared_ptr<platform::ar::Node>> nodeBin;
  std::vector<std::shared_ptr<platform::ar::Node>> textNodeBin;
  std::shared_ptr<platform::ar::Node> arrowNode;
  std::vector<globe::Polyline> satPathLine;
  std::vector<globe::Handle> satPathComponentObject;
  std::vector<int64_t> satPathRenderId;

  static constexpr double PopupBottomOn = 7;
  static constexpr double PopupBottomOff = 500;
  static constexpr double PopupImageWidthValue = 172;
  static constexpr double PopupTickerHeightOn = 47;

  // ---------------------------------------------------------------------------------------------
  // Go-to list
  // ---------------------------------------------------------------------------------------------
  std::vector<std::string> multiGoToSatBin;
  int64_t multiGoToSatIndex = 0;
  int64_t MultiSelectEnabled = 0;
  std::string pickRandomSatBool = "0";

  // ---------------------------------------------------------------------------------------------
  // Events
  // ---------------------------------------------------------------------------------------------
  std::vector<CdmEvent> eventCache;
  // Event on the event card; "-1" when none.
  std::string cdmEventIdStore = "-1";
  int64_t lastGoToCdmID = -1;
  std::vector<globe::Sphere> cdmShapeSphere;
  std::vector<globe::Handle> cdmComponentObject;
  std::vector<std::shared_ptr<platform::ar::Node>> cdmNodes;
  std::vector<std::shared_ptr<platform::ar::Node>> cdmNodeBin;
  std::vector<globe::Polyline> cdmSatPathLine;
  std::vector<globe::Handle> cdmSatPathComponentObject;
  std::vector<int64_t> cdmSatPathRenderId;

  static constexpr double cdmPopupHeightOn = 196;
  static constexpr double cdmPopupHeightOff = 0;

  // ---------------------------------------------------------------------------------------------
  // Check-ins and nearby satellites
  // ---------------------------------------------------------------------------------------------
  std::vector<std::string> nearbySatIdBin;
  std::vector<std::string> nearbySatPointBin;
  int64_t nearbySatCount = 0;
  int64_t nearbyPointCount = 0;
  int64_t NearbyCheckHelperBool = 0;
  std::vector<std::string> newRankNewSatBin;
  std::vector<double> distTmp;
  std::vector<std::string> nameTmp;
  std::vector<std::string> countryTmp;
  std::vector<std::string> purposeTmp;
  std::vector<int64_t> IDTmp;
  int64_t RemoveCount = 0;
  int64_t viewHelperBool = 0;

  // ---------------------------------------------------------------------------------------------
  // AR sky view, tutorials and header chrome
  // ---------------------------------------------------------------------------------------------
  // -1 never started, 0 off, 1 on.
  int64_t inAR = -1;
  ArConfiguration configuration;
  int64_t TutorialModeOn = 0;
  std::shared_ptr<ui::GradientLayer> gradientLayer = std::make_shared<ui::GradientLayer>();
  std::shared_ptr<ui::GradientLayer> gradientLayer2 = std::make_shared<ui::GradientLayer>();
  bool RightMainMenuOpen = false;

  // ---------------------------------------------------------------------------------------------
  // Outlets: header, menu and controls on the globe
  // ---------------------------------------------------------------------------------------------
  std::shared_ptr<ui::Button> Header;
  std::shared_ptr<ui::LayoutConstraint> HeaderTop;
  std::shared_ptr<ui::View> HeaderGradientBackground;
  std::shared_ptr<ui::View> LabelGradientBackground;
  std::shared_ptr<ui::Button> SatList;
  std::shared_ptr<ui::Button> News;
  std::shared_ptr<ui::Button> Leaders;
  std::shared_ptr<ui::Button> Contact;
  std::shared_ptr<ui::Button> UnreadChatBadge;
  std::shared_ptr<ui::LayoutConstraint> UnreadChatBadgePosition;
  std::shared_ptr<ui::Button> NotificationSymbol;
  std::shared_ptr<ui::Button> RightMainMenuButton;
  std::shared_ptr<ui::LayoutConstraint> RightMainButtonColumnHeight;
  std::shared_ptr<ui::View> GlobeBox;
  std::shared_ptr<ui::Button> GoToMe;
  std::shared_ptr<ui::LayoutConstraint> GoToMeHeight;
  std::shared_ptr<ui::Button> Geostationary;
  std::shared_ptr<ui::LayoutConstraint> GeostationaryBottom;
  std::shared_ptr<ui::Button> StartAR;
  std::shared_ptr<ui::Button> LocalSearch;
  std::shared_ptr<ui::Button> MultiSelectButton;
  std::shared_ptr<ui::ProgressView> LoadingBar;
  std::shared_ptr<ui::Button> LoadingMessage;
  std::shared_ptr<ui::ActivityIndicator> ActivityWheel;
  std::shared_ptr<ui::Button> CheckIn;
  std::shared_ptr<ui::ImageView> CheckInImage;
  std::shared_ptr<ui::Label> NearbyLabel1;
  std::shared_ptr<ui::Label> NearbyLabel2;
  std::shared_ptr<ui::View> altitudeJoystickView;
  std::shared_ptr<ui::View> positionJoystickView;
  std::shared_ptr<ui::View> orientationJoystickView;
  // The AR sky view's host.
  std::shared_ptr<ui::View> sceneView;

  // ---------------------------------------------------------------------------------------------
  // Outlets: satellite card, its ticker and its launched-with list
  // ---------------------------------------------------------------------------------------------
  std::shared_ptr<ui::View> Popup;
  std::shared_ptr<ui::LayoutConstraint> PopupBottom;
  std::shared_ptr<ui::Label> PopupLabel;
  std::shared_ptr<ui::Label> PopupLabel2;
  std::shared_ptr<ui::Label> PopupTag;
  std::shared_ptr<ui::LayoutConstraint> PopupTagHeightPriority;
  std::shared_ptr<ui::Label> PopupLaunch;
  std::shared_ptr<ui::Label> PopupLaunch2;
  std::shared_ptr<ui::Label> PopupNorad;
  std::shared_ptr<ui::Label> PopupIntldes;
  std::shared_ptr<ui::Label> PopupChecks;
  std::shared_ptr<ui::Label> PopupPoints;
  std::shared_ptr<ui::Button> PopupWeblink;
  std::shared_ptr<ui::Button> PopupFavorite;
  std::shared_ptr<ui::Button> PopupGoToSat;
  std::shared_ptr<ui::ImageView> PopupImage;
  std::shared_ptr<ui::LayoutConstraint> PopupImageWidth;
  std::shared_ptr<ui::ImageView> PopupImageExpanded;
  std::shared_ptr<ui::Label> PopupDescription;
  std::shared_ptr<ui::ScrollView> PopupDescriptionScrollView;
  std::shared_ptr<ui::LayoutConstraint> PopupDescriptionScrollViewHeight;
  std::shared_ptr<ui::LayoutConstraint> IconTrayMargin;
  std::shared_ptr<ui::LayoutConstraint> IconTrayHeight;
  std::shared_ptr<ui::LayoutConstraint> NextPassHeight;
  std::shared_ptr<ui::LayoutConstraint> LaunchImageContainerWidth;
  std::shared_ptr<ui::Label> ExtraSatDetailsTextView;
  std::shared_ptr<ui::Button> MorePopup;
  std::shared_ptr<ui::LayoutConstraint> MorePopupWidth;
  std::shared_ptr<ui::Button> ClosePopup;
  std::shared_ptr<ui::View> PopupTickerView;
  std::shared_ptr<ui::Label> PopupTickerText;
  std::shared_ptr<ui::LayoutConstraint> PopupTickerHeight;
  std::shared_ptr<ui::LayoutConstraint> PopupTickerBottomConstraint;
  std::shared_ptr<ui::LayoutConstraint> CdmPopupTickerBottomConstraint;
  std::shared_ptr<ui::Button> PopupImageLaunchToggle;
  std::shared_ptr<ui::TableView> LaunchedWithTable;
  std::shared_ptr<ui::Label> LaunchedWithLabel;
  std::shared_ptr<ui::View> LaunchedWithContainer;

  // ---------------------------------------------------------------------------------------------
  // Outlets: event card
  // ---------------------------------------------------------------------------------------------
  std::shared_ptr<ui::View> cdmPopup;
  std::shared_ptr<ui::LayoutConstraint> cdmPopupHeight;
  std::shared_ptr<ui::Label> cdmSat1Name;
  std::shared_ptr<ui::Label> cdmSat2Name;
  std::shared_ptr<ui::Label> cdmSat1Type;
  std::shared_ptr<ui::Label> cdmSat2Type;
  std::shared_ptr<ui::Label> cdmSat1Country;
  std::shared_ptr<ui::Label> cdmSat2Country;
  std::shared_ptr<ui::Label> cdmCreatedLabel;
  std::shared_ptr<ui::Label> cdmProbLabel;
  std::shared_ptr<ui::Label> cdmMinRangeLabel;
  std::shared_ptr<ui::Label> cdmDatetimeLabel;
  std::shared_ptr<ui::Label> TopLeftLabel;
  std::shared_ptr<ui::Label> CdmDatetimeTopLabel;
  std::shared_ptr<ui::Label> CdmSatellitesInvolvedLabel;
  std::shared_ptr<ui::LayoutConstraint> MarginAboveSat1Name;
  std::shared_ptr<ui::View> LineBetweenSatNames;
  std::shared_ptr<ui::View> PrecedenceBox;
  std::shared_ptr<ui::Button> Precedence1Button;
  std::shared_ptr<ui::Button> Precedence2Button;
  std::shared_ptr<ui::Button> Precedence3Button;
  std::shared_ptr<ui::Button> Precedence4Button;
  std::shared_ptr<ui::Button> ObserveCDMButton;

  // ---------------------------------------------------------------------------------------------
  // Outlets: popups and notices
  // ---------------------------------------------------------------------------------------------
  std::shared_ptr<ui::View> WaitLabel;
  std::shared_ptr<ui::Label> WaitLabelText;
  std::shared_ptr<ui::View> HelpLabel;
  std::shared_ptr<ui::View> HelpMenu;
  std::shared_ptr<ui::Button> HelpOkayButton;
  std::shared_ptr<ui::View> NetworkErrorPopup;
  std::shared_ptr<ui::View> PromotionPopup;
  std::shared_ptr<ui::Label> PrevTitle;
  std::shared_ptr<ui::Label> PostTitle;
  std::shared_ptr<ui::Label> PromotionBody;
  std::shared_ptr<ui::Label> PromotionUpcoming;
  std::shared_ptr<ui::ImageView> PromotionImage;
  std::shared_ptr<ui::View> NotificationPopup;
  std::shared_ptr<ui::Label> NotificationTitle;
  std::shared_ptr<ui::ImageView> NotificationImage;
  std::shared_ptr<ui::Label> NotificationBody;
  std::shared_ptr<ui::Button> NotificationGoToSat;
  std::shared_ptr<ui::LayoutConstraint> NotificationConstraint;

  // ---------------------------------------------------------------------------------------------
  // Outlets: tutorials
  // ---------------------------------------------------------------------------------------------
  std::shared_ptr<ui::Label> TutorialLabel;
  std::shared_ptr<ui::Button> TutorialGoToMe;
  std::shared_ptr<ui::Button> TutorialCheckin;
  std::shared_ptr<ui::Button> TutorialAccount;
  std::shared_ptr<ui::Button> TutorialStart;
  std::shared_ptr<ui::Button> TutorialSatlist;
  std::shared_ptr<ui::Button> TutorialLeaders;
  std::shared_ptr<ui::Button> TutorialNews;
  std::shared_ptr<ui::ImageView> TutorialCheckinImage;
  std::shared_ptr<ui::LayoutConstraint> TutorialOkayPosition;
  std::shared_ptr<ui::View> TutorialToes;
  std::shared_ptr<ui::View> NewStartTutorialButton;
  std::shared_ptr<ui::View> NewestTutorial;
  std::shared_ptr<ui::ImageView> NewestTutorialImage;
  std::shared_ptr<ui::Button> NewestTutorialButton1;
  std::shared_ptr<ui::Button> NewestTutorialButton2;
  std::shared_ptr<ui::Button> NewestTutorialButton3;

  // ---------------------------------------------------------------------------------------------
  // Outlets: manual location
  // ---------------------------------------------------------------------------------------------
  std::shared_ptr<ui::View> ManualLocationPopup;
  std::shared_ptr<ui::Button> ManualLocationConfirm;
  std::shared_ptr<ui::Label> ManualLocationPositionLabel;
  std::shared_ptr<ui::View> ManualLocationBadge;
  std::shared_ptr<ui::LayoutConstraint> ManualLocationBadgeHeight;

  // The outlet names the scene must provide, in the order of the fields above.
  static const std::vector<std::string>& outletNames();
  // True when the outlet of that name is bound (false for an unknown name).
  bool isOutletBound(const std::string& name) const;

  // ---------------------------------------------------------------------------------------------
  // Entry points: deep links and tapped notifications
  // ---------------------------------------------------------------------------------------------
  // Opens the satellite with that NORAD number (the card, or the list screen's details).
  void openByNorad(const std::string& norad);
  // Opens a go-to list ("12,45,-7").
  void openByIdLink(const std::string& idList);
  // Opens every satellite whose international designator contains the text.
  void openByIntldes(const std::string& designator);
  // Opens the satellite of a tapped reminder.
  void openNotifiedSatellite(const std::string& satId);
  // Runs the continuation once an on-demand fetch's reply has been applied (the flag is cleared
  // first); gives up after kSatDataWaitSeconds.
  void whenSatDataArrived(std::function<void()> continuation);

  // How often the entry points look again, and how long they wait at most for what may never come.
  static constexpr double kEntryRecheckSeconds = 0.25;
  static constexpr double kSatDataRecheckSeconds = 0.1;
  static constexpr double kSatDataWaitSeconds = 90.0;
  static constexpr double kPositionWaitSeconds = 60.0;

  // The notification centre's response: the user opened a reminder.
  void didReceiveResponse(const std::string& identifier,
                          const platform::NotificationUserInfo& userInfo) override;

  // ---------------------------------------------------------------------------------------------
  // Operations of later work that the entry points call (stand-ins until then)
  // ---------------------------------------------------------------------------------------------
  // Fetches a satellite by NORAD number; `forList` raises the list screen's flag, else the main
  // screen's.
  virtual void fetchSatDataByNorad(const std::string& norad, bool forList);
  // Fetches a launch's pieces by designator; true when a request was started.
  virtual bool fetchSatDataByIntldes(const std::string& designator, bool forList);
  // Asks the list screen to show the details popup of a satellite.
  virtual void showSatelliteDetailsInList(const std::string& satId);
  // Dismisses whatever child screen the main screen presents (animated); true when one was.
  virtual bool dismissPresentedChildScreen();

  // ---------------------------------------------------------------------------------------------
  // SatDelegate
  // ---------------------------------------------------------------------------------------------
  void showSatellitePopup(const std::string& satId) override;
  void goToIdList(const std::string& idList, int startIndex, int drawOthers) override;
  std::string fetchSatDataByIds(const std::vector<std::string>& ids, int listWaits) override;
  bool fetchSatDataByCountry(const std::string& countryId, int listWaits) override;
  bool fetchSatDataByPurpose(const std::string& purposeId, int listWaits) override;
  void saveColorPrefs(const std::vector<ColorRule>& rules) override;
  void closeTicker() override;
  void showPreviousInGoToList() override;
  void showNextInGoToList() override;
  std::string launchedWithIdList(int row, bool includeDebris) override;
  void fetchLaunchedWithList(int row, int categoryIndex, bool forCard) override;
  void fetchPurposeDescription(int categoryIndex) override;
  void clearCardOrbitTrack() override;

  // ---------------------------------------------------------------------------------------------
  // NewsDelegate (goToIdList is shared with SatDelegate)
  // ---------------------------------------------------------------------------------------------
  void mergeConjunctionEvents(const std::vector<CdmEvent>& events) override;
  void setEventMainPrecedence(const std::string& eventId, int level, bool redraw) override;
  void goToGroupFromNews(const std::string& id, int kind) override;

  // ---------------------------------------------------------------------------------------------
  // SupPageDelegate
  // ---------------------------------------------------------------------------------------------
  void applyRenderFilters() override;
  void setRenderFilterString(const std::string& value) override;
  bool getActiveTrackerOn() const override { return ActiveTrackerOn; }
  void setActiveTrackerOn(bool on) override { ActiveTrackerOn = on; }
  bool getJoysticksEnabled() const override { return joysticksEnabled; }
  void setJoysticksEnabled(bool enabled) override { joysticksEnabled = enabled; }
  bool getManualLocationEnabled() const override { return ManualLocationEnabled; }
  int getMultiSelectEnabled() const override { return static_cast<int>(MultiSelectEnabled); }
  void pressMultiSelectButton() override;
  void openManualLocationPopup() override;
  void disableManualLocation() override;
  void requestLocationPermission() override;
  void useImageryTiles() override;
  void useStreetMapTiles() override;
  void addJoysticks() override;
  void hideJoysticks() override;

  // ---------------------------------------------------------------------------------------------
  // LoginDelegate and LeaderDelegate
  // ---------------------------------------------------------------------------------------------
  void applyLogin(const std::string& userId, const std::vector<std::string>& checkIds,
                  const std::vector<std::string>& checkTimes,
                  const std::vector<std::string>& checkPoints, const std::string& name,
                  int points) override;
  void applyLogout() override;
  void setLeaderboardName(const std::string& name) override;
  void hideUnreadChatBadge() override;

  // ---------------------------------------------------------------------------------------------
  // The launched-with table's data source and delegate
  // ---------------------------------------------------------------------------------------------
  int numberOfRows(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;

  // ---------------------------------------------------------------------------------------------
  // Actions of the scene's controls and gestures
  // ---------------------------------------------------------------------------------------------
  // Main menu.
  void SatListAction();
  void NewsAction();
  void LeadersAction();
  void ContactAction();
  void RightMainMenuButtonAction();
  // Camera.
  void GoToMeAction();
  void GeostationaryAction();
  void HeaderAction();
  // Manual location.
  void ManualLocationConfirmAction();
  void CloseManualLocationButton();
  void ManualLocationBadgeButton();
  // Satellite card.
  void MorePopupAction();
  void PopupWeblinkAction();
  void PopupFavoriteAction();
  void PopupGoToSatAction();
  void PopupRecolor();
  void PopupNextPass();
  void PopupImageTappedWithTapGestureRecognizer(ui::GestureRecognizer& gesture);
  void PopupImageExpandedTappedWithTapGestureRecognizer(ui::GestureRecognizer& gesture);
  // Launched-with list.
  void PopupImageLaunchToggleAction();
  void LaunchedWithGoToSat(ui::Button& sender);
  void loadLaunchedWithListFromPopup(ui::GestureRecognizer& gesture);
  // Go-to list, ticker and multi-select.
  void ClosePopupAction();
  void PopupTickerPrevButton();
  void PopupTickerNextButton();
  void MultiSelectButtonAction();
  void respondToSwipeGestureWithGesture(ui::SwipeGestureRecognizer& gesture);
  // Sharing and random satellite.
  void LocalSearchAction();
  void PopupShare();
  void CdmPopupShare();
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
  // Tutorials and help.
  void NewStartTutorial(ui::GestureRecognizer& gesture);
  void NewestTutorialButton1Action();
  void NewestTutorialButton2Action();
  void NewestTutorialButton3Action();
  void TutorialAccountAction();
  void TutorialStartAction();
  void HelpOkayButtonAction();
  // Network-error, promotion and in-app notice popups.
  void NetworkErrorRetry();
  void NetworkErrorOkay();
  void PromotionLink();
  void PromotionDismiss();
  void NotificationGoToSatAction();
  void NotificationDismiss();

  // =============================================================================================
  // Catalogue work: load, day cache, requests and watchers, on-demand fetches, event cache and
  // render filter (CatalogueLoad.cpp, CatalogueRequests.cpp, OnDemandFetch.cpp, EventCache.cpp,
  // RenderFilter.cpp)
  // =============================================================================================
  // Per row: 1 when the row's TLE passed the intake check. A row whose TLE failed is listed but
  // never propagated: its first position counts as failed ("null").
  std::vector<uint8_t> satTLEUsable;
  // Ids that fetchSatDataByIds asked for since the last catalogue request and the service did not
  // send (or, for an event, not with its satellites): they are not asked for again.
  std::vector<std::string> satUnknownIdKey;
  // Catalogue requests made; the replies of an older request are dropped.
  int64_t catalogueRequestCounter = 0;

  // Rebuilds the catalogue from a catalogue reply; nothing changes when the text is not a
  // catalogue (not JSON, or no "satellites" array).
  virtual void loadCatalogue(const std::string& catalogueText);
  // Appends the records of a SatelliteRecordText whose satID is not a row yet; the rows added.
  size_t appendSatelliteRecords(const std::string& text);
  // Rebuilds the category tables; they stay as they were when the text holds none.
  virtual void applyCategories(const std::string& categoriesText);

  // Start-up: the stored catalogue and categories when less than a day old (then validated), else
  // the web service.
  void applyDayCacheRule();
  // Asks the web service for a new catalogue and new categories.
  virtual void requestCatalogue();
  // Asks the web service whether the stored catalogue is still valid; "0" requests a new one.
  virtual void validateCatalogueCache();
  // Starts the network watcher (replacing the one running, with its own count of polls).
  virtual void watchNetworkState();
  // Fades the loading bar in once a load has begun.
  virtual void watchLoadingBar();
  // Reads the nine show-all settings into their fields; true when any of them changed.
  bool readShowAllSettings();

  // positionSatellite, the start or next segment of a row's chain: with the propagation work.

  // How an on-demand fetch ended: `ok` false when no usable reply came (transport error, status
  // not 200, unreadable body); `missing` what was asked for and is still not in the catalogue.
  struct FetchResult {
    bool ok = false;
    std::vector<std::string> missing;
  };
  using FetchCompletion = std::function<void(const FetchResult&)>;
  // On-demand fetches with a completion of their own. It runs exactly once on the main queue when
  // the request has ended (after the reply is applied and the screen's flag raised, also on
  // failure), never when nothing was sent (false or ""). The SatDelegate forms pass none.
  bool fetchSatDataByPurpose(const std::string& purposeId, bool forList, FetchCompletion done);
  bool fetchSatDataByCountry(const std::string& countryId, bool forList, FetchCompletion done);
  bool fetchSatDataByIntldes(const std::string& designator, bool forList, FetchCompletion done);
  // False when the number is not 1 to 9 digits: nothing is sent and the flag is raised at once.
  bool fetchSatDataByNorad(const std::string& norad, bool forList, FetchCompletion done);
  std::string fetchSatDataByIds(const std::vector<std::string>& ids, bool forList,
                                FetchCompletion done);
  // ============================================================================= end of catalogue

  // =============================================================================================
  // Propagation chains, spheres and colour rules, the start-up sequence and the account catch-up
  // (Propagation.cpp, Spheres.cpp, StartUp.cpp, CatchUp.cpp)
  // =============================================================================================
  // A chain's working data, handed from step to step (Propagation.cpp).
  struct PropagationChain;
  // Who holds a row: the chain that draws it and that chain's run token (chain 0: nobody).
  struct RowChainHold {
    uint64_t chain = 0;
    int64_t token = 0;
    std::weak_ptr<PropagationChain> current;
  };

  // Starts a row's chain (firstCall 1: its position now, then the first segment) or the next
  // segment of one (0); nothing when `token` is not current, and no second chain for a row whose
  // chain of the current token is pending or running (a waiting card is handed to that chain).
  virtual void positionSatellite(int64_t row, int64_t firstCall, const std::string& latitude,
                                 const std::string& longitude, const std::string& height,
                                 int64_t token, int64_t openCard);
  // The chain's steps; each checks the run token, `killThread` and the row's hold first.
  void applyFirstPosition(const std::shared_ptr<PropagationChain>& chain,
                          const platform::js::ScriptResult& result);
  void drawAndRequestNext(const std::shared_ptr<PropagationChain>& chain);
  void applyNextPosition(const std::shared_ptr<PropagationChain>& chain,
                         const platform::js::ScriptResult& result);
  void stepSatellite(const std::shared_ptr<PropagationChain>& chain);
  void drawInterpolatedStep(const std::shared_ptr<PropagationChain>& chain);
  // Ends the first positioning wave: the loading bar fades and the console says how many
  // satellites it positioned.
  void completeWave();
  // Asks the script for the row's position `seconds` from now (`tle2geo` by value in the hidden
  // web view); the completion runs later on the main queue. A TLE that fails the intake check is
  // never handed to the script: it answers as a failed evaluation.
  virtual void requestPosition(int64_t row, double seconds,
                               std::function<void(const platform::js::ScriptResult&)> completion);
  // Starts a new generation of rows: call whenever the per-row lists are emptied and rebuilt, so
  // that no chain of the old rows writes into the new ones.
  void resetPropagationRows();
  // The hidden web view, made on first use.
  platform::js::HiddenWebView& scriptView();
  // The generation of the rows the chains may write into.
  uint64_t catalogueGeneration = 1;
  // Per row: the chain that holds it.
  std::vector<RowChainHold> rowChain;
  // First positioning waves completed, and the satellites the last one positioned.
  int64_t wavesCompleted = 0;
  int64_t lastWavePositioned = 0;

  // The observers of going to the background and coming back (registered once per start-up run).
  std::vector<uint64_t> lifecycleObservers;
  // Whether loading the view runs the whole start-up sequence (true) or only makes the child
  // screens and takes the delegate roles (false: tests of one part, without its requests).
  virtual bool startsUpOnLoad() const { return true; }
  // Makes this screen the launched-with table's data source and delegate and the notification
  // centre's delegate.
  void takeDelegateRoles();

  // The start-up leaderboard reply: stored and handed to the leaderboard screen's parser.
  void applyLeadersReply(const std::string& data, const std::string& error);
  // The account catch-up: the request (started by the start-up) and its reply.
  void requestCatchUp();
  void applyCatchUpReply(const std::string& data, const std::string& error, long status = 200);
  // True when the text is a whole e-mail address by the catch-up's address rule.
  static bool isValidEmailAddress(const std::string& text);

  // Operations of other work that the start-up and the chains call. Going to the background and
  // coming back, and the start-up news bundle's reply (Lifecycle.cpp, NewsBundle.cpp):
  virtual void willResignActive();
  virtual void willEnterForeground();
  virtual void applyNewsBootstrapReply(const std::string& data, const std::string& error);
  // Stand-ins (empty until their work comes): the nearby-satellite loop (it repeats itself once
  // started).
  virtual void requestNearbySatellites();
  // the AR view: rebuild the satellite nodes of one row (-1: the whole scene, all rows).
  virtual void buildArSatelliteNodes(int64_t row);
  // the AR view: make the row's node and put it in place of the one held in `nodes`.
  virtual void replaceArSatelliteNode(int64_t row);

  // ---------------------------------------------------------------------------------------------
  // Session, main menu, going to the background and back, start-up news bundle
  // (SessionLogin.cpp, SessionMenu.cpp, Lifecycle.cpp, NewsBundle.cpp; the session's operations,
  // the menu actions, willResignActive, willEnterForeground and applyNewsBootstrapReply are
  // declared with the other groups above)
  // ---------------------------------------------------------------------------------------------
  // Gives the header gradients the bounds of their host views (after a layout change).
  void viewDidLayoutSubviews();
  // Stores the bundle in this screen and the child screens (main queue). The title ladder and
  // the description and tag lists are replaced, never appended to; a notice whose id is not
  // empty, not "-1" and not the stored one is saved to "LastNotification.txt" and then shown.
  void applyNewsBundle(const json::Reader& bundle);
  // Fills and shows the in-app notice from notificationCache (stand-in until the popup work).
  virtual void fillNotificationPopup();

  static constexpr const char* kLastNotificationFile = "LastNotification.txt";
  static constexpr double kRightMenuOpenHeight = 82;
  static constexpr double kRightMenuAnimation = 0.2;
  static constexpr double kBadgeFade = 0.4;
  static constexpr double kLoadingBarFadeIn = 0.7;

 private:
  // Runs `work` now on the main thread, else on the main queue while this screen lives.
  void writeOnMainQueue(std::function<void(ViewController&)> work);
  // The tutorial's leaderboard step, run when the leaderboard opens during the tour.
  void tutorialLeaderboardStep();
  // Schedules the first positioning of a row after `delay` seconds with the run token now.
  void scheduleChainRestart(int64_t row, double delay);

 public:
  // ----- end of the session, menu, lifecycle and news bundle block -----

  // =============================================================================================
  // Globe effects (own block): orbit tracks, camera flights, the selection highlight and the
  // location pin, taps and selection, joysticks, imagery layers, device and manual location.
  // Rows whose position texts are "0" or "null" are never picked, flown to or highlighted.
  // =============================================================================================
  // Orbit tracks: one tle2geo evaluation per point, one line per answer (OrbitTracks.cpp).
  void drawOrbitPath(int64_t row, int64_t start, int64_t span, int64_t step, int cardFlag);
  // Evaluates tle2geo for a track point in the hidden web view; the completion runs on the main
  // queue (a failure when there is no web view). Virtual so a test can answer by itself.
  virtual void evaluateTrackPoint(
      const std::string& tle, int64_t seconds,
      std::function<void(const platform::js::ScriptResult&)> completion);

  // Camera flights, the blinking highlight and the pin (CameraFlights.cpp, CameraHighlight.cpp,
  // CameraPin.cpp).
  void flyToSatellite(int64_t row);
  void highlightSatellite(int64_t row);
  void clearPathObjects(int alsoEvents);
  virtual void showLocationPin();
  // The longitude (degrees) a geostationary view from the south looks down from: uniform in
  // [-180, 180] unless a test puts its own here.
  std::function<double()> randomLongitude;
  // The current highlight; a blink step of an older one ends.
  uint64_t highlightGeneration = 0;

  // Globe delegate (GlobeTaps.cpp).
  void onGlobeStartedMoving(bool userMotion);
  void onGlobeMoved();
  void onGlobeTapped(double longitude, double latitude);
  void onGlobeObjectSelected(const globe::Selection& selection);
  void selectGlobeObject(int64_t row);
  void globeDidStartMoving(bool userMotion) override { onGlobeStartedMoving(userMotion); }
  void globeDidStopMoving() override { onGlobeMoved(); }
  void globeDidTap(double longitude, double latitude) override {
    onGlobeTapped(longitude, latitude);
  }
  void globeDidSelect(const globe::Selection& selection) override {
    onGlobeObjectSelected(selection);
  }

  // Joysticks (Joysticks.cpp).
  void animateCameraPosition(double latitude, double longitude, double height, double duration);
  void animateCameraTilt(double tilt, double heading, double duration);
  void onAltitudeJoystick(float x, float y);
  void onPositionJoystick(float x, float y);
  void onOrientationJoystick(float x, float y);
  // The three joystick hosts once made (altitude, position, orientation).
  std::vector<std::shared_ptr<ui::ViewController>> joystickHosts;

  // Imagery (Imagery.cpp): the switch of the remote layer's kind (the start-up makes the layers).
  void setRemoteTileLayer(int kind, const std::string& urlTemplate);

  // Device and manual location (Location.cpp).
  void applyLocationUpdate();
  void cancelManualLocation();
  void confirmManualLocation();
  void showManualLocationInfo();
  void showGlobeButtons();
  void fadeOutAndHide(const std::shared_ptr<ui::View>& view);
  void didUpdateLocations(double latitude, double longitude) override { applyLocationUpdate(); }
  // The manual-location banner on show; only its own timer hides it.
  uint64_t manualLocationBannerToken = 0;

  // Stand-ins for operations of later work that the globe calls (their owners take them over).
  virtual void showEvent(const std::string& eventId, int flag);
  virtual void addToGoToList(const std::string& id);
  virtual void showLeaderboardHint();

 private:
  struct TrackRun;
  void applyFirstOrbitPoint(std::shared_ptr<TrackRun> run,
                            const platform::js::ScriptResult& result);
  void requestOrbitPoint(std::shared_ptr<TrackRun> run);
  void applyOrbitPoint(std::shared_ptr<TrackRun> run, const platform::js::ScriptResult& result);
  void blinkHighlight(int64_t row, int64_t count, globe::Sphere sphere, globe::Handle handle,
                      double blinkSize, uint64_t generation);
  void redrawHighlight(int64_t row, int64_t count, globe::Sphere sphere, globe::Handle handle,
                       double blinkSize, uint64_t generation);
  // Moves the camera from where it is by `blend` in steps over `duration`; a newer animation that
  // raises the same id (`lastPosSetId` or `lastTiltSetId`) makes the older steps do nothing.
  using CameraBlend = std::function<void(globe::CameraState& camera,
                                         const globe::CameraState& start, double fraction)>;
  void animateCamera(int64_t ViewController::*lastSetId, double duration, CameraBlend blend);
  void settleSatelliteZoom(int64_t row, int64_t token, double longitude, double latitude);
  void finishSatelliteFlight(int64_t row, int64_t token);
  void finishGoToMe(int64_t posToken, int64_t tiltToken);
  void finishGeostationaryView();
  void hideManualLocationInfo(uint64_t token);
  void saveLocationFile();
  // =============================================================================================
  // End of the globe effects block.
  // =============================================================================================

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
  // Text attributes of one font: a run whose text is unused.
  static ui::TextRun textAttributes(ui::Font font);
  // Runs `step` on the main queue after `seconds`, unless this screen is gone by then.
  void later(double seconds, std::function<void(ViewController&)> step);
  // The same for the screen `weak` names; from any thread (a reply's completion).
  static void later(const std::weak_ptr<ui::ViewController>& weak, double seconds,
                    std::function<void(ViewController&)> step);

  // Set once this screen made itself the notification centre's delegate.
  bool isCentreDelegate_ = false;

  // =============================================================================================
  // Catalogue work (private)
  // =============================================================================================
  // Replaces every row by the given ones and schedules the first positions.
  void applyCatalogueRows(CatalogueRows&& rows);
  // Appends the rows whose satID is new; the rows added.
  size_t appendRows(CatalogueRows&& rows);
  // Rebuilds the category tables; false, with the tables kept, when the text holds none.
  bool applyCategoryText(const std::string& text);
  // Closes the card and the list screen's details, which hold row indexes, before a reload.
  void closeRowHoldersBeforeReload();
  // The first position of a row as a load schedules it, with the token taken then.
  void startFirstPosition(int64_t row, int64_t token);
  // Completions of the catalogue and categories requests, on the main queue.
  void saveCatalogueReply(int64_t request, const std::string& filter, const net::Response& reply,
                          std::optional<ParsedCatalogue> parsed);
  void saveCategoriesReply(const net::Response& reply);
  void watchNetworkStateStep(int64_t watch);
  // The row of a satellite id, -1 when none (an index kept up to date with the rows).
  int64_t rowOfSatId(const std::string& id);
  // Whether a cached event and every satellite it needs are in the catalogue.
  bool eventIsComplete(const CdmEvent& event);
  // The entries of an id list still missing (the fetch-by-ids rule).
  std::vector<std::string> missingIdEntries(const std::vector<std::string>& ids);
  void raiseSatDataFlag(bool forList);
  void lowerSatDataFlag(bool forList);
  // Sends a form POST whose text reply is records to append; on success `value` joins `keys`.
  using KeyList = std::vector<std::string> ViewController::*;
  void fetchRecords(const std::string& script, const std::string& field, const std::string& value,
                    KeyList keys, bool forList, FetchCompletion done);

  std::unordered_map<std::string, int64_t> rowBySatId_;
  size_t indexedRows_ = 0;
  int64_t networkWatch_ = 0;
  // ============================================================================= end of catalogue
};
