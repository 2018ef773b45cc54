// The list screen's search: the search bar's text, the server search "appSatlistSearch.php" with
// its 0.15 s debounce, its paging and failures, the local modes' text filter, the order button
// and the filter popup's sort and filter pages.
//
// Promises:
// - Only the last text typed within 0.15 s is searched for. A reply is used only when its number
//   is still the latest; the check and every write of a reply happen in one main-queue step, and
//   a failed or malformed reply leaves the rows as they were and offers a retry.
// - Every delayed step and reply holds this object weakly and does nothing once it is gone.
// - Reaches the rest of the screen only through `SearchHost`. Main queue only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/WeakSelf.h"
#include "common/filter/FilterView.h"
#include "platform/net/UrlSession.h"

// What the search needs of the list screen.
class SearchHost {
 public:
  virtual ~SearchHost() = default;
  // The list's mode (see ListModes.h).
  virtual int searchListMode() const = 0;
  // The search bar's text, or none before the view loads.
  virtual std::optional<std::string> searchFieldText() const = 0;
  // The search bar takes the keyboard, or lets it go.
  virtual void searchFocusField() = 0;
  virtual void searchHidesKeyboard() = 0;
  // The favourites, sent with every search and shown first in the local modes 4 and 5.
  virtual const std::vector<std::string>& searchFavourites() const = 0;
  // The filter popup whose object the server search sends (null when none).
  virtual FilterView* searchFilter() const = 0;
  // The local mode `mode`'s own rows (1 to 5) that hold `text` become the rows shown; returns
  // how many are shown.
  virtual int searchShowLocalRows(int mode, const std::string& text) = 0;
  // A reply's rows replace the rows shown or are appended to them; returns how many are shown.
  virtual int searchShowReplyRows(std::vector<std::string> rows, bool replace) = 0;
  // How many data rows the list shows.
  virtual int searchRowsShown() const = 0;
  // Group mode `mode`'s own rows (1, 2 or 3) and the rows shown, each in reverse order.
  virtual void searchReverseRows(int mode) = 0;
  // The list drawn again.
  virtual void searchReload() = 0;
  // The list shown from its top (its header row first).
  virtual void searchScrollToTop() = 0;
  // A reply's count, for the dropdown filter's popup.
  virtual void searchShowCount(const std::string& text) = 0;
};

class ListSearch : public WeakSelf<ListSearch> {
 public:
  explicit ListSearch(SearchHost& host) : host_(host) {}

  // The search bar's text changed, a mode switch, or the view set-up.
  void applySearchText(const std::string& text);
  // Starts one server search; its reply replaces or extends the rows.
  void searchSatellitesOnServer(const std::string& text, int page, bool replace);
  // A new server search from page 1 for the text in force (the filters changed).
  void searchFromFirstPage();
  // Applies a search reply on the main queue; stale replies (an older number) are dropped.
  void applySearchReply(int number, bool replace, const net::Response& reply);
  // The will-display callback of data row `row` (1 to n): the last one asks for the next page.
  void loadNextPageIfNeeded(int row);
  // The footer's load action: the next page, appended.
  void loadRemainingRows();
  // The footer of the satellites' modes: a retry after a failure, else the next page (3 letters
  // or more) or the search bar; true, with nothing done, when every result is shown already.
  bool footerTapped();
  // A launch's rows are shown (mode 5): they are its count, with no search text.
  void launchShown(int rows);
  // `orderSwapWithSender:`.
  void orderSwap();
  // `FilterCellEventSort:` and `FilterCellEventFilter:`: the filter popup at the list's presets.
  void openSortPage();
  void openFilterPage();

  // --- State ---

  std::string searchBarText;
  // The latest search's total (or the rows of a launch, mode 5).
  int searchDataCount = 0;
  int prevPageId = 0;
  bool fetchingSatData = false;
  int SearchNumber = 0;
  // The latest search failed or brought nothing usable: the footer offers to try again.
  bool searchFailed = false;
  // Number of the pending delayed search; a newer text makes the older timer do nothing.
  int searchTimerNumber = 0;
  // Whether the latest search replaces the rows (a retry repeats it).
  bool lastSearchReplace = true;

 private:
  SearchHost& host_;
};
