// The news screen's event search against the loopback service: the search body, paging by cache
// id, stale and unreadable replies, the header and event rows with their countdowns, observing an
// event and choosing the report version shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "EventReplies.h"
#include "common/EventTexts.h"
#include "common/SectionCell.h"
#include "main_screen/RecordingViewController.h"
#include "news/EventCells.h"
#include "news/NewsViewController.h"
#include "platform/net/RequestCount.h"
#include "platform/system/Config.h"
#include "platform/system/Notices.h"
#include "platform/ui/TextBounds.h"
#include "platform/window/WindowRenderer.h"
#include "platform/window/WindowTestSupport.h"
#include "support/LoopbackServiceTest.h"
#include "support/ScopedTimeZone.h"
#include "support/ScreenTest.h"
#include "tools/local_service/EventSearchScripts.h"
#include "tools/local_service/NewsScripts.h"
#include "tools/local_service/Scripts.h"

namespace {

using nlohmann::json;
constexpr const char* kScript = "appEventSearch.php";

// Stands in for the main screen: keeps an event cache the way it merges, and copies it back.
class MainScreenStandIn : public NewsDelegate {
 public:
  std::weak_ptr<NewsViewController> news;
  std::vector<CdmEvent> cache;
  std::vector<std::string> goToLists;
  std::vector<std::pair<std::string, int>> precedences;
  size_t merged = 0;
  void goToIdList(const std::string& idList, int startIndex, int drawOthers) override {
    EXPECT_EQ(startIndex, 0);
    EXPECT_EQ(drawOthers, 1);
    goToLists.push_back(idList);
  }
  void mergeConjunctionEvents(const std::vector<CdmEvent>& events) override {
    merged += events.size();
    for (const CdmEvent& e : events) {
      // A decay event already held keeps the version chosen for display.
      const std::string id = ::json::Reader(e)["EventID"].text();
      const auto held = std::find_if(cache.begin(), cache.end(), [&](const CdmEvent& c) {
        return ::json::Reader(e)["typeid"].text() == "1" && !id.empty() &&
               ::json::Reader(c)["EventID"].text() == id;
      });
      if (held == cache.end()) {
        cache.push_back(e);
        continue;
      }
      CdmEvent replacement = e;
      if (held->contains("MainPrecedence"))
        replacement["MainPrecedence"] = (*held)["MainPrecedence"];
      *held = std::move(replacement);
    }
    if (auto n = news.lock()) n->takeEventCache(cache, false);
  }
  void setEventMainPrecedence(const std::string& eventId, int level, bool redraw) override {
    EXPECT_FALSE(redraw);
    precedences.emplace_back(eventId, level);
    for (CdmEvent& e : cache)
      if (::json::Reader(e)["EventID"].text() == eventId) e["MainPrecedence"] = level;
    if (auto n = news.lock()) n->takeEventCache(cache, true);
  }
  void goToGroupFromNews(const std::string&, int) override {}
};

// The event list's rows as the screen's table shows them in events mode.
class EventRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  explicit EventRows(std::shared_ptr<NewsViewController> news) : news_(news) {}
  int numberOfRows(ui::TableView&, int) override {
    auto n = news_.lock();
    return n ? static_cast<int>(n->listedEvents().size()) + 1 : 0;
  }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath ip) override {
    auto n = news_.lock();
    return n ? n->makeEventCell(table, ip.row) : nullptr;
  }
  double heightForRow(ui::TableView&, ui::IndexPath ip) override { return ip.row == 0 ? 25 : 149; }

 private:
  std::weak_ptr<NewsViewController> news_;
};

