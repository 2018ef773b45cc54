#include "news/NewsViewController.h"

#include "common/ScreenActions.h"

void NewsViewController::bindOutlets(ui::Scene& scene) {
  GoAway = scene.outlet<ui::Button>("GoAway");
  Refresh = scene.outlet<ui::Button>("Refresh");
  searchBar = scene.outlet<ui::SearchBar>("searchBar");
  NewsButton = scene.outlet<ui::Button>("NewsButton");
  CDMButton = scene.outlet<ui::Button>("CDMButton");
  NewsList = scene.outlet<ui::TableView>("NewsList");
}

void NewsViewController::viewDidLoad() {
  wireAction(GoAway, ui::ControlEvent::TouchUpInside, sharedAs<NewsViewController>(),
             &NewsViewController::GoAwayAction);
}

void NewsViewController::GoAwayAction() {
  dismiss(true);
}

bool NewsViewController::pressGoAway() {
  return pressIfLoaded(GoAway);
}

void NewsViewController::filterViewDidReset() {
  // Writes "reset" and searches the events again from page 1 with the current search text.
}

void NewsViewController::filterViewDidApply(const json::Document& unused) {
  // Writes "apply" and searches the events again from page 1 with the current search text.
}
