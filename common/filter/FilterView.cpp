// The filter popup: opening, closing, back, reset and apply of its pages, the keyboard, the list
// pages with single, multiple and drill-down choices and their search, and the slider,
// precedence and date-range editors.
#include "common/filter/FilterView.h"

#include <cmath>
#include <ctime>

#include "common/ScreenActions.h"
#include "common/TextFold.h"
#include "common/WirePress.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/system/Console.h"
#include "platform/ui/OutletLists.h"

namespace {

// Layout priority given to a page box's height constraint to collapse it; showFilterBox lowers the
// one box it shows to kExpanded, so exactly that box's constraint gives way.
constexpr double kCollapsed = 1000;
constexpr double kExpanded = 1;
constexpr double kSearchBarHeight = 44;
constexpr double kKeyboardAnimation = 0.3;

// A `list` that is not an array gives an empty array rather than failing, so a page without
// "items" or a reply that is an object yields no rows.
json::Document itemsOf(const json::Reader& list) {
  json::Document items = json::Document::array();
  if (list.isArray()) items = list.document();
  return items;
}

// Splits a JSON array into one document per element; anything else, null included, gives an empty
// vector.
std::vector<json::Document> toVector(const json::Document& array) {
  std::vector<json::Document> rows;
  if (array.is_array())
    for (const auto& item : array) rows.push_back(item);
  return rows;
}

}  // namespace

// Every outlet of FilterCell: X(field).
// clang-format off
#define ORB_FILTER_CELL_OUTLETS(X)                                                                 \
  X(CellButton) X(CellContent)
// clang-format on

void FilterCell::bindOutlets(ui::Scene& scene){ORB_BIND_OUTLETS(ORB_FILTER_CELL_OUTLETS)}

// Removes the two keyboard observers that viewDidLoad registered; if the view never loaded the
// list is empty and nothing is removed.
FilterView::~FilterView() {
  for (auto token : keyboardTokens_) platform::observerCenter().removeObserver(token);
}

// Replaces all three documents at once; an open page and the working copy are left as they are
// until the next openFilterPage.
void FilterView::setPages(json::Document pages, json::Document filter,
                          json::Document defaultFilter) {
  FilterObjectsCache = std::move(pages);
  filterObject = std::move(filter);
  defaultFilterObject = std::move(defaultFilter);
}

// Every outlet of FilterView: X(field).
// clang-format off
#define ORB_FILTER_VIEW_OUTLETS(X)                                                                 \
  X(ViewBlock) X(newsFilterPopup) X(Background) X(NewsFilterTitle) X(NewsFilterBody)               \
  X(NewsFilterSearch) X(NewsFilterSearchBarHeight) X(NewsFilterRecycler)                           \
  X(NewsFilterListBoxHeight) X(NewsFilterSliderBoxHeight) X(NewsFilterPrecedenceBoxHeight)         \
  X(NewsFilterDatetimeBoxHeight) X(NewsFilterReset) X(NewsFilterApply) X(NewsFilterCancel)         \
  X(BackButton) X(PopupBottomMargin) X(NewsFilterSlider) X(minValueTextView) X(maxValueTextView)   \
  X(currentValueTextView) X(Precedence1Button) X(Precedence2Button) X(Precedence3Button)           \
  X(Precedence4Button) X(startDatePicker) X(endDatePicker) X(startDateTextView)                    \
  X(endDateTextView) X(startDateContainerView) X(endDateContainerView)
// clang-format on

void FilterView::bindOutlets(ui::Scene& scene) {
  ORB_BIND_OUTLETS(ORB_FILTER_VIEW_OUTLETS)
}

