// The list screen's details popup: a satellite's record, its category's description, link and
// picture, its tag, the member's statistics and radio details with it, the launched-with list
// (and the whole launch in the list), the go-to ticker, sharing, favourite, recolour and go-to.
//
// Promises:
// - An opening fetches a satellite that is not loaded first, once (a completed fetch is enough,
//   so an id the service does not know is not fetched again); the wait is bounded by 60 s and a
//   newer opening ends it. The popup waits for the screen to be on view; an id with no row
//   leaves the popup closed with a message.
// - Every delayed step, reply and fetch completion holds this object weakly and does nothing once
//   it is gone; the statistics of an older request or of another satellite are dropped, and a
//   delayed hide of an earlier showing leaves a newer one alone.
// - Reaches the rest of the screen only through `DetailsHost`. Main queue only; outlets are null
//   until the view loads and are checked before use.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/SatDelegate.h"
#include "common/WeakSelf.h"
#include "platform/ui/UIKit.h"

// The catalogue's columns and the screen's category tables the popup reads, one entry per
// catalogue row or category, in the main screen's order.
struct DetailsTables {
  const std::vector<std::string>& satID;
  const std::vector<std::string>& satName;
  const std::vector<std::string>& satCountry;
  const std::vector<std::string>& satPurpose;
  const std::vector<std::string>& satLaunch;
  const std::vector<std::string>& satNorads;
  const std::vector<std::string>& decayDate;
  const std::vector<std::string>& intldes;
  const std::vector<int64_t>& orbit;
  const std::vector<std::string>& purposeIDs;
  const std::vector<std::string>& purposeList;
  const std::vector<std::string>& purposeDesc;
  const std::vector<std::string>& purposeWeblink;
  const std::vector<std::string>& purposeImagelink;
  const std::vector<std::string>& countryIDs;
  const std::vector<std::string>& countryList;
  // Descriptions by satellite ("id", text), tags by satellite ("id", tag id) and tag names.
  const std::vector<std::vector<std::string>>& satDescriptionHold;
  const std::vector<std::vector<std::string>>& satTagHold;
  const std::vector<std::vector<std::string>>& satTagTable;
};

// What the details popup needs of the list screen.
class DetailsHost {
 public:
  virtual ~DetailsHost() = default;
  virtual DetailsTables detailsTables() const = 0;
  // Category `k`'s picture as kept (null or empty when none), and a newly loaded one to keep.
  virtual std::shared_ptr<const ui::Image> detailsCategoryImage(int k) const = 0;
  virtual void detailsKeepCategoryImage(int k, std::shared_ptr<const ui::Image> image) = 0;
  // The main screen (null when none is set).
  virtual SatDelegate* detailsMainScreen() const = 0;
  // The member's id (-1 when signed out).
  virtual int detailsUserId() const = 0;
  virtual bool detailsIsFavourite(const std::string& satId) const = 0;
  virtual void detailsToggleFavourite(const std::string& satId) = 0;
  // True once the screen has appeared.
  virtual bool detailsScreenAppeared() const = 0;
  // A short message in the screen's message popup.
  virtual void detailsMessage(const std::string& text) = 0;
  // The search keyboard goes.
  virtual void detailsHidesKeyboard() = 0;
  // The satellite the popup opens for is the restyle target.
  virtual void detailsRestyleTarget(const std::string& satId) = 0;
  // RECOLOR: the restyle popup for the restyle target (`satId`, the satellite shown).
  virtual void detailsRecolour(const std::string& satId) = 0;
  // The tour's step (0 outside the tour), and its hint shown in the message popup.
  virtual int detailsTutorialStep() const = 0;
  virtual void detailsHint(const std::string& text) = 0;
  // The first and second dimming views.
  virtual std::shared_ptr<ui::View> detailsDimming() const = 0;
  virtual std::shared_ptr<ui::View> detailsDimmingTwo() const = 0;
  // The popup closed: the screen goes back to the main screen when that opened the popup.
  virtual void detailsClosed() = 0;
  // The list is asked for (the whole launch): the screen stays open after the popup closes.
  virtual void detailsStayOnList() = 0;
  // The list shows the launch's rows (list mode 5, no mode button selected, no search text).
  virtual void detailsShowLaunchRows(std::vector<std::string> rows) = 0;
  // GO TO: the screen goes (the main screen opens the satellite's card).
  virtual void detailsLeaveScreen() = 0;
};

// The popup's state, at its initial values: the popup's own, read by others through
// `ListDetails::state()`.
struct DetailsState {
  // The catalogue row shown (-1 none) and whether it takes no pass prediction.
  int MoreIDHold = -1;
  int PassPredictionBlock = 0;
  // The main screen's go-to list and the entry shown; the ticker's open height.
  std::vector<std::string> multiGoToSatBin;
  int multiGoToSatIndex = 0;
  double SatMoreTickerHeightOn = 47.0;
  // The launched-with rows ("id>name>status") and the launch's debris count (-1 unknown).
  std::vector<std::string> LaunchedWithData;
  int LaunchedWithDebrisCount = 0;
  int purposeIndexForWeblink = -1;
  int satMoreIsFav = 0;
  int ViewingSatMoreLaunchedList = 0;
  // Number of the latest details request; only its reply is shown, and only for its satellite.
  int detailsRequestNumber = 0;
  // Advanced by every filling: a delayed hide of an earlier showing does not hide it.
  int detailsGeneration = 0;
  // Numbers of the latest waits for a fetch; a newer opening (or the bound) ends an older wait.
  int detailsWaitNumber = 0;
  int launchWaitNumber = 0;
};

