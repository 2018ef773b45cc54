// The satellite card on the main screen: opening it for a satellite, its labels, picture,
// description, statistics and launched-with list, its buttons, banners and swipes, the go-to list
// with its ticker and multi-select, sharing and the random satellite, and the AR minute path.
//
// Promises:
// - A click that opens a satellite (a list row, a tap, a link) enters `openSatelliteCard` once:
//   `showSatellitePopup` first fetches a satellite the catalogue lacks (one fetch per opening) and
//   has a satellite without a position positioned (the host calls back once,
//   `satellitePositioned`).
// - Every delayed step and reply reaches the card only while the card lives; a reply of an older
//   request (statistics, fetch, go-to list) is dropped.
// - The card reads the catalogue, uses the other objects through the roles it is handed
//   (`CardRoles`) and reaches the screen only through `CardHost`.
//
// Limits: main thread only. Outlets are null until the host binds them from the scene.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/ListScreen.h"
#include "common/WeakSelf.h"
#include "main_screen/card/LaunchedWithCache.h"
#include "main_screen/catalogue/SatelliteCatalogue.h"
#include "main_screen/propagation/ColourRules.h"
#include "main_screen/roles/Roles.h"
#include "platform/ar/SceneGraph.h"
#include "platform/globe/GlobeView.h"
#include "platform/json/Json.h"
#include "platform/ui/UIKit.h"

// What only the screen that shows the card can do: keep it alive and present the list screen.
class CardHost {
 public:
  virtual ~CardHost() = default;
  // The list screen, as the card asks it (its details, favourites, ticker, go-to list and
  // launched-with list); null before the screen is made.
  virtual ListScreen* cardListScreen() = 0;
  // Presents the list screen with the satellite's details; `comeBack` 1: the news screen goes
  // first and the list screen returns to this one when closed.
  virtual void cardShowListDetails(const std::string& id, bool comeBack) = 0;
  // Presents the list screen's restyle popup for the satellite.
  virtual void cardRestyle(const std::string& id) = 0;
  // Presents the list screen's passes of the row (said on the globe when no observer is known).
  virtual void cardShowNextPass(int64_t row) = 0;
};

// The other objects the card uses, each through its role (main_screen/roles/Roles.h).
struct CardRoles {
  EventCardRole& eventCard;
  CameraRole& camera;
  SkyRole& sky;
  BannerRole& banner;
  PositionsRole& positions;
  ColoursRole& colours;
  ObserverRole& observer;
  FetchRole& feed;
  MemberRole& member;
  GuideRole& guides;
  CatalogueMarksRole& catalogueMarks;
};

// The card's state, at its initial values: the card's own, read by others through
// `SatelliteCard::state()`.
struct CardState {
  // Row on the card; -1 when no card is open.
  int64_t AltitudeOnPopupRenderID = -1;
  std::string selectedID;
  int64_t popupIsFav = 0;
  int64_t PurposeIndexForWeblink = -1;
  int64_t ViewingPopupLaunchedList = 0;
  std::vector<std::string> LaunchedWithData;
  int64_t LaunchedWithDebrisCount = 0;
  // The launches seen this run (key, objects, debris), shared by the card and the list screen.
  LaunchedWithCache launchedWithCache;
  // True once the card's table knows its two cell kinds.
  bool launchedWithCellsRegistered = false;
  // Unix seconds: the moment the screen was made.
  double TodaysDateDate = 0;
  std::string TodaysDate;
  std::vector<std::shared_ptr<platform::ar::Node>> nodeBin;
  std::vector<std::shared_ptr<platform::ar::Node>> textNodeBin;
  std::shared_ptr<platform::ar::Node> arrowNode;
  std::vector<globe::Polyline> satPathLine;
  std::vector<globe::Handle> satPathComponentObject;
  std::vector<int64_t> satPathRenderId;
  // Openings of the card so far: a wait of an older opening ends when a newer one starts.
  uint64_t cardOpening = 0;
  // The opening whose satellite fetch is awaited; 0 when none (ended, given up or superseded).
  uint64_t pendingFetchOpening = 0;
  // The card's orbit track now growing; an older track stops at its next point.
  uint64_t trackToken = 0;
  // Statistics requests made; a reply of an older one, or for another satellite, is dropped.
  uint64_t statsRequest = 0;
  // Go-to list.
  std::vector<std::string> multiGoToSatBin;
  int64_t multiGoToSatIndex = 0;
  int64_t MultiSelectEnabled = 0;
  // goToIdList calls so far: the fetch wait of an older list ends when a newer one starts.
  uint64_t goToRequest = 0;
  // The list whose fetch is awaited; 0 when none (ended, given up after 60 s, or superseded).
  uint64_t pendingGoTo = 0;
  // Attributes of the two halves of the card's label lines (a run's look, its text unused).
  ui::TextRun bold;
  ui::TextRun regular;
  // Descriptions and tags of single satellites (id and text; id and tag id; tag id and name).
  std::vector<std::vector<std::string>> satDescriptionHold;
  std::vector<std::vector<std::string>> satTagHold;
  std::vector<std::vector<std::string>> satTagTable;
};

