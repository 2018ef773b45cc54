// The filter popup: opening, cancel, back, reset and apply of its pages, the keyboard, and the
// list pages (single, multiple, drill-down, search, rows from a source address).
#include <gtest/gtest.h>

#include "common/filter/FilterView.h"
#include "platform/system/Config.h"
#include "support/LoopbackServiceTest.h"
#include "support/ScreenTest.h"
#include "tools/local_service/LocalService.h"

namespace {

// Records each delegate call together with a copy of the popup's filter object at that moment, so
// a test can tell whether the host was told before or after the new object took effect. The popup
// pointer must be set before any call reaches it, which is why SetUp assigns it before handing the
// host to the popup.
class RecordingHost : public FilterViewDelegate {
 public:
  std::vector<std::string> calls;
  std::vector<json::Document> filterAtCall;
  std::shared_ptr<FilterView> popup;
  void filterViewDidReset() override { record("reset"); }
  // Every apply in these tests hands over an empty object, and any other document fails the test
  // at the moment of the call.
  void filterViewDidApply(const json::Document& unused) override {
    EXPECT_EQ(unused, json::Document::object());
    record("apply");
  }

 private:
  // Reads the popup through the stored pointer, so a call arriving while that pointer is unset
  // would dereference null.
  void record(const char* what) {
    calls.push_back(what);
    filterAtCall.push_back(popup->state().filterObject);
  }
};

// Builds the page table that every test starts from. In these tests, "top" (listMode 2) drills
// down to the page named by each item's id, "orbits" (listMode 1) toggles several values, and
// "radio" (listMode 0) keeps one. Alongside them sit a slider, a date range and a type the popup
// does not know.
json::Document pages() {
  const auto item = [](const char* title, json::Document value) {
    return json::Document{{"title", title}, {"value", std::move(value)}};
  };
  json::Document p = json::Document::object();
  p["top"] = {
      {"title", "FILTER"},
      {"description", "NARROW"},
      {"filterType", "list"},
      {"id", "filterSelectList"},
      {"listMode", 2},
      {"items", {{{"title", "ORBIT"}, {"id", "orbits"}}, {{"title", "RADIO"}, {"id", "radio"}}}}};
  // Two items here are edge cases. "High elliptical" carries a non-number value, which reads as 0
  // when picked. The last item has no title, so a search never matches it.
  p["orbits"] = {{"title", "ORBIT"},
                 {"description", "WHICH ORBITS"},
                 {"filterType", "list"},
                 {"id", "orbitTypes"},
                 {"listMode", 1},
                 {"showSearchBar", true},
                 {"items",
                  {item("Low Earth", 1),
                   item("Medium Earth", 2),
                   item("Geostationary", 3),
                   item("High elliptical", "x"),
                   {{"value", 9}}}}};
  p["radio"] = {{"title", "RADIO"},
                {"description", "RADIO ON BOARD"},
                {"filterType", "list"},
                {"id", "radio"},
                {"listMode", 0},
                {"showSearchBar", false},
                {"items", {item("Any", "any"), item("Active", "active")}}};
  // The slider page has no expressions, so the apply test writes its stored value through
  // stateForTest instead of moving a slider.
  p["age"] = {{"title", "AGE"}, {"filterType", "slider"}, {"id", "maxAgeDays"}};
  // minId and maxId name the two keys that reset on this page puts back to their defaults.
  p["dates"] = {{"title", "DATES"},
                {"filterType", "dateRange"},
                {"id", "Date"},
                {"minId", "minDate"},
                {"maxId", "maxDate"}};
  // A reset on this unknown page type leaves the key named by its id as null, because the defaults
  // have no such key.
  p["odd"] = {{"title", "ODD"}, {"description", "?"}, {"filterType", "wheel"}, {"id", "odd"}};
  return p;
}

class FilterViewTest : public orbtest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    popup_ = std::make_shared<FilterView>();
    host_ = std::make_shared<RecordingHost>();
    host_->popup = popup_;
    popup_->setDelegate(host_);
    // The same defaults serve as both the current filter and the default object, so at the start a
    // reset restores exactly what is already there.
    const json::Document defaults = {{"orbitTypes", {1, 2, 3}},
                                     {"radio", "any"},
                                     {"maxAgeDays", 0},
                                     {"minDate", 0},
                                     {"maxDate", 0}};
    popup_->setPages(pages(), defaults, defaults);
    root_->addChild(popup_);
    root_->view()->addSubview(popup_->view());
  }
  // Taps row `row` of the open list page.
  void tapRow(int row) { popup_->NewsFilterRecycler->userSelectRow({0, row}); }
  // Reads the titles from state().listData, which is the list the search narrows, rather than from
  // the rows of the recycler.
  std::vector<std::string> titles() {
    std::vector<std::string> t;
    for (const auto& item : popup_->state().listData)
      t.push_back(json::Reader(item)["title"].text());
    return t;
  }
  std::shared_ptr<FilterView> popup_;
  std::shared_ptr<RecordingHost> host_;
};

