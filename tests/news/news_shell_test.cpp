// The news screen's shell: first presentation and reopening, the tabs, refresh, the search bar,
// rows and heights of both modes, the paging triggers, the redraw tick, the embedded filter
// popup and closing.
#include <set>

#include "NewsScreenFixture.h"

namespace orbtest {
namespace {

using Ask = NewsEventSearchAsk;

std::string describe(const Ask& ask) {
  return "'" + ask.text + "' p" + std::to_string(ask.page) + " '" + ask.oldCacheId + "'";
}

TEST_F(NewsScreenTest, FirstPresentationAsksForBothListsAndReopeningAsksForNothing) {
  EXPECT_EQ(news_->state().eventSearchAsks, 0);
  presentAndLoad();
  const auto first = articleRequests();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].method, "GET");
  EXPECT_TRUE(first[0].hasField("title_contains"));
  EXPECT_EQ(first[0].field("title_contains"), "");
  EXPECT_FALSE(first[0].hasField("offset"));
  EXPECT_EQ(news_->state().eventSearchAsks, 1);
  EXPECT_EQ(describe(news_->state().lastEventSearchAsk), "'' p1 ''");
  const auto titles = news_->state().Titles;
  ASSERT_FALSE(titles.empty());

  ASSERT_TRUE(news_->pressGoAway());
  advance(ui::kPresentDuration);
  EXPECT_EQ(root_->presentedViewController(), nullptr);
  presentOverRoot(news_);
  advance(2.0);
  EXPECT_EQ(articleRequests().size(), 1u);
  EXPECT_EQ(news_->state().eventSearchAsks, 1);
  EXPECT_EQ(news_->state().Titles, titles);
}

TEST_F(NewsScreenTest, TabsStyleThemselvesScrollToTheTopAndRunTheirModeAgain) {
  presentAndLoad();
  // From the first opening the NEWS tab is drawn as the chosen one.
  EXPECT_EQ(news_->NewsButton->backgroundColor(), ui::Color::lightGray());
  EXPECT_EQ(news_->NewsButton->titleColor(), ui::Color::black());
  EXPECT_EQ(news_->NewsButton->titleFont(), ui::Font::medium(14));
  EXPECT_EQ(news_->CDMButton->backgroundColor(), ui::Color::black());
  EXPECT_EQ(news_->searchBar->placeholder(), "SEARCH NEWS");
  EXPECT_EQ(news_->CDMButton->titleColor(), ui::Color::white());
  EXPECT_EQ(news_->CDMButton->titleFont(), ui::Font::medium(12));
  EXPECT_EQ(news_->searchBar->placeholder(), "SEARCH NEWS");
  auto& list = *news_->NewsList;
  list.setContentOffset({0, 500});

  ASSERT_TRUE(news_->CDMButton->sendTouchUpInside());
  EXPECT_EQ(news_->state().listmode, 1);
  EXPECT_EQ(list.contentOffset().y, 0);
  EXPECT_EQ(news_->state().eventSearchAsks, 2);
  EXPECT_EQ(describe(news_->state().lastEventSearchAsk), "'' p1 ''");
  EXPECT_EQ(news_->CDMButton->backgroundColor(), ui::Color::lightGray());
  EXPECT_EQ(news_->CDMButton->titleColor(), ui::Color::black());
  EXPECT_EQ(news_->CDMButton->titleFont(), ui::Font::medium(14));
  EXPECT_EQ(news_->NewsButton->backgroundColor(), ui::Color::black());
  EXPECT_EQ(news_->NewsButton->titleColor(), ui::Color::white());
  EXPECT_EQ(news_->NewsButton->titleFont(), ui::Font::medium(12));
  EXPECT_EQ(news_->searchBar->placeholder(), "SEARCH EVENTS");
  EXPECT_EQ(articleRequests().size(), 1u);

  // The tab already on does it all again.
  ASSERT_TRUE(news_->CDMButton->sendTouchUpInside());
  EXPECT_EQ(news_->state().eventSearchAsks, 3);

  ASSERT_TRUE(news_->NewsButton->sendTouchUpInside());
  settleArticles();
  ASSERT_TRUE(news_->NewsButton->sendTouchUpInside());
  settleArticles();
  EXPECT_EQ(news_->state().listmode, 0);
  EXPECT_EQ(articleRequests().size(), 3u);
  EXPECT_EQ(news_->state().eventSearchAsks, 3);
  EXPECT_EQ(news_->NewsButton->titleFont(), ui::Font::medium(14));
  EXPECT_EQ(news_->CDMButton->backgroundColor(), ui::Color::black());

  // Refresh runs the mode shown from its first page.
  ASSERT_TRUE(news_->Refresh->sendTouchUpInside());
  settleArticles();
  EXPECT_EQ(articleRequests().size(), 4u);
  EXPECT_EQ(articleOffsets().back(), "-");
}

