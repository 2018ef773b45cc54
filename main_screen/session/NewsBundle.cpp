// The start-up news bundle: the in-app notice shown once per id, the article rules and filter
// pages of the news and list screens, the title ladder and the per-satellite description and tag
// lists. Applied whole on the main queue; a late or repeated bundle replaces, never appends.
#include <string>
#include <vector>

#include "common/Storage.h"
#include "main_screen/ViewController.h"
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

void ViewController::applyNewsBootstrapReply(const std::string& data, const std::string& error) {
  // A transport error or an error status (see newsBundleFailure()).
  if (!error.empty()) {
    platform::consoleError(error);
    return;
  }
  // A cut-off reply or anything but one JSON object is no bundle: what the screens hold stays,
  // as after a transport error.
  const json::Reader bundle = json::Reader::parse(data);
  if (!bundle.isObject()) {
    platform::consoleError("news bundle: the reply is not a bundle; the previous state stays");
    return;
  }
  applyNewsBundle(bundle);
}

void ViewController::applyNewsBundle(const json::Reader& bundle) {
  // The notice: shown once per id, the id saved before the popup is filled.
  const auto notice = bundle["notificationCache"];
  notificationCache = nlohmann::json(objectOrEmpty(notice));
  std::string storedId;
  if (Storage::exists(kLastNotificationFile))
    storedId = Storage::load(kLastNotificationFile).value_or("");
  const std::string noticeId = notice["id"].text();
  // An empty id is no notice, like "-1": no blank popup after an earlier notice.
  if (!noticeId.empty() && noticeId != kNoNotice && noticeId != storedId) {
    Storage::save(noticeId, kLastNotificationFile);
    later(0, [](ViewController& self) { self.fillNotificationPopup(); });
  }

  const auto filters = bundle["FilterObjectsCache"];
  const json::Document filterPages = objectOrEmpty(filters);

  // News screen: the article rules and its filter popup.
  auto& news = *NewsPageVC;
  news.newsCache.clear();
  for (const auto& rule : bundle["newsCache"].array()) {
    if (rule.isObject()) news.newsCache.push_back(objectOrEmpty(rule));
  }
  news.FilterObjectsCache = filterPages;
  news.filterView->FilterObjectsCache = filterPages;
  news.filterView->filterObject = objectOrEmpty(filters["defaultNewsFilterString"]);
  news.filterView->defaultFilterObject = news.filterView->filterObject;

  // List screen's filter popup.
  auto& list = *SatListVC;
  list.FilterObjectsCache = filterPages;
  list.filterView->FilterObjectsCache = filterPages;
  list.filterView->filterObject = objectOrEmpty(filters["defaultSatListFilterString"]);
  list.filterView->defaultFilterObject = list.filterView->filterObject;

  // The title ladder, whole, in every screen that reads it.
  session.TitleString.clear();
  session.TitleStartMark.clear();
  session.TitleDescription.clear();
  session.TitleLink.clear();
  for (const auto& title : bundle["TitleCache"].array()) {
    session.TitleString.push_back(title["title"].text());
    session.TitleStartMark.push_back(title["startMark"].integer());
    session.TitleDescription.push_back(title["description"].text());
    session.TitleLink.push_back(title["link"].text());
  }
  auto& page = *SupPageVC;
  page.TitleString = session.TitleString;
  page.TitleStartMark.assign(session.TitleStartMark.begin(), session.TitleStartMark.end());
  page.TitleDescription = session.TitleDescription;
  page.TitleLink = session.TitleLink;
  auto& leaders = *LeadersVC;
  leaders.TitleString = session.TitleString;
  leaders.TitleStartMark.assign(session.TitleStartMark.begin(), session.TitleStartMark.end());
  leaders.TitleDescription = session.TitleDescription;

  // Descriptions and tags of single satellites.
  card.satDescriptionHold = pairs(bundle["SatDescriptionJsonCache"], "satid", "description");
  card.satTagHold = pairs(bundle["TagSatsJsonCache"], "satid", "tag");
  card.satTagTable = pairs(bundle["TagDictionaryJsonCache"], "tagid", "tagname");
  list.satDescriptionHold = card.satDescriptionHold;
  list.satTagHold = card.satTagHold;
  list.satTagTable = card.satTagTable;
}