// Registers everything through weak handles, so the observer centre, the table and the buttons
// hold no strong reference back to the popup.
void FilterView::viewDidLoad() {
  const auto self = sharedAs<FilterView>();
  std::weak_ptr<FilterView> weak = self;
  auto& center = platform::observerCenter();
  keyboardTokens_.push_back(center.addObserver(
      ui::kKeyboardWillShow,
      whileAlive(weak, [](FilterView& s) { s.keyboardWillShowWithNotification(); })));
  keyboardTokens_.push_back(center.addObserver(
      ui::kKeyboardWillHide,
      whileAlive(weak, [](FilterView& s) { s.keyboardWillHideWithNotification(); })));
  if (NewsFilterSearch)
    NewsFilterSearch->setDelegate(std::static_pointer_cast<ui::SearchBarDelegate>(self));
  if (NewsFilterRecycler) {
    // The factory captures `weak`, not `self`: the table keeps this closure and the popup owns the
    // table, so a strong capture would keep the popup alive. Once the popup is gone it still
    // returns an empty cell, because the table expects one.
    NewsFilterRecycler->registerCell("filterCell", [weak]() -> std::shared_ptr<ui::TableViewCell> {
      auto s = weak.lock();
      if (!s) return std::make_shared<FilterCell>();
      return s->scene().makeCell<FilterCell>("filterCell");
    });
    NewsFilterRecycler->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    NewsFilterRecycler->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  }
  wirePress(NewsFilterReset, self, &FilterView::resetFilter);
  wirePress(NewsFilterApply, self, &FilterView::applyFilter);
  wirePress(NewsFilterCancel, self, &FilterView::closeFilterPopup);
  wirePress(BackButton, self, &FilterView::goBackFilterPage);
  wireAction(NewsFilterSlider, ui::ControlEvent::ValueChanged, self,
             &FilterView::updateSliderProgress);
  wireAction(startDatePicker, ui::ControlEvent::ValueChanged, self, &FilterView::startDateChanged);
  wireAction(endDatePicker, ui::ControlEvent::ValueChanged, self, &FilterView::endDateChanged);
  // `level` is captured by value, so each of the four buttons toggles only its own level.
  for (int level = 1; level <= 4; ++level) {
    if (auto button = precedenceButton(precedenceButtons(), level))
      button->addAction(
          whileAlive(weak, [level](FilterView& s) { s.togglePrecedenceLevel(level); }));
  }
  wireTap(Background, self, &FilterView::closeFilterPopup);
  // Closed: nothing of the popup takes touches meant for the host.
  view()->setHidden(true);
}

// The open page's "id", which is also the key its picks use in the filter object and in the
// working copy.
std::string FilterView::pageId() const {
  return json::Reader(currentFilterObject)["id"].text();
}

void FilterView::openFilterPage(const std::string& pageKey) {
  const std::string key = pageKey;  // the caller's text may be one of the fields changed below
  // The unknown-key return comes before `openCount_` is raised, so a bad key does not cancel the
  // delayed hide of a close in progress.
  if (!FilterObjectsCache.is_object() || !FilterObjectsCache.contains(key)) return;
  loadViewIfNeeded();
  // A close's delayed hide compares against this count; raising it here keeps a page opened within
  // the hide delay shown.
  ++openCount_;
  // Every open starts the working copy from the live filter, so list and precedence picks made and
  // not applied on an earlier open are dropped.
  copyOfFilterObject = filterObject;
  currentFilterObject = FilterObjectsCache[key];
  // After a close `currentFilterKey` is empty, so the first page opened from closed has no
  // previous key and Back closes it; a drill-down row sets the list page as the previous key.
  previousFilterKey = currentFilterKey;
  currentFilterKey = key;
  const json::Reader page(currentFilterObject);
  if (NewsFilterTitle) NewsFilterTitle->setText(page["title"].text());
  if (NewsFilterBody) NewsFilterBody->setText(page["description"].text());
  // Every box collapses first and the fill for the page type expands one; an unknown type logs and
  // still shows the popup with no box.
  for (const auto& box : {NewsFilterListBoxHeight, NewsFilterSliderBoxHeight,
                          NewsFilterPrecedenceBoxHeight, NewsFilterDatetimeBoxHeight})
    if (box) box->setPriority(kCollapsed);
  const std::string type = page["filterType"].text();
  if (type == "list") {
    fillListPage(page);
  } else if (type == "slider") {
    fillSliderPage(page);
  } else if (type == "dateRange") {
    // Until a date is picked both pickers start at today.
    if (!storedDatesSet)
      for (const auto& picker : {startDatePicker, endDatePicker})
        if (picker) picker->setDate(platform::now());
    showFilterBox(NewsFilterDatetimeBoxHeight);
  } else if (type == "precedence") {
    fillPrecedencePage();
  } else {
    platform::console("Unknown Filter Type");
  }
  showFilterPopup();
}