class EventSearchTest : public orbtest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    localservice::registerScripts(service_);
    ASSERT_TRUE(orbtest::startLoopbackService(service_));
    news_ = std::make_shared<NewsViewController>();
    main_.news = news_;
    news_->newsDelegate = &main_;
    presentOverRoot(news_);
    // The screen's first showing searches once: that request is in before a test holds replies.
    ASSERT_TRUE(waitUntil([&] { return !service_.requestsFor(kScript).empty(); }));
    rows_ = std::make_shared<EventRows>(news_);
    news_->NewsList->setDataSource(rows_);
    news_->NewsList->setDelegate(rows_);
    news_->NewsList->reloadData();
  }
  void TearDown() override {
    orbtest::stopLoopbackService(service_);
    ScreenTest::TearDown();
  }
  // Waits until the first showing's search and articles are answered and their fades have run; a
  // test that holds the search's replies or looks at what a reply changes begins from there.
  void waitForFirstShowing() {
    // The articles' reply is read on another thread and applied on the main queue after its
    // request has ended, so the request count alone can reach 0 before the reply fades the
    // refresh button back.
    ASSERT_TRUE(waitUntil([&] {
      return !news_->state().LoadingNewsSearch && !news_->state().newsFirstPageOut &&
             net::requestsOutstanding() == 0;
    }));
    advance(0.3);
  }
  // Searches and waits for the reply to be applied.
  // `realSeconds` bounds the wait: a reply of many megabytes is read slowly on a loaded machine.
  void searchAndWait(const std::string& text, int page, const std::string& oldCacheId,
                     double realSeconds = 10.0) {
    news_->searchEvents(text, page, oldCacheId);
    ASSERT_TRUE(waitUntil([&] { return !news_->state().LoadingNewsSearch; }, realSeconds));
    advance(0.3);
  }
  json lastBody() {
    const auto requests = service_.requestsFor(kScript);
    return requests.empty() ? json() : json::parse(requests.back().body, nullptr, false);
  }
  std::string headerText() {
    auto header = std::dynamic_pointer_cast<SectionCell>(news_->NewsList->cellForRow({0, 0}));
    return header && header->Count ? header->Count->text() : "(no header)";
  }
  std::shared_ptr<CdmCell> row(int r) {
    return std::dynamic_pointer_cast<CdmCell>(news_->NewsList->cellForRow({0, r}));
  }
  // Shows these events as the list: a search the service answers with them. The manual clock
  // stays where it is.
  void showEvents(const std::vector<CdmEvent>& events) {
    orbtest::serveEvents(service_, events, static_cast<int>(events.size()));
    news_->searchEvents("", 1, "");
    ASSERT_TRUE(waitUntil([&] { return !news_->state().LoadingNewsSearch; }));
  }
  // Moves the clock on to the next whole second, so that event times in whole seconds count
  // down exactly.
  double wholeSecondNow() {
    const double now = platform::now();
    advance(std::ceil(now) - now);
    return platform::now();
  }
  net::Response replyOf(const json& body) {
    net::Response r;
    r.status = 200;
    r.data = body.dump();
    return r;
  }

  localservice::LocalService service_;
  MainScreenStandIn main_;
  std::shared_ptr<NewsViewController> news_;
  std::shared_ptr<EventRows> rows_;
};

TEST_F(EventSearchTest, FirstPageSendsTheFilterObjectWithTheThreeKeysAndShowsTheRows) {
  // Its answers fade the refresh button back and merge their events, which would blur what this
  // search shows.
  waitForFirstShowing();
  main_.merged = 0;
  news_->filterView->setPages(news_->filterView->state().FilterObjectsCache,
                              {{"sortBy", "latest"},
                               {"eventTypes", {0, 1}},
                               {"searchText", "from the filter"},
                               {"pageNumber", 9}},
                              news_->filterView->state().defaultFilterObject);
  // The reply is held while the loading look is checked, so a fast reply cannot end it first.
  service_.hold(kScript);
  news_->searchEvents("", 1, "");
  EXPECT_TRUE(news_->state().LoadingNewsSearch);
  EXPECT_EQ(headerText(), "LOADING");
  ASSERT_TRUE(waitUntil([&] { return service_.heldCount(kScript) == 1; }));
  advance(0.3);
  EXPECT_DOUBLE_EQ(news_->Refresh->alpha(), 0.5);
  service_.release(kScript);
  ASSERT_TRUE(waitUntil([&] { return !news_->state().LoadingNewsSearch; }));
  advance(0.3);
  EXPECT_EQ(lastBody(), json({{"sortBy", "latest"},
                              {"eventTypes", {0, 1}},
                              {"searchText", ""},
                              {"pageNumber", 1},
                              {"oldCacheId", ""}}));
  EXPECT_EQ(service_.requestsFor(kScript).back().contentType, "application/json");
  EXPECT_EQ(news_->state().filteredEventCache.size(), localservice::kEventPageSize);
  EXPECT_GT(news_->state().NewsTotalCount, static_cast<int>(localservice::kEventPageSize));
  EXPECT_EQ(headerText(), std::to_string(news_->state().NewsTotalCount) + " RESULTS");
  EXPECT_EQ(news_->state().prevPageId, 1);
  EXPECT_FALSE(news_->state().prevNewsCacheId.empty());
  EXPECT_EQ(main_.merged, localservice::kEventPageSize);
  EXPECT_DOUBLE_EQ(news_->Refresh->alpha(), 1);
  // Latest first, as the filter object asked.
  const auto when = [&](size_t i) {
    return ::json::Reader(news_->state().filteredEventCache[i])["Datetime"].integer();
  };
  EXPECT_GE(when(0), when(1));

  // A filter object that is not an object gives only the three keys.
  news_->filterView->setPages(news_->filterView->state().FilterObjectsCache, json("not an object"),
                              news_->filterView->state().defaultFilterObject);
  searchAndWait("iss", 1, "");
  EXPECT_EQ(lastBody(), json({{"oldCacheId", ""}, {"searchText", "iss"}, {"pageNumber", 1}}));
}

