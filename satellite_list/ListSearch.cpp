// The satellite list's search: the local text filters, the server search "appSatlistSearch.php"
// with its 0.15 s debounce, paging and stale replies, the footer's retry and the order button.
#include "satellite_list/ListSearch.h"

#include <glib.h>

#include "common/WeakSelf.h"
#include "common/filter/FilteredSearch.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/system/Console.h"
#include "satellite_list/ListRows.h"

namespace {

constexpr double kSearchDelay = 0.15;
constexpr const char* kSearchScript = "appSatlistSearch.php";

// One `SatListRow` from an object of "cacheList".
std::string searchRow(const json::Reader& item) {
  std::string row;
  for (const char* key : {"satID", "satName", "country", "purpose", "launchDate", "orbit"}) {
    if (!row.empty()) row += ">";
    row += item[key].text();
  }
  return row;
}

}  // namespace

void ListSearch::applySearchText(const std::string& text) {
  searchBarText = text;
  const int mode = host_.searchListMode();
  if (mode >= 1 && mode <= 5) {
    const int shown = host_.searchShowLocalRows(mode, text);
    if (mode == 5) searchDataCount = shown;
    host_.searchReload();
    host_.searchScrollToTop();
    return;
  }
  // Only the last text within 0.15 s is searched for.
  const int number = ++searchTimerNumber;
  platform::mainQueue().asyncAfter(kSearchDelay,
                                   whileAlive(weakSelf(), [number, text](ListSearch& self) {
                                     if (self.searchTimerNumber != number) return;
                                     self.searchSatellitesOnServer(text, 1, true);
                                   }));
}

void ListSearch::searchSatellitesOnServer(const std::string& text, int page, bool replace) {
  const int number = ++SearchNumber;
  fetchingSatData = true;
  searchFailed = false;
  lastSearchReplace = replace;
  host_.searchReload();
  prevPageId = page;

  // The filter object's entries first; the three keys of the search replace any of that name.
  net::Request request = filteredSearchRequest(
      kSearchScript, host_.searchFilter(),
      {{"searchText", text}, {"pageNumber", page}, {"favorites", host_.searchFavourites()}});
  std::weak_ptr<ListSearch> weak = weakSelf();
  net::UrlSession::shared().send(std::move(request), [weak, number, replace](net::Response reply) {
    auto shared = std::make_shared<net::Response>(std::move(reply));
    platform::mainQueue().async(whileAlive(weak, [number, replace, shared](ListSearch& self) {
      self.applySearchReply(number, replace, *shared);
    }));
  });
}

void ListSearch::searchFromFirstPage() {
  searchSatellitesOnServer(searchBarText, 1, true);
}

void ListSearch::applySearchReply(int number, bool replace, const net::Response& reply) {
  if (number != SearchNumber) return;  // a newer search is in flight or answered
  fetchingSatData = false;
  std::string problem;
  if (!reply.ok())
    problem = reply.error;
  else if (reply.status != 200)
    problem = "HTTP status " + std::to_string(reply.status);
  else if (reply.data.empty())
    problem = "empty reply";
  else if (!nlohmann::json::accept(reply.data))
    problem = "the reply is not JSON";
  if (!problem.empty()) {
    platform::consoleError("Error: " + problem);
    searchFailed = true;
    host_.searchReload();
    return;
  }
  const json::Reader data = json::Reader::parse(reply.data);
  std::vector<std::string> rows;
  for (const json::Reader& item : data["cacheList"].array()) rows.push_back(searchRow(item));
  const int shown = host_.searchShowReplyRows(std::move(rows), replace);
  searchDataCount = satlist::searchTotal(data["totalCount"], static_cast<size_t>(shown));
  // The dropdown filter's count follows the search it started.
  host_.searchShowCount(satlist::headerCountText(false, searchDataCount));
  host_.searchReload();
  // Rows that replace the list show from its top, the header with the sort button included; a
  // further page leaves the list where it is.
  if (replace) host_.searchScrollToTop();
}

void ListSearch::loadNextPageIfNeeded(int row) {
  if (fetchingSatData || searchFailed) return;
  const int rows = host_.searchRowsShown();
  if (row == rows && rows > 0 && rows < searchDataCount)
    searchSatellitesOnServer(searchBarText, prevPageId + 1, false);
}

void ListSearch::loadRemainingRows() {
  searchSatellitesOnServer(searchBarText, prevPageId + 1, false);
}

bool ListSearch::footerTapped() {
  if (searchFailed) {
    searchSatellitesOnServer(searchBarText, prevPageId, lastSearchReplace);
  } else if (searchDataCount == host_.searchRowsShown()) {
    return true;
  } else if (g_utf8_strlen(searchBarText.c_str(), -1) >= 3) {
    loadRemainingRows();
  } else {
    host_.searchFocusField();
  }
  return false;
}

void ListSearch::launchShown(int rows) {
  searchDataCount = rows;
  searchBarText.clear();
}

void ListSearch::orderSwap() {
  const int mode = host_.searchListMode();
  switch (mode) {
    case 1:
    case 2:
    case 3:
      host_.searchReverseRows(mode);
      host_.searchReload();
      return;
    case 4:
    case 5:
      host_.searchReload();
      return;
    default:
      applySearchText(host_.searchFieldText().value_or(searchBarText));
      return;
  }
}

void ListSearch::openSortPage() {
  host_.searchHidesKeyboard();
  if (FilterView* filter = host_.searchFilter())
    filter->openFilterPage("presetListDataForSatlistSort");
}

void ListSearch::openFilterPage() {
  host_.searchHidesKeyboard();
  if (FilterView* filter = host_.searchFilter())
    filter->openFilterPage("presetListDataForSatlistFilter");
}
