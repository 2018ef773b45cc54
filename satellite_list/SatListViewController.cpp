/*
 * The satellite list screen: the constructor builds one host per concern, `bindOutlets` fills the
 * screen's own outlets and then each concern's, and `viewDidLoad` wires gestures, buttons, the
 * filter popup and the table and search-bar delegates. After that, most operations forward to the
 * concern objects (modes, search, table, details, dropdown, request, messages, restyle, passList).
 * The screen itself keeps the favourites, the past check-ins and the `returnToMain` flag. That
 * flag is set by `returnToMainAfterwards` or `preparePassesFor` and is consumed by
 * `popupClosedForMain` or the second dimming view.
 */
#include "satellite_list/SatListViewController.h"

#include <algorithm>

#include "common/Favourites.h"
#include "common/ScreenActions.h"
#include "common/TimeText.h"
#include "common/WirePress.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/settings/Settings.h"
#include "platform/system/Console.h"
#include "platform/ui/OutletLists.h"
#include "satellite_list/ListCellTypes.h"
#include "satellite_list/ListHosts.h"
#include "satellite_list/ListRows.h"

// The hosts are built in the initialiser list, and the concern members declared after them in the
// header bind `*xxxHost_` in their own initialisers, so the hosts must stay declared before the
// concerns or those references would be null.
SatListViewController::SatListViewController()
    : detailsHost_(satlist::makeDetailsHost(*this)),
      dropdownHost_(satlist::makeDropdownHost(*this)),
      requestHost_(satlist::makeRequestHost(*this)),
      messageHost_(satlist::makeMessageHost(*this)),
      passHost_(satlist::makePassHost(*this)),
      restyleHost_(satlist::makeRestyleHost(*this)),
      modesHost_(satlist::makeModesHost(*this)),
      searchHost_(satlist::makeSearchHost(*this)),
      tableHost_(satlist::makeTableHost(*this)) {}

// Every outlet of SatListViewController: X(field).
// clang-format off
#define ORB_SAT_LIST_VIEW_CONTROLLER_OUTLETS(X)                                                    \
  X(ViewBlockTwo) X(GoAway) X(searchBar) X(Satlist) X(ViewBlock) X(FirstPass)
// clang-format on

void SatListViewController::bindOutlets(ui::Scene& scene) {
  // The screen binds only the outlets named in the X-list above; each concern then binds its own
  // outlets from the same scene.
  ORB_BIND_OUTLETS(ORB_SAT_LIST_VIEW_CONTROLLER_OUTLETS)
  modes.bindOutlets(scene);
  details.bindOutlets(scene);
  dropdown.bindOutlets(scene);
  request.bindOutlets(scene);
  messages.bindOutlets(scene);
  restyle.bindOutlets(scene);
  passList.bindOutlets(scene);
}

void SatListViewController::viewDidLoad() {
  // The screen as a shared pointer, needed to register it as delegate and as the target of taps
  // and presses; `tap` only shortens `wireTap` for this screen's own methods.
  const auto self = sharedAs<SatListViewController>();
  using Method = void (SatListViewController::*)();
  const auto tap = [&](const std::shared_ptr<ui::View>& view, Method method) {
    wireTap(view, self, method);
  };

  // The embedded filter popup, over this screen's view.
  filterView = std::make_shared<FilterView>();
  // This instance replaces the one the header default-constructs, and its view is laid over this
  // screen's view. Pages are set only when the cache is an object holding the default filter key,
  // whose value is passed as both trailing arguments.
  addChild(filterView);
  view()->addSubview(filterView->view());
  filterView->setDelegate(std::static_pointer_cast<FilterViewDelegate>(self));
  if (FilterObjectsCache.is_object() && FilterObjectsCache.contains("defaultSatListFilterString"))
    filterView->setPages(FilterObjectsCache, FilterObjectsCache["defaultSatListFilterString"],
                         FilterObjectsCache["defaultSatListFilterString"]);

  // Only a downward swipe on the search bar or the close button closes the screen.
  for (const auto& view : {std::static_pointer_cast<ui::View>(searchBar),
                           std::static_pointer_cast<ui::View>(GoAway)}) {
    // An outlet absent from the scene is skipped rather than given recognisers.
    if (!view) continue;
    // All three directions are registered, but `respondToSwipe` acts on Down only, so left and
    // right swipes are caught and then ignored.
    for (auto direction :
         {ui::SwipeDirection::Down, ui::SwipeDirection::Left, ui::SwipeDirection::Right}) {
      auto swipe = std::make_shared<ui::SwipeGestureRecognizer>(direction);
      // The screen is handed over as a weak pointer, so the recogniser's action does not hold the
      // screen.
      swipe->addAction(whileAlive(std::weak_ptr<SatListViewController>(self),
                                  [](SatListViewController& screen, ui::GestureRecognizer& g) {
                                    // Only a swipe recogniser carries a direction; any other
                                    // recogniser reaching this action does nothing.
                                    if (auto* s = dynamic_cast<ui::SwipeGestureRecognizer*>(&g))
                                      screen.respondToSwipe(s->direction());
                                  }));
      view->addGestureRecognizer(swipe);
    }
  }
  tap(ViewBlock, &SatListViewController::tapViewBlock);
  tap(ViewBlockTwo, &SatListViewController::tapViewBlockTwo);

  wirePress(GoAway, self, &SatListViewController::GoAwayAction);
  // The pass button starts the search on the pass list itself; `startPassSearch` below presses
  // this button to run the same action.
  wirePress(FirstPass, passList.self(), &ListPasses::startPassSearch);
  modes.wireControls();
  // The header's order button (`orderSwapWithSender:`).
  wirePress(std::dynamic_pointer_cast<ui::Button>(scene().view("OrderSwap")), search.self(),
            &ListSearch::orderSwap);

  if (searchBar) searchBar->setTextColor(ui::Color::white());
  // The table is set up before it gets its data source and delegate.
  table.setUpTable(scene());
  if (Satlist) {
    Satlist->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    Satlist->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  }
  if (searchBar) searchBar->setDelegate(std::static_pointer_cast<ui::SearchBarDelegate>(self));
  // The first search uses the bar's current text, or an empty text when there is no search bar.
  search.applySearchText(searchBar ? searchBar->text() : "");
  details.wireControls();
  dropdown.wireControls();
  request.wireControls();
  messages.wireControls();
  restyle.wireControls();
  // The details popup's NEXT PASS button fires the same action as the list's refresh button.
  wirePress(details.PassPredictionButton, passList.self(), &ListPasses::startPassSearch);
  passList.setUpPassViews();
}