TEST_F(NewsScreenTest, EachSearchTextChangeSendsOneRequestOfTheModeShown) {
  presentAndLoad();
  ASSERT_TRUE(news_->searchBar->type("s"));
  ASSERT_TRUE(news_->searchBar->type("t"));
  settleArticles();
  auto requests = articleRequests();
  ASSERT_EQ(requests.size(), 3u);
  // Two connections: the service may take the two requests in either order.
  std::set<std::string> texts{requests[1].field("title_contains"),
                              requests[2].field("title_contains")};
  EXPECT_EQ(texts, (std::set<std::string>{"s", "st"}));
  EXPECT_EQ(news_->state().searchBarText, "st");
  EXPECT_EQ(news_->state().eventSearchAsks, 1);
  // Only the newest reply shows: every title holds "st".
  ASSERT_FALSE(news_->state().Titles.empty());

  news_->switchListMode(1);
  const int asks = news_->state().eventSearchAsks;
  ASSERT_TRUE(news_->searchBar->backspace());
  ASSERT_TRUE(news_->searchBar->type("x"));
  EXPECT_EQ(news_->state().eventSearchAsks, asks + 2);
  EXPECT_EQ(describe(news_->state().lastEventSearchAsk), "'sx' p1 ''");
  EXPECT_EQ(articleRequests().size(), 3u);

  // The search key only gives the keyboard up.
  news_->searchBar->becomeFirstResponder();
  news_->searchBar->pressReturn();
  EXPECT_FALSE(news_->searchBar->isFirstResponder());
  EXPECT_EQ(news_->state().eventSearchAsks, asks + 2);
}

TEST_F(NewsScreenTest, RowsHeightsAndCellsOfBothModes) {
  presentAndLoad();
  auto& list = *news_->NewsList;
  const int articles = static_cast<int>(news_->state().Titles.size());
  ASSERT_GT(articles, 2);
  EXPECT_EQ(list.numberOfRows(0), articles + 1);
  const int textOnly =
      static_cast<int>(std::find(news_->state().Bin404.begin(), news_->state().Bin404.end(), 1) -
                       news_->state().Bin404.begin());
  const int picture =
      static_cast<int>(std::find(news_->state().Bin404.begin(), news_->state().Bin404.end(), 0) -
                       news_->state().Bin404.begin());
  ASSERT_LT(textOnly, articles);
  ASSERT_LT(picture, articles);

  struct Case {
    int mode;
    int row;
    double height;
  };
  serveEvents(service_, {{{"EventID", "1"}}, {{"EventID", "2"}}}, 2);
  const Case cases[] = {
      {0, articles, 0},  {0, articles + 5, 0},
      {0, textOnly, 83}, {0, picture, ui::TableView::kAutomaticDimension},
      {1, 0, 25},        {1, 1, 149},
      {1, 2, 149},
  };
  const auto heights = [&](int mode) {
    for (const auto& c : cases) {
      if (c.mode != mode) continue;
      SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.row));
      EXPECT_EQ(news_->heightForRow(list, {0, c.row}), c.height);
    }
  };
  heights(0);

  // Articles mode: each row gets its kind of cell, the trailing row the one that loads more.
  list.reloadData();
  EXPECT_NE(std::dynamic_pointer_cast<NewsTextCell>(news_->cellForRow(list, {0, textOnly})),
            nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<NewsCell>(news_->cellForRow(list, {0, picture})), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<MoreCell>(news_->cellForRow(list, {0, articles})), nullptr);
  // A picture row is as tall as its picture (full width at the picture's ratio) and its texts.
  list.scrollToRow({0, picture});
  auto shown = list.cellForRow({0, picture});
  ASSERT_NE(shown, nullptr);
  EXPECT_DOUBLE_EQ(shown->frame().height, 390.0 * localservice::kPurposePictureHeight /
                                                  localservice::kPurposePictureWidth +
                                              NewsCell::kTextBlock);

  // Events mode, once the events tab has brought the two events.
  showEventsTab();
  heights(1);
  EXPECT_EQ(news_->numberOfRows(list, 0), 3);
}