TEST_F(EventSearchTest, PagingAppendsReplacesOnANewCacheIdAndAsksForAPageOnlyOnceAtATime) {
  searchAndWait("", 1, "");
  const std::string cacheId = news_->state().prevNewsCacheId;
  const CdmEvent firstEvent = news_->state().filteredEventCache.front();

  // The table asks again and again while page 2 is out: one request.
  waitForFirstShowing();
  service_.hold(kScript);
  service_.clearLog();
  news_->searchEvents("", 2, cacheId);
  news_->searchEvents("", 2, cacheId);
  news_->NewsList->reloadData();
  news_->searchEvents("", 2, cacheId);
  ASSERT_TRUE(waitUntil([&] { return service_.heldCount(kScript) == 1; }));
  service_.release(kScript);
  ASSERT_TRUE(waitUntil([&] { return !news_->state().LoadingNewsSearch; }));
  EXPECT_EQ(service_.requestCount(kScript), 1u);
  EXPECT_EQ(lastBody()["pageNumber"], 2);
  EXPECT_EQ(lastBody()["oldCacheId"], cacheId);
  ASSERT_EQ(news_->state().filteredEventCache.size(), 2 * localservice::kEventPageSize);
  EXPECT_EQ(news_->state().filteredEventCache.front(), firstEvent) << "appended";
  EXPECT_EQ(news_->state().prevPageId, 2);

  // Page 2 asked again once applied: its reply is dropped.
  news_->searchEvents("", 2, cacheId);
  ASSERT_TRUE(waitUntil([&] { return service_.requestCount(kScript) == 2; }));
  waitUntil([] { return false; }, 0.3);
  EXPECT_EQ(news_->state().filteredEventCache.size(), 2 * localservice::kEventPageSize);
  EXPECT_TRUE(news_->state().LoadingNewsSearch) << "the dropped reply ends no wait";

  // The service forgot the result set: page 3 comes with a new cache id and replaces the list.
  localservice::registerEventSearchScripts(service_,
                                           localservice::registerCatalogueScripts(service_));
  searchAndWait("", 3, cacheId);
  EXPECT_NE(news_->state().prevNewsCacheId, cacheId);
  EXPECT_LE(news_->state().filteredEventCache.size(), localservice::kEventPageSize);
  EXPECT_EQ(news_->state().prevPageId, 3);
}

// REFRESH shows the new list from its top, the header row first (the table kept the old offset,
// leaving the header scrolled away); a further page leaves the list where the user is.
TEST_F(EventSearchTest, ARefreshedListStartsAtItsTopAndAFurtherPageStaysPut) {
  waitForFirstShowing();
  news_->CDMButton->sendTouchUpInside();  // the events, which REFRESH searches again
  searchAndWait("", 1, "");
  news_->NewsList->setContentOffset({0, 1500});
  searchAndWait("", 2, news_->state().prevNewsCacheId);
  ASSERT_EQ(news_->state().filteredEventCache.size(), 2 * localservice::kEventPageSize);
  EXPECT_DOUBLE_EQ(news_->NewsList->contentOffset().y, 1500);

  news_->Refresh->sendTouchUpInside();
  ASSERT_TRUE(news_->state().LoadingNewsSearch);
  ASSERT_TRUE(waitUntil([&] { return !news_->state().LoadingNewsSearch; }));
  advance(0.3);
  EXPECT_EQ(news_->state().filteredEventCache.size(), localservice::kEventPageSize);
  EXPECT_DOUBLE_EQ(news_->NewsList->contentOffset().y, 0);
  EXPECT_EQ(headerText(), std::to_string(news_->state().NewsTotalCount) + " RESULTS");
}

