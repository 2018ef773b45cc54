// The news and events screen: space-news articles, the conjunction and decay event list with
// its search, and the embedded filter popup.
//
// Promises:
// - The main screen creates one instance at start-up, sets `newsDelegate` and hands it the start-up
//   bundle's pieces through `NewsScreen` and its event cache through `EventCacheView`; the
//   screen's state is its own (`state()` reads it). The view (and every outlet) exists only once
//   the screen has been presented or its view loaded, so every use of an outlet checks it first.
// - Set-up runs once, on the first presentation: it embeds the filter popup, requests the first
//   article page and event page 1 and starts the once-a-second redraw of the event list, which
//   runs for as long as the screen exists (closed or not). Closing keeps every list and field.
// - One table, two modes (`listmode` 0 articles, 1 events). Each tab press scrolls to the top
//   and runs its mode again from the first page; every search text change sends one request of
//   the current mode; the filter popup's reset and apply always run the event search.
// - Paging: the article list asks for more when its trailing row is displayed; the event list
//   asks for page `prevPageId` + 1 when the row of its next-to-last event is displayed and fewer
//   events than `NewsTotalCount` are loaded, but never while that same page of the same result
//   (`prevNewsCacheId`) is still being requested, since the table displays every visible row
//   anew on each reload (see platform/ui/TableView.h).
// - The level buttons of an event row act on `filteredEventCache` at the button's row minus one
//   (row 0 is the header row); a row outside the list does nothing.
// - Main queue only; replies and pictures reach the screen through the main queue.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/EventCacheView.h"
#include "common/FilterViewDelegate.h"
#include "common/NewsDelegate.h"
#include "common/SharedTypes.h"
#include "common/StartUpScreen.h"
#include "common/filter/FilterView.h"
#include "platform/json/Json.h"
#include "platform/net/UrlSession.h"
#include "platform/ui/UIKit.h"

class NewsCell;
class NewsTextCell;

// What an event search request keeps for its reply.
struct NewsEventSearchRequest {
  int page = 1;
  int number = 0;  // the `SearchNumber` it was sent with
  std::string oldCacheId;
};

// An event search the screen started (`searchNumber` is `SearchNumber` right after it).
struct NewsEventSearchAsk {
  std::string text;
  int page = 0;
  std::string oldCacheId;
  int searchNumber = 0;
};

// The news screen's state, at its initial values: the screen's own, read by others through
// `NewsViewController::state()` and changed by its replies and actions.
struct NewsState {
  // --- What the main screen hands over ---

  // Mirror of the main screen's event cache, replaced whole after every change.
  std::vector<CdmEvent> eventCache;
  // The events listed, in list order (from the event search).
  std::vector<CdmEvent> filteredEventCache;
  // The display rules of the articles, from the start-up news bundle.
  std::vector<json::Document> newsCache;
  json::Document FilterObjectsCache = json::Document::object();

  // --- The screen ---

  // 0 articles, 1 events.
  int listmode = 0;
  // The search bar's text, used by both modes.
  std::string searchBarText;

  // The last event search this screen started and how many it started; an ask the search
  // refused is not counted.
  NewsEventSearchAsk lastEventSearchAsk;
  int eventSearchAsks = 0;

  // --- The article feed (Articles.cpp, ArticleRows.cpp) ---

  // One entry per article shown, in list order.
  std::vector<std::string> Dates, Sources, Titles, PostIDs, Pictures, Links, Names;
  std::vector<int> Bin404;
  std::vector<std::string> satIncluded;
  // The image cache: pictures and their addresses as received; blank until downloaded.
  std::vector<std::shared_ptr<const ui::Image>> progressImgArray;
  std::vector<std::string> progressImgArrayLink;
  int NewsRequestNum = 0;
  // 1 while a further page is being loaded.
  int loadHold = 0;
  // Stands for a missing or unusable picture.
  std::string link404;
  // Articles the service sent for the current search, hidden ones included: the next offset.
  int articlesReceived = 0;
  // A further page of this search came back empty; a new first page clears it.
  bool articlesExhausted = false;
  // A first page is on its way.
  bool newsFirstPageOut = false;
  // Moves on whenever the list is emptied for a new first page.
  int articleListGeneration = 0;
  // Picture addresses (as received) being downloaded now.
  std::set<std::string> picturesInFlight;

  // --- The event search (EventSearch.cpp) ---

