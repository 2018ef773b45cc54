// The news and events screen's shell: set-up with the embedded filter popup, the two modes and
// their tabs, refresh, the search bar, the table's rows and paging triggers, the event list's
// redraw tick, closing, and the answers to the filter popup.
#include "news/NewsViewController.h"

#include "common/ScreenActions.h"
#include "common/SectionCell.h"
#include "common/WirePress.h"
#include "news/NewsCells.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"
#include "platform/ui/OutletLists.h"

namespace {
constexpr double kTickInterval = 1.0;
constexpr double kEventHeaderHeight = 25;
// Event rows have a fixed height, and so do text-only articles (below). Only picture articles use
// automatic heights.
constexpr double kEventRowHeight = 149;
constexpr double kTextArticleHeight = 83;
// This is only the table's estimate. The real height of a picture row comes from
// NewsCell::fittingHeight().
constexpr double kEstimatedRowHeight = 350;
}  // namespace

NewsViewController::NewsViewController() {
  link404 = platform::Config::placeholderImage();
}

// Every outlet of NewsViewController: X(field).
// clang-format off
#define ORB_NEWS_VIEW_CONTROLLER_OUTLETS(X)                                                        \
  X(GoAway) X(Refresh) X(searchBar) X(NewsButton) X(CDMButton) X(NewsList) X(LoadingSpinner)
// clang-format on

void NewsViewController::bindOutlets(ui::Scene& scene) {
  ORB_BIND_OUTLETS(ORB_NEWS_VIEW_CONTROLLER_OUTLETS)
}

void NewsViewController::viewDidLoad() {
  // This needs the screen to be owned by a shared_ptr. The pointer feeds the delegates, and the
  // weak captures are taken from it.
  const auto self = sharedAs<NewsViewController>();
  // The popup is embedded before the first searches go out, so its filter state is in place by the
  // time they run.
  embedFilterView();
  fetchNewsFirstPage();
  // Page 1 with no earlier result id starts a fresh event search for the current text.
  askEventSearch(searchBarText, 1, "");

  for (const auto& tab : {CDMButton, NewsButton}) {
    if (!tab) continue;
    tab->setBorderWidth(1.0);
    tab->setBorderColor(ui::Color::lightGray());
  }
  // The tabs start out styled for the current `listmode`.
  styleTab(NewsButton, listmode == 0);
  styleTab(CDMButton, listmode != 0);
  if (NewsList) {
    NewsList->setRowHeight(ui::TableView::kAutomaticDimension);
    NewsList->setEstimatedRowHeight(kEstimatedRowHeight);
    registerCells();
  }

  if (searchBar) searchBar->setDelegate(std::static_pointer_cast<ui::SearchBarDelegate>(self));
  for (const auto& view : {std::static_pointer_cast<ui::View>(searchBar),
                           std::static_pointer_cast<ui::View>(NewsButton),
                           std::static_pointer_cast<ui::View>(CDMButton),
                           std::static_pointer_cast<ui::View>(GoAway)}) {
    if (!view) continue;
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>(ui::SwipeDirection::Down);
    // The closure gets only a weak pointer, so the recognizer keeps no strong reference to the
    // screen. Gestures other than swipes are ignored.
    swipe->addAction(whileAlive(std::weak_ptr<NewsViewController>(self),
                                [](NewsViewController& screen, ui::GestureRecognizer& gesture) {
                                  if (auto* s = dynamic_cast<ui::SwipeGestureRecognizer*>(&gesture))
                                    screen.respondToSwipe(s->direction());
                                }));
    view->addGestureRecognizer(swipe);
  }
  wirePress(GoAway, self, &NewsViewController::GoAwayAction);
  wirePress(NewsButton, self, &NewsViewController::NewsButtonAction);
  wirePress(CDMButton, self, &NewsViewController::CDMButtonAction);
  wirePress(Refresh, self, &NewsViewController::RefreshAction);

  // This starts the redraw chain. Each tick schedules the next one.
  eventListTick();

  if (NewsList) {
    // The data source and delegate are attached last, after the cell kinds have been registered
    // with the table.
    NewsList->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    NewsList->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  }
}