TEST_F(EventSearchTest, OnlyTheNewestSearchAppliesWhateverTheOrderOfArrival) {
  const json older = {
      {"cacheList", {{{"EventID", "1"}, {"typeid", "0"}}}}, {"cacheId", "old"}, {"totalCount", 1}};
  const json newer = {
      {"cacheList", {{{"EventID", "2"}, {"typeid", "0"}}, {{"EventID", "3"}, {"typeid", "0"}}}},
      {"cacheId", "new"},
      {"totalCount", 2}};
  // Two searches whose requests the service holds: their replies are the ones given here.
  service_.hold(kScript);
  for (bool newerFirst : {true, false}) {
    SCOPED_TRACE(newerFirst ? "newer first" : "older first");
    news_->searchEvents("a", 1, "");
    news_->searchEvents("ab", 1, "");
    const int number = news_->state().SearchNumber;
    const NewsViewController::EventSearchRequest first{1, number - 1, ""};
    const NewsViewController::EventSearchRequest second{1, number, ""};
    if (newerFirst) news_->applyEventSearchReply(second, replyOf(newer));
    news_->applyEventSearchReply(first, replyOf(older));
    if (!newerFirst) news_->applyEventSearchReply(second, replyOf(newer));
    ASSERT_EQ(news_->state().filteredEventCache.size(), 2u);
    EXPECT_EQ(::json::Reader(news_->state().filteredEventCache[0])["EventID"].text(), "2");
    EXPECT_EQ(news_->state().NewsTotalCount, 2);
    EXPECT_EQ(news_->state().prevNewsCacheId, "new");
  }

  // Over the wire: two quick searches, the first one's reply is dropped. The searches above and
  // the first showing's are answered before the hold, so exactly these two are held.
  service_.release(kScript);
  waitForFirstShowing();
  service_.hold(kScript);
  news_->searchEvents("no such satellite", 1, "");
  news_->searchEvents("", 1, "");
  ASSERT_TRUE(waitUntil([&] { return service_.heldCount(kScript) == 2; }));
  service_.release(kScript);
  ASSERT_TRUE(waitUntil([&] { return !news_->state().LoadingNewsSearch; }));
  waitUntil([] { return false; }, 0.3);
  EXPECT_EQ(news_->state().filteredEventCache.size(), localservice::kEventPageSize);
}

// A failed search keeps the rows shown, and for the newest search ends the wait: the header says
// the events could not be loaded, a notice says why in plain words, and refresh, lit again,
// tries once more.
TEST_F(EventSearchTest, AFailedSearchKeepsTheRowsSaysSoAndRefreshTriesAgain) {
  searchAndWait("", 1, "");
  std::vector<std::string> notices;
  struct PresenterGoes {
    ~PresenterGoes() { platform::setNoticePresenter({}); }
  } presenterGoes;
  platform::setNoticePresenter([&](const std::string& title, const std::string& body) {
    notices.push_back(title + " | " + body);
  });
  struct Failure {
    const char* what;
    std::function<void()> arrange;
    const char* why;
  };
  const std::vector<Failure> failures = {
      {"not JSON",
       [&] {
         service_.addScript(kScript,
                            [](const localservice::ServiceRequest&, localservice::ServiceData&) {
                              return localservice::ServiceReply::text("<html>busy</html>");
                            });
       },
       "THE EVENT SERVICE'S REPLY COULD NOT BE READ."},
      {"HTTP 503", [&] { service_.failWith(kScript, 503); },
       "THE EVENT SERVICE ANSWERED WITH AN ERROR (HTTP 503)."},
      {"dropped connection", [&] { service_.dropConnection(kScript); },
       "THE EVENT SERVICE COULD NOT BE REACHED."},
  };
  for (const Failure& failure : failures) {
    const auto shown = news_->state().filteredEventCache;
    const int total = news_->state().NewsTotalCount;
    const std::string cacheId = news_->state().prevNewsCacheId;
    for (int page : {1, 2}) {
      SCOPED_TRACE(std::string(failure.what) + ", page " + std::to_string(page));
      failure.arrange();
      platform::clearConsole();
      notices.clear();
      searchAndWait("", page, page == 1 ? "" : cacheId);
      // The line names the event search, not the satellite catalogue.
      EXPECT_TRUE(platform::consoleContains("Error Grabbing Event Search Data: "));
      EXPECT_FALSE(platform::consoleContains("Satellite Data"));
      EXPECT_EQ(news_->state().filteredEventCache, shown);
      EXPECT_EQ(news_->state().NewsTotalCount, total);
      EXPECT_EQ(news_->state().prevNewsCacheId, cacheId);
      EXPECT_EQ(news_->state().prevPageId, 1);
      EXPECT_EQ(headerText(), "COULD NOT LOAD");
      EXPECT_DOUBLE_EQ(news_->Refresh->alpha(), 1);
      EXPECT_EQ(notices, std::vector<std::string>{"THE EVENTS COULD NOT BE LOADED | " +
                                                  std::string(failure.why) +
                                                  " PRESS REFRESH TO TRY AGAIN."});
      if (page == 1 && &failure == &failures.front()) {
        window::WindowRenderer renderer;
        orbtest::keepSnapshot(renderer.render(1.0, platform::clock().monotonic()),
                              "news-events-failed");
      }
    }
    // The service answers again: refresh asks anew and shows the count.
    service_.clearFaults(kScript);
    localservice::registerEventSearchScripts(service_,
                                             localservice::registerCatalogueScripts(service_));
    service_.clearLog();
    news_->CDMButton->sendTouchUpInside();  // the events, searched again
    EXPECT_EQ(headerText(), "LOADING");
    ASSERT_TRUE(waitUntil([&] { return !news_->state().LoadingNewsSearch; }));
    advance(0.3);
    EXPECT_EQ(service_.requestCount(kScript), 1u);
    EXPECT_EQ(headerText(), std::to_string(news_->state().NewsTotalCount) + " RESULTS");
    EXPECT_FALSE(news_->state().EventSearchFailed);
  }

  // An older search's failure says nothing: the newest one's wait goes on.
  service_.hold(kScript);
  news_->searchEvents("", 1, "");
  const NewsViewController::EventSearchRequest older{1, news_->state().SearchNumber - 1, ""};
  net::Response refused;
  refused.error = "connection refused";
  notices.clear();
  news_->applyEventSearchReply(older, refused);
  advance(0.1);
  EXPECT_TRUE(news_->state().LoadingNewsSearch);
  EXPECT_EQ(headerText(), "LOADING");
  EXPECT_TRUE(notices.empty());
  service_.release(kScript);
  ASSERT_TRUE(waitUntil([&] { return !news_->state().LoadingNewsSearch; }));
}