// Passing a null box collapses all four.
void FilterView::showFilterBox(const std::shared_ptr<ui::LayoutConstraint>& box) {
  for (const auto& other : {NewsFilterListBoxHeight, NewsFilterSliderBoxHeight,
                            NewsFilterPrecedenceBoxHeight, NewsFilterDatetimeBoxHeight})
    if (other && other != box) other->setPriority(kCollapsed);
  if (box) box->setPriority(kExpanded);
}

void FilterView::showFilterPopup() {
  // The root is unhidden before the fade, since closeFilterPopup's delayed hide may have hidden
  // it; the outlets are copied so the animation closure does not use `this`.
  view()->setHidden(false);
  auto block = ViewBlock;
  auto popup = newsFilterPopup;
  if (block) block->setHidden(false);
  if (popup) popup->setHidden(false);
  ui::animate(PopupAnimate, [block, popup] {
    if (block) block->setAlpha(1);
    if (popup) popup->setAlpha(1);
  });
}

void FilterView::closeFilterPopup() {
  // Clearing the key makes a pending list fetch reply count as stale, and makes the next open
  // record no previous page.
  currentFilterKey = "";
  if (NewsFilterSearch) NewsFilterSearch->resignFirstResponder();
  auto block = ViewBlock;
  auto popup = newsFilterPopup;
  ui::animate(PopupAnimate, [block, popup] {
    if (block) block->setAlpha(0);
    if (popup) popup->setAlpha(0);
  });
  // A page opened before the hide is due keeps the popup shown.
  const int opened = openCount_;
  std::weak_ptr<FilterView> weak = sharedAs<FilterView>();
  platform::mainQueue().asyncAfter(PopupAnimate, whileAlive(weak, [opened](FilterView& self) {
                                     if (self.openCount_ != opened) return;
                                     if (self.ViewBlock) self.ViewBlock->setHidden(true);
                                     if (self.newsFilterPopup)
                                       self.newsFilterPopup->setHidden(true);
                                     if (self.isViewLoaded()) self.view()->setHidden(true);
                                   }));
}

void FilterView::goBackFilterPage() {
  // With no previous page, Back behaves as Cancel.
  if (previousFilterKey.empty()) {
    closeFilterPopup();
    return;
  }
  if (NewsFilterSearch) NewsFilterSearch->resignFirstResponder();
  // Reopening sets `previousFilterKey` to the page being left, and clearing it afterwards allows
  // only one step back: a second Back closes.
  const std::string back = previousFilterKey;  // the open below rewrites previousFilterKey
  openFilterPage(back);
  previousFilterKey = "";
}

// Reset writes the live filter directly, not the working copy, then closes; the host is told only
// after the close has started.
void FilterView::resetFilter() {
  const json::Reader page(currentFilterObject);
  const std::string id = page["id"].text();
  // A key missing from the default object is set to a default-constructed document rather than
  // removed.
  const auto restore = [this](const std::string& key) {
    if (!filterObject.is_object()) filterObject = json::Document::object();
    filterObject[key] = defaultFilterObject.is_object() && defaultFilterObject.contains(key)
                            ? defaultFilterObject[key]
                            : json::Document();
  };
  // The page with this id resets the entire filter, dates included; other pages reset only the
  // keys they write.
  if (id == "filterSelectList") {
    filterObject = defaultFilterObject;
    forgetDatePicks();
  } else if (page["filterType"].text() == "dateRange") {
    // The keys the page writes: those named by "minId" and "maxId".
    restore(page["minId"].text());
    restore(page["maxId"].text());
    forgetDatePicks();
  } else {
    restore(id);
  }
  closeFilterPopup();
  if (auto host = delegate.lock()) host->filterViewDidReset();
}

void FilterView::forgetDatePicks() {
  // The dates go with the range they made: the page shows no pick, as before the first.
  storedDatesSet = false;
  // Clears the shown days and puts both pickers back at now; the next open of a date page also
  // starts them at today because `storedDatesSet` is false.
  for (const auto& text : {startDateTextView, endDateTextView})
    if (text) text->setText("");
  for (const auto& picker : {startDatePicker, endDatePicker})
    if (picker) picker->setDate(platform::now());
}

