// The article feed over the loopback news service: the display rules, stale replies, paging
// without duplicates, the load-more state after failures, pictures and their cache, links.
#include <set>

#include "NewsScreenFixture.h"
#include "platform/ui/TextBounds.h"
#include "support/ScopedTimeZone.h"
#include "tools/local_service/PurposePictures.h"

namespace orbtest {
namespace {

using localservice::kArticlePictureScript;
using localservice::kArticlePlaceholderScript;
using localservice::kArticlesScript;

json::Document rule(const std::string& name, const std::string& satId,
                    const std::string& titleReplace = "", const std::string& idType = "") {
  json::Document r = {{"name", name}, {"satID", satId}, {"IDtype", idType}};
  if (!titleReplace.empty()) r["titleReplace"] = titleReplace;
  return r;
}

TEST_F(NewsScreenTest, TheFirstPageFollowsTheBundlesRules) {
  presentAndLoad();
  // 24004 is hidden: the service sent ten articles, nine show.
  EXPECT_EQ(news_->state().Names,
            (std::vector<std::string>{"24001", "24002", "24003", "24005", "24006", "24007", "24008",
                                      "24009", "24010"}));
  EXPECT_EQ(news_->state().articlesReceived, 10);
  for (const auto* list : {&news_->state().Dates, &news_->state().Sources, &news_->state().Titles,
                           &news_->state().PostIDs, &news_->state().Pictures, &news_->state().Links,
                           &news_->state().satIncluded}) {
    EXPECT_EQ(list->size(), 9u);
  }
  EXPECT_EQ(news_->state().Bin404.size(), 9u);
  EXPECT_EQ(news_->state().PostIDs, news_->state().Names);
  EXPECT_EQ(news_->state().Titles[2], "A NEW CREW ARRIVES AT THE STATION");
  EXPECT_EQ(news_->state().Titles[0], "Station crew tests a new water recycler");
  EXPECT_EQ(news_->state().satIncluded,
            (std::vector<std::string>{"1703", "52", "0", "1", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(news_->state().Sources[0], "Orbit Daily");
  EXPECT_EQ(news_->state().Links[0], "https://news.orbelune.example/articles/24001");
  // The hidden article left nothing in the image cache.
  for (const auto& link : news_->state().progressImgArrayLink)
    EXPECT_EQ(link.find("id=24004"), std::string::npos);

  // A linked article shows its link button and leaves room for it; the others do not.
  auto linked = std::dynamic_pointer_cast<NewsCell>(cellOfArticle("24001"));
  ASSERT_NE(linked, nullptr);
  EXPECT_FALSE(linked->Link->isHidden());
  EXPECT_EQ(linked->headerEnd->constant(), 35);
  EXPECT_EQ(linked->Headline->text(), "Station crew tests a new water recycler");
  EXPECT_EQ(linked->Source->text(), "Orbit Daily  -");
  auto plain = std::dynamic_pointer_cast<NewsCell>(cellOfArticle("24009"));
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(plain->Link->isHidden());
  EXPECT_EQ(plain->headerEnd->constant(), 10);
}

TEST_F(NewsScreenTest, RulesHideReplaceAndLinkFromOneRule) {
  news_->setArticleRules({
      rule("24001", "-1"),
      rule("24002", "-2", "FIRST"),
      rule("24002", "-2", "SECOND"),
      rule("24003", "-2"),
      rule("24005", "77", "", "2"),
      rule("24005", "1703,2401", "", "0"),
      rule("24009", "52", "", "2"),
      rule("24010", "9", "", "7"),
  });
  presentAndLoad();
  ASSERT_EQ(rowOfArticle("24001"), -1);
  for (const auto& link : news_->state().progressImgArrayLink)
    EXPECT_EQ(link.find("id=24001"), std::string::npos);
  struct Case {
    std::string id;
    std::string title;
    std::string linked;
  } cases[] = {
      {"24002", "SECOND", "0"},
      {"24003", "", "0"},
      {"24005", "Weather satellites watch a record storm season", "1703,2401"},
      {"24009", "Old rocket body re-enters over the Pacific", "52"},
      {"24010", "Amateur radio satellite opens to operators", "9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const int row = rowOfArticle(c.id);
    ASSERT_GE(row, 0);
    EXPECT_EQ(news_->state().Titles[static_cast<size_t>(row)], c.title);
    EXPECT_EQ(news_->state().satIncluded[static_cast<size_t>(row)], c.linked);
  }

  // The link button opens what its row's last link rule says: the ID and the kind of one rule.
  const auto tapLink = [&](const std::string& id) {
    auto cell = std::dynamic_pointer_cast<NewsCell>(cellOfArticle(id));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->Link->sendTouchUpInside());
    advance(ui::kPresentDuration);
    EXPECT_EQ(root_->presentedViewController(), nullptr);
    presentOverRoot(news_);
  };
  tapLink("24005");
  EXPECT_EQ(delegate_.idLists, (std::vector<std::string>{"1703,2401@0/1"}));
  EXPECT_TRUE(delegate_.groups.empty());
  tapLink("24009");
  EXPECT_EQ(delegate_.groups, (std::vector<std::pair<std::string, int>>{{"52", 2}}));
  tapLink("24010");  // an unknown kind: only closes
  EXPECT_EQ(delegate_.idLists.size(), 1u);
  EXPECT_EQ(delegate_.groups.size(), 1u);
}

TEST_F(NewsScreenTest, PagingCountsEveryArticleReceivedSoNoneShowsTwice) {
  presentAndLoad();
  for (int page = 0; page < 4; ++page) {
    scrollToEnd();
    settleArticles();
  }
  // Offsets count the hidden article too; the empty fourth page ends the paging.
  EXPECT_EQ(articleOffsets(), (std::vector<std::string>{"-", "10", "20", "24"}));
  EXPECT_EQ(news_->state().Names.size(), 23u);
  EXPECT_EQ(std::set<std::string>(news_->state().Names.begin(), news_->state().Names.end()).size(),
            23u);
  EXPECT_EQ(news_->state().Names.back(), "24024");
  EXPECT_EQ(news_->state().loadHold, 0);
  EXPECT_EQ(news_->LoadingSpinner->alpha(), 0);
  EXPECT_EQ(news_->Refresh->alpha(), 1);

  // Redraws of the exhausted list (pictures, scrolling) ask for nothing more.
  news_->NewsList->reloadData();
  news_->NewsList->setContentOffset({0, 0});
  scrollToEnd();
  settleArticles();
  EXPECT_EQ(articleRequests().size(), 4u);

  // A new first page starts the paging again, from the top; the trailing row's button too. The
  // list is at its top first: at its end the shorter new list would show its own end, whose
  // trailing row asks for the next page at once.
  news_->NewsList->setContentOffset({0, 0});
  ASSERT_TRUE(news_->Refresh->sendTouchUpInside());
  settleArticles();
  EXPECT_EQ(news_->state().Names.size(), 9u);
  auto more = std::dynamic_pointer_cast<MoreCell>(
      news_->cellForRow(*news_->NewsList, {0, static_cast<int>(news_->state().Names.size())}));
  ASSERT_NE(more, nullptr);
  ASSERT_TRUE(more->More->sendTouchUpInside());
  settleArticles();
  EXPECT_EQ(articleOffsets().back(), "10");
  EXPECT_EQ(news_->state().Names.size(), 19u);
}

TEST_F(NewsScreenTest, OnlyTheNewestFirstPageApplies) {
  presentAndLoad();
  service_.hold(kArticlesScript);
  ASSERT_TRUE(news_->searchBar->type("s"));
  ASSERT_TRUE(news_->searchBar->type("a"));
  ASSERT_TRUE(waitUntil([&] { return service_.heldCount(kArticlesScript) == 2; }));
  // While the first pages are out the list stays and the refresh button shows the wait.
  EXPECT_EQ(news_->state().Names.size(), 9u);
  advance(0.3);
  EXPECT_EQ(news_->Refresh->alpha(), 0.5);
  service_.release(kArticlesScript);
  settleArticles();
  // "sa": only the titles holding it ("Amateur radio satellite...", "Navigation satellites...",
  // "Small satellite constellation...", ...), never the whole "s" result.
  ASSERT_FALSE(news_->state().Titles.empty());
  for (const auto& id : news_->state().Names) {
    const auto articles = localservice::sampleArticles(service_.baseUrl());
    for (const auto& a : articles) {
      if (std::to_string(a["id"].get<int>()) != id) continue;
      std::string title = a["title"].get<std::string>();
      std::transform(title.begin(), title.end(), title.begin(), ::tolower);
      EXPECT_NE(title.find("sa"), std::string::npos) << title;
    }
  }
  EXPECT_EQ(news_->Refresh->alpha(), 1);
}

TEST_F(NewsScreenTest, ASupersededFurtherPageIsDroppedAndPagingGoesOn) {
  presentAndLoad();
  service_.hold(kArticlesScript);
  scrollToEnd();
  ASSERT_TRUE(waitUntil([&] { return service_.heldCount(kArticlesScript) == 1; }));
  advance(0.3);
  EXPECT_EQ(news_->state().loadHold, 1);
  EXPECT_EQ(news_->LoadingSpinner->alpha(), 1);

  // A keystroke while the further page is out: it no longer counts, the spinner goes.
  ASSERT_TRUE(news_->searchBar->type("e"));
  EXPECT_EQ(news_->state().loadHold, 0);
  advance(0.3);
  EXPECT_EQ(news_->LoadingSpinner->alpha(), 0);
  ASSERT_TRUE(waitUntil([&] { return service_.heldCount(kArticlesScript) == 2; }));
  service_.release(kArticlesScript);
  settleArticles();
  const auto firstOfSearch = news_->state().Names;
  ASSERT_FALSE(firstOfSearch.empty());
  EXPECT_EQ(news_->state().articlesReceived,
            std::min(10, static_cast<int>(firstOfSearch.size()) + 1));

  // Paging works for the new search, from the number of articles it received.
  news_->NewsList->setContentOffset({0, 0});
  scrollToEnd();
  settleArticles();
  const auto last = articleRequests().back();
  EXPECT_EQ(last.field("title_contains"), "e");
  EXPECT_EQ(last.field("offset"), "10");
  std::set<std::string> unique(news_->state().Names.begin(), news_->state().Names.end());
  EXPECT_EQ(unique.size(), news_->state().Names.size());
  EXPECT_GT(news_->state().Names.size(), firstOfSearch.size());
}

TEST_F(NewsScreenTest, AFailedFurtherPageKeepsTheListAndCanBeTriedAgain) {
  presentAndLoad();
  service_.dropConnection(kArticlesScript);
  scrollToEnd();
  settleArticles();
  EXPECT_TRUE(platform::consoleContains("error: "));
  EXPECT_EQ(news_->state().Names.size(), 9u);
  EXPECT_EQ(news_->state().loadHold, 0);
  EXPECT_EQ(news_->LoadingSpinner->alpha(), 0);

  service_.clearFaults(kArticlesScript);
  news_->NewsList->setContentOffset({0, 0});
  scrollToEnd();
  settleArticles();
  EXPECT_EQ(articleOffsets(), (std::vector<std::string>{"-", "10", "10"}));
  EXPECT_EQ(news_->state().Names.size(), 19u);

  // A failed first page keeps the list too, and the refresh button stops waiting.
  service_.dropConnection(kArticlesScript);
  ASSERT_TRUE(news_->Refresh->sendTouchUpInside());
  settleArticles();
  EXPECT_EQ(news_->state().Names.size(), 19u);
  EXPECT_EQ(news_->Refresh->alpha(), 1);
}

TEST_F(NewsScreenTest, EveryFailedRefreshKeepsTheRowsSaysWhyAndTheNextRefreshFills) {
  presentAndLoad();
  const auto shown = news_->state().Names;
  ASSERT_EQ(shown.size(), 9u);
  const auto answerWith = [&](localservice::ServiceReply reply) {
    service_.addScript(kArticlesScript, [reply](const localservice::ServiceRequest&,
                                                localservice::ServiceData&) { return reply; });
  };
  struct Case {
    const char* label;
    std::function<void()> fault;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"service down", [&] { service_.dropConnection(kArticlesScript); }, "error: "},
      {"error status",
       [&] { answerWith(localservice::ServiceReply::error(503, R"({"results": []})")); },
       "HTTP status 503"},
      {"error page", [&] { answerWith(localservice::ServiceReply::text("<html>busy</html>")); },
       "no list of articles"},
      {"no list",
       [&] {
         answerWith(localservice::ServiceReply::json({{"detail", "slow down"}}));
       },
       "no list of articles"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    platform::clearConsole();
    c.fault();
    ASSERT_TRUE(news_->Refresh->sendTouchUpInside());
    settleArticles();
    advance(0.3);
    EXPECT_TRUE(platform::consoleContains(c.why));
    EXPECT_EQ(news_->state().Names, shown);
    EXPECT_EQ(news_->NewsList->numberOfRows(0), 10);
    EXPECT_EQ(news_->Refresh->alpha(), 1);
    // The service answers again: the next refresh fills the list.
    service_.clearFaults(kArticlesScript);
    localservice::registerArticleScripts(service_);
    ASSERT_TRUE(news_->Refresh->sendTouchUpInside());
    settleArticles();
    EXPECT_EQ(news_->state().Names, shown);
  }
  // A readable reply with no articles is an answer: the list empties.
  answerWith(localservice::ServiceReply::json({{"results", nlohmann::json::array()}}));
  ASSERT_TRUE(news_->Refresh->sendTouchUpInside());
  settleArticles();
  EXPECT_TRUE(news_->state().Names.empty());
}

TEST_F(NewsScreenTest, AHugeTitleIsKeptAndShownOnlyAsFarAsItsBound) {
  // One article whose title is 10 MB, beside an ordinary one; its source and date are long too.
  nlohmann::json huge = {{"id", 99001},
                         {"title", std::string(10u << 20, 'T')},
                         {"url", "https://news.orbelune.example/articles/99001"},
                         {"image_url", ""},
                         {"news_site", std::string(1u << 20, 'S')},
                         {"published_at", "2026-12-14T10:00:00Z"}};
  nlohmann::json plain = huge;
  plain["id"] = 99002;
  plain["title"] = "An ordinary title";
  plain["news_site"] = "Orbit Daily";
  const std::string body = nlohmann::json{{"results", {huge, plain}}}.dump();
  presentAndLoad();
  service_.addScript(kArticlesScript, [body](const auto&, auto&) {
    localservice::ServiceReply reply = localservice::ServiceReply::text(body);
    reply.contentType = "application/json";
    return reply;
  });
  ASSERT_TRUE(news_->Refresh->sendTouchUpInside());
  settleArticles();
  ASSERT_EQ(news_->state().Names, (std::vector<std::string>{"99001", "99002"}));
  const std::string ellipsis = "\xE2\x80\xA6";
  EXPECT_EQ(news_->state().Titles[0], std::string(ui::kMaxNameBytes, 'T') + ellipsis);
  EXPECT_EQ(news_->state().Sources[0], std::string(ui::kMaxNameBytes, 'S') + ellipsis);
  EXPECT_EQ(news_->state().Titles[1], "An ordinary title");
  auto cell = std::dynamic_pointer_cast<NewsCell>(cellOfArticle("99001"));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->Headline->text(), news_->state().Titles[0]);
}

TEST_F(NewsScreenTest, PicturesAreCachedByAddressAndUnusableOnesTurnTheRowTextOnly) {
  presentAndLoad();
  const auto pictureIds = [&] {
    std::multiset<std::string> ids;
    for (const auto& r : service_.requestsFor(kArticlePictureScript)) ids.insert(r.field("id"));
    return ids;
  };
  // Every served picture once; "&amp;" went out as "&"; nothing was asked of "file:".
  EXPECT_EQ(pictureIds(), (std::multiset<std::string>{"24001", "24002", "24003", "24005", "24007",
                                                      "24009", "24010"}));
  for (const auto& r : service_.requestsFor(kArticlePictureScript)) {
    if (r.field("id") == "24007") {
      EXPECT_EQ(r.field("size"), "large");
    }
  }
  const int withEntity = rowOfArticle("24007");
  ASSERT_GE(withEntity, 0);
  EXPECT_NE(news_->state().Pictures[static_cast<size_t>(withEntity)].find("&amp;size=large"),
            std::string::npos);
  EXPECT_EQ(news_->state().Bin404[static_cast<size_t>(withEntity)], 0);

  // The empty address and the "file:" one: text-only rows, their slots hold the placeholder.
  EXPECT_EQ(service_.requestCount(kArticlePlaceholderScript), 2u);
  for (const char* id : {"24006", "24008"}) {
    SCOPED_TRACE(id);
    const size_t row = static_cast<size_t>(rowOfArticle(id));
    EXPECT_EQ(news_->state().Bin404[row], 1);
    EXPECT_EQ(news_->heightForRow(*news_->NewsList, {0, static_cast<int>(row)}), 83);
    EXPECT_NE(std::dynamic_pointer_cast<NewsTextCell>(cellOfArticle(id)), nullptr);
  }

  // The picture shown is the one served for that article (its colour, outside the white band).
  auto cell = std::dynamic_pointer_cast<NewsCell>(cellOfArticle("24002"));
  ASSERT_NE(cell, nullptr);
  const auto picture = cell->ArticlePicture->image();
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->width(), localservice::kPurposePictureWidth);
  const auto expected = localservice::purposePictureColor("article-24002");
  for (int c = 0; c < 3; ++c) EXPECT_EQ(picture->rgba()[static_cast<size_t>(c)], expected[c]);
  EXPECT_DOUBLE_EQ(cell->ImageButtonAspectRatio->constant(), 96.0 / 64.0);

  // A new first page reuses the cache: nothing is downloaded again, and the addresses whose
  // slots hold the placeholder now show it as pictures.
  ASSERT_TRUE(news_->Refresh->sendTouchUpInside());
  settleArticles();
  EXPECT_EQ(service_.requestsFor(kArticlePictureScript).size(), 7u);
  EXPECT_EQ(service_.requestCount(kArticlePlaceholderScript), 2u);
  const size_t empty = static_cast<size_t>(rowOfArticle("24006"));
  EXPECT_EQ(news_->state().Bin404[empty], 0);
  auto placeholderRow = std::dynamic_pointer_cast<NewsCell>(cellOfArticle("24006"));
  ASSERT_NE(placeholderRow, nullptr);
  ASSERT_NE(placeholderRow->ArticlePicture->image(), nullptr);
  const auto grey = localservice::purposePictureColor("placeholder");
  EXPECT_EQ(placeholderRow->ArticlePicture->image()->rgba()[0], grey[0]);
}

TEST_F(NewsScreenTest, APictureArrivingAfterANewSearchLandsInTheCacheNotInAnotherRow) {
  service_.hold(kArticlePictureScript);
  presentOverRoot(news_);
  ASSERT_TRUE(waitUntil([&] { return service_.heldCount(kArticlePictureScript) == 7; }));
  ASSERT_EQ(news_->state().Names.size(), 9u);

  // A new search replaces the list while the first search's pictures are still out.
  ASSERT_TRUE(news_->searchBar->type("station"));
  ASSERT_TRUE(waitUntil([&] { return !news_->state().newsFirstPageOut; }));
  advance(0.3);
  EXPECT_EQ(news_->state().Names,
            (std::vector<std::string>{"24001", "24003", "24012", "24014", "24018", "24022"}));
  // Pictures already on their way are not asked for twice.
  ASSERT_TRUE(waitUntil([&] { return service_.heldCount(kArticlePictureScript) == 11; }));
  service_.release(kArticlePictureScript);
  settleArticles();
  std::multiset<std::string> ids;
  for (const auto& r : service_.requestsFor(kArticlePictureScript)) ids.insert(r.field("id"));
  EXPECT_EQ(ids.count("24001"), 1u);
  EXPECT_EQ(ids.count("24003"), 1u);
  EXPECT_EQ(ids.count("24012"), 1u);
  EXPECT_EQ(news_->state().Bin404, (std::vector<int>{0, 0, 0, 0, 0, 0}));
  auto first = std::dynamic_pointer_cast<NewsCell>(cellOfArticle("24001"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->ArticlePicture->image(), nullptr);
  EXPECT_EQ(first->ArticlePicture->image()->rgba()[0],
            localservice::purposePictureColor("article-24001")[0]);
}

TEST_F(NewsScreenTest, RowsShowThePublicationTimeInTheLocalZoneWithOrWithoutFractions) {
  ScopedTimeZone zone("Europe/Berlin");
  presentAndLoad();
  struct Case {
    const char* id;
    const char* published;
    const char* shown;
  } cases[] = {
      {"24001", "2026-12-14T06:00:00Z", "Dec 14 2026 07:00 AM"},      // picture row
      {"24003", "2026-12-13T18:14:00.000Z", "Dec 13 2026 07:14 PM"},  // picture row, fraction
      {"24006", "2026-12-13T00:35:00.000Z", "Dec 13 2026 01:35 AM"},  // text-only, fraction
      {"24008", "2026-12-12T12:49:00Z", "Dec 12 2026 01:49 PM"},      // text-only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const int row = rowOfArticle(c.id);
    ASSERT_GE(row, 0);
    EXPECT_EQ(news_->state().Dates[static_cast<size_t>(row)], c.published);
    auto cell = cellOfArticle(c.id);
    ASSERT_NE(cell, nullptr);
    std::shared_ptr<ui::Label> dates;
    if (auto picture = std::dynamic_pointer_cast<NewsCell>(cell)) dates = picture->Dates;
    if (auto text = std::dynamic_pointer_cast<NewsTextCell>(cell)) dates = text->Dates;
    ASSERT_NE(dates, nullptr);
    EXPECT_EQ(dates->text(), c.shown);
  }
}

TEST_F(NewsScreenTest, PicturesAndTextOnlyRowsOpenTheirArticleOnlyOverTheWeb) {
  presentAndLoad();
  auto cell = std::dynamic_pointer_cast<NewsCell>(cellOfArticle("24002"));
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(cell->ImageButton->sendTouchUpInside());
  EXPECT_EQ(opened_, (std::vector<std::string>{"https://news.orbelune.example/articles/24002"}));

  auto& list = *news_->NewsList;
  list.userSelectRow({0, rowOfArticle("24002")});  // a picture row: nothing
  list.userSelectRow({0, rowOfArticle("24006")});  // text-only: its article
  EXPECT_EQ(opened_.back(), "https://news.orbelune.example/articles/24006");
  EXPECT_EQ(opened_.size(), 2u);

  // A link that is not a web address is not handed to the desktop.
  for (const char* link : {"file:///etc/passwd", "javascript:alert(1)"}) {
    serveArticleLink("24006", link);
    ASSERT_GE(rowOfArticle("24006"), 0);
    list.userSelectRow({0, rowOfArticle("24006")});
  }
  EXPECT_EQ(opened_.size(), 2u);
  // Events mode selects nothing.
  showEventsTab();
  news_->didSelectRow(list, {0, 1});
  EXPECT_EQ(opened_.size(), 2u);
}

}  // namespace
}  // namespace orbtest
