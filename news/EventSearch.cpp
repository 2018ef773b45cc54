// The conjunction and decay event search: requests, paging, rows, countdowns.
#include "news/NewsViewController.h"

void NewsViewController::searchEvents(const std::string& text, int page,
                                      const std::string& oldCacheId) {}

std::shared_ptr<ui::TableViewCell> NewsViewController::makeEventCell(ui::TableView& table,
                                                                     int row) {
  return table.dequeueReusableCell("cdmCell");
}
