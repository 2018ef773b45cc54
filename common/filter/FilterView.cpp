// The filter popup: opening, closing, back, reset and apply of its pages, the keyboard, and the
// list pages with single, multiple and drill-down choices and their search.
#include "common/filter/FilterView.h"

#include <glib.h>

#include "common/ScreenActions.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/system/Console.h"

namespace {

constexpr double kCollapsed = 1000;
constexpr double kExpanded = 1;
constexpr double kSearchBarHeight = 44;
constexpr double kKeyboardAnimation = 0.3;

std::string folded(const std::string& text) {
  gchar* fold = g_utf8_casefold(text.c_str(), static_cast<gssize>(text.size()));
  if (!fold) return text;
  std::string out(fold);
  g_free(fold);
  return out;
}

json::Document itemsOf(const json::Reader& list) {
  json::Document items = json::Document::array();
  if (list.isArray()) items = list.document();
  return items;
}

std::vector<json::Document> toVector(const json::Document& array) {
  std::vector<json::Document> rows;
  if (array.is_array())
    for (const auto& item : array) rows.push_back(item);
  return rows;
}

}  // namespace

void FilterCell::bindOutlets(ui::Scene& scene) {
  CellButton = scene.outlet<ui::Button>("CellButton");
  CellContent = scene.outlet<ui::Label>("CellContent");
}

FilterView::~FilterView() {
  for (auto token : keyboardTokens_) platform::observerCenter().removeObserver(token);
}

void FilterView::bindOutlets(ui::Scene& scene) {
  ViewBlock = scene.outlet<ui::View>("ViewBlock");
  newsFilterPopup = scene.outlet<ui::View>("newsFilterPopup");
  Background = scene.outlet<ui::View>("Background");
  NewsFilterTitle = scene.outlet<ui::Label>("NewsFilterTitle");
  NewsFilterBody = scene.outlet<ui::Label>("NewsFilterBody");
  NewsFilterSearch = scene.outlet<ui::SearchBar>("NewsFilterSearch");
  NewsFilterSearchBarHeight = scene.outlet<ui::LayoutConstraint>("NewsFilterSearchBarHeight");
  NewsFilterRecycler = scene.outlet<ui::TableView>("NewsFilterRecycler");
  NewsFilterListBoxHeight = scene.outlet<ui::LayoutConstraint>("NewsFilterListBoxHeight");
  NewsFilterSliderBoxHeight = scene.outlet<ui::LayoutConstraint>("NewsFilterSliderBoxHeight");
  NewsFilterPrecedenceBoxHeight =
      scene.outlet<ui::LayoutConstraint>("NewsFilterPrecedenceBoxHeight");
  NewsFilterDatetimeBoxHeight = scene.outlet<ui::LayoutConstraint>("NewsFilterDatetimeBoxHeight");
  NewsFilterReset = scene.outlet<ui::Button>("NewsFilterReset");
  NewsFilterApply = scene.outlet<ui::Button>("NewsFilterApply");
  NewsFilterCancel = scene.outlet<ui::Button>("NewsFilterCancel");
  BackButton = scene.outlet<ui::Button>("BackButton");
  PopupBottomMargin = scene.outlet<ui::LayoutConstraint>("PopupBottomMargin");
}

void FilterView::viewDidLoad() {
  const auto self = sharedAs<FilterView>();
  std::weak_ptr<FilterView> weak = self;
  auto& center = platform::observerCenter();
  keyboardTokens_.push_back(center.addObserver(ui::kKeyboardWillShow, [weak] {
    if (auto s = weak.lock()) s->keyboardWillShowWithNotification();
  }));
  keyboardTokens_.push_back(center.addObserver(ui::kKeyboardWillHide, [weak] {
    if (auto s = weak.lock()) s->keyboardWillHideWithNotification();
  }));
  if (NewsFilterSearch)
    NewsFilterSearch->setDelegate(std::static_pointer_cast<ui::SearchBarDelegate>(self));
  if (NewsFilterRecycler) {
    NewsFilterRecycler->registerCell("filterCell", [weak]() -> std::shared_ptr<ui::TableViewCell> {
      auto s = weak.lock();
      if (!s) return std::make_shared<FilterCell>();
      return s->scene().makeCell<FilterCell>("filterCell");
    });
    NewsFilterRecycler->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    NewsFilterRecycler->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  }
  wireAction(NewsFilterReset, ui::ControlEvent::TouchUpInside, self, &FilterView::resetFilter);
  wireAction(NewsFilterApply, ui::ControlEvent::TouchUpInside, self, &FilterView::applyFilter);
  wireAction(NewsFilterCancel, ui::ControlEvent::TouchUpInside, self,
             &FilterView::closeFilterPopup);
  wireAction(BackButton, ui::ControlEvent::TouchUpInside, self, &FilterView::goBackFilterPage);
  if (Background) {
    Background->setUserInteractionEnabled(true);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addAction([weak](ui::GestureRecognizer&) {
      if (auto s = weak.lock()) s->closeFilterPopup();
    });
    Background->addGestureRecognizer(tap);
  }
  // Closed: nothing of the popup takes touches meant for the host.
  view()->setHidden(true);
}