void SatListViewController::viewDidAppear(bool) {
  // Set once and never cleared, so `hasAppeared` stays true after the first appearance.
  viewHasAppeared = 1;
}

void SatListViewController::showSatelliteDetails(const std::string& satId) {
  details.showSatelliteDetails(satId);
}

void SatListViewController::hideDetailsPopup() {
  details.hideDetailsPopup();
}

void SatListViewController::toggleFavourite(const std::string& satId) {
  // If the id is present, its first copy is removed; otherwise it is appended. For `{"A","B"}`,
  // toggling "A" gives `{"B"}`, and toggling "C" gives `{"A","B","C"}`.
  auto found = std::find(favStore.begin(), favStore.end(), satId);
  if (found != favStore.end())
    favStore.erase(found);
  else
    favStore.push_back(satId);
  auto& settings = platform::Settings::shared();
  // The whole list is written back as text under the favourites key and flushed at once, so the
  // change survives a relaunch even before the view loads; the table reloads only if it exists.
  settings.setString(kFavouritesKey, favouritesText(favStore));
  settings.synchronize();
  if (Satlist) Satlist->reloadData();
}

void SatListViewController::setPaletteAndCheckIns(const std::vector<ColorRule>& rules,
                                                  const std::vector<RgbColor>& palette,
                                                  const std::vector<std::string>& checkIds,
                                                  const std::vector<std::string>& checkTimes,
                                                  const std::vector<std::string>& checkPoints) {
  // The rules fill both the active colour rules and their editing copy, so an edit begins from
  // what was handed over.
  restyle.colorPrefs = rules;
  restyle.paletteHold = rules;
  restyle.colorPalettes = palette;
  pastCheckID = checkIds;
  pastCheckDatetime = checkTimes;
  pastCheckPoints = checkPoints;
}

void SatListViewController::appendCheckIns(const std::vector<std::string>& checkIds,
                                           const std::vector<std::string>& checkTimes,
                                           const std::vector<std::string>& checkPoints) {
  // The three lists are appended in parallel and their lengths are not compared, so the caller
  // keeps them aligned.
  pastCheckID.insert(pastCheckID.end(), checkIds.begin(), checkIds.end());
  pastCheckDatetime.insert(pastCheckDatetime.end(), checkTimes.begin(), checkTimes.end());
  pastCheckPoints.insert(pastCheckPoints.end(), checkPoints.begin(), checkPoints.end());
}

void SatListViewController::openRestyleForSatellite(const std::string& satId, int fromCard) {
  restyle.openRestyleForSatellite(satId, fromCard);
}

std::string SatListViewController::nowUtcText() const {
  return ::nowUtcText();
}

void SatListViewController::GoAwayAction() {
  dismiss(true);
}

bool SatListViewController::pressGoAway() {
  return pressIfLoaded(GoAway);
}

void SatListViewController::hideDetailsWhenLoaded() {
  if (isViewLoaded()) hideDetailsPopup();
}

bool SatListViewController::detailsShowRow(int64_t row) const {
  // True when the details popup holds this row as its `MoreIDHold`.
  return details.state().MoreIDHold == row;
}

void SatListViewController::popupClosedForMain() {
  // The screen closes only while the flag is 1, and the flag is reset after the close button is
  // pressed.
  if (returnToMain == 1) {
    pressGoAway();
    returnToMain = 0;
  }
}

void SatListViewController::returnToMainAfterwards() {
  returnToMain = 1;
}

