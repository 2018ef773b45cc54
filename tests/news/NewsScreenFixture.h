// The news screen's test set-up: the loopback service with every script (the articles under
// "news/"), a stand-in main screen that records what the screen asks of it, a recorder of the
// links opened outside, and helpers that wait for the article replies and pictures.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "EventReplies.h"
#include "news/NewsCells.h"
#include "news/NewsViewController.h"
#include "platform/system/Config.h"
#include "platform/system/Links.h"
#include "support/LoopbackServiceTest.h"
#include "support/ScreenTest.h"
#include "tools/local_service/ArticleScripts.h"
#include "tools/local_service/NewsScripts.h"
#include "tools/local_service/PurposePictures.h"
#include "tools/local_service/Scripts.h"

namespace orbtest {

class RecordingNewsDelegate : public NewsDelegate {
 public:
  struct Precedence {
    std::string eventId;
    int level;
    bool redraw;
    bool operator==(const Precedence&) const = default;
  };
  std::vector<Precedence> calls;
  std::vector<std::string> idLists;
  std::vector<std::pair<std::string, int>> groups;
  void goToIdList(const std::string& idList, int startIndex, int drawOthers) override {
    idLists.push_back(idList + "@" + std::to_string(startIndex) + "/" + std::to_string(drawOthers));
  }
  void mergeConjunctionEvents(const std::vector<CdmEvent>&) override {}
  void setEventMainPrecedence(const std::string& eventId, int level, bool redraw) override {
    calls.push_back({eventId, level, redraw});
  }
  void goToGroupFromNews(const std::string& id, int kind) override {
    groups.emplace_back(id, kind);
  }
};

class NewsScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    localservice::registerScripts(service_);
    ASSERT_TRUE(orbtest::startLoopbackService(service_));
    platform::Config::values().placeholderImage =
        service_.url(localservice::kArticlePlaceholderScript);
    platform::setUrlOpener([this](const std::string& url) {
      opened_.push_back(url);
      return true;
    });
    news_ = std::make_shared<NewsViewController>();
    news_->newsDelegate = &delegate_;
    // The rules of the sample bundle, as the main screen hands them over.
    const auto bundle = localservice::sampleNewsBundle();
    std::vector<json::Document> rules;
    for (const auto& rule : bundle["newsCache"])
      rules.push_back(json::Document::parse(rule.dump()));
    news_->setArticleRules(std::move(rules));
  }
  void TearDown() override {
    platform::setUrlOpener({});
    orbtest::stopLoopbackService(service_);
    ScreenTest::TearDown();
  }

  // Presents the screen and waits for its first article page and the pictures it asked for.
  void presentAndLoad() {
    presentOverRoot(news_);
    settleArticles();
  }
  // Waits until no article request and no picture download is out.
  void settleArticles() {
    ASSERT_TRUE(waitUntil([&] {
      return !news_->state().newsFirstPageOut && news_->state().loadHold == 0 &&
             news_->state().picturesInFlight.empty();
    }));
    advance(0.3);  // the fades
    ASSERT_TRUE(waitUntil([&] { return news_->state().picturesInFlight.empty(); }));
  }
  // The service's first page of articles from now on, with the article `id` linking to `link`;
  // a refresh brings it in.
  void serveArticleLink(const std::string& id, const std::string& link) {
    localservice::LocalService* service = &service_;
    service_.addScript(
        localservice::kArticlesScript,
        [service, id, link](const localservice::ServiceRequest&, localservice::ServiceData&) {
          nlohmann::json results = nlohmann::json::array();
          for (auto article : localservice::sampleArticles(service->baseUrl())) {
            if (results.size() == static_cast<size_t>(localservice::kArticlePageSize)) break;
            if (article["id"].dump() == id) article["url"] = link;
            results.push_back(article);
          }
          return localservice::ServiceReply::json({{"count", localservice::kSampleArticleCount},
                                                   {"next", nullptr},
                                                   {"previous", nullptr},
                                                   {"results", results}});
        });
    ASSERT_TRUE(news_->Refresh->sendTouchUpInside());
    settleArticles();
  }
  // Runs an event search and waits until its reply has been applied (the manual clock stays).
  void searchEventsAndWait(const std::string& text, int page) {
    news_->searchEvents(text, page, "");
    ASSERT_TRUE(waitUntil([&] { return !news_->state().LoadingNewsSearch; }));
  }
  // Presses the events tab and waits until the search it runs has been answered.
  void showEventsTab() {
    ASSERT_TRUE(news_->CDMButton->sendTouchUpInside());
    ASSERT_TRUE(waitUntil([&] { return !news_->state().LoadingNewsSearch; }));
  }
  std::vector<localservice::ServiceRequest> articleRequests() const {
    return service_.requestsFor(localservice::kArticlesScript);
  }
  // The "offset" of each article request, "-" when it had none.
  std::vector<std::string> articleOffsets() const {
    std::vector<std::string> out;
    for (const auto& r : articleRequests())
      out.push_back(r.hasField("offset") ? r.field("offset") : "-");
    return out;
  }
  // Scrolls the list to its end, which displays the trailing row.
  void scrollToEnd() {
    auto& list = *news_->NewsList;
    list.layoutIfNeeded();
    list.setContentOffset({0, std::max(0.0, list.contentSize().height - list.frame().height)});
  }
  int rowOfArticle(const std::string& id) const {
    auto it = std::find(news_->state().Names.begin(), news_->state().Names.end(), id);
    return it == news_->state().Names.end() ? -1
                                            : static_cast<int>(it - news_->state().Names.begin());
  }
  // The cell of an article row, scrolled into view.
  std::shared_ptr<ui::TableViewCell> cellOfArticle(const std::string& id) {
    const int row = rowOfArticle(id);
    if (row < 0) return nullptr;
    news_->NewsList->scrollToRow({0, row}, ui::ScrollPosition::Top);
    return news_->NewsList->cellForRow({0, row});
  }

  localservice::LocalService service_;
  RecordingNewsDelegate delegate_;
  std::vector<std::string> opened_;
  std::shared_ptr<NewsViewController> news_;
};

}  // namespace orbtest