  bool LoadingNewsSearch = false;
  // The newest event search failed (until the next one starts).
  bool EventSearchFailed = false;
  int SearchNumber = 0;
  int NewsTotalCount = 0;
  int prevPageId = 1;
  std::string prevNewsCacheId;
  // The further page whose request is out, while it is (see searchEvents).
  std::optional<NewsEventSearchRequest> eventPageOut;
  // The table the event cells were registered with.
  const ui::TableView* eventCellsTable = nullptr;
};

class NewsViewController : public ui::ScreenController,
                           public FilterViewDelegate,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public ui::SearchBarDelegate,
                           public EventCacheView,
                           public NewsScreen,
                           private NewsState {
 public:
  NewsViewController();
  // --- NewsScreen (NewsScreenInputs.cpp) --------------------------------------------------------
  void setFilterPages(FilterPages pages) override;
  void setArticleRules(std::vector<json::Document> rules) override { newsCache = std::move(rules); }
  std::string sceneName() const override { return "News"; }

  // The `GoAway:` action: dismisses the screen, animated.
  void GoAwayAction();
  // Presses `GoAway` when the outlet exists; false (nothing done) when it does not.
  bool pressGoAway();
  // The level buttons of an event row (`Precedence1ButtonLink:` to `Precedence4ButtonLink:`):
  // shows report version `level` of the event in the button's row.
  void selectEventPrecedence(const ui::View& button, int level);
  // EventCacheView: the main screen's event cache, copied into `eventCache`.
  void takeEventCache(const std::vector<CdmEvent>& cache, bool redraw) override;

  // --- Modes, refresh, search, closing ---

  void NewsButtonAction();  // articles
  void CDMButtonAction();   // events
  // Runs the current mode again from its first page.
  void RefreshAction();
  void switchListMode(int mode);
  // Every change of the search bar's text: one request of the current mode.
  void applyNewsSearchText(const std::string& text);
  // A downward swipe closes the screen; other directions do nothing.
  void respondToSwipe(ui::SwipeDirection direction);
  // The header row's sort and filter buttons: open that page of the filter popup.
  void FilterCellEventSortAction();
  void FilterCellEventFilterAction();
  // Redraws the event list (events mode) and comes back 1 s later.
  void eventListTick();

  // FilterViewDelegate: both run the event search again from page 1.
  void filterViewDidReset() override;
  void filterViewDidApply(const json::Document& unused) override;

  // TableViewDataSource / TableViewDelegate of `NewsList`.
  int numberOfRows(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void willDisplay(ui::TableView& table, ui::TableViewCell& cell, ui::IndexPath indexPath) override;
  // SearchBarDelegate of `searchBar`.
  void searchBarTextDidChange(ui::SearchBar& bar, const std::string& text) override;
  void searchBarSearchButtonClicked(ui::SearchBar& bar) override;

#include "news/ArticleOperations.inc"
#include "news/EventSearchOperations.inc"

  // --- State ---

  // The screen's state as it stands.
  const NewsState& state() const {
    return *this;
  }
  // Test hook: the screen's state set directly, for what no reply or action of the screen
  // reaches.
  NewsState& stateForTest() {
    return *this;
  }
  // The list shown: 0 articles, 1 events.
  int listMode() const {
    return listmode;
  }
  // The events listed, in list order.
  const std::vector<CdmEvent>& listedEvents() const {
    return filteredEventCache;
  }

  // The main screen's side, which it sets once it has made the screen.
  NewsDelegate* newsDelegate = nullptr;
  // The embedded filter popup: a plain one until set-up puts the scene's in its place.
  std::shared_ptr<FilterView> filterView = std::make_shared<FilterView>();

  // --- Outlets (null until the view loads) ---

  std::shared_ptr<ui::Button> GoAway;
  std::shared_ptr<ui::Button> Refresh;
  std::shared_ptr<ui::SearchBar> searchBar;
  std::shared_ptr<ui::Button> NewsButton, CDMButton;
  std::shared_ptr<ui::TableView> NewsList;
  std::shared_ptr<ui::ActivityIndicator> LoadingSpinner;

 protected:
  void bindOutlets(ui::Scene& scene) override;
  void viewDidLoad() override;

 private:
  // Every event search of the shell goes through here.
  void askEventSearch(const std::string& text, int page, const std::string& oldCacheId);
  void embedFilterView();
  void registerCells();
  void styleTab(const std::shared_ptr<ui::Button>& tab, bool chosen);
};