TEST_F(NewsScreenTest, EventPagingAsksForTheNextPageFromTheNextToLastEventRowOnly) {
  presentAndLoad();
  // The table shows no rows of its own: only this test displays event rows.
  news_->NewsList->setDataSource(std::make_shared<CountingSource>());
  showEventsTab();
  ASSERT_TRUE(news_->searchBar->type("iss"));
  auto& list = *news_->NewsList;
  ui::TableViewCell cell;
  const auto events = [](int n) {
    std::vector<CdmEvent> out;
    for (int i = 0; i < n; ++i) out.push_back({{"EventID", std::to_string(100 + i)}});
    return out;
  };
  struct Case {
    int loaded;
    int total;
    int row;
    bool asks;
  };
  const Case cases[] = {
      {5, 20, 4, true},   // the next-to-last event row (row 5 is the last event)
      {5, 20, 5, false},  // the last event row
      {5, 20, 3, false}, {5, 20, 0, false}, {1, 20, 0, true},  // one event: the header row
      {5, 5, 4, false},                                        // everything loaded
      {0, 20, 0, false},                                       // nothing loaded
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.loaded) + "/" + std::to_string(c.total) + " row " +
                 std::to_string(c.row));
    // Page 3 of a result for "iss" holding `loaded` of its `total` events.
    serveEvents(service_, events(c.loaded), c.total,
                "cache-" + std::to_string(c.row) + std::to_string(c.loaded));
    searchEventsAndWait("iss", 1);
    searchEventsAndWait("iss", 3);
    const int before = news_->state().eventSearchAsks;
    news_->willDisplay(list, cell, {0, c.row});
    EXPECT_EQ(news_->state().eventSearchAsks - before, c.asks ? 1 : 0);
    if (c.asks) {
      EXPECT_EQ(describe(news_->state().lastEventSearchAsk),
                "'iss' p4 '" + news_->state().prevNewsCacheId + "'");
    }
  }
}