TEST_F(FilterViewTest, OpenShowsThePageAndAnUnknownKeyDoesNothing) {
  popup_->openFilterPage("nope");
  EXPECT_EQ(popup_->state().currentFilterKey, "");
  EXPECT_TRUE(popup_->view()->isHidden());
  popup_->openFilterPage("radio");
  advance(0.3);
  EXPECT_EQ(popup_->state().currentFilterKey, "radio");
  EXPECT_FALSE(popup_->newsFilterPopup->isHidden());
  EXPECT_DOUBLE_EQ(popup_->newsFilterPopup->alpha(), 1);
  EXPECT_EQ(popup_->NewsFilterTitle->text(), "RADIO");
  EXPECT_EQ(popup_->NewsFilterBody->text(), "RADIO ON BOARD");
  EXPECT_TRUE(popup_->NewsFilterSearch->isHidden());
  EXPECT_DOUBLE_EQ(popup_->NewsFilterSearchBarHeight->constant(), 0);
  EXPECT_DOUBLE_EQ(popup_->NewsFilterListBoxHeight->priority(), 1);
  EXPECT_DOUBLE_EQ(popup_->NewsFilterSliderBoxHeight->priority(), 1000);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Any", "Active"}));
  // An unknown page type: title and description, every box collapsed.
  popup_->openFilterPage("odd");
  EXPECT_TRUE(platform::consoleContains("Unknown Filter Type"));
  EXPECT_DOUBLE_EQ(popup_->NewsFilterListBoxHeight->priority(), 1000);
  EXPECT_EQ(popup_->NewsFilterTitle->text(), "ODD");
}

TEST_F(FilterViewTest, SingleChoicePicksOnlyOnApplyAndCancelDropsThem) {
  const json::Document before = popup_->state().filterObject;
  popup_->openFilterPage("radio");
  tapRow(1);
  EXPECT_EQ(popup_->state().copyOfFilterObject["radio"], "active");
  EXPECT_EQ(popup_->state().filterObject, before);
  popup_->NewsFilterCancel->sendTouchUpInside();
  advance(0.3);
  EXPECT_EQ(popup_->state().filterObject, before);
  EXPECT_TRUE(host_->calls.empty());
  EXPECT_TRUE(popup_->view()->isHidden());
  // Reopened: the check is where the filter object has it.
  popup_->openFilterPage("radio");
  // dynamic_pointer_cast yields null if the row is not a FilterCell, and the ASSERT stops the test
  // before that pointer is used.
  auto cell = std::dynamic_pointer_cast<FilterCell>(popup_->NewsFilterRecycler->cellForRow({0, 0}));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->CellButton->backgroundImageName(), "whitecheck");
  // Only the last of the three taps counts on a single-choice page, so the working copy ends on
  // "active".
  tapRow(1);
  tapRow(0);
  tapRow(1);
  popup_->NewsFilterApply->sendTouchUpInside();
  ASSERT_EQ(host_->calls, std::vector<std::string>{"apply"});
  // The host is told before the popup closes, with the new object in force.
  EXPECT_EQ(host_->filterAtCall[0]["radio"], "active");
  EXPECT_EQ(popup_->state().currentFilterKey, "");
}