TEST_F(EventSearchTest, MegabyteEventTextsAreKeptOnlyAsFarAsTheirBound) {
  // A page of events from the service, each with names of a megabyte.
  searchAndWait("", 1, "");
  ASSERT_FALSE(news_->state().filteredEventCache.empty());
  std::vector<json> events;
  // A few events are enough to show it; each costs two megabytes to send and read.
  for (const auto& event : news_->state().filteredEventCache) {
    if (events.size() == 3) break;
    json e = json::parse(event.dump());
    e["Sat1Name"] = std::string(1u << 20, 'A');
    e["Sat2Name"] = std::string(1u << 20, 'B');
    events.push_back(e);
  }
  const std::string body =
      json{{"cacheList", events}, {"cacheId", "big"}, {"totalCount", events.size()}}.dump();
  service_.addScript(kScript,
                     [body](const localservice::ServiceRequest&, localservice::ServiceData&) {
                       localservice::ServiceReply reply = localservice::ServiceReply::text(body);
                       reply.contentType = "application/json";
                       return reply;
                     });
  searchAndWait("", 1, "", 120.0);
  ASSERT_EQ(news_->state().filteredEventCache.size(), events.size());
  const std::string ellipsis = "\xE2\x80\xA6";
  for (const auto& event : news_->state().filteredEventCache) {
    const ::json::Reader e(event);
    EXPECT_EQ(e["Sat1Name"].text(), std::string(ui::kMaxNameBytes, 'A') + ellipsis);
    EXPECT_EQ(e["Sat2Name"].text(), std::string(ui::kMaxNameBytes, 'B') + ellipsis);
  }
  // The rest of each event as the service sent it.
  EXPECT_EQ(::json::Reader(news_->state().filteredEventCache[0])["Datetime"].text(),
            ::json::Reader(::json::Document::parse(events[0].dump()))["Datetime"].text());
  EXPECT_EQ(row(1)->Sat1Name->text(), std::string(ui::kMaxNameBytes, 'A') + ellipsis);
}

TEST_F(EventSearchTest, HeaderCountTable) {
  struct Case {
    bool loading;
    int total;
    const char* text;
  };
  for (const Case& c : {Case{true, 5, "LOADING"}, Case{false, 0, "0 RESULTS"},
                        Case{false, 1, "1 RESULT"}, Case{false, 2, "2 RESULTS"}}) {
    // A search on its way, or one answered with that count.
    orbtest::serveEvents(service_, {}, c.total);
    if (c.loading) service_.hold(kScript);
    news_->searchEvents("", 1, "");
    if (!c.loading) {
      ASSERT_TRUE(waitUntil([&] { return !news_->state().LoadingNewsSearch; }));
    }
    news_->NewsList->reloadData();
    EXPECT_EQ(headerText(), c.text);
    service_.release(kScript);
  }
}