// Date-range picks were already written to the live filter as they were made, so apply copies
// nothing for them; any other unknown type also copies nothing.
void FilterView::applyFilter() {
  const json::Reader page(currentFilterObject);
  const std::string type = page["filterType"].text();
  if (type == "list" || type == "precedence") {
    // The working copy replaces the live filter whole, so picks from list and precedence pages
    // opened in this visit are applied together.
    filterObject = copyOfFilterObject;
  } else if (type == "slider") {
    if (!filterObject.is_object()) filterObject = json::Document::object();
    // The slider's value is stored as single precision; updateSliderLabels only keeps values that
    // stay finite as float.
    filterObject[page["id"].text()] = static_cast<float>(storedFilterValue);
  }
  // The host receives an empty object, not the filter, and is called before the close begins.
  if (auto host = delegate.lock()) host->filterViewDidApply(json::Document::object());
  closeFilterPopup();
}

void FilterView::keyboardWillShowWithNotification() {
  // A notification can arrive before the view loads; then there are no outlets to move.
  if (!isViewLoaded()) return;
  const double height = ui::window().keyboardFrame().height;
  // The popup's bottom margin becomes the keyboard height, so the popup sits above the keyboard,
  // and the body text swaps to a search hint until it hides.
  if (PopupBottomMargin) PopupBottomMargin->setConstant(height);
  if (NewsFilterBody) NewsFilterBody->setText("Search for your filter option.");
  ui::animate(kKeyboardAnimation, [] {});
}

void FilterView::keyboardWillHideWithNotification() {
  if (!isViewLoaded()) return;
  if (PopupBottomMargin) PopupBottomMargin->setConstant(0);
  // Restores the open page's description, which the show handler replaced.
  if (NewsFilterBody)
    NewsFilterBody->setText(json::Reader(currentFilterObject)["description"].text());
  ui::animate(kKeyboardAnimation, [] {});
}

// --- List pages ---

void FilterView::fillListPage(const json::Reader& page) {
  // A hidden search bar also gets a zero height constraint so it takes no room.
  const bool searchBar = page["showSearchBar"].boolean();
  if (NewsFilterSearch) NewsFilterSearch->setHidden(!searchBar);
  if (NewsFilterSearchBarHeight)
    NewsFilterSearchBarHeight->setConstant(searchBar ? kSearchBarHeight : 0);
  showFilterBox(NewsFilterListBoxHeight);
  listData = toVector(itemsOf(page["items"]));
  // The unfiltered copy is what searchFilterList filters from and restores on empty text.
  unfilteredListData = listData;
  // An empty item list is fetched from "sourceUrl"; a URL that is not http or https leaves the
  // page showing LOADING with no rows.
  if (listData.empty()) {
    if (NewsFilterSearch) {
      NewsFilterSearch->setText("");
      NewsFilterSearch->setPlaceholder("LOADING");
    }
    const std::string url = page["sourceUrl"].text();
    // `rfind(prefix, 0) == 0` is a prefix test: it only looks for a match starting at index 0.
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (web) {
      std::weak_ptr<FilterView> weak = sharedAs<FilterView>();
      // The key of the page that asked is captured so applyFilterListReply can drop the reply if
      // another page is open by then.
      const std::string key = currentFilterKey;
      net::UrlSession::shared().get(url, {}, [weak, key](net::Response reply) {
        // The reply moves into a shared handle so the queued callable copies only a pointer.
        auto shared = std::make_shared<net::Response>(std::move(reply));
        platform::mainQueue().async(whileAlive(
            weak, [key, shared](FilterView& self) { self.applyFilterListReply(key, *shared); }));
      });
    }
  }
  // Mode 0 is a single pick stored as text, 1 is multiple picks stored as an integer array, and 2
  // is a drill-down to another page; other values show no marker and ignore taps.
  listMode = static_cast<int>(page["listMode"].integer());
  if (NewsFilterRecycler) {
    NewsFilterRecycler->reloadData();
    NewsFilterRecycler->scrollToRow({0, 0}, ui::ScrollPosition::Top);
  }
}

