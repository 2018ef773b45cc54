// The list's search on its own, with a fake host: what a tap on the footer of the satellites'
// modes does, by the search's state, against the loopback service.
#include <gtest/gtest.h>

#include "satellite_list/ListSearch.h"
#include "support/LoopbackServiceTest.h"
#include "tools/local_service/Scripts.h"

namespace orbtest {
namespace {

// Tests what `ListSearch::footerTapped` does in each state of the search, against the loopback
// service and a fake host that counts field focus and keeps the shown-row count. Each case sets
// the failure flag, the replace flag, the previous page (3), the total count and the bar text,
// with 40 rows shown. It then checks the return value, the focus count and whether `SearchNumber`
// moved. When a search runs, it also checks the one request's page number and text.
constexpr const char* kSearchScript = "appSatlistSearch.php";

// The search reads back only `rowsShown`. `searchShowReplyRows` either replaces it or adds to it,
// so 40 shown plus 20 appended gives 60.
class FakeSearchHost : public SearchHost {
 public:
  int rowsShown = 0;
  int focused = 0;
  std::vector<std::string> favourites;

  int searchListMode() const override { return 0; }
  std::optional<std::string> searchFieldText() const override { return std::nullopt; }
  void searchFocusField() override { ++focused; }
  void searchHidesKeyboard() override {}
  const std::vector<std::string>& searchFavourites() const override { return favourites; }
  FilterView* searchFilter() const override { return nullptr; }
  // Ignores both arguments and reports the current count unchanged.
  int searchShowLocalRows(int, const std::string&) override { return rowsShown; }
  int searchShowReplyRows(std::vector<std::string> rows, bool replace) override {
    rowsShown = replace ? static_cast<int>(rows.size()) : rowsShown + static_cast<int>(rows.size());
    return rowsShown;
  }
  int searchRowsShown() const override { return rowsShown; }
  void searchReverseRows(int) override {}
  void searchReload() override {}
  void searchScrollToTop() override {}
  void searchShowCount(const std::string&) override {}
};

class ListSearchTest : public LoopbackServiceTest {
 protected:
  void SetUp() override {
    LoopbackServiceTest::SetUp();
    localservice::registerScripts(service_);
    ASSERT_TRUE(startLoopbackService(service_));
  }
  // `host_` is declared before `search_`, so it is already built when `search_` takes its
  // reference.
  FakeSearchHost host_;
  ListSearch search_{host_};
};

TEST_F(ListSearchTest, TheFooterRetriesLoadsTheNextPageOrAsksForMoreLetters) {
  struct Case {
    const char* name;
    bool failed;
    bool replace;
    int total;
    std::string text;
    bool allShown;      // footerTapped's answer
    int page;           // the page searched for, 0 none
    bool appends;       // the search appends its rows
    bool focusesField;  // the search bar takes the keyboard instead
  };
  // 40 rows shown of page 3.
  const std::vector<Case> cases = {
      {"a failed search is repeated as it was", true, true, 40, "IS", false, 3, false, false},
      {"a failed next page is repeated as it was", true, false, 40, "IS", false, 3, true, false},
      {"every result shown", false, false, 40, "ISS", true, 0, false, false},
      {"three letters load the next page", false, false, 100, "ISS", false, 4, true, false},
      {"three letters of two bytes each", false, false, 100, "\u00C9T\u00C9", false, 4, true,
       false},
      {"two letters of two bytes each ask for more", false, false, 100, "\u00C9\u00C9", false, 0,
       false, true},
      {"no text asks for some", false, false, 100, "", false, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service_.clearLog();
    // Reset for every case, because the fixture and the fake are shared across the loop.
    host_.rowsShown = 40;
    host_.focused = 0;
    search_.searchFailed = c.failed;
    search_.lastSearchReplace = c.replace;
    search_.prevPageId = 3;
    search_.searchDataCount = c.total;
    search_.searchBarText = c.text;
    // Each search started raises `SearchNumber` by one, so comparing it with this value tells
    // whether `footerTapped` searched.
    const int before = search_.SearchNumber;

    EXPECT_EQ(search_.footerTapped(), c.allShown);
    EXPECT_EQ(host_.focused, c.focusesField ? 1 : 0);
    // Cases with no page end here, since no request was made to inspect.
    if (c.page == 0) {
      EXPECT_EQ(search_.SearchNumber, before) << "no search";
      continue;
    }
    ASSERT_EQ(search_.SearchNumber, before + 1);
    EXPECT_EQ(search_.lastSearchReplace, !c.appends);
    // Waits for the fetch to finish so the request is in the service log before it is read.
    ASSERT_TRUE(waitUntil([&] { return !search_.fetchingSatData; }));
    const auto requests = service_.requestsFor(kSearchScript);
    // The log was cleared at the start of the case, so exactly one request means one search per
    // tap, with no retry.
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_TRUE(requests.back().json);
    EXPECT_EQ((*requests.back().json)["pageNumber"], c.page);
    EXPECT_EQ((*requests.back().json)["searchText"], c.text);
  }
}

}  // namespace
}  // namespace orbtest