std::string FilterView::pageId() const {
  return json::Reader(currentFilterObject)["id"].text();
}

void FilterView::openFilterPage(const std::string& pageKey) {
  const std::string key = pageKey;  // the caller's text may be one of the fields changed below
  if (!FilterObjectsCache.is_object() || !FilterObjectsCache.contains(key)) return;
  loadViewIfNeeded();
  ++openCount;
  copyOfFilterObject = filterObject;
  currentFilterObject = FilterObjectsCache[key];
  previousFilterKey = currentFilterKey;
  currentFilterKey = key;
  const json::Reader page(currentFilterObject);
  if (NewsFilterTitle) NewsFilterTitle->setText(page["title"].text());
  if (NewsFilterBody) NewsFilterBody->setText(page["description"].text());
  for (const auto& box : {NewsFilterListBoxHeight, NewsFilterSliderBoxHeight,
                          NewsFilterPrecedenceBoxHeight, NewsFilterDatetimeBoxHeight})
    if (box) box->setPriority(kCollapsed);
  const std::string type = page["filterType"].text();
  if (type == "list") {
    fillListPage(page);
  } else if (type == "slider") {
    showFilterBox(NewsFilterSliderBoxHeight);
  } else if (type == "dateRange") {
    showFilterBox(NewsFilterDatetimeBoxHeight);
  } else if (type == "precedence") {
    showFilterBox(NewsFilterPrecedenceBoxHeight);
  } else {
    platform::console("Unknown Filter Type");
  }
  showFilterPopup();
}

void FilterView::showFilterBox(const std::shared_ptr<ui::LayoutConstraint>& box) {
  for (const auto& other : {NewsFilterListBoxHeight, NewsFilterSliderBoxHeight,
                            NewsFilterPrecedenceBoxHeight, NewsFilterDatetimeBoxHeight})
    if (other && other != box) other->setPriority(kCollapsed);
  if (box) box->setPriority(kExpanded);
}

void FilterView::showFilterPopup() {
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
  currentFilterKey = "";
  if (NewsFilterSearch) NewsFilterSearch->resignFirstResponder();
  auto block = ViewBlock;
  auto popup = newsFilterPopup;
  ui::animate(PopupAnimate, [block, popup] {
    if (block) block->setAlpha(0);
    if (popup) popup->setAlpha(0);
  });
  // A page opened before the hide is due keeps the popup shown.
  const int opened = openCount;
  std::weak_ptr<FilterView> weak = sharedAs<FilterView>();
  platform::mainQueue().asyncAfter(PopupAnimate, [weak, opened] {
    auto self = weak.lock();
    if (!self || self->openCount != opened) return;
    if (self->ViewBlock) self->ViewBlock->setHidden(true);
    if (self->newsFilterPopup) self->newsFilterPopup->setHidden(true);
    if (self->isViewLoaded()) self->view()->setHidden(true);
  });
}

void FilterView::goBackFilterPage() {
  if (previousFilterKey.empty()) {
    closeFilterPopup();
    return;
  }
  if (NewsFilterSearch) NewsFilterSearch->resignFirstResponder();
  const std::string back = previousFilterKey;  // the open below rewrites previousFilterKey
  openFilterPage(back);
  previousFilterKey = "";
}

void FilterView::resetFilter() {
  const json::Reader page(currentFilterObject);
  const std::string id = page["id"].text();
  const auto restore = [this](const std::string& key) {
    if (!filterObject.is_object()) filterObject = json::Document::object();
    filterObject[key] = defaultFilterObject.is_object() && defaultFilterObject.contains(key)
                            ? defaultFilterObject[key]
                            : json::Document();
  };
  if (id == "filterSelectList") {
    filterObject = defaultFilterObject;
  } else if (page["filterType"].text() == "dateRange") {
    // The keys the page writes: those named by "minId" and "maxId".
    restore(page["minId"].text());
    restore(page["maxId"].text());
  } else {
    restore(id);
  }
  closeFilterPopup();
  if (auto host = delegate.lock()) host->filterViewDidReset();
}

void FilterView::applyFilter() {
  const json::Reader page(currentFilterObject);
  const std::string type = page["filterType"].text();
  if (type == "list" || type == "precedence") {
    filterObject = copyOfFilterObject;
  } else if (type == "slider") {
    if (!filterObject.is_object()) filterObject = json::Document::object();
    filterObject[page["id"].text()] = static_cast<float>(storedFilterValue);
  }
  if (auto host = delegate.lock()) host->filterViewDidApply(json::Document::object());
  closeFilterPopup();
}

