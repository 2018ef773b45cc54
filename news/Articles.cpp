// The article feed: requests to the news service, stale replies, paging and the picture loader.
#include <algorithm>

#include "common/WeakSelf.h"
#include "news/ArticleReply.h"
#include "news/ArticleText.h"
#include "news/NewsCells.h"
#include "news/NewsViewController.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"
#include "platform/ui/TextBounds.h"

namespace {

constexpr double kFade = 0.2;
constexpr const char* kArticlesPath = "/v4/articles";

// The articles address for a search text and an optional offset; "" when no valid address
// results.
std::string articlesUrl(const std::string& searchText, std::optional<int> offset) {
  const std::string base = platform::Config::newsUrl(kArticlesPath);
  if (!isWebAddress(base)) return "";
  net::QueryItems query{{"title_contains", searchText}};
  if (offset) query.push_back({"offset", std::to_string(*offset)});
  return net::appendQuery(base, query);
}

// Hands a reply to `apply` on the main queue, read first by a worker: a reply of many megabytes
// would hold the main queue, or the session's completion thread every other reply waits for.
// Replies read side by side may arrive out of order; `apply` drops all but the newest request's.
template <typename Apply>
void readThenApply(std::weak_ptr<NewsViewController> weak, net::Response reply, Apply apply) {
  auto shared = std::make_shared<net::Response>(std::move(reply));
  platform::globalQueue().async([weak, shared, apply] {
    if (weak.expired()) return;
    std::optional<json::Reader> read;
    if (shared->ok() && !shared->data.empty()) read = readArticleReply(shared->data);
    platform::mainQueue().async(
        whileAlive(weak, [shared, apply, read = std::move(read)](NewsViewController& screen) {
          apply(screen, *shared, read);
        }));
  });
}

}  // namespace

json::Reader readArticleReply(const std::string& data) {
  std::optional<json::Document> read = json::parseDocument(data);
  if (!read) return json::Reader();
  json::Document& parsed = *read;
  if (parsed.is_object()) {
    auto results = parsed.find("results");
    if (results != parsed.end() && results->is_array()) {
      for (auto& article : *results) {
        if (!article.is_object()) continue;
        for (auto it = article.begin(); it != article.end(); ++it) {
          if (!it->is_string() || it.key() == "url" || it.key() == "image_url") continue;
          ui::boundText(it->get_ref<std::string&>(), ui::kMaxNameBytes);
        }
      }
    }
  }
  return json::Reader(std::move(parsed));
}

void NewsViewController::fadeRefresh(double alpha) {
  if (!Refresh) return;
  auto button = Refresh;
  ui::animate(kFade, [button, alpha] { button->setAlpha(alpha); });
}

void NewsViewController::fadeSpinner(double alpha) {
  if (!LoadingSpinner) return;
  auto spinner = LoadingSpinner;
  ui::animate(kFade, [spinner, alpha] { spinner->setAlpha(alpha); });
}

void NewsViewController::fetchNewsFirstPage() {
  fadeRefresh(0.5);
  const int number = ++NewsRequestNum;
  // A further page still on its way is superseded by this request.
  endLoadMore();
  const std::string url = articlesUrl(searchBarText, std::nullopt);
  if (url.empty()) {
    newsFirstPageOut = false;
    fadeRefresh(1);
    return;
  }
  newsFirstPageOut = true;
  std::weak_ptr<NewsViewController> weak = sharedAs<NewsViewController>();
  net::UrlSession::shared().get(url, {}, [weak, number](net::Response reply) {
    readThenApply(weak, std::move(reply),
                  [number](NewsViewController& screen, const net::Response& r,
                           const std::optional<json::Reader>& read) {
                    screen.applyNewsReply(number, r, read);
                  });
  });
}