void FilterView::applyFilterListReply(const std::string& pageKey, const net::Response& reply) {
  // Failures are logged and dropped before the staleness check, so a stale failed reply is still
  // logged.
  if (!reply.ok() || reply.data.empty()) {
    platform::console("Error fetching data: " + (reply.ok() ? "Unknown error" : reply.error));
    return;
  }
  // Example: the reply for page "A" arrives after the user drilled into "B"; `currentFilterKey` is
  // "B" and the rows are not replaced.
  if (pageKey != currentFilterKey) return;  // another page is open now
  if (NewsFilterSearch) NewsFilterSearch->setPlaceholder("FILTER BY");
  // Only a reply whose top level is an array gives rows; anything else empties the list.
  const json::Reader data = json::Reader::parse(reply.data);
  listData = toVector(itemsOf(data));
  unfilteredListData = listData;
  if (NewsFilterRecycler) NewsFilterRecycler->reloadData();
}

int FilterView::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(listData.size());
}

std::shared_ptr<ui::TableViewCell> FilterView::cellForRow(ui::TableView& table,
                                                          ui::IndexPath indexPath) {
  auto cell = table.dequeue<FilterCell>("filterCell");
  // An out-of-range row returns the dequeued cell without filling it.
  if (!cell || indexPath.row < 0 || indexPath.row >= static_cast<int>(listData.size())) return cell;
  const json::Reader item(listData[static_cast<size_t>(indexPath.row)]);
  if (cell->CellContent) cell->CellContent->setText(item["title"].text());
  std::string marker;
  // Markers are read from the working copy, so picks not yet applied show as ticked.
  const json::Reader picked(copyOfFilterObject);
  const std::string id = pageId();
  if (listMode == 2) {
    marker = "chevronrightwhite";
  } else if (listMode == 1) {
    // Multiple picks match by integer value and a single pick matches by text, mirroring what
    // selectFilterRow stores for each mode.
    for (const auto& element : picked[id].array())
      if (element.integer() == item["value"].integer()) {
        marker = "whitecheck";
        break;
      }
  } else if (listMode == 0) {
    if (picked[id].text() == item["value"].text()) marker = "whitecheck";
  }
  if (cell->CellButton) {
    cell->CellButton->setBackgroundImageName(marker);
    // Cells are reused, so the previous row's action is removed first; otherwise one tap would run
    // every action the cell ever got.
    cell->CellButton->removeAllActions();
    std::weak_ptr<FilterView> weak = sharedAs<FilterView>();
    // The button is held weakly because the action it owns captures it. A tap converts the
    // button's origin to table coordinates, so the row is worked out at tap time rather than fixed
    // when the cell was filled.
    std::weak_ptr<ui::Button> button = cell->CellButton;
    cell->CellButton->addAction(whileAlive(weak, [button](FilterView& self) {
      const auto pressed = button.lock();
      if (pressed && self.NewsFilterRecycler)
        self.selectFilterRow(pressed->convert({0, 0}, *self.NewsFilterRecycler));
    }));
  }
  return cell;
}

void FilterView::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  const ui::Rect rect = table.rectForRow(indexPath);
  // The point is moved 1 point inside the row's rect so it does not sit on the edge shared with
  // the row above.
  selectFilterRow({rect.x + 1, rect.y + 1});
}

void FilterView::selectFilterRow(ui::Point point) {
  if (!NewsFilterRecycler) return;
  const std::optional<ui::IndexPath> path = NewsFilterRecycler->indexPathForRow(point);
  if (!path || path->row < 0 || path->row >= static_cast<int>(listData.size())) return;
  const json::Reader item(listData[static_cast<size_t>(path->row)]);
  const std::string id = pageId();
  switch (listMode) {
    // A drill-down row opens the page named by the item's "id"; openFilterPage reloads the table
    // itself, so this path returns early.
    case 2:
      openFilterPage(item["id"].text());
      return;
    case 1:
      toggleFilterArrayValue(id, item["value"].integer());
      break;
    case 0:
      if (!copyOfFilterObject.is_object()) copyOfFilterObject = json::Document::object();
      // A single pick replaces the page's value with the item's value as text.
      copyOfFilterObject[id] = item["value"].text();
      break;
    default:
      return;
  }
  NewsFilterRecycler->reloadData();
}