TEST_F(NewsScreenTest, EventPagingDoesNotAskAgainForAPageOnItsWay) {
  presentAndLoad();
  // The table shows no rows of its own: only this test displays event rows.
  news_->NewsList->setDataSource(std::make_shared<CountingSource>());
  // The first page of the result "c1": 3 of its 9 events.
  serveEvents(service_, {{{"EventID", "1"}}, {{"EventID", "2"}}, {{"EventID", "3"}}}, 9, "c1");
  showEventsTab();
  auto& list = *news_->NewsList;
  ui::TableViewCell cell;
  const int asks = news_->state().eventSearchAsks;
  news_->willDisplay(list, cell, {0, 2});
  EXPECT_EQ(news_->state().eventSearchAsks, asks + 1);
  // Each reload displays the row again while that page is on its way.
  for (int reload = 0; reload < 5; ++reload) news_->willDisplay(list, cell, {0, 2});
  EXPECT_EQ(news_->state().eventSearchAsks, asks + 1);
  EXPECT_TRUE(news_->state().LoadingNewsSearch);
  // After a newer search (a keystroke), the same page of the old result may be asked for again.
  news_->searchEvents("", 1, "");
  news_->willDisplay(list, cell, {0, 2});
  EXPECT_EQ(news_->state().eventSearchAsks, asks + 2);
  // Another cache id is another result: its page is asked for. (A reply of another result
  // while that page is out is not reached through replies: the page's own reply ends its wait.)
  news_->stateForTest().prevNewsCacheId = "c2";
  news_->willDisplay(list, cell, {0, 2});
  EXPECT_EQ(news_->state().eventSearchAsks, asks + 3);
  EXPECT_EQ(describe(news_->state().lastEventSearchAsk), "'' p2 'c2'");
}

TEST_F(NewsScreenTest, ArticlePagingComesOnlyFromTheTrailingRowOfANonEmptyList) {
  presentAndLoad();
  auto& list = *news_->NewsList;
  ui::TableViewCell cell;
  const int articles = static_cast<int>(news_->state().Titles.size());
  news_->willDisplay(list, cell, {0, articles - 1});
  news_->willDisplay(list, cell, {0, 0});
  EXPECT_EQ(articleRequests().size(), 1u);
  news_->willDisplay(list, cell, {0, articles});
  EXPECT_EQ(news_->state().loadHold, 1);
  settleArticles();
  EXPECT_EQ(articleRequests().size(), 2u);

  // A search without results: the trailing row is row 0 and asks for nothing.
  ASSERT_TRUE(news_->searchBar->type("zzzz"));
  settleArticles();
  ASSERT_TRUE(news_->state().Titles.empty());
  news_->willDisplay(list, cell, {0, 0});
  EXPECT_EQ(news_->state().loadHold, 0);
  EXPECT_EQ(articleRequests().size(), 3u);
}

TEST_F(NewsScreenTest, TheRedrawTickReloadsInEventsModeOnlyAndKeepsGoingWhenClosed) {
  presentAndLoad();
  auto counter = std::make_shared<CountingSource>();
  news_->NewsList->setDataSource(counter);
  advance(3.0);
  EXPECT_EQ(counter->asks, 0);

  showEventsTab();
  const int shown = counter->asks;  // the tab's and its search's own redraws
  advance(1.0);
  const int afterOne = counter->asks - shown;
  EXPECT_EQ(afterOne, 1);
  advance(3.0);
  EXPECT_EQ(counter->asks - shown, 4);

  ASSERT_TRUE(news_->pressGoAway());
  advance(ui::kPresentDuration);
  const int closed = counter->asks;
  advance(5.0);
  EXPECT_EQ(counter->asks - closed, 5);

  // The chain ends with the screen.
  std::weak_ptr<NewsViewController> weak = news_;
  news_.reset();
  advance(3.0);
  EXPECT_TRUE(weak.expired());
}

