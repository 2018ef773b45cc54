// The start-up news bundle: the in-app notice shown once per id, the article rules and filter
// pages of the news and list screens, the title ladder and the per-satellite description and tag
// lists. Read where the reply arrives (NewsBundleReply.h) and applied whole on the main queue; a
// late or repeated bundle replaces, never appends.
#include <string>
#include <vector>

#include "common/Storage.h"
#include "main_screen/session/Session.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/system/Console.h"

namespace {

constexpr const char* kNoNotice = "-1";

// An object of the reply as it came (keys in reply order); anything else the empty object.
json::Document objectOrEmpty(const json::Reader& value) {
  return value.isObject() ? value.document() : json::Document::object();
}

// Pairs [first key, second key] of every element of an array, in order.
std::vector<std::vector<std::string>> pairs(const json::Reader& array, const char* first,
                                            const char* second) {
  std::vector<std::vector<std::string>> out;
  for (const auto& element : array.array())
    out.push_back({element[first].text(), element[second].text()});
  return out;
}

}  // namespace

void Session::applyNewsBootstrapReply(const NewsBundleReply& reply) {
  // A transport error or an error status (see newsBundleFailure()).
  if (!reply.failure.empty()) {
    platform::consoleError(reply.failure);
    return;
  }
  // A cut-off reply or anything but one JSON object is no bundle: what the screens hold stays,
  // as after a transport error.
  if (!reply.bundle.isObject()) {
    platform::consoleError("news bundle: the reply is not a bundle; the previous state stays");
    return;
  }
  applyNewsBundle(reply.bundle);
}

void Session::applyNewsBundle(const json::Reader& bundle) {
  // The notice: shown once per id, the id saved before the popup is filled.
  const auto notice = bundle["notificationCache"];
  host_->sessionNoticeReceived(nlohmann::json(objectOrEmpty(notice)));
  std::string storedId;
  if (Storage::exists(kLastNotificationFile))
    storedId = Storage::load(kLastNotificationFile).value_or("");
  const std::string noticeId = notice["id"].text();
  // An empty id is no notice, like "-1": no blank popup after an earlier notice.
  if (!noticeId.empty() && noticeId != kNoNotice && noticeId != storedId) {
    Storage::save(noticeId, kLastNotificationFile);
    later(0, [](Session& self) { self.host_->sessionShowNotice(); });
  }

  const auto filters = bundle["FilterObjectsCache"];
  const json::Document filterPages = objectOrEmpty(filters);

  // News screen: the article rules and its filter popup; the list screen's filter popup.
  std::vector<json::Document> rules;
  for (const auto& rule : bundle["newsCache"].array()) {
    if (rule.isObject()) rules.push_back(objectOrEmpty(rule));
  }
  NewsScreen& news = host_->sessionNews();
  news.setArticleRules(std::move(rules));
  news.setFilterPages(filterPages, objectOrEmpty(filters["defaultNewsFilterString"]));
  host_->sessionList().setFilterPages(filterPages,
                                      objectOrEmpty(filters["defaultSatListFilterString"]));

  // The title ladder, whole, in every screen that reads it.
  TitleString.clear();
  TitleStartMark.clear();
  TitleDescription.clear();
  TitleLink.clear();
  for (const auto& title : bundle["TitleCache"].array()) {
    TitleString.push_back(title["title"].text());
    TitleStartMark.push_back(title["startMark"].integer());
    TitleDescription.push_back(title["description"].text());
    TitleLink.push_back(title["link"].text());
  }
  host_->sessionAccountPage().setTitleLadder(titleLadder());
  host_->sessionLeaderboard().setTitleLadder(titleLadder());

  // Descriptions and tags of single satellites.
  auto descriptions = pairs(bundle["SatDescriptionJsonCache"], "satid", "description");
  auto tags = pairs(bundle["TagSatsJsonCache"], "satid", "tag");
  auto tagNames = pairs(bundle["TagDictionaryJsonCache"], "tagid", "tagname");
  host_->sessionSatelliteNotes(descriptions, tags, tagNames);
  host_->sessionList().setSatelliteNotes(std::move(descriptions), std::move(tags),
                                         std::move(tagNames));
}

TitleLadder Session::titleLadder() const {
  return {TitleString, TitleStartMark, TitleDescription, TitleLink};
}