// Toggles `value` in the page's integer array within the working copy. Example: [3, 5] with 5
// gives [3], and with 7 gives [3, 7]. Only the first match is removed.
void FilterView::toggleFilterArrayValue(const std::string& key, int64_t value) {
  if (!copyOfFilterObject.is_object()) copyOfFilterObject = json::Document::object();
  json::Document& list = copyOfFilterObject[key];
  // A value that is not an array becomes one.
  if (!list.is_array()) list = json::Document::array();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (json::Reader(*it).integer() == value) {
      list.erase(it);
      return;
    }
  }
  list.push_back(value);
}

// Empty text restores every row. Otherwise rows are kept whose "title" contains the text without
// regard to case, and rows without a string title are left out of results.
void FilterView::searchFilterList(const std::string& text) {
  platform::console(text);
  if (text.empty()) {
    listData = unfilteredListData;
  } else {
    const CaselessNeedle needle(text);
    listData.clear();
    for (const auto& item : unfilteredListData) {
      if (!item.is_object() || !item.contains("title") || !item["title"].is_string()) continue;
      if (needle.foundIn(item["title"].get<std::string>())) listData.push_back(item);
    }
  }
  if (NewsFilterRecycler) NewsFilterRecycler->reloadData();
}

void FilterView::searchBarTextDidChange(ui::SearchBar&, const std::string& text) {
  searchFilterList(text);
}

void FilterView::searchBarSearchButtonClicked(ui::SearchBar& bar) {
  bar.resignFirstResponder();
}

// --- Slider pages ---