// The popup keeps its state as a private base: the screen and the main screen change it through
// the operations below and read it through `state()`.
class ListDetails : public WeakSelf<ListDetails>,
                    public ui::TableViewDataSource,
                    public ui::TableViewDelegate,
                    private DetailsState {
 public:
  explicit ListDetails(DetailsHost& host) : host_(host) {}

  // The popup's outlets, and their wiring once the view has loaded; `scene` is the screen's and
  // outlives this object.
  void bindOutlets(ui::Scene& scene);
  void wireControls();

  // --- Opening and closing (SatDetails.cpp) ---

  // Fills and shows the popup for the satellite (waits for a pending fetch of it).
  void showSatelliteDetails(const std::string& satId);
  // Opens the details for `satId`: `fetched` true once a fetch of it has ended; `attempt` counts
  // the looks for the screen on view.
  void openDetails(const std::string& satId, bool fetched, int attempt);
  // Fills and shows the popup for the loaded satellite at catalogue row `row`.
  void fillDetails(const std::string& satId, int row);
  // Fades the popup out; at tutorial step 4 shows the last hint and keeps the dimming.
  void hideDetailsPopup();
  // `MoreOkay`: closes the ticker, removes the card's orbit track and hides the popup.
  void closeDetails();
  // True while the popup is shown.
  bool detailsShown() const;

  // --- Statistics, category and launch list ---

  // Asks for the user's statistics and radio details with the satellite; the reply of an older
  // request or for another satellite is dropped.
  void requestUserSatDetails(const std::string& satId);
  void applyUserSatDetails(int number, const std::string& satId, const std::string& body);
  // Fetches category `index`'s picture (http/https only, size-capped) and shows it when the
  // popup still shows a satellite of that category.
  void loadPurposeImage(int index);
  // Keeps category `index`'s description and shows it when the popup is for a satellite of it.
  void showCategoryDescription(int64_t index, const std::string& text);
  void showCategoryDescriptionLoading();
  // The launch list (list mode 5) of the satellite shown, with or without its debris.
  void loadLaunchedWithList(bool includeDebris);
  void showLaunchList(bool includeDebris);
  void loadLaunchedWithListFromSatMore();
  // The launched-with list emptied, or shown (see `ListScreen::showLaunchedWith`).
  void clearLaunchedWith();
  void showLaunchedWith(std::vector<std::string> rows, int64_t debris, bool hasPicture);

  // --- The go-to ticker ---

  void showGoToList(const std::vector<std::string>& entries, int64_t index);
  void showGoToTicker(const std::optional<std::string>& text);

  // --- Popup actions ---

  void SatMoreWeblinkAction();
  void SatMoreFavoriteAction();
  void SatMoreRecolorAction();
  void SatMoreGoToSatAction();
  void MorePopupShare();
  void SatMoreTickerNext();
  void SatMoreTickerPrev();
  void SatMoreImageLaunchToggleAction();
  void SatMoreImageTapped();
  void SatMoreImageExpandedTapped();
  void respondToSwipeGesture2(ui::SwipeDirection direction);
  // A launched-with row's go button.
  void LaunchedWithGoToSat(const ui::View& button);
  // The star from the host's favourites.
  void showDetailsStar();

  // `SatMoreLaunchedWithTable`'s data source and delegate.
  int numberOfRows(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;

  // --- Details state ---

  const DetailsState& state() const { return *this; }
  // The pass list is for catalogue row `row` (no prediction block), as the main screen's card
  // asks.
  void preparePasses(int row) {
    MoreIDHold = row;
    PassPredictionBlock = 0;
  }
  // The popup shows no satellite any more (its row is about to be replaced).
  void forgetRow() { MoreIDHold = -1; }

  // --- Outlets (null until the view loads) ---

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
  std::shared_ptr<ui::Label> MoreName, MoreCountry, MorePurpose, MoreDate, MoreDate2, MoreNorad,
      MoreNorad2, MoreCheckPoints, MoreCheckPoints2, ExtraSatDetailsTextView, SatMoreTag;
  std::shared_ptr<ui::LayoutConstraint> SatMoreTagHeightPriority;
  std::shared_ptr<ui::ImageView> SatMoreImage, SatMoreImageExpanded;
  std::shared_ptr<ui::Button> SatMoreWeblink, SatMoreTickerNextButton, SatMoreTickerPrevButton,
      PassPredictionButton, SatMoreFavorite, SatMoreRecolor, SatMoreGoToSat, MorePopupShareButton;

 private:
  DetailsHost& host_;
  ui::Scene* scene_ = nullptr;
};
