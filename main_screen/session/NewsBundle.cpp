// The start-up news bundle: the in-app notice shown once per id, the article rules and filter
// pages of the news and list screens, the title ladder and the per-satellite description and tag
// lists. Read and taken apart where the reply arrives (NewsBundleReply.h), moved into place whole
// on the main queue; a late or repeated bundle replaces, never appends.
#include <string>
#include <vector>

#include "common/Storage.h"
#include "main_screen/session/Session.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/system/Console.h"

namespace {

constexpr const char* kNoNotice = "-1";

// The member under `key` moved out of the object (a null when there is none).
json::Document take(json::Document& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? json::Document() : std::move(*it);
}

json::Document objectOrEmpty(json::Document value) {
  return value.is_object() ? std::move(value) : json::Document::object();
}

// Pairs [first key, second key] of every element of an array, in order.
std::vector<std::vector<std::string>> pairs(json::Document array, const char* first,
                                            const char* second) {
  std::vector<std::vector<std::string>> out;
  for (const auto& element : json::Reader(std::move(array)).array())
    out.push_back({element[first].text(), element[second].text()});
  return out;
}

}  // namespace

NewsBundle newsBundleOf(json::Document document) {
  NewsBundle bundle;
  const json::Reader notice(objectOrEmpty(take(document, "notificationCache")));
  bundle.noticeId = notice["id"].text();
  bundle.notice = nlohmann::json(notice.document());

  json::Document rules = take(document, "newsCache");
  if (rules.is_array())
    for (json::Document& rule : rules)
      if (rule.is_object()) bundle.articleRules.push_back(std::move(rule));

  const json::Document filters = objectOrEmpty(take(document, "FilterObjectsCache"));
  auto defaultFilter = [&](const char* key) {
    const auto it = filters.find(key);
    return it != filters.end() && it->is_object() ? *it : json::Document::object();
  };
  bundle.newsFilters = FilterPages::of(filters, defaultFilter("defaultNewsFilterString"));
  bundle.listFilters = FilterPages::of(filters, defaultFilter("defaultSatListFilterString"));

  for (const auto& title : json::Reader(take(document, "TitleCache")).array()) {
    bundle.titles.titles.push_back(title["title"].text());
    bundle.titles.startMarks.push_back(title["startMark"].integer());
    bundle.titles.descriptions.push_back(title["description"].text());
    bundle.titles.links.push_back(title["link"].text());
  }
  bundle.accountTitles = bundle.titles;
  bundle.leaderboardTitles = bundle.titles;

  bundle.listNotes = {pairs(take(document, "SatDescriptionJsonCache"), "satid", "description"),
                      pairs(take(document, "TagSatsJsonCache"), "satid", "tag"),
                      pairs(take(document, "TagDictionaryJsonCache"), "tagid", "tagname")};
  bundle.cardNotes = bundle.listNotes;
  return bundle;
}

void Session::applyNewsBootstrapReply(NewsBundleReply reply) {
  // A transport error or an error status (see newsBundleFailure()).
  if (!reply.failure.empty()) {
    platform::consoleError(reply.failure);
    return;
  }
  // A cut-off reply or anything but one JSON object is no bundle: what the screens hold stays,
  // as after a transport error.
  if (!reply.bundle) {
    platform::consoleError("news bundle: the reply is not a bundle; the previous state stays");
    return;
  }
  applyNewsBundle(std::move(*reply.bundle));
}

void Session::applyNewsBundle(NewsBundle bundle) {
  // The notice: shown once per id, the id saved before the popup is filled.
  guides_->keepNotice(std::move(bundle.notice));
  std::string storedId;
  if (Storage::exists(kLastNotificationFile))
    storedId = Storage::load(kLastNotificationFile).value_or("");
  const std::string& noticeId = bundle.noticeId;
  // An empty id is no notice, like "-1": no blank popup after an earlier notice.
  if (!noticeId.empty() && noticeId != kNoNotice && noticeId != storedId) {
    Storage::save(noticeId, kLastNotificationFile);
    later(0, [](Session& self) { self.guides_->fillNotificationPopup(); });
  }

  // News screen: the article rules and its filter popup; the list screen's filter popup.
  NewsScreen& news = host_->sessionNews();
  news.setArticleRules(std::move(bundle.articleRules));
  news.setFilterPages(std::move(bundle.newsFilters));
  host_->sessionList().setFilterPages(std::move(bundle.listFilters));

  // The title ladder, whole, in every screen that reads it.
  TitleString = std::move(bundle.titles.titles);
  TitleStartMark = std::move(bundle.titles.startMarks);
  TitleDescription = std::move(bundle.titles.descriptions);
  TitleLink = std::move(bundle.titles.links);
  host_->sessionAccountPage().setTitleLadder(std::move(bundle.accountTitles));
  host_->sessionLeaderboard().setTitleLadder(std::move(bundle.leaderboardTitles));

  // Descriptions and tags of single satellites.
  roles_.card.keepSatelliteNotes(std::move(bundle.cardNotes.descriptions),
                                 std::move(bundle.cardNotes.tags),
                                 std::move(bundle.cardNotes.tagNames));
  host_->sessionList().setSatelliteNotes(std::move(bundle.listNotes.descriptions),
                                         std::move(bundle.listNotes.tags),
                                         std::move(bundle.listNotes.tagNames));
}

TitleLadder Session::titleLadder() const {
  return {TitleString, TitleStartMark, TitleDescription, TitleLink};
}