std::optional<double> FilterView::roundWithScript(const std::string& expression, int64_t places) {
  // The arithmetic check runs before any evaluation, and with no evaluator set there is no value.
  if (!filterscript::isArithmetic(expression)) {
    platform::console("Slider expression refused: " + expression);
    return std::nullopt;
  }
  if (!scriptEvaluator_) return std::nullopt;
  const std::optional<double> value =
      scriptEvaluator_(filterscript::roundingSource(expression, places));
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

void FilterView::fillSliderPage(const json::Reader& page) {
  if (NewsFilterSlider)
    NewsFilterSlider->setRange(static_cast<float>(page["minValue"].number()),
                               static_cast<float>(page["maxValue"].number()));
  if (minValueTextView) minValueTextView->setText(page["minLabel"].text());
  if (maxValueTextView) maxValueTextView->setText(page["maxLabel"].text());
  // The slider starts from the live filter, not the working copy; a missing value reads as
  // whatever `number()` gives for it.
  const float stored = static_cast<float>(json::Reader(filterObject)[page["id"].text()].number());
  std::optional<double> position;
  if (page["reciprocalExpression"].isString()) {
    std::string expression = page["reciprocalExpression"].text();
    const std::string value = filterscript::floatText(stored);
    // Each '#' becomes the stored value, and the search resumes after the inserted text. Example:
    // "100-#" with "30" gives "100-30".
    for (size_t at = expression.find('#'); at != std::string::npos;
         at = expression.find('#', at + value.size()))
      expression.replace(at, 1, value);
    position = roundWithScript(expression, 4);
  }
  // Without an expression, or when it gives no value, the slider is set to 0; the value is then
  // read back so `sliderProgress` matches what the slider took.
  double shown = position.value_or(0);
  if (NewsFilterSlider) {
    NewsFilterSlider->setValue(shown);
    shown = NewsFilterSlider->value();
  }
  // Truncation gives the whole-number position: 42.7 becomes 42.
  sliderProgress = static_cast<int>(std::trunc(shown));
  // The least-end value depends on the page, so each opening works it out again.
  leastFilterValue_.reset();
  updateSliderLabels(sliderProgress, currentFilterObject);
  showFilterBox(NewsFilterSliderBoxHeight);
}

void FilterView::updateSliderProgress() {
  if (!NewsFilterSlider) return;
  const int position = static_cast<int>(std::trunc(NewsFilterSlider->value()));
  // Example: moving from 42.1 to 42.9 keeps position 42 and evaluates nothing.
  if (position == sliderProgress) return;
  sliderProgress = position;
  updateSliderLabels(position, currentFilterObject);
}

void FilterView::updateSliderLabels(int64_t position, const json::Document& definition) {
  const json::Reader page(definition);
  // Expression id to value text, in the order first computed.
  const auto valuesAt = [&](int64_t at) {
    std::vector<std::pair<std::string, std::string>> values;
    for (const json::Reader& item : page["expressions"].array()) {
      if (!item["id"].isString() || !item["valueExpression"].isString()) continue;
      std::string expression = item["valueExpression"].text();
      const std::string p = std::to_string(at);
      for (size_t hash = expression.find('#'); hash != std::string::npos;
           hash = expression.find('#', hash + p.size()))
        expression.replace(hash, 1, p);
      const std::optional<double> result = roundWithScript(expression, item["precision"].integer());
      if (!result) continue;
      const std::string id = item["id"].text();
      const std::string text = filterscript::labelNumberText(*result);
      auto known = std::find_if(values.begin(), values.end(),
                                [&](const auto& entry) { return entry.first == id; });
      if (known != values.end())
        known->second = text;
      else
        values.emplace_back(id, text);
    }
    return values;
  };
  const std::vector<std::pair<std::string, std::string>> values = valuesAt(position);
  // Each "{id}" in "labelExpression" becomes that expression's text; placeholders with no value
  // stay as written.
  std::string label = page["labelExpression"].text();
  std::optional<std::string> filterValue;
  for (const auto& [id, text] : values) {
    const std::string placeholder = "{" + id + "}";
    for (size_t at = label.find(placeholder); at != std::string::npos;
         at = label.find(placeholder, at + text.size()))
      label.replace(at, placeholder.size(), text);
    if (id != "valueForFilter") continue;
    filterValue = text;
    // Apply stores it in single precision: a value beyond that range would become infinite.
    const double value = filterscript::strictNumber(text).value_or(0);
    if (std::isfinite(static_cast<float>(value))) storedFilterValue = value;
  }
  // The value of the slider's least end reads as the page's name for that end ("ANY AGE", not
  // "WITHIN 0 DAYS"), wherever on the slider it comes out.
  const std::string leastLabel = page["minLabel"].isString() ? page["minLabel"].text() : "";
  if (!leastLabel.empty() && filterValue) {
    if (!leastFilterValue_) {
      // The least end is the truncated "minValue". When the slider sits there, the values just
      // computed are reused instead of being evaluated again.
      const int64_t least = static_cast<int64_t>(std::trunc(page["minValue"].number()));
      leastFilterValue_ = "";
      for (const auto& [id, text] : least == position ? values : valuesAt(least))
        if (id == "valueForFilter") leastFilterValue_ = text;
    }
    if (*filterValue == *leastFilterValue_) label = leastLabel;
  }
  if (currentValueTextView) currentValueTextView->setText(label);
}

// --- Precedence pages ---

PrecedenceButtons FilterView::precedenceButtons() const {
  return {Precedence1Button, Precedence2Button, Precedence3Button, Precedence4Button};
}

// Any level other than 1 to 4 gives null; togglePrecedenceLevel checks for it, and
// fillPrecedencePage only passes levels it has range-checked.
bool* FilterView::precedenceFlag(int level) {
  switch (level) {
    case 1:
      return &Precedence1Enabled;
    case 2:
      return &Precedence2Enabled;
    case 3:
      return &Precedence3Enabled;
    case 4:
      return &Precedence4Enabled;
    default:
      return nullptr;
  }
}

void FilterView::fillPrecedencePage() {
  // All four levels start dimmed and off; the levels listed under "allowedPrecedence" in the live
  // filter are then shown at full alpha and switched on.
  for (int level = 1; level <= 4; ++level) {
    if (auto button = precedenceButton(precedenceButtons(), level)) button->setAlpha(0.5);
    *precedenceFlag(level) = false;
  }
  for (const json::Reader& element : json::Reader(filterObject)["allowedPrecedence"].array()) {
    const int64_t level = element.integer();
    if (level < 1 || level > 4) {
      platform::console("Unknown Precedence");
      continue;
    }
    if (auto button = precedenceButton(precedenceButtons(), level)) button->setAlpha(1.0);
    *precedenceFlag(static_cast<int>(level)) = true;
  }
  showFilterBox(NewsFilterPrecedenceBoxHeight);
}

// The working copy and the flag change together. The alpha is chosen from the old flag, so a level
// that was on dims to 0.5 and a level that was off brightens.
void FilterView::togglePrecedenceLevel(int level) {
  bool* selected = precedenceFlag(level);
  if (!selected) return;
  toggleFilterArrayValue(pageId(), level);
  if (auto button = precedenceButton(precedenceButtons(), level))
    button->setAlpha(*selected ? 0.5 : 1.0);
  *selected = !*selected;
}

// --- Date-range pages ---

namespace {

constexpr double kDay = 86400;

// The local midnight that starts the day of `unixTime` (the machine's time zone).
double startOfDay(double unixTime) {
  // Flooring keeps a fractional time before 1970 in its own second. When local conversion fails,
  // the time is returned unchanged.
  const std::time_t t = static_cast<std::time_t>(std::floor(unixTime));
  std::tm local{};
  if (!localtime_r(&t, &local)) return unixTime;
  local.tm_hour = 0;
  local.tm_min = 0;
  local.tm_sec = 0;
  // A value of -1 lets mktime decide whether daylight saving applies on that date, so midnight is
  // correct on days when the offset changes.
  local.tm_isdst = -1;
  const std::time_t midnight = std::mktime(&local);
  return midnight == static_cast<std::time_t>(-1) ? unixTime : static_cast<double>(midnight);
}

// "MM/dd/yyyy" in the machine's time zone.
std::string dayText(double unixTime) {
  const std::time_t t = static_cast<std::time_t>(std::floor(unixTime));
  std::tm local{};
  if (!localtime_r(&t, &local)) return "";
  char text[32];
  // Months in std::tm count from 0 and years from 1900: tm_mon 2, tm_mday 9, tm_year 124 gives
  // "03/09/2024".
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", local.tm_mon + 1, local.tm_mday,
                local.tm_year + 1900);
  return text;
}

}  // namespace

