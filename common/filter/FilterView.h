// The filter popup that the news and events screen and the satellite list screen each embed:
// it holds the filter object the host sends with its server search, the host's default filter
// object and the table of filter pages, shows one page at a time, and tells its host when the
// user resets or applies.
//
// Promises:
// - `openFilterPage` with a key the table lacks does nothing. Every open copies `filterObject`
//   into the working copy afresh, so picks that were not applied are dropped.
// - Picks on list pages change only the working copy; apply copies it into `filterObject` and
//   calls `filterViewDidApply` before closing; reset writes `filterObject` from the default
//   object, closes, then calls `filterViewDidReset`. Nothing is called when the host is gone.
// - A close hides the popup 0.2 s later unless a page was opened in between.
// - A list page's rows fetched from its "sourceUrl" (http or https only) land only while the
//   page that asked for them is still open.
// - Slider pages: the web service's expressions are evaluated only when they are plain arithmetic
//   (common/filter/SliderScript.h), each in a fresh script context under a time limit; a refused
//   text, a failed evaluation or a result that is not finite gives no value, so nothing that JSON
//   cannot carry reaches the filter object (nor a "valueForFilter" beyond single precision, which
//   apply would make infinite). Moves within the same whole-number position evaluate nothing.
// - Precedence pages toggle levels in the working copy; apply copies it whole.
// - Date-range pages write both bounds into `filterObject` at once, as Unix seconds: the local
//   midnight of the first day and that of the last day plus 86400; the pickers and their texts
//   keep the last picks for the popup's whole life, until a reset of the dates (or of the whole
//   filter) forgets them. Until a pick the pickers open at today. The texts show the picks and
//   take no typing. A date still being typed (not settled) moves nothing but itself.
// - Main queue only; the row fetch hands its reply to the main queue.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/FilterViewDelegate.h"
#include "common/PrecedenceButtons.h"
#include "common/filter/SliderScript.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/ObserverCenter.h"
#include "platform/json/Json.h"
#include "platform/net/UrlSession.h"
#include "platform/ui/UIKit.h"

class FilterCell : public ui::TableViewCell {
 public:
  std::shared_ptr<ui::Button> CellButton;
  std::shared_ptr<ui::Label> CellContent;
  void bindOutlets(ui::Scene& scene) override;
};

// The popup's state, at its initial values: the popup's own, read by others through
// `FilterView::state()`.
struct FilterState {
  int listMode = 0;
  std::vector<json::Document> listData, unfilteredListData;
  // The live filter object (a JSON object from filter id to value).
  json::Document filterObject = json::Document::object();
  // The host's default filter object, restored by a reset.
  json::Document defaultFilterObject = json::Document::object();
  json::Document copyOfFilterObject = json::Document::object();
  // The table of filter pages, from the start-up news bundle.
  json::Document FilterObjectsCache = json::Document::object();
  json::Document currentFilterObject = json::Document::object();
  std::string currentFilterKey;
  std::string previousFilterKey;
  // The host; nothing is called when it is gone.
  std::weak_ptr<FilterViewDelegate> delegate;
  double PopupAnimate = 0.2;
  double storedFilterValue = 0;
  int sliderProgress = 50;
  bool Precedence1Enabled = false, Precedence2Enabled = false, Precedence3Enabled = false,
       Precedence4Enabled = false;
  // A date has been picked since the popup was created.
  bool storedDatesSet = false;
  // The picked first and last day, Unix seconds.
  double storedStartDate = platform::now();
  double storedEndDate = platform::now();
};