void NewsViewController::applyNewsReply(int requestNumber, const net::Response& reply,
                                        const std::optional<json::Reader>& read) {
  const bool current = requestNumber == NewsRequestNum;
  if (current) newsFirstPageOut = false;
  if (!reply.ok()) {
    platform::console("error: " + reply.error);
    if (current) fadeRefresh(1);
    return;
  }
  if (!current) return;
  if (reply.data.empty()) {
    fadeRefresh(1);
    return;
  }
  // Only a readable list of articles replaces the rows shown: an error page or a reply that is
  // not the service's list is no answer, and the rows stay until a later refresh gets one.
  const json::Reader page = read ? *read : readArticleReply(reply.data);
  std::string problem;
  if (reply.status != 200)
    problem = "HTTP status " + std::to_string(reply.status);
  else if (!page["results"].isArray())
    problem = "the reply holds no list of articles";
  if (!problem.empty()) {
    platform::console("news refresh failed, the articles shown stay: " + problem);
    fadeRefresh(1);
    return;
  }
  Dates.clear();
  Sources.clear();
  Titles.clear();
  PostIDs.clear();
  Pictures.clear();
  Links.clear();
  Names.clear();
  Bin404.clear();
  satIncluded.clear();
  ++articleListGeneration;
  const auto results = page["results"].array();
  for (const auto& article : results) addArticle(article);
  articlesReceived = static_cast<int>(results.size());
  articlesExhausted = false;
  fadeRefresh(1);
  // A new first page shows from its top (the list keeps its offset otherwise, and the end of the
  // old list would ask for the next page at once).
  if (NewsList) NewsList->setContentOffset({0, 0});
  if (NewsList) NewsList->reloadData();
  std::weak_ptr<NewsViewController> weak = sharedAs<NewsViewController>();
  platform::mainQueue().async(
      whileAlive(weak, [](NewsViewController& screen) { screen.loadArticleImages(0); }));
}

void NewsViewController::addArticle(const json::Reader& article) {
  const std::string id = article["id"].text();
  const auto rulesOf = [&] {
    std::vector<json::Reader> rules;
    for (const auto& rule : newsCache) {
      json::Reader r(rule);
      if (r["name"].text() == id) rules.push_back(r);
    }
    return rules;
  };
  const auto rules = rulesOf();
  for (const auto& rule : rules) {
    if (rule["satID"].text() == "-1") return;
  }
  const std::string picture = article["image_url"].text();
  Names.push_back(id);
  Bin404.push_back(0);
  satIncluded.push_back("0");
  // Kept only as long as a row can show: a feed's megabyte title costs no more than a real one.
  Titles.push_back(ui::boundedText(article["title"].text(), ui::kMaxNameBytes));
  Pictures.push_back(picture);
  Links.push_back(article["url"].text());
  PostIDs.push_back(id);
  Dates.push_back(ui::boundedText(article["published_at"].text(), ui::kMaxNameBytes));
  Sources.push_back(ui::boundedText(article["news_site"].text(), ui::kMaxNameBytes));
  if (std::find(progressImgArrayLink.begin(), progressImgArrayLink.end(), picture) ==
      progressImgArrayLink.end()) {
    progressImgArray.push_back(blankPicture());
    progressImgArrayLink.push_back(picture);
  }
  for (const auto& rule : rules) {
    if (rule["satID"].text() != "-2")
      satIncluded.back() = rule["satID"].text();
    else
      Titles.back() = ui::boundedText(rule["titleReplace"].text(), ui::kMaxNameBytes);
  }
}

void NewsViewController::fetchMoreNews() {
  if (loadHold == 1 || newsFirstPageOut || articlesExhausted || PostIDs.empty()) return;
  loadHold = 1;
  fadeSpinner(1);
  const int number = ++NewsRequestNum;
  const std::string url = articlesUrl(searchBarText, articlesReceived);
  if (url.empty()) {
    endLoadMore();
    return;
  }
  std::weak_ptr<NewsViewController> weak = sharedAs<NewsViewController>();
  net::UrlSession::shared().get(url, {}, [weak, number](net::Response reply) {
    readThenApply(weak, std::move(reply),
                  [number](NewsViewController& screen, const net::Response& r,
                           const std::optional<json::Reader>& read) {
                    screen.applyMoreNewsReply(number, r, read);
                  });
  });
}

void NewsViewController::endLoadMore() {
  if (loadHold == 1) fadeSpinner(0);
  loadHold = 0;
}