TEST_F(FilterViewTest, MultipleChoiceKeepsThePickingOrder) {
  popup_->openFilterPage("orbits");
  // Tapping a checked value removes it; tapping it again appends it at the end, so {1, 2, 3}
  // becomes {1, 3} and then {1, 3, 2}.
  tapRow(1);  // 2 off
  EXPECT_EQ(popup_->state().copyOfFilterObject["orbitTypes"], json::Document({1, 3}));
  tapRow(1);  // 2 back, at the end
  EXPECT_EQ(popup_->state().copyOfFilterObject["orbitTypes"], json::Document({1, 3, 2}));
  tapRow(3);  // a value that is not a number reads as 0
  EXPECT_EQ(popup_->state().copyOfFilterObject["orbitTypes"], json::Document({1, 3, 2, 0}));
  auto cell = std::dynamic_pointer_cast<FilterCell>(popup_->NewsFilterRecycler->cellForRow({0, 2}));
  EXPECT_EQ(cell->CellButton->backgroundImageName(), "whitecheck");
  // 40 * 5 + 10 is row 210 and the page has five rows, so the tap changes nothing and the copy
  // keeps its 4 values.
  popup_->selectFilterRow({5, 40 * 5 + 10});  // below the last row: ignored
  EXPECT_EQ(popup_->state().copyOfFilterObject["orbitTypes"].size(), 4u);
  popup_->applyFilter();
  EXPECT_EQ(popup_->state().filterObject["orbitTypes"], json::Document({1, 3, 2, 0}));
}

TEST_F(FilterViewTest, DrillDownAndBack) {
  popup_->openFilterPage("top");
  auto cell = std::dynamic_pointer_cast<FilterCell>(popup_->NewsFilterRecycler->cellForRow({0, 0}));
  EXPECT_EQ(cell->CellButton->backgroundImageName(), "chevronrightwhite");
  tapRow(1);
  EXPECT_EQ(popup_->state().currentFilterKey, "radio");
  EXPECT_EQ(popup_->state().previousFilterKey, "top");
  tapRow(1);
  popup_->BackButton->sendTouchUpInside();
  EXPECT_EQ(popup_->state().currentFilterKey, "top");
  // Going back discards the pick made on "radio" by copying the filter object afresh.
  EXPECT_EQ(popup_->state().copyOfFilterObject, popup_->state().filterObject)
      << "back copies afresh";
  popup_->BackButton->sendTouchUpInside();
  EXPECT_EQ(popup_->state().currentFilterKey, "");
  advance(0.3);
  EXPECT_TRUE(popup_->newsFilterPopup->isHidden());
  EXPECT_TRUE(host_->calls.empty());
}

// Reset on "top" restores the whole default object and drops "extra". On a list page it restores
// only that page's key, and on the date page only minDate and maxDate.
TEST_F(FilterViewTest, ResetTable) {
  const json::Document changed = {{"orbitTypes", {4}}, {"radio", "active"}, {"maxAgeDays", 30},
                                  {"minDate", 100},    {"maxDate", 200},    {"extra", true}};
  struct Case {
    const char* page;
    json::Document expected;
  };
  const std::vector<Case> cases = {
      {"top", popup_->state().defaultFilterObject},
      {"radio",
       {{"orbitTypes", {4}},
        {"radio", "any"},
        {"maxAgeDays", 30},
        {"minDate", 100},
        {"maxDate", 200},
        {"extra", true}}},
      {"dates",
       {{"orbitTypes", {4}},
        {"radio", "active"},
        {"maxAgeDays", 30},
        {"minDate", 0},
        {"maxDate", 0},
        {"extra", true}}},
      {"odd",
       {{"orbitTypes", {4}},
        {"radio", "active"},
        {"maxAgeDays", 30},
        {"minDate", 100},
        {"maxDate", 200},
        {"extra", true},
        {"odd", nullptr}}},
  };
  for (const Case& c : cases) {
    host_->calls.clear();
    // setPages puts the filter back to `changed` before each case, so no case sees an earlier
    // reset.
    popup_->setPages(pages(), changed, popup_->state().defaultFilterObject);
    popup_->openFilterPage(c.page);
    popup_->NewsFilterReset->sendTouchUpInside();
    EXPECT_EQ(popup_->state().filterObject, c.expected) << c.page;
    EXPECT_EQ(host_->calls, std::vector<std::string>{"reset"}) << c.page;
    EXPECT_EQ(popup_->state().currentFilterKey, "") << "closed before the host is told";
  }
}