// The popup keeps its state as a private base: the host hands over the pages, the filter and
// itself through the operations below, and reads the state through `state()`.
class FilterView : public ui::ScreenController,
                   public ui::TableViewDataSource,
                   public ui::TableViewDelegate,
                   public ui::SearchBarDelegate,
                   private FilterState {
 public:
  FilterView() = default;
  ~FilterView() override;
  std::string sceneName() const override { return "FilterView"; }

  // --- Pages ---

  // Shows that page of `FilterObjectsCache`; a key the table lacks does nothing.
  void openFilterPage(const std::string& key);
  void closeFilterPopup();
  void resetFilter();
  void applyFilter();
  void goBackFilterPage();
  void keyboardWillShowWithNotification();
  void keyboardWillHideWithNotification();

  // --- List pages ---

  // A tap at a point of the table (its content coordinates).
  void selectFilterRow(ui::Point point);
  void toggleFilterArrayValue(const std::string& key, int64_t value);
  void searchFilterList(const std::string& text);
  // The reply of a page's row fetch, on the main queue; dropped when another page is open.
  void applyFilterListReply(const std::string& pageKey, const net::Response& reply);

  // --- Slider, precedence and date-range pages ---

  // The slider's value-changed answer: relabels when the whole-number position changed.
  void updateSliderProgress();
  // The expression values of position `position` under page `definition`, its label and, from
  // the expression "valueForFilter", `storedFilterValue`.
  void updateSliderLabels(int64_t position, const json::Document& definition);
  // `expression` rounded to `places` decimals, or no value (refused text, failure, not finite).
  std::optional<double> roundWithScript(const std::string& expression, int64_t places);
  // The precedence buttons' answer: level 1 to 4 on or off in the working copy.
  void togglePrecedenceLevel(int level);
  // After a reset of the dates: no pick shown, the pickers at today.
  void forgetDatePicks();
  // The date pickers' value-changed answers.
  void startDateChanged();
  void endDateChanged();

  // TableViewDataSource / TableViewDelegate / SearchBarDelegate of the list page.
  int numberOfRows(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return 40; }
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void searchBarTextDidChange(ui::SearchBar& bar, const std::string& text) override;
  void searchBarSearchButtonClicked(ui::SearchBar& bar) override;

  // --- State ---

  const FilterState& state() const { return *this; }
  // Test hook: the popup's state set directly, for what no user's action reaches (a working copy
  // edited on a slider page, a slider value from before a page opens).
  FilterState& stateForTest() { return *this; }
  // The table of pages, the live filter object and the host's default one, as the main screen
  // hands them over at start-up and the host again when its view loads.
  void setPages(json::Document pages, json::Document filter, json::Document defaultFilter);
  // The host told of resets and applies; nothing is called once it is gone.
  void setDelegate(std::weak_ptr<FilterViewDelegate> host) { delegate = std::move(host); }
  // Evaluates one checked arithmetic text; a test hands in one that watches the evaluations.
  using ScriptEvaluator = std::function<std::optional<double>(const std::string& source)>;
  void setScriptEvaluator(ScriptEvaluator evaluator) { scriptEvaluator_ = std::move(evaluator); }
  // How many pages have been opened.
  int openCount() const { return openCount_; }

  // --- Outlets (null until the view loads) ---

  std::shared_ptr<ui::View> ViewBlock, newsFilterPopup, Background;
  std::shared_ptr<ui::Label> NewsFilterTitle, NewsFilterBody;
  std::shared_ptr<ui::SearchBar> NewsFilterSearch;
  std::shared_ptr<ui::LayoutConstraint> NewsFilterSearchBarHeight;
  std::shared_ptr<ui::TableView> NewsFilterRecycler;
  std::shared_ptr<ui::LayoutConstraint> NewsFilterListBoxHeight, NewsFilterSliderBoxHeight,
      NewsFilterPrecedenceBoxHeight, NewsFilterDatetimeBoxHeight;
  std::shared_ptr<ui::Button> NewsFilterReset, NewsFilterApply, NewsFilterCancel, BackButton;
  std::shared_ptr<ui::LayoutConstraint> PopupBottomMargin;
  std::shared_ptr<ui::Slider> NewsFilterSlider;
  std::shared_ptr<ui::Label> minValueTextView, maxValueTextView, currentValueTextView;
  std::shared_ptr<ui::Button> Precedence1Button, Precedence2Button, Precedence3Button,
      Precedence4Button;
  std::shared_ptr<ui::DatePicker> startDatePicker, endDatePicker;
  std::shared_ptr<ui::TextField> startDateTextView, endDateTextView;
  std::shared_ptr<ui::View> startDateContainerView, endDateContainerView;

 protected:
  void bindOutlets(ui::Scene& scene) override;
  void viewDidLoad() override;

 private:
  void fillListPage(const json::Reader& page);
  void fillSliderPage(const json::Reader& page);
  void fillPrecedencePage();
  PrecedenceButtons precedenceButtons() const;
  bool* precedenceFlag(int level);
  void showFilterBox(const std::shared_ptr<ui::LayoutConstraint>& box);
  void showFilterPopup();
  std::string pageId() const;
  std::vector<platform::ObserverCenter::Token> keyboardTokens_;
  // The slider page's value for the filter at its least end, worked out once per opening.
  std::optional<std::string> leastFilterValue_;
  ScriptEvaluator scriptEvaluator_ = filterscript::evaluateArithmetic;
  // Counts the opens, so a close's delayed hide knows whether a page was opened since.
  int openCount_ = 0;
};