void FilterView::keyboardWillShowWithNotification() {
  if (!isViewLoaded()) return;
  const double height = ui::window().keyboardFrame().height;
  if (PopupBottomMargin) PopupBottomMargin->setConstant(height);
  if (NewsFilterBody) NewsFilterBody->setText("Search for your filter option.");
  ui::animate(kKeyboardAnimation, [] {});
}

void FilterView::keyboardWillHideWithNotification() {
  if (!isViewLoaded()) return;
  if (PopupBottomMargin) PopupBottomMargin->setConstant(0);
  if (NewsFilterBody)
    NewsFilterBody->setText(json::Reader(currentFilterObject)["description"].text());
  ui::animate(kKeyboardAnimation, [] {});
}

// --- List pages ---

void FilterView::fillListPage(const json::Reader& page) {
  const bool searchBar = page["showSearchBar"].boolean();
  if (NewsFilterSearch) NewsFilterSearch->setHidden(!searchBar);
  if (NewsFilterSearchBarHeight)
    NewsFilterSearchBarHeight->setConstant(searchBar ? kSearchBarHeight : 0);
  showFilterBox(NewsFilterListBoxHeight);
  listData = toVector(itemsOf(page["items"]));
  unfilteredListData = listData;
  if (listData.empty()) {
    if (NewsFilterSearch) {
      NewsFilterSearch->setText("");
      NewsFilterSearch->setPlaceholder("LOADING");
    }
    const std::string url = page["sourceUrl"].text();
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (web) {
      std::weak_ptr<FilterView> weak = sharedAs<FilterView>();
      const std::string key = currentFilterKey;
      net::UrlSession::shared().get(url, {}, [weak, key](net::Response reply) {
        auto shared = std::make_shared<net::Response>(std::move(reply));
        platform::mainQueue().async([weak, key, shared] {
          if (auto self = weak.lock()) self->applyFilterListReply(key, *shared);
        });
      });
    }
  }
  listMode = static_cast<int>(page["listMode"].integer());
  if (NewsFilterRecycler) {
    NewsFilterRecycler->reloadData();
    NewsFilterRecycler->scrollToRow({0, 0}, ui::ScrollPosition::Top);
  }
}

void FilterView::applyFilterListReply(const std::string& pageKey, const net::Response& reply) {
  if (!reply.ok() || reply.data.empty()) {
    platform::console("Error fetching data: " + (reply.ok() ? "Unknown error" : reply.error));
    return;
  }
  if (pageKey != currentFilterKey) return;  // another page is open now
  if (NewsFilterSearch) NewsFilterSearch->setPlaceholder("FILTER BY");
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
  if (!cell || indexPath.row < 0 || indexPath.row >= static_cast<int>(listData.size())) return cell;
  const json::Reader item(listData[static_cast<size_t>(indexPath.row)]);
  if (cell->CellContent) cell->CellContent->setText(item["title"].text());
  std::string marker;
  const json::Reader picked(copyOfFilterObject);
  const std::string id = pageId();
  if (listMode == 2) {
    marker = "chevronrightwhite";
  } else if (listMode == 1) {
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
    cell->CellButton->removeAllActions();
    std::weak_ptr<FilterView> weak = sharedAs<FilterView>();
    std::weak_ptr<ui::Button> button = cell->CellButton;
    cell->CellButton->addAction([weak, button] {
      auto self = weak.lock();
      auto pressed = button.lock();
      if (self && pressed && self->NewsFilterRecycler)
        self->selectFilterRow(pressed->convert({0, 0}, *self->NewsFilterRecycler));
    });
  }
  return cell;
}

void FilterView::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  const ui::Rect rect = table.rectForRow(indexPath);
  selectFilterRow({rect.x + 1, rect.y + 1});
}

void FilterView::selectFilterRow(ui::Point point) {
  if (!NewsFilterRecycler) return;
  const std::optional<ui::IndexPath> path = NewsFilterRecycler->indexPathForRow(point);
  if (!path || path->row < 0 || path->row >= static_cast<int>(listData.size())) return;
  const json::Reader item(listData[static_cast<size_t>(path->row)]);
  const std::string id = pageId();
  switch (listMode) {
    case 2:
      openFilterPage(item["id"].text());
      return;
    case 1:
      toggleFilterArrayValue(id, item["value"].integer());
      break;
    case 0:
      if (!copyOfFilterObject.is_object()) copyOfFilterObject = json::Document::object();
      copyOfFilterObject[id] = item["value"].text();
      break;
    default:
      return;
  }
  NewsFilterRecycler->reloadData();
}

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

void FilterView::searchFilterList(const std::string& text) {
  platform::console(text);
  if (text.empty()) {
    listData = unfilteredListData;
  } else {
    const std::string needle = folded(text);
    listData.clear();
    for (const auto& item : unfilteredListData) {
      if (!item.is_object() || !item.contains("title") || !item["title"].is_string()) continue;
      if (folded(item["title"].get<std::string>()).find(needle) != std::string::npos)
        listData.push_back(item);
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
