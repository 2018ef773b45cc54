// The satellite list's search: the local text filters, the server search "appSatlistSearch.php"
// with its 0.15 s debounce, paging and stale replies, the favourites star and the order button.
#include <glib.h>

#include <algorithm>

#include "common/filter/FilteredSearch.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/system/Console.h"
#include "satellite_list/ListRows.h"
#include "satellite_list/SatListViewController.h"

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

void SatListViewController::applySearchText(const std::string& text) {
  searchBarText = text;
  switch (listMode) {
    case 1:
    case 2:
    case 3: {
      const auto& source = listMode == 1 ? countryData : listMode == 2 ? purposeData : checkinData;
      filteredData = satlist::filterRows(source, text);
      if (Satlist) Satlist->reloadData();
      return;
    }
    case 4:
    case 5: {
      const auto& source = listMode == 4 ? localSearchData : moreFromLaunchData;
      filteredData = satlist::favouritesFirst(satlist::filterRows(source, text), favStore);
      if (listMode == 5) searchDataCount = static_cast<int>(filteredData.size());
      if (Satlist) Satlist->reloadData();
      return;
    }
    default: {
      // Only the last text within 0.15 s is searched for.
      const int number = ++searchTimerNumber;
      std::weak_ptr<SatListViewController> weak = sharedAs<SatListViewController>();
      platform::mainQueue().asyncAfter(kSearchDelay, [weak, number, text] {
        auto self = weak.lock();
        if (!self || self->searchTimerNumber != number) return;
        self->searchSatellitesOnServer(text, 1, true);
      });
      return;
    }
  }
}

void SatListViewController::searchSatellitesOnServer(const std::string& text, int page,
                                                     bool replace) {
  const int number = ++SearchNumber;
  fetchingSatData = true;
  searchFailed = false;
  lastSearchReplace = replace;
  if (Satlist) Satlist->reloadData();
  prevPageId = page;

  // The filter object's entries first; the three keys of the search replace any of that name.
  net::Request request =
      filteredSearchRequest(kSearchScript, filterView.get(),
                            {{"searchText", text}, {"pageNumber", page}, {"favorites", favStore}});
  std::weak_ptr<SatListViewController> weak = sharedAs<SatListViewController>();
  net::UrlSession::shared().send(std::move(request), [weak, number, replace](net::Response reply) {
    auto shared = std::make_shared<net::Response>(std::move(reply));
    platform::mainQueue().async([weak, number, replace, shared] {
      if (auto self = weak.lock()) self->applySearchReply(number, replace, *shared);
    });
  });
}

void SatListViewController::applySearchReply(int number, bool replace, const net::Response& reply) {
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
    if (Satlist) Satlist->reloadData();
    return;
  }
  const json::Reader data = json::Reader::parse(reply.data);
  std::vector<std::string> rows;
  for (const json::Reader& item : data["cacheList"].array()) rows.push_back(searchRow(item));
  if (replace)
    filteredData = std::move(rows);
  else
    filteredData.insert(filteredData.end(), rows.begin(), rows.end());
  searchDataCount = satlist::searchTotal(data["totalCount"], filteredData.size());
  // The dropdown filter's count follows the search it started.
  dropdown.showCount(satlist::headerCountText(false, searchDataCount));
  if (Satlist) Satlist->reloadData();
}

void SatListViewController::willDisplay(ui::TableView& table, ui::TableViewCell&,
                                        ui::IndexPath indexPath) {
  loadNextPageIfNeeded(table, indexPath.row);
}

void SatListViewController::loadNextPageIfNeeded(ui::TableView& table, int row) {
  if (&table != Satlist.get() || fetchingSatData || searchFailed) return;
  const int rows = static_cast<int>(filteredData.size());
  if (row == rows && rows > 0 && rows < searchDataCount)
    searchSatellitesOnServer(searchBarText, prevPageId + 1, false);
}

void SatListViewController::loadRemainingRows() {
  searchSatellitesOnServer(searchBarText, prevPageId + 1, false);
}

void SatListViewController::toggleFavouriteOfRow(const ui::View& star) {
  if (listMode == 3) return;
  const std::optional<std::string> id = satlist::rowId(dataRowText(listRowOfButton(star)));
  if (!id || id->empty()) return;
  toggleFavourite(*id);
}

void SatListViewController::orderSwap() {
  switch (listMode) {
    case 1:
    case 2:
    case 3: {
      auto& source = listMode == 1 ? countryData : listMode == 2 ? purposeData : checkinData;
      std::reverse(source.begin(), source.end());
      std::reverse(filteredData.begin(), filteredData.end());
      if (Satlist) Satlist->reloadData();
      return;
    }
    case 4:
    case 5:
      if (Satlist) Satlist->reloadData();
      return;
    default:
      applySearchText(searchBar ? searchBar->text() : searchBarText);
      return;
  }
}

void SatListViewController::openSortPage() {
  if (searchBar) searchBar->resignFirstResponder();
  if (filterView) filterView->openFilterPage("presetListDataForSatlistSort");
}

void SatListViewController::openFilterPage() {
  if (searchBar) searchBar->resignFirstResponder();
  if (filterView) filterView->openFilterPage("presetListDataForSatlistFilter");
}

void SatListViewController::searchBarTextDidChange(ui::SearchBar&, const std::string& text) {
  applySearchText(text);
}

void SatListViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
  bar.resignFirstResponder();
}

void SatListViewController::filterViewDidReset() {
  searchSatellitesOnServer(searchBarText, 1, true);
}

void SatListViewController::filterViewDidApply(const json::Document&) {
  searchSatellitesOnServer(searchBarText, 1, true);
}