void SatListViewController::keepCategoryImage(int64_t categoryIndex,
                                              std::shared_ptr<const ui::Image> image) {
  // An index outside the table is ignored: with three categories, index 3 or -1 keeps nothing.
  if (categoryIndex >= 0 && static_cast<size_t>(categoryIndex) < purposeImageBin.size())
    purposeImageBin[categoryIndex] = std::move(image);
}

void SatListViewController::showCategoryDescription(int64_t categoryIndex,
                                                    const std::string& text) {
  // The text is kept only for a valid index, but the details popup shows it for any index.
  if (categoryIndex >= 0 && static_cast<size_t>(categoryIndex) < purposeDesc.size())
    purposeDesc[categoryIndex] = text;
  details.showCategoryDescription(categoryIndex, text);
}

void SatListViewController::showCategoryDescriptionLoading() {
  details.showCategoryDescriptionLoading();
}

void SatListViewController::showGoToList(const std::vector<std::string>& entries, int64_t index) {
  details.showGoToList(entries, index);
}

void SatListViewController::showGoToTicker(const std::optional<std::string>& text) {
  details.showGoToTicker(text);
}

void SatListViewController::clearLaunchedWith() {
  details.clearLaunchedWith();
}

void SatListViewController::showLaunchedWith(std::vector<std::string> rows, int64_t debris,
                                             bool hasPicture) {
  details.showLaunchedWith(std::move(rows), debris, hasPicture);
}

void SatListViewController::preparePassesFor(int64_t row) {
  // The row is narrowed to int for the details; setting the flag makes the later closing of the
  // popup close the screen too.
  details.preparePasses(static_cast<int>(row));
  returnToMain = 1;
}

bool SatListViewController::startPassSearch() {
  // False before the view loads. Otherwise the press goes through the button, so it runs whatever
  // action is wired to `FirstPass`.
  if (!FirstPass) return false;
  FirstPass->sendTouchUpInside();
  return true;
}

bool SatListViewController::isFavourite(const std::string& satId) const {
  return std::find(favStore.begin(), favStore.end(), satId) != favStore.end();
}

void SatListViewController::goToGroup(const std::string& id, int idType) {
  modes.goToGroup(id, idType);
}

// --- Dimming views and swipes ---

void SatListViewController::tapViewBlock() {
  // During the tour, taps on the dimming view close nothing.
  if (TutorialModeOn != 0) return;
  // Only the popup that is open closes: another popup's close button has side effects of its
  // own (the details close empties the main screen's go-to list).
  if (request.requestShown()) pressIfLoaded(request.RequestCancel);
  if (messages.messageShown()) pressIfLoaded(messages.CheckinOkay);
  if (messages.helpShown()) pressIfLoaded(messages.HelpOkayButton);
  if (details.detailsShown()) pressIfLoaded(details.MoreOkay);
  if (dropdown.filterShown()) pressIfLoaded(dropdown.FilterDismiss);
  if (restyle.restyleShown()) pressIfLoaded(restyle.RecolorDismiss);
}

void SatListViewController::tapViewBlockTwo() {
  // Here the details popup is hidden directly rather than through its close button.
  if (returnToMain == 1) details.hideDetailsPopup();
  if (passList.passListShown()) pressIfLoaded(passList.PassOkay);
  if (restyle.restyleShown()) pressIfLoaded(restyle.RecolorDismiss);
}

void SatListViewController::respondToSwipe(ui::SwipeDirection direction) {
  if (direction == ui::SwipeDirection::Down) pressGoAway();
}

// --- The table, the search bar and the filter popup ---

int SatListViewController::numberOfRows(ui::TableView& t, int) {
  // Only `Satlist` has rows; any other table gets 0 rows and rows 40 high.
  return &t == Satlist.get() ? table.numberOfRows() : 0;
}

double SatListViewController::heightForRow(ui::TableView& t, ui::IndexPath indexPath) {
  return &t == Satlist.get() ? table.heightForRow(indexPath.row) : 40;
}

std::shared_ptr<ui::TableViewCell> SatListViewController::cellForRow(ui::TableView& t,
                                                                     ui::IndexPath indexPath) {
  // Unlike the other table callbacks, any table reaching this one is passed to `makeListCell`,
  // with no check that it is `Satlist`.
  return table.makeListCell(t, indexPath.row);
}

void SatListViewController::didSelectRow(ui::TableView& t, ui::IndexPath indexPath) {
  if (&t == Satlist.get()) table.selectListRow(indexPath.row);
}

void SatListViewController::willDisplay(ui::TableView& t, ui::TableViewCell&,
                                        ui::IndexPath indexPath) {
  // Each row about to show lets the search load the next server page when needed.
  if (&t == Satlist.get()) search.loadNextPageIfNeeded(indexPath.row);
}

void SatListViewController::searchBarTextDidChange(ui::SearchBar&, const std::string& text) {
  search.applySearchText(text);
}

void SatListViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
  // The button only dismisses the keyboard; the search already runs on each text change.
  bar.resignFirstResponder();
}

void SatListViewController::filterViewDidReset() {
  search.searchFromFirstPage();
}

// The applied document is ignored, and the search starts again from page 1, as on a reset.
void SatListViewController::filterViewDidApply(const json::Document&) {
  search.searchFromFirstPage();
}