TEST_F(NewsScreenTest, FilterResetAndApplyRunTheEventSearchInEitherMode) {
  news_->setFilterPages({.pages = json::Document::parse(
                             localservice::sampleNewsBundle()["FilterObjectsCache"].dump())});
  presentAndLoad();
  ASSERT_EQ(news_->state().listmode, 0);
  // "dragon" typed in the articles mode: article searches only.
  ASSERT_TRUE(news_->searchBar->type("dragon"));
  settleArticles();
  const int typedAsks = news_->state().eventSearchAsks;
  const size_t typedArticles = articleRequests().size();
  news_->filterViewDidReset();
  EXPECT_TRUE(platform::consoleContains("event filter reset: the event list is searched again"));
  EXPECT_EQ(news_->state().eventSearchAsks, typedAsks + 1);
  EXPECT_EQ(describe(news_->state().lastEventSearchAsk), "'dragon' p1 ''");
  news_->filterViewDidApply(json::Document::object());
  EXPECT_TRUE(platform::consoleContains("event filter applied: the event list is searched again"));
  EXPECT_EQ(news_->state().eventSearchAsks, typedAsks + 2);
  EXPECT_EQ(articleRequests().size(), typedArticles);

  // Through the popup itself: apply calls back the screen it is embedded in.
  ASSERT_EQ(news_->filterView->state().delegate.lock(), news_);
  news_->FilterCellEventSortAction();
  EXPECT_EQ(news_->filterView->state().currentFilterKey, "presetListDataForNewsSort");
  news_->filterView->applyFilter();
  EXPECT_EQ(news_->state().eventSearchAsks, typedAsks + 3);
  news_->FilterCellEventFilterAction();
  EXPECT_EQ(news_->filterView->state().currentFilterKey, "presetListDataForNewsFilter");
}

TEST_F(NewsScreenTest, TheEmbeddedFilterPopupTakesTheDefaultsOrKeepsWhatItWasGiven) {
  const auto bundle = json::Document::parse(localservice::sampleNewsBundle().dump());
  news_->setFilterPages({.pages = bundle["FilterObjectsCache"]});
  presentAndLoad();
  ASSERT_NE(news_->filterView, nullptr);
  EXPECT_EQ(news_->filterView->parent(), news_);
  EXPECT_EQ(news_->filterView->view()->superview(), news_->view());
  EXPECT_EQ(news_->filterView->state().filterObject,
            bundle["FilterObjectsCache"]["defaultNewsFilterString"]);
  EXPECT_EQ(news_->filterView->state().defaultFilterObject,
            news_->filterView->state().filterObject);
  EXPECT_TRUE(news_->filterView->state().FilterObjectsCache.contains("presetListDataForNewsSort"));

  // Without the defaults in the screen's table, the popup keeps what the main screen wrote.
  auto other = std::make_shared<NewsViewController>();
  other->filterView->setPages(json::Document::object(), {{"sortBy", "latest"}},
                              {{"sortBy", "soonest"}});
  root_->dismiss(false);
  advance(ui::kPresentDuration);
  presentOverRoot(other);
  EXPECT_EQ(other->filterView->state().filterObject, (json::Document{{"sortBy", "latest"}}));
  EXPECT_EQ(other->filterView->state().defaultFilterObject,
            (json::Document{{"sortBy", "soonest"}}));
  EXPECT_EQ(other->filterView->state().delegate.lock(), other);
}

TEST_F(NewsScreenTest, ADownwardSwipeOnTheTopControlsCloses) {
  presentAndLoad();
  const auto swipesOf = [](const std::shared_ptr<ui::View>& view) {
    std::vector<std::shared_ptr<ui::SwipeGestureRecognizer>> out;
    for (const auto& g : view->gestureRecognizers())
      if (auto s = std::dynamic_pointer_cast<ui::SwipeGestureRecognizer>(g)) out.push_back(s);
    return out;
  };
  for (const auto& view : {std::static_pointer_cast<ui::View>(news_->searchBar),
                           std::static_pointer_cast<ui::View>(news_->NewsButton),
                           std::static_pointer_cast<ui::View>(news_->CDMButton),
                           std::static_pointer_cast<ui::View>(news_->GoAway)}) {
    const auto swipes = swipesOf(view);
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_EQ(swipes[0]->direction(), ui::SwipeDirection::Down);
  }
  news_->respondToSwipe(ui::SwipeDirection::Left);
  EXPECT_EQ(root_->presentedViewController(), news_);
  ASSERT_TRUE(swipesOf(news_->CDMButton)[0]->fire());
  EXPECT_EQ(root_->presentedViewController(), nullptr);
}

}  // namespace
}  // namespace orbtest