void NewsViewController::applyMoreNewsReply(int requestNumber, const net::Response& reply,
                                            const std::optional<json::Reader>& read) {
  // A newer request owns the load-more state (a first page has already cleared it).
  if (requestNumber != NewsRequestNum) {
    if (!reply.ok()) platform::console("error: " + reply.error);
    return;
  }
  if (!reply.ok()) {
    platform::console("error: " + reply.error);
    endLoadMore();
    return;
  }
  const auto results = (read ? *read : readArticleReply(reply.data))["results"].array();
  if (results.empty()) {
    // The service has nothing more for this search: the redraws that follow ask no more.
    articlesExhausted = true;
    endLoadMore();
    return;
  }
  const size_t first = Pictures.size();
  for (const auto& article : results) addArticle(article);
  articlesReceived += static_cast<int>(results.size());
  fadeRefresh(1);
  if (NewsList) NewsList->reloadData();
  std::weak_ptr<NewsViewController> weak = sharedAs<NewsViewController>();
  platform::mainQueue().async(whileAlive(
      weak, [first](NewsViewController& screen) { screen.loadMoreArticleImages(first); }));
  endLoadMore();
}

// --- Pictures ---

namespace {

// The first slot of `key` that still holds a blank picture.
std::optional<size_t> blankSlotOf(const std::vector<std::string>& links,
                                  const std::vector<std::shared_ptr<const ui::Image>>& pictures,
                                  const std::string& key) {
  for (size_t j = 0; j < links.size() && j < pictures.size(); ++j) {
    if (links[j] == key && isBlankPicture(pictures[j])) return j;
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> NewsViewController::planPictureDownloads(
    size_t first) {
  std::vector<std::pair<std::string, std::string>> downloads;  // key, address
  bool textOnly = false;
  for (size_t i = first; i < Pictures.size() && i < Bin404.size(); ++i) {
    const std::string& key = Pictures[i];
    if (!blankSlotOf(progressImgArrayLink, progressImgArray, key)) continue;
    std::string address = decodeHtmlEntities(key);
    if (!isWebAddress(address)) address = link404;
    if (address == link404 && Bin404[i] != 1) {
      Bin404[i] = 1;
      textOnly = true;
    }
    const bool planned = std::any_of(downloads.begin(), downloads.end(),
                                     [&](const auto& d) { return d.first == key; });
    if (planned || picturesInFlight.count(key)) continue;
    downloads.emplace_back(key, address);
  }
  if (textOnly && NewsList) NewsList->reloadData();
  return downloads;
}

void NewsViewController::loadArticleImages(size_t first) {
  startPictureDownloads(planPictureDownloads(first), false);
}

void NewsViewController::loadMoreArticleImages(size_t first) {
  startPictureDownloads(planPictureDownloads(first), true);
}

void NewsViewController::startPictureDownloads(
    std::vector<std::pair<std::string, std::string>> downloads, bool oneAtATime) {
  if (downloads.empty()) return;
  std::weak_ptr<NewsViewController> weak = sharedAs<NewsViewController>();
  if (!oneAtATime) {
    for (auto& download : downloads) startPictureDownloads({download}, true);
    return;
  }
  // One download; the rest follow when it is over.
  auto [key, address] = downloads.front();
  downloads.erase(downloads.begin());
  picturesInFlight.insert(key);
  net::UrlSession::shared().getResource(
      address, [weak, key, rest = std::move(downloads)](net::Response reply) mutable {
        std::shared_ptr<const ui::Image> picture;
        if (reply.ok()) picture = ui::Image::decode(reply.data);
        platform::mainQueue().async(
            whileAlive(weak, [key, reply = std::move(reply), picture,
                              rest = std::move(rest)](NewsViewController& screen) {
              screen.picturesInFlight.erase(key);
              if (!reply.ok())
                platform::console(reply.error);
              else if (picture)
                screen.storePicture(key, picture);
              screen.startPictureDownloads(rest, true);
            }));
      });
}

void NewsViewController::storePicture(const std::string& key,
                                      std::shared_ptr<const ui::Image> picture) {
  const auto slot = blankSlotOf(progressImgArrayLink, progressImgArray, key);
  if (!slot) return;
  progressImgArray[*slot] = std::move(picture);
  if (NewsList) NewsList->reloadData();
}