// The lower bound is always written from the day's midnight. Only a settled pick can move the end
// date, on the first pick or when the start passes the end.
void FilterView::startDateChanged() {
  if (!startDatePicker) return;
  const double picked = startDatePicker->date();
  storedStartDate = startOfDay(picked);
  if (startDateTextView) startDateTextView->setText(dayText(picked));
  const json::Reader page(currentFilterObject);
  if (!filterObject.is_object()) filterObject = json::Document::object();
  // A date still being typed moves nothing else: its first digit is seldom the day meant.
  const bool settled = startDatePicker->isSettled();
  if (settled && (!storedDatesSet || storedStartDate > storedEndDate)) {
    storedEndDate = picked;
    if (endDateTextView) endDateTextView->setText(dayText(picked));
    if (endDatePicker) endDatePicker->setDate(picked);
    // Example: a start picked at 15:00 on a day whose local midnight is M writes the lower bound M
    // and the upper bound M + 86400, a range of one day.
    filterObject[page["maxId"].text()] = static_cast<int64_t>(storedStartDate + kDay);
  }
  // An unsettled pick leaves `storedDatesSet` false, so the pickers still open at today.
  if (settled) storedDatesSet = true;
  filterObject[page["minId"].text()] = static_cast<int64_t>(storedStartDate);
}

// Mirrors startDateChanged: the upper bound is always the picked day's midnight plus 86400, and
// only a settled first pick, or an end before the start, moves the start.
void FilterView::endDateChanged() {
  if (!endDatePicker) return;
  const double picked = endDatePicker->date();
  storedEndDate = startOfDay(picked);
  if (endDateTextView) endDateTextView->setText(dayText(picked));
  const json::Reader page(currentFilterObject);
  if (!filterObject.is_object()) filterObject = json::Document::object();
  const bool settled = endDatePicker->isSettled();
  if (settled && (!storedDatesSet || storedStartDate > storedEndDate)) {
    storedStartDate = picked;
    if (startDateTextView) startDateTextView->setText(dayText(picked));
    if (startDatePicker) startDatePicker->setDate(picked);
    filterObject[page["minId"].text()] = static_cast<int64_t>(storedEndDate);
  }
  if (settled) storedDatesSet = true;
  filterObject[page["maxId"].text()] = static_cast<int64_t>(storedEndDate + kDay);
}