TEST_F(EventSearchTest, ProbabilityTable) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"0", "≈ 0 %"},   {"0.0001", "1 / 10000"}, {"0.00002", "1 / 49999"}, {"abc", "1 / 1"},
      {"0.5", "1 / 2"}, {"0.0", "≈ 0 %"},        {"1e-300", "≈ 0 %"},      {" 0.1", "1 / 1"},
  };
  std::vector<CdmEvent> events;
  for (const auto& [p, text] : cases)
    events.push_back({{"typeid", "0"}, {"Probability", p}, {"MinRange", "250"}});
  showEvents(events);
  for (size_t i = 0; i < 4; ++i) {
    auto cell = row(static_cast<int>(i) + 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->cdmProb->text(), cases[i].second) << cases[i].first;
    EXPECT_EQ(cell->cdmMinRange->text(), "250 METERS");
  }
  for (const auto& [p, text] : cases) EXPECT_EQ(eventProbabilityText(p), text) << p;
}

TEST_F(EventSearchTest, CountdownTableMovesWithTheClock) {
  const double now = wholeSecondNow();
  const std::vector<std::pair<double, const char*>> cases = {
      {now + 90061, "T - 1 DAY 1 HR 1 MIN"},
      {now - 3725, "T + 1 HR 2 MIN"},
      {now + 45, "T - 45 SEC"},
      {now + 172800, "T - 2 DAYS"},
      {now, "NOW"},
      {now + 3600, "T - 1 HR"},
      {now - 60, "T + 1 MIN"},
      {now + 7322, "T - 2 HRS 2 MIN"},
  };
  for (size_t from = 0; from < cases.size(); from += 4) {
    std::vector<CdmEvent> events;
    for (size_t i = from; i < from + 4; ++i)
      events.push_back(
          {{"typeid", "0"}, {"Datetime", std::to_string(static_cast<long long>(cases[i].first))}});
    showEvents(events);
    for (size_t i = from; i < from + 4; ++i)
      EXPECT_EQ(row(static_cast<int>(i - from) + 1)->cdmDatetime->text(), cases[i].second) << i;
  }
  // A time that is not a number counts as 0: the event lies far in the past.
  showEvents({{{"typeid", "0"}, {"Datetime", "soon"}},
              {{"typeid", "0"}, {"Datetime", std::to_string(static_cast<long long>(now + 45))}}});
  EXPECT_EQ(row(1)->cdmDatetime->text().rfind("T + ", 0), 0u);
  advance(30);
  news_->NewsList->reloadData();
  EXPECT_EQ(row(2)->cdmDatetime->text(), "T - 15 SEC");
  advance(30);
  news_->NewsList->reloadData();
  EXPECT_EQ(row(2)->cdmDatetime->text(), "T + 15 SEC");
}

TEST_F(EventSearchTest, ConjunctionRowAndItsReportTimeInTheCalendarYear) {
  orbtest::ScopedTimeZone zone("America/New_York");
  showEvents({{{"typeid", "0"},
               {"EventID", "512"},
               {"Sat1Name", "ISS (ZARYA)"},
               {"Sat1Purpose", "Space Station"},
               {"Sat1Country", "ISS"},
               {"Sat1Id", "101"},
               {"Sat2Name", "DEB 9"},
               {"Sat2Purpose", "Debris"},
               {"Sat2Country", "PRC"},
               {"Sat2Id", "202"},
               {"Probability", "0.0001"},
               {"MinRange", "87"},
               // 30 December 2024 15:30 in New York: in the week-based year that is 2025.
               {"created", "1735590600"}},
              // The morning the clocks went forward: 01:30 standard time, then 03:30 daylight.
              {{"typeid", "0"}, {"created", "1772951400"}},
              {{"typeid", "0"}, {"created", "1772955000"}}});
  auto cell = row(1);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->TopLeftLabel->text(), "CONJUNCTION REPORT");
  EXPECT_EQ(cell->DatetimeLabel->text(), "CLOSEST APPROACH TIME");
  EXPECT_EQ(cell->Sat1Name->text(), "ISS (ZARYA)");
  EXPECT_EQ(cell->Sat1Type->text(), "Space Station");
  EXPECT_EQ(cell->Sat1Country->text(), "ISS");
  EXPECT_EQ(cell->Sat2Name->text(), "DEB 9");
  EXPECT_EQ(cell->Sat2Type->text(), "Debris");
  EXPECT_EQ(cell->Sat2Country->text(), "PRC");
  EXPECT_TRUE(cell->PrecedenceBox->isHidden());
  EXPECT_FALSE(cell->Sat2Name->isHidden());
  EXPECT_FALSE(cell->LineBetweenSatNames->isHidden());
  EXPECT_DOUBLE_EQ(cell->MarginAboveSat1Name->constant(), 7);
  EXPECT_EQ(cell->cdmCreated->text(), "UPDATED DEC 30 2024 03:30 PM");
  EXPECT_EQ(row(2)->cdmCreated->text(), "UPDATED MAR 08 2026 01:30 AM");
  EXPECT_EQ(row(3)->cdmCreated->text(), "UPDATED MAR 08 2026 03:30 AM");
}