void NewsViewController::embedFilterView() {
  // The popup the main screen may already have filled keeps what it was given.
  auto embedded = std::make_shared<FilterView>();
  if (filterView) {
    const FilterState& given = filterView->state();
    embedded->setPages(given.FilterObjectsCache, given.filterObject, given.defaultFilterObject);
  }
  filterView = embedded;
  addChild(filterView);
  view()->addSubview(filterView->view());
  filterView->setDelegate(
      std::static_pointer_cast<FilterViewDelegate>(sharedAs<NewsViewController>()));
  // A `defaultNewsFilterString` in the screen's own cache overrides whatever was carried over. It
  // serves as both the live filter and the default one. contains() is checked first, so operator[]
  // inserts nothing.
  if (FilterObjectsCache.is_object() && FilterObjectsCache.contains("defaultNewsFilterString"))
    filterView->setPages(FilterObjectsCache, FilterObjectsCache["defaultNewsFilterString"],
                         FilterObjectsCache["defaultNewsFilterString"]);
}

void NewsViewController::registerCells() {
  std::weak_ptr<NewsViewController> weak = sharedAs<NewsViewController>();
  // The factory holds only a weak pointer. If the screen is gone, it returns a plain cell, and any
  // id other than the first two gets a MoreCell.
  const auto make = [weak](const std::string& id) -> std::shared_ptr<ui::TableViewCell> {
    auto screen = weak.lock();
    if (!screen) return std::make_shared<ui::TableViewCell>(id);
    const auto& scene = screen->scene();
    if (id == "newsCell") return scene.makeCell<NewsCell>(id);
    if (id == "newsTextCell") return scene.makeCell<NewsTextCell>(id);
    return scene.makeCell<MoreCell>(id);
  };
  for (const char* id : {"newsCell", "newsTextCell", "moreCell"}) {
    // Each id is a string literal, so the captured pointer stays valid for as long as the factory
    // exists.
    NewsList->registerCell(id, [make, id] { return make(id); });
  }
}

void NewsViewController::GoAwayAction() {
  dismiss(true);
}

bool NewsViewController::pressGoAway() {
  return pressIfLoaded(GoAway);
}

void NewsViewController::respondToSwipe(ui::SwipeDirection direction) {
  if (direction == ui::SwipeDirection::Down) pressGoAway();
}

void NewsViewController::takeEventCache(const std::vector<CdmEvent>& cache, bool redraw) {
  eventCache = cache;
  // The copy is always taken, but the table reloads only when the caller asks for it and the table
  // exists.
  if (redraw && NewsList) NewsList->reloadData();
}

void NewsViewController::NewsButtonAction() {
  switchListMode(0);
}

void NewsViewController::CDMButtonAction() {
  switchListMode(1);
}

void NewsViewController::styleTab(const std::shared_ptr<ui::Button>& tab, bool chosen) {
  if (!tab) return;
  // The chosen tab is light gray with a black 14-point title, and the other is black with a white
  // 12-point title.
  tab->setBackgroundColor(chosen ? ui::Color::lightGray() : ui::Color::black());
  tab->setTitleColor(chosen ? ui::Color::black() : ui::Color::white());
  tab->setTitleFont(ui::Font::medium(chosen ? 14 : 12));
}

void NewsViewController::switchListMode(int mode) {
  // The scroll happens only when row 0 exists; this check is against the row count of the mode
  // being left.
  if (NewsList && NewsList->numberOfSections() > 0 && NewsList->numberOfRows(0) > 0) {
    NewsList->scrollToRow({0, 0}, ui::ScrollPosition::Top);
  }
  styleTab(NewsButton, mode == 0);
  styleTab(CDMButton, mode != 0);
  // The one search bar says what it searches in the mode shown.
  if (searchBar) searchBar->setPlaceholder(mode == 0 ? "SEARCH NEWS" : "SEARCH EVENTS");
  // The mode is set before the reload so that the row counts and cells come from the new mode.
  // Pressing Refresh then reruns that mode from its first page.
  listmode = mode;
  if (NewsList) NewsList->reloadData();
  pressIfLoaded(Refresh);
}

void NewsViewController::RefreshAction() {
  if (listmode == 0)
    fetchNewsFirstPage();
  else
    askEventSearch(searchBarText, 1, "");
}

void NewsViewController::applyNewsSearchText(const std::string& text) {
  // The text is stored first because paging, refresh and the filter answers all reuse it. Every
  // keystroke sends a request.
  searchBarText = text;
  if (listmode == 0)
    fetchNewsFirstPage();
  else
    askEventSearch(text, 1, "");
}

void NewsViewController::searchBarTextDidChange(ui::SearchBar&, const std::string& text) {
  applyNewsSearchText(text);
}

void NewsViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
  // The search already ran on each text change, so this only dismisses the keyboard.
  bar.resignFirstResponder();
}