// On a slider page, apply writes only the page's own key, rounded to float. For example, 0.1 is
// stored as 0.1f, which is about 0.10000000149 as a double, hence the static_cast in the
// comparison. Other edits to the working copy are ignored.
TEST_F(FilterViewTest, ApplyTable) {
  // A slider page changes only its key, to a single-precision value.
  // (Neither a slider's value nor a working copy edited on a slider page comes from a tap here.)
  popup_->stateForTest().storedFilterValue = 0.1;
  popup_->openFilterPage("age");
  popup_->stateForTest().copyOfFilterObject["radio"] = "active";
  popup_->applyFilter();
  EXPECT_EQ(popup_->state().filterObject["maxAgeDays"].get<double>(), static_cast<double>(0.1f));
  EXPECT_EQ(popup_->state().filterObject["radio"], "any");
  // A date-range page copies nothing but tells the host.
  const json::Document before = popup_->state().filterObject;
  host_->calls.clear();
  popup_->openFilterPage("dates");
  popup_->stateForTest().copyOfFilterObject["radio"] = "active";
  popup_->applyFilter();
  EXPECT_EQ(popup_->state().filterObject, before);
  EXPECT_EQ(host_->calls, std::vector<std::string>{"apply"});
}

// The reopen comes 0.1 s after the close, and 0.3 s later both the popup and its view are still
// visible.
TEST_F(FilterViewTest, ReopenedBeforeTheCloseHidesStaysShown) {
  popup_->openFilterPage("radio");
  advance(0.3);
  popup_->closeFilterPopup();
  advance(0.1);
  popup_->openFilterPage("orbits");
  advance(0.3);
  EXPECT_FALSE(popup_->newsFilterPopup->isHidden());
  EXPECT_FALSE(popup_->view()->isHidden());
  EXPECT_EQ(popup_->state().currentFilterKey, "orbits");
}

// The match ignores case, so "EaRt" keeps the two Earth rows. Clearing brings all five back in
// their original order. "x" matches only a value, never a title, so the list comes out empty.
TEST_F(FilterViewTest, SearchNarrowsByTitleInAnyCase) {
  popup_->openFilterPage("orbits");
  popup_->NewsFilterSearch->type("EaRt");
  EXPECT_EQ(titles(), (std::vector<std::string>{"Low Earth", "Medium Earth"}));
  popup_->NewsFilterSearch->userClear();
  EXPECT_EQ(titles().size(), 5u);
  EXPECT_EQ(titles()[0], "Low Earth");
  popup_->searchFilterList("x");
  EXPECT_TRUE(titles().empty()) << "an item without a title never matches";
}

// While the search field is first responder, the 300 of keyboard height becomes the popup's bottom
// margin and a hint replaces the description. Both are undone on resign.
TEST_F(FilterViewTest, KeyboardSwapsTheDescriptionAndMovesThePopup) {
  ui::window().setKeyboardHeight(300);
  popup_->openFilterPage("orbits");
  popup_->NewsFilterSearch->becomeFirstResponder();
  EXPECT_EQ(popup_->NewsFilterBody->text(), "Search for your filter option.");
  EXPECT_DOUBLE_EQ(popup_->PopupBottomMargin->constant(), 300);
  popup_->NewsFilterSearch->resignFirstResponder();
  EXPECT_EQ(popup_->NewsFilterBody->text(), "WHICH ORBITS");
  EXPECT_DOUBLE_EQ(popup_->PopupBottomMargin->constant(), 0);
}

// After the fixture drops its pointer to the host, apply still writes the pick and closes the
// popup.
TEST_F(FilterViewTest, MissingHostStillAppliesAndCloses) {
  host_.reset();
  popup_->openFilterPage("radio");
  tapRow(1);
  popup_->applyFilter();
  EXPECT_EQ(popup_->state().filterObject["radio"], "active");
  EXPECT_EQ(popup_->state().currentFilterKey, "");
}