TEST_F(EventSearchTest, DecayRowShowsTheVersionTheMainScreenChose) {
  const double now = wholeSecondNow();
  const auto at = [&](double offset) {
    return std::to_string(static_cast<long long>(now + offset));
  };
  const CdmEvent decay = {
      {"typeid", "1"},
      {"EventID", "900"},
      {"Sat1Name", "STARLINK-1"},
      {"Sat1Id", "55"},
      {"MainPrecedence", 2},
      {"Precedence",
       {{{"precedence", 2}, {"Datetime", at(7200)}, {"created", "1797200000"}},
        {{"precedence", 4}, {"Datetime", at(3600)}, {"created", "1797240000"}}}}};
  // The main screen shows version 4, the row's own copy still says 2.
  CdmEvent chosen = decay;
  chosen["MainPrecedence"] = 4;
  news_->takeEventCache({chosen}, false);
  main_.cache = {chosen};
  const CdmEvent odd = {
      {"typeid", "1"},
      {"EventID", "901"},
      {"MainPrecedence", 3},
      {"Precedence", {{{"precedence", 7}, {"Datetime", at(60)}, {"created", "1"}}}}};
  // The rows shown the other way round first: each row's cell is then reused for the other event.
  showEvents({odd, decay});
  showEvents({decay, odd});

  auto cell = row(1);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->TopLeftLabel->text(), "DECAY REPORT");
  EXPECT_EQ(cell->DatetimeLabel->text(), "APPROXIMATE REENTRY");
  EXPECT_FALSE(cell->PrecedenceBox->isHidden());
  EXPECT_DOUBLE_EQ(cell->MarginAboveSat1Name->constant(), 40);
  for (const auto& v : std::vector<std::shared_ptr<ui::View>>{
           cell->Sat2Name, cell->Sat2Type, cell->Sat2Country, cell->LineBetweenSatNames})
    EXPECT_TRUE(v->isHidden());
  EXPECT_EQ(cell->cdmDatetime->text(), "T - 1 HR");
  EXPECT_EQ(cell->Precedence4Button->imageName(), "precedence4s");
  EXPECT_EQ(cell->Precedence2Button->imageName(), "precedence2");
  EXPECT_DOUBLE_EQ(cell->Precedence1Button->alpha(), 0.4);
  EXPECT_DOUBLE_EQ(cell->Precedence2Button->alpha(), 1.0);
  EXPECT_DOUBLE_EQ(cell->Precedence3Button->alpha(), 0.4);
  EXPECT_DOUBLE_EQ(cell->Precedence4Button->alpha(), 1.0);
  // A level outside 2 to 4 lights button 1; no version at the main level: NOW, no report time.
  auto other = row(2);
  EXPECT_DOUBLE_EQ(other->Precedence1Button->alpha(), 1.0);
  EXPECT_EQ(other->Precedence1Button->imageName(), "precedence1");
  EXPECT_EQ(other->cdmDatetime->text(), "NOW");
  EXPECT_EQ(other->cdmCreated->text(), "");

  // Choosing version 2 in the row: the main screen changes it and the row follows.
  cell->Precedence2Button->sendTouchUpInside();
  ASSERT_EQ(main_.precedences, (std::vector<std::pair<std::string, int>>{{"900", 2}}));
  cell = row(1);
  EXPECT_EQ(cell->cdmDatetime->text(), "T - 2 HRS");
  EXPECT_EQ(cell->Precedence2Button->imageName(), "precedence2s");
  EXPECT_EQ(cell->Precedence4Button->imageName(), "precedence4");
}

TEST_F(EventSearchTest, ObservingOpensTheEventOnTheGlobeAndCloses) {
  showEvents({{{"typeid", "0"}, {"EventID", "512"}, {"Sat1Id", "101"}, {"Sat2Id", "202"}},
              {{"typeid", "1"}, {"EventID", "77"}, {"Sat1Id", "303"}, {"Sat2Id", "0"}}});
  row(2)->ObserveCDM->sendTouchUpInside();
  row(1)->ObserveCDM->sendTouchUpInside();
  EXPECT_EQ(main_.goToLists, (std::vector<std::string>{"-77,303", "-512,101,202"}));
  advance(1);
  EXPECT_EQ(root_->presentedViewController(), nullptr);
}