// The card keeps its state as a private base: others change it only through the operations.
class SatelliteCard : public WeakSelf<SatelliteCard>,
                      public CardRole,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate,
                      private CardState {
 public:
  SatelliteCard(const SatelliteCatalogue& catalogue, CardRoles roles, CardHost& host);
  SatelliteCard(const SatelliteCard&) = delete;
  SatelliteCard& operator=(const SatelliteCard&) = delete;

  // Where the minute path's script answers come from when not from the host (a test answers or
  // watches them itself); empty: the host again.
  using MinutePathSource = std::function<std::vector<std::string>(const std::string& tle)>;
  void setMinutePathSource(MinutePathSource source) { minutePathSource_ = std::move(source); }
  // Every closing of the card goes to `watch` first, which says whether the card goes on closing;
  // every id added to the go-to list goes to `addWatch` first, likewise. Tests record the calls
  // the other objects make. Empty: none.
  using CloseWatch = std::function<bool()>;
  void setCloseWatchForTest(CloseWatch watch) { closeWatch_ = std::move(watch); }
  using GoToAddWatch = std::function<bool(const std::string& id)>;
  void setGoToAddWatchForTest(GoToAddWatch addWatch) { goToAddWatch_ = std::move(addWatch); }
  // Every opening, position awaited, ticker closing and go-to list asked of the card goes to
  // `watch` first as a short text ("popup ID", "positioned ID", "close ticker", "goto IDS START
  // OTHERS"), which says whether the card goes on with it. Empty: none.
  using RoleWatch = std::function<bool(const std::string& call)>;
  void setRoleWatchForTest(RoleWatch watch) { roleWatch_ = std::move(watch); }

  // --- State -------------------------------------------------------------------------------------
  // The card's state as it stands.
  const CardState& state() const { return *this; }
  // Test hook: the card's state set directly.
  CardState& stateForTest() { return *this; }
  // The card keeps `arrow`, the AR arrow the sky view drew for it; the one it held leaves the
  // scene. The card removes it when it closes.
  void keepArrowNode(std::shared_ptr<platform::ar::Node> arrow) override;
  std::shared_ptr<platform::ar::Node> pointerArrow() const override { return arrowNode; }
  // The arrow leaves the scene (the card keeps it).
  void removeArrowFromScene() override {
    if (arrowNode) arrowNode->removeFromParent();
  }
  // No satellite descriptions are kept (a retry reads them again).
  void forgetDescriptions() { satDescriptionHold.clear(); }
  // Writes today's date text from the moment the screen was made.
  void writeTodaysDate();

  static constexpr double PopupBottomOn = 7;
  static constexpr double PopupBottomOff = 500;
  static constexpr double PopupImageWidthValue = 172;
  static constexpr double PopupTickerHeightOn = 47;
  // How long the card's waits last at most.
  static constexpr double kCardWaitSeconds = 60.0;
  static constexpr const char* kSatelliteNotFoundBanner = "SATELLITE NOT FOUND";
  static constexpr const char* kOutOfRangeBanner =
      "THIS SAT IS EITHER OUT OF RANGE, OR ITS POSITION DATA HAS EXPIRED";
  static constexpr const char* kStillCalculatingBanner =
      "STILL CALCULATING POSITIONS, PLEASE TRY AGAIN";

  // --- Outlets: the card, its ticker, its launched-with list and the multi-select button ---------
  std::shared_ptr<ui::View> Popup, PopupTickerView, LaunchedWithContainer;
  std::shared_ptr<ui::LayoutConstraint> PopupBottom, PopupTagHeightPriority, PopupImageWidth,
      PopupDescriptionScrollViewHeight, IconTrayMargin, IconTrayHeight, NextPassHeight,
      LaunchImageContainerWidth, MorePopupWidth, PopupTickerHeight, PopupTickerBottomConstraint,
      CdmPopupTickerBottomConstraint;
  std::shared_ptr<ui::Label> PopupLabel, PopupLabel2, PopupTag, PopupLaunch, PopupLaunch2,
      PopupNorad, PopupIntldes, PopupChecks, PopupPoints, PopupDescription, ExtraSatDetailsTextView,
      PopupTickerText, LaunchedWithLabel;
  std::shared_ptr<ui::Button> PopupWeblink, PopupFavorite, PopupGoToSat, MorePopup, ClosePopup,
      PopupImageLaunchToggle, MultiSelectButton;
  std::shared_ptr<ui::ImageView> PopupImage, PopupImageExpanded;
  std::shared_ptr<ui::ScrollView> PopupDescriptionScrollView;
  std::shared_ptr<ui::TableView> LaunchedWithTable;

  // The outlet names the card takes from the scene.
  static const std::vector<std::string>& outletNames();
  // True when the outlet of that name is bound; nullopt for a name that is not the card's.
  std::optional<bool> isOutletBound(const std::string& name) const;
  // Binds the outlets by name and wires the card's buttons, taps and swipes.
  void bindOutlets(ui::Scene& scene);
  // Swipes on the view step the go-to list (left, right) or open and fold the card (up, down).
  void addSwipes(const std::shared_ptr<ui::View>& view,
                 std::initializer_list<ui::SwipeDirection> directions);

  // --- Opening, filling and closing (CardPopup.cpp) ----------------------------------------------
  // Opens the card for the id: fetched first when the catalogue lacks it, positioned first when it
  // has no position yet; then `openSatelliteCard` once.
  void showSatellitePopup(const std::string& satId) override;
  // The host positioned the satellite `showSatellitePopup` asked for.
  void satellitePositioned(const std::string& satId) override;
  void openSatelliteCard(const std::string& satId);
  // Fills the card's labels, picture, description, tag and star for row `row`.
  void fillCard(int64_t row);
  // Closes the card: below the screen, no row, no picture width.
  void closePopup() override;
  // No row is on the card (the rows are going; the card is already closed).
  void forgetRow() { AltitudeOnPopupRenderID = -1; }
  int64_t cardRow() const override { return AltitudeOnPopupRenderID; }
  uint64_t cardTrack() const override { return trackToken; }
  // Closes the card when one is open, as its close button does.
  void pressClosePopup() override;
  // The moment the screen was made (Unix seconds).
  void setMadeAt(double seconds) { TodaysDateDate = seconds; }
  // Descriptions and tags of single satellites, as the start-up news bundle brought them.
  void keepSatelliteNotes(std::vector<std::vector<std::string>> descriptions,
                          std::vector<std::vector<std::string>> tags,
                          std::vector<std::vector<std::string>> tagNames) override {
    satDescriptionHold = std::move(descriptions);
    satTagHold = std::move(tags);
    satTagTable = std::move(tagNames);
  }
  // A piece of the card's orbit track drawn on the globe (its line, row and handle).
  void keepTrackPiece(const globe::Polyline& line, int64_t row,
                      const globe::Handle& handle) override {
    satPathLine.push_back(line);
    satPathRenderId.push_back(row);
    satPathComponentObject.push_back(handle);
  }
  // The card's track and minute path leave the globe and the AR scene.
  void removeDrawnPaths(globe::GlobeView* globe) override;
  bool isCardTrackPiece(const globe::Handle& handle) const override;
  // The altitude line (`PopupLaunch2`): "ALTITUDE: " and the height in km to three decimals.
  void showAltitude(double km) override;
  // The camera button (`PopupGoToSat`) shows this image.
  void showCameraIcon(const char* imageName) override {
    if (PopupGoToSat) PopupGoToSat->setImageName(imageName);
  }
  // The banner for a satellite without a usable position.
  void showNoPositionBanner();
  // The launch mark after the satellite's name: "", " " U+1F195 (new) or " " U+1F382 (birthday).
  static std::string launchMark(const std::string& launch, double todaysDateDate,
                                const std::string& todaysDate);
  // A height text in km as the card writes it: rounded to metres, at least one decimal.
  static std::string cardAltitudeText(const std::string& heightKm);
  // The category index of a purpose field (its first id when several are ";"-separated); -1.
  int64_t purposeIndexOf(const std::string& purposeField) const;
  // Removes the orbit track the card drew (globe handles and AR nodes) and forgets it.
  void clearCardOrbitTrack() override;
  // The card's buttons and taps.
  void PopupWeblinkAction();
  void PopupFavoriteAction();
  void PopupGoToSatAction();
  void PopupRecolor();
  void PopupNextPass();
  void PopupImageTappedWithTapGestureRecognizer(ui::GestureRecognizer& gesture);
  void PopupImageExpandedTappedWithTapGestureRecognizer(ui::GestureRecognizer& gesture);

  // --- The AR minute path (CardMinutePath.cpp) ---------------------------------------------------
  // The satellite's path over the next hour in the AR view, with minute labels.
  void drawMinutePath(const std::string& satId);

  // --- Statistics, picture and description (CardDetails.cpp) -----------------------------------
  void requestPopupSatDetails(const std::string& satId);
  void showPopupRadioDetails(int64_t count, int64_t sum, const json::Reader& reply);
  void loadPurposeImage(int64_t categoryIndex);
  void applyPurposeImage(const std::string& purposeId, const std::string& data);
  // Loads the category's description into the card and the list screen's details.
  void fetchPurposeDescription(int categoryIndex);
  void applyPurposeDescription(const std::string& purposeId, const std::string& text);
  // Puts a text into `PopupDescription`, sized to its lines so that they start at the top of the
  // scroll view and scroll whole, and scrolls to the top.
  void showDescription(std::string text);

  // --- Sharing and the random satellite (CardSharing.cpp) ---------------------------------------
  struct ShareContent {
    std::string ids;
    std::string phrase;
    std::string link;
  };
  // What the share button shares now: the go-to list, the event card or the satellite card;
  // nothing when the link would not be a web link.
  std::optional<ShareContent> shareContent() const;
  void shareGoToList();
  void PopupShare();
  void CdmPopupShare();
  void LocalSearchAction();
  // The random satellite's reply: its record is appended and the satellite opened (or added to
  // the go-to list in multi-select), when the reply names a satellite that is a row.
  void applyRandomSatelliteReply(const std::string& text);

  // --- The launched-with list (LaunchedWith.cpp) -------------------------------------------------
  // Fills the card's list (forCard) or the list screen's details' for the row: from the cache, or
  // asked for (60 s at most) when the launch is not cached yet.
  void fetchLaunchedWithList(int row, int categoryIndex, bool forCard);
  // The comma-joined ids launched with the row's satellite (debris too when asked); "-1" if none.
  std::string launchedWithIdList(int row, bool includeDebris) const;
  void prepareLaunchedWithTable();
  void requestLaunchedWithList(int row, int categoryIndex, bool forCard);
  void applyLaunchedWithReply(const std::string& text, const std::string& designator, int row,
                              int categoryIndex, bool forCard);
  void PopupImageLaunchToggleAction();
  void LaunchedWithGoToSat(ui::Button& sender);
  void loadLaunchedWithListFromPopup(ui::GestureRecognizer& gesture);
  int numberOfRows(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;

  // --- The go-to list (GoToList.cpp) -------------------------------------------------------------
  // Opens a comma-separated list at `startIndex`; `drawOthers` 1 also draws its other events.
  void goToIdList(const std::string& idList, int startIndex, int drawOthers) override;
  // `fetched` is true once the list's one fetch has ended; `request` the goToIdList call.
  void openGoToList(const std::string& idList, int startIndex, int drawOthers, uint64_t request,
                    bool fetched);
  // Opens one entry: an event on the event card (the satellite card closed first when asked), a
  // satellite on its card.
  void openGoToEntry(const std::string& entry, bool closeCardFirst);
  // Multi-select: adds the id to the open list (or starts one with what is on show) and opens it.
  void addToGoToList(const std::string& id) override;
  bool multiSelectOn() const override { return MultiSelectEnabled == 1; }
  // Steps the list by -1 or 1, wrapping, and opens that entry with the ticker.
  void stepGoToList(int step);
  void showPreviousInGoToList();
  void showNextInGoToList();
  // The ticker text and its docking to the card of the current entry.
  void showGoToTicker();
  // Hides both tickers and empties the go-to list on both screens.
  void closeTicker() override;
  void PopupTickerPrevButton();
  void PopupTickerNextButton();
  void ClosePopupAction();
  void MultiSelectButtonAction();
  void MorePopupAction();
  void respondToSwipeGestureWithGesture(ui::SwipeGestureRecognizer& gesture);

 private:
  MinutePathSource minutePathSource_;
  CloseWatch closeWatch_;
  GoToAddWatch goToAddWatch_;
  RoleWatch roleWatch_;
  // Steps 1 and 2 of an opening: the one fetch, then the positioning, then the opening.
  void prepareCard(const std::string& satId, bool fetched);
  // Runs `step` on the main queue after `seconds` while the card lives.
  void later(double seconds, std::function<void(SatelliteCard&)> step);
  // Where a reply from another thread goes: made on the main thread, it hands a step to the main
  // queue, which runs it with the card while the card lives.
  struct Inbox {
    std::weak_ptr<SatelliteCard> card;
    void operator()(std::function<void(SatelliteCard&)> step) const;
  };
  Inbox inbox() { return {weakSelf()}; }

  // True once the catalogue has rows and the categories are loaded (the card opens only then).
  bool catalogueLoaded() const {
    return !catalogue_.satID().empty() && !catalogue_.purposeID().empty();
  }
  // The list screen, as the card may ask it (null before the screen exists).
  ListScreen* listScreen() const { return host_.cardListScreen(); }
  // True when the list screen's details show the row.
  bool listShowsRow(int64_t row) const {
    const ListScreen* screen = listScreen();
    return screen && screen->detailsShowRow(row);
  }

  const SatelliteCatalogue& catalogue_;
  CardRoles roles_;
  CardHost& host_;
};
