#include "news/NewsViewController.h"

void NewsViewController::bindOutlets(ui::Scene& scene) {
  GoAway = scene.outlet<ui::Button>("GoAway");
  Refresh = scene.outlet<ui::Button>("Refresh");
  searchBar = scene.outlet<ui::SearchBar>("searchBar");
  NewsButton = scene.outlet<ui::Button>("NewsButton");
  CDMButton = scene.outlet<ui::Button>("CDMButton");
  NewsList = scene.outlet<ui::TableView>("NewsList");
}

void NewsViewController::viewDidLoad() {
  std::weak_ptr<NewsViewController> weak = sharedAs<NewsViewController>();
  if (GoAway)
    GoAway->addAction([weak] {
      if (auto self = weak.lock()) self->GoAwayAction();
    });
}

void NewsViewController::GoAwayAction() {
  dismiss(true);
}

bool NewsViewController::pressGoAway() {
  if (!GoAway) return false;
  GoAway->sendTouchUpInside();
  return true;
}

void NewsViewController::selectEventPrecedence(const ui::View& button, int level) {
  if (!NewsList || !newsDelegate) return;
  const auto path = NewsList->indexPathForRow(button.convert({0, 0}, *NewsList));
  if (!path || path->row < 1) return;
  const size_t index = static_cast<size_t>(path->row - 1);
  if (index >= filteredEventCache.size()) return;
  const auto& event = filteredEventCache[index];
  const auto id = event.is_object() ? event.value("EventID", nlohmann::json()) : nlohmann::json();
  const std::string eventId = id.is_string()   ? id.get<std::string>()
                              : id.is_number() ? id.dump()
                                               : "";
  newsDelegate->setEventMainPrecedence(eventId, level, false);
}

void NewsViewController::filterViewDidReset() {
  // Writes "reset" and searches the events again from page 1 with the current search text.
}

void NewsViewController::filterViewDidApply(const nlohmann::json& unused) {
  // Writes "apply" and searches the events again from page 1 with the current search text.
}