void NewsViewController::FilterCellEventSortAction() {
  if (searchBar) searchBar->resignFirstResponder();
  if (filterView) filterView->openFilterPage("presetListDataForNewsSort");
}

void NewsViewController::FilterCellEventFilterAction() {
  if (searchBar) searchBar->resignFirstResponder();
  if (filterView) filterView->openFilterPage("presetListDataForNewsFilter");
}

void NewsViewController::askEventSearch(const std::string& text, int page,
                                        const std::string& oldCacheId) {
  // Whether searchEvents() sent anything shows only in `SearchNumber`. For example, 4 before and 5
  // after records an ask with number 5 and counts it, while 4 both times records nothing.
  const int before = SearchNumber;
  searchEvents(text, page, oldCacheId);
  if (SearchNumber == before) return;  // the search refused it: that page is already on its way
  lastEventSearchAsk = {text, page, oldCacheId, SearchNumber};
  ++eventSearchAsks;
}

void NewsViewController::eventListTick() {
  // The redraw applies only in events mode. The next tick is scheduled whatever the mode is, and
  // the weak capture ends the chain once the screen is destroyed.
  if (listmode == 1 && NewsList) NewsList->reloadData();
  std::weak_ptr<NewsViewController> weak = sharedAs<NewsViewController>();
  platform::mainQueue().asyncAfter(
      kTickInterval, whileAlive(weak, [](NewsViewController& screen) { screen.eventListTick(); }));
}

void NewsViewController::filterViewDidReset() {
  platform::console("event filter reset: the event list is searched again");
  // This runs whatever mode is shown. The applied document (below) is not read; the search runs
  // page 1 again.
  askEventSearch(searchBarText, 1, "");
}

void NewsViewController::filterViewDidApply(const json::Document&) {
  platform::console("event filter applied: the event list is searched again");
  askEventSearch(searchBarText, 1, "");
}

// --- The table ---

int NewsViewController::numberOfRows(ui::TableView&, int) {
  // The extra row is the trailing "more" row for articles and header row 0 for events. For
  // example, 3 events give 4 rows.
  if (listmode == 0) return static_cast<int>(Titles.size()) + 1;
  return static_cast<int>(filteredEventCache.size()) + 1;
}

double NewsViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  const int row = indexPath.row;
  if (listmode != 0) return row == 0 ? kEventHeaderHeight : kEventRowHeight;
  // A row with no `Bin404` entry gets height 0.
  if (row < 0 || static_cast<size_t>(row) >= Bin404.size()) return 0;
  // A flag of 1 marks a text-only article with a fixed height. Any other value is left to the
  // automatic height.
  return Bin404[static_cast<size_t>(row)] == 1 ? kTextArticleHeight
                                               : ui::TableView::kAutomaticDimension;
}

std::shared_ptr<ui::TableViewCell> NewsViewController::cellForRow(ui::TableView& table,
                                                                  ui::IndexPath indexPath) {
  if (listmode == 0) return makeArticleCell(table, indexPath.row);
  return makeEventCell(table, indexPath.row);
}

void NewsViewController::didSelectRow(ui::TableView&, ui::IndexPath indexPath) {
  // Selecting a row does nothing in events mode. In articles mode, only rows flagged 1 in `Bin404`
  // open.
  if (listmode != 0) return;
  const int row = indexPath.row;
  if (row >= 0 && static_cast<size_t>(row) < Bin404.size() &&
      Bin404[static_cast<size_t>(row)] == 1) {
    openArticleInBrowser(row);
  }
}

void NewsViewController::willDisplay(ui::TableView&, ui::TableViewCell&, ui::IndexPath indexPath) {
  const int row = indexPath.row;
  if (listmode == 0) {
    // The trailing row's index equals the article count. For example, with 20 titles row 20 asks
    // for more. An empty list never pages.
    if (!Titles.empty() && row == static_cast<int>(Titles.size())) fetchMoreNews();
    return;
  }
  const int loaded = static_cast<int>(filteredEventCache.size());
  // Event i sits at row i + 1, so row loaded − 1 shows the next-to-last event. For example, with
  // 20 loaded of 50, displaying row 19 asks for page `prevPageId` + 1.
  if (loaded == 0 || row + 1 != loaded || loaded >= NewsTotalCount) return;
  // Each reload displays the visible rows anew; `searchEvents` sends a page that is already on
  // its way only once.
  askEventSearch(searchBarText, prevPageId + 1, prevNewsCacheId);
}