// Adds pages whose rows come from sourceUrl. Two scripts are served locally, missing.php is
// registered with none, and one page points to a file address.
class FilterSourceTest : public FilterViewTest {
 protected:
  void SetUp() override {
    FilterViewTest::SetUp();
    service_.addScript("items.php",
                       [](const localservice::ServiceRequest&, localservice::ServiceData&) {
                         return localservice::ServiceReply::json(
                             nlohmann::json::array({{{"title", "From afar"}, {"value", "far"}}}));
                       });
    service_.addScript("notalist.php",
                       [](const localservice::ServiceRequest&, localservice::ServiceData&) {
                         return localservice::ServiceReply::json({{"title", "x"}});
                       });
    // An ASSERT in SetUp ends the test if the loopback service cannot start.
    ASSERT_TRUE(orbtest::startLoopbackService(service_));
    json::Document table = pages();
    for (const char* script : {"items.php", "notalist.php", "missing.php"}) {
      table[script] = {{"title", script},
                       {"filterType", "list"},
                       {"id", "far"},
                       {"listMode", 0},
                       {"showSearchBar", true},
                       {"items", json::Document::array()},
                       {"sourceUrl", service_.url(script)}};
    }
    table["file"] = {{"title", "file"},
                     {"filterType", "list"},
                     {"id", "far"},
                     {"items", json::Document::array()},
                     {"sourceUrl", "file:///etc/passwd"}};
    // Only the table changes here; the current filter and the default object carry over.
    popup_->setPages(std::move(table), popup_->state().filterObject,
                     popup_->state().defaultFilterObject);
  }
  // The service stops before the base fixture tears the popup down.
  void TearDown() override {
    orbtest::stopLoopbackService(service_);
    FilterViewTest::TearDown();
  }
  localservice::LocalService service_;
};

TEST_F(FilterSourceTest, RowsFromTheSourceAddress) {
  popup_->openFilterPage("items.php");
  // The search placeholder reads "LOADING" while the fetch is pending and switches to "FILTER BY"
  // once a reply is handled.
  EXPECT_EQ(popup_->NewsFilterSearch->placeholder(), "LOADING");
  ASSERT_TRUE(waitUntil([&] { return !popup_->state().listData.empty(); }));
  EXPECT_EQ(popup_->NewsFilterSearch->placeholder(), "FILTER BY");
  EXPECT_EQ(titles(), std::vector<std::string>{"From afar"});
  // A reply that is not an array: an empty list, "FILTER BY".
  popup_->openFilterPage("notalist.php");
  // The reply is a JSON object rather than an array, so the list stays empty even though loading
  // has finished.
  ASSERT_TRUE(waitUntil([&] { return popup_->NewsFilterSearch->placeholder() == "FILTER BY"; }));
  EXPECT_TRUE(popup_->state().listData.empty());
}

// Waiting on heldCount makes sure the request has reached the service before the page changes. The
// release then delivers a reply for "items.php", which must not replace the rows of "radio".
TEST_F(FilterSourceTest, ReplyForAPageNoLongerOpenIsDropped) {
  service_.hold("items.php");
  popup_->openFilterPage("items.php");
  ASSERT_TRUE(waitUntil([&] { return service_.heldCount("items.php") == 1; }));
  popup_->openFilterPage("radio");
  service_.release("items.php");
  // The predicate is never true, so this call only lets 0.5 s pass for any late reply to arrive.
  waitUntil([] { return false; }, 0.5);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Any", "Active"}));
}

// After 0.3 s the list is still empty and the placeholder still reads "LOADING", so no reply was
// ever handled for the file address.
TEST_F(FilterSourceTest, OnlyWebAddressesAreFetched) {
  popup_->openFilterPage("file");
  waitUntil([] { return false; }, 0.3);
  EXPECT_TRUE(popup_->state().listData.empty());
  EXPECT_EQ(popup_->NewsFilterSearch->placeholder(), "LOADING");
}

}  // namespace
