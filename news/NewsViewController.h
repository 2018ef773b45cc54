// The news and events screen: space-news articles, the conjunction and decay event list with
// its search, and the embedded filter popup.
//
// Promises:
// - The main screen creates one instance at start-up, sets `newsDelegate` and writes the public
//   fields below directly; the view (and every outlet) exists only once the screen has been
//   presented or its view loaded, so every use of an outlet checks it first.
// - The level buttons of an event row act on `filteredEventCache` at the button's row minus one
//   (row 0 is the header row); a row outside the list does nothing.
// - Main queue only.
//
// Limits: the article feed, the event search and the row cells are not built yet.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/FilterViewDelegate.h"
#include "common/NewsDelegate.h"
#include "common/SharedTypes.h"
#include "common/filter/FilterView.h"
#include "platform/json/Json.h"
#include "platform/ui/UIKit.h"

class NewsViewController : public ui::ViewController, public FilterViewDelegate {
 public:
  NewsViewController() = default;
  std::string sceneName() const override { return "News"; }

  // The `GoAway:` action: dismisses the screen, animated.
  void GoAwayAction();
  // Presses `GoAway` when the outlet exists; false (nothing done) when it does not.
  bool pressGoAway();
  // The level buttons of an event row (`Precedence1ButtonLink:` to `Precedence4ButtonLink:`):
  // shows report version `level` of the event in the button's row.
  void selectEventPrecedence(const ui::View& button, int level);

  // FilterViewDelegate: both run the event search again from page 1.
  void filterViewDidReset() override;
  void filterViewDidApply(const json::Document& unused) override;

#include "news/ArticleOperations.inc"
#include "news/EventSearchOperations.inc"

  // --- Fields the main screen writes or reads ---

  NewsDelegate* newsDelegate = nullptr;
  // Mirror of the main screen's event cache, replaced whole after every change.
  std::vector<CdmEvent> eventCache;
  // The events listed, in list order (from the event search).
  std::vector<CdmEvent> filteredEventCache;
  // The display rules of the articles, from the start-up news bundle.
  std::vector<json::Document> newsCache;
  json::Document FilterObjectsCache = json::Document::object();
  std::shared_ptr<FilterView> filterView = std::make_shared<FilterView>();

  // --- Outlets (null until the view loads) ---

  std::shared_ptr<ui::Button> GoAway;
  std::shared_ptr<ui::Button> Refresh;
  std::shared_ptr<ui::SearchBar> searchBar;
  std::shared_ptr<ui::Button> NewsButton, CDMButton;
  std::shared_ptr<ui::TableView> NewsList;

 protected:
  void bindOutlets(ui::Scene& scene) override;
  void viewDidLoad() override;
};