TEST_F(EventSearchTest, HeaderButtonsOpenTheirFilterPages) {
  news_->filterView->setPages(localservice::sampleNewsBundle()["FilterObjectsCache"],
                              news_->filterView->state().filterObject,
                              news_->filterView->state().defaultFilterObject);
  news_->searchBar->becomeFirstResponder();
  auto header = std::dynamic_pointer_cast<SectionCell>(news_->NewsList->cellForRow({0, 0}));
  ASSERT_NE(header, nullptr);
  header->FilterCellEventSort->sendTouchUpInside();
  EXPECT_EQ(news_->filterView->state().currentFilterKey, "presetListDataForNewsSort");
  EXPECT_FALSE(news_->searchBar->isFirstResponder());
  news_->NewsList->reloadData();  // a reused header keeps one action per button
  header = std::dynamic_pointer_cast<SectionCell>(news_->NewsList->cellForRow({0, 0}));
  header->FilterCellEventFilter->sendTouchUpInside();
  EXPECT_EQ(news_->filterView->state().currentFilterKey, "presetListDataForNewsFilter");
  EXPECT_EQ(news_->filterView->state().previousFilterKey, "presetListDataForNewsSort");
}

// The same list against the main screen itself: its merge, its choice of report version and its
// go-to list.
class EventSearchWithMainScreenTest : public orbtest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    localservice::registerScripts(service_);
    ASSERT_TRUE(orbtest::startLoopbackService(service_));
    main_ = std::make_shared<orbtest::RecordingViewController>();
    news_ = main_->NewsPageVC;
    news_->newsDelegate = main_.get();
    presentOverRoot(news_);
    rows_ = std::make_shared<EventRows>(news_);
    news_->NewsList->setDataSource(rows_);
    news_->NewsList->setDelegate(rows_);
  }
  void TearDown() override {
    orbtest::stopLoopbackService(service_);
    ScreenTest::TearDown();
  }
  localservice::LocalService service_;
  std::shared_ptr<orbtest::RecordingViewController> main_;
  std::shared_ptr<NewsViewController> news_;
  std::shared_ptr<EventRows> rows_;
};

TEST_F(EventSearchWithMainScreenTest, ARowShowsTheVersionChosenThroughTheMainScreen) {
  news_->filterView->setPages(news_->filterView->state().FilterObjectsCache, {{"eventTypes", {1}}},
                              news_->filterView->state().defaultFilterObject);
  news_->searchEvents("", 1, "");
  ASSERT_TRUE(waitUntil([&] { return !news_->state().LoadingNewsSearch; }));
  ASSERT_FALSE(news_->state().filteredEventCache.empty());
  EXPECT_EQ(main_->events().state().eventCache.size(), news_->state().filteredEventCache.size());
  EXPECT_EQ(news_->state().eventCache, main_->events().state().eventCache);

  // A decay event with more than one report version, and a version it does not show.
  int row = 0;
  int64_t level = 0;
  std::string versionTime;
  for (size_t i = 0; i < news_->state().filteredEventCache.size() && row == 0; ++i) {
    const ::json::Reader event(news_->state().filteredEventCache[i]);
    for (const ::json::Reader& version : event["Precedence"].array())
      if (version["precedence"].integer() != event["MainPrecedence"].integer()) {
        row = static_cast<int>(i) + 1;
        level = version["precedence"].integer();
        versionTime = version["Datetime"].text();
      }
  }
  ASSERT_GT(row, 0) << "the sample has a decay event with several versions";
  news_->NewsList->scrollToRow({0, row});
  auto cell = std::dynamic_pointer_cast<CdmCell>(news_->NewsList->cellForRow({0, row}));
  ASSERT_NE(cell, nullptr);
  precedenceButton(cell->precedenceButtons(), level)->sendTouchUpInside();

  const std::string eventId =
      ::json::Reader(news_->state().filteredEventCache[static_cast<size_t>(row) - 1])["EventID"]
          .text();
  EXPECT_EQ(::json::Reader(
                main_->events().state().eventCache[static_cast<size_t>(row) - 1])["MainPrecedence"]
                .integer(),
            level);
  cell = std::dynamic_pointer_cast<CdmCell>(news_->NewsList->cellForRow({0, row}));
  EXPECT_EQ(precedenceButton(cell->precedenceButtons(), level)->imageName(),
            "precedence" + std::to_string(level) + "s");
  EXPECT_EQ(
      cell->cdmDatetime->text(),
      cdmCountdownText(static_cast<int64_t>(std::trunc(platform::now() - std::stod(versionTime)))));

  cell->ObserveCDM->sendTouchUpInside();
  const std::string sat1 =
      ::json::Reader(news_->state().filteredEventCache[static_cast<size_t>(row) - 1])["Sat1Id"]
          .text();
  EXPECT_EQ(main_->calls.back(), "goto -" + eventId + "," + sat1 + " 0 1");
}

}  // namespace
