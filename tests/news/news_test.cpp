// The news and events screen's part that the main screen relies on now: outlets, closing, and
// the level buttons of an event row.
#include "NewsScreenFixture.h"
#include "news/NewsViewController.h"
#include "support/ScreenTest.h"

namespace {

using orbtest::RecordingNewsDelegate;

// A header row, one row per listed event and a footer row, 100 points each.
class EventRows : public ui::TableViewDataSource {
 public:
  explicit EventRows(int events) : events_(events) {}
  int numberOfRows(ui::TableView&, int) override { return events_ + 2; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath) override {
    return std::make_shared<ui::TableViewCell>();
  }

 private:
  int events_;
};

class NewsTest : public orbtest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    news_ = std::make_shared<NewsViewController>();
  }
  void presentNews() { presentOverRoot(news_); }
  // A level button placed in a row of the event list, as an event cell would hold it.
  std::shared_ptr<ui::Button> buttonInRow(int row) {
    auto rect = news_->NewsList->rectForRow({0, row});
    auto button = std::make_shared<ui::Button>(ui::Rect{rect.x + 300, rect.y + 10, 40, 40});
    news_->NewsList->addSubview(button);
    return button;
  }
  std::shared_ptr<NewsViewController> news_;
};

TEST_F(NewsTest, OutletsAreAbsentBeforeTheViewLoadsAndBoundAfter) {
  auto bound = [this] {
    return std::vector<bool>{news_->GoAway != nullptr,    news_->Refresh != nullptr,
                             news_->searchBar != nullptr, news_->NewsButton != nullptr,
                             news_->CDMButton != nullptr, news_->NewsList != nullptr};
  };
  for (bool b : bound()) EXPECT_FALSE(b);
  presentNews();
  for (bool b : bound()) EXPECT_TRUE(b);
  EXPECT_FALSE(platform::consoleContains("scene News"));
  EXPECT_TRUE(news_->state().eventCache.empty());
  EXPECT_TRUE(news_->state().FilterObjectsCache.is_object());
}

TEST_F(NewsTest, GoAwayDismissesAndDoesNothingWithoutTheOutlet) {
  EXPECT_FALSE(news_->pressGoAway());
  presentNews();
  EXPECT_TRUE(news_->pressGoAway());
  EXPECT_EQ(root_->presentedViewController(), nullptr);
}

TEST_F(NewsTest, LevelButtonActsOnTheEventOfItsRowMinusOne) {
  RecordingNewsDelegate delegate;
  news_->newsDelegate = &delegate;
  presentNews();
  news_->CDMButton->sendTouchUpInside();  // the event list, whose rows hold level buttons
  orbtest::answerNewestEventSearch(
      *news_, {{{"EventID", "101"}}, {{"EventID", 202}}, {{"EventID", "303"}}});
  auto rows = std::make_shared<EventRows>(3);
  news_->NewsList->setRowHeight(100);
  news_->NewsList->setDataSource(rows);
  news_->NewsList->reloadData();

  news_->selectEventPrecedence(*buttonInRow(1), 3);
  news_->selectEventPrecedence(*buttonInRow(2), 1);
  news_->selectEventPrecedence(*buttonInRow(3), 4);
  using P = RecordingNewsDelegate::Precedence;
  EXPECT_EQ(delegate.calls,
            (std::vector<P>{{"101", 3, false}, {"202", 1, false}, {"303", 4, false}}));

  // The header row and the footer row hold no event.
  delegate.calls.clear();
  news_->selectEventPrecedence(*buttonInRow(0), 2);
  news_->selectEventPrecedence(*buttonInRow(4), 2);
  EXPECT_TRUE(delegate.calls.empty());

  // Scrolled: the row under the button still decides.
  news_->NewsList->setContentOffset({0, 100});
  news_->selectEventPrecedence(*buttonInRow(2), 2);
  EXPECT_EQ(delegate.calls, (std::vector<P>{{"202", 2, false}}));
}

TEST_F(NewsTest, LevelButtonWithoutDelegateOrViewDoesNothing) {
  using P = RecordingNewsDelegate::Precedence;
  RecordingNewsDelegate delegate;
  orbtest::answerNewestEventSearch(*news_, {{{"EventID", "1"}}});

  // No view: the main screen is not asked, and the press loads no view.
  news_->newsDelegate = &delegate;
  ui::Button loose;
  news_->selectEventPrecedence(loose, 1);
  EXPECT_TRUE(delegate.calls.empty());
  EXPECT_FALSE(news_->isViewLoaded());

  // A view with the event in the button's row, but no main screen: the lists stay as they were.
  news_->newsDelegate = nullptr;
  presentNews();
  news_->CDMButton->sendTouchUpInside();
  orbtest::answerNewestEventSearch(*news_, {{{"EventID", "1"}}});
  auto rows = std::make_shared<EventRows>(1);
  news_->NewsList->setRowHeight(100);
  news_->NewsList->setDataSource(rows);
  news_->NewsList->reloadData();
  const auto button = buttonInRow(1);
  const auto listed = news_->state().filteredEventCache;
  news_->selectEventPrecedence(*button, 1);
  EXPECT_EQ(news_->state().filteredEventCache, listed);
  EXPECT_TRUE(news_->state().eventCache.empty());
  EXPECT_TRUE(delegate.calls.empty());

  // The same press with the main screen there reaches it: the row did hold the event.
  news_->newsDelegate = &delegate;
  news_->selectEventPrecedence(*button, 1);
  EXPECT_EQ(delegate.calls, (std::vector<P>{{"1", 1, false}}));
}

}  // namespace
