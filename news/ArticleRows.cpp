// The article rows: filling the picture, text-only and trailing cells, and their actions (the
// link to satellites or a group, the article in the browser).
#include "common/WirePress.h"
#include "news/ArticleText.h"
#include "news/NewsCells.h"
#include "news/NewsViewController.h"
#include "platform/system/Links.h"

namespace {
constexpr double kHeadlineEnd = 10;
constexpr double kHeadlineEndWithLink = 35;
}  // namespace

std::shared_ptr<ui::TableViewCell> NewsViewController::makeArticleCell(ui::TableView& table,
                                                                       int row) {
  const auto self = sharedAs<NewsViewController>();
  const size_t r = static_cast<size_t>(std::max(row, 0));
  if (row >= 0 && r < Bin404.size()) {
    if (Bin404[r] == 1) {
      auto cell = table.dequeue<NewsTextCell>("newsTextCell");
      if (cell) fillNewsTextCell(*cell, r);
      return cell;
    }
    auto cell = table.dequeue<NewsCell>("newsCell");
    if (cell) fillNewsCell(*cell, r);
    return cell;
  }
  auto cell = table.dequeue<MoreCell>("moreCell");
  if (cell && cell->More) {
    cell->More->removeAllActions();
    wirePress(cell->More, self, &NewsViewController::fetchMoreNews);
  }
  return cell;
}

int NewsViewController::rowOfControl(const ui::View& control) const {
  if (!NewsList) return -1;
  const auto path = NewsList->indexPathForRow(control.convert({1, 1}, *NewsList));
  return path ? path->row : -1;
}

namespace {

// Wires a control of a cell to a row action of the screen; the row is the one the control sits
// in when it is tapped.
void wireRowAction(const std::shared_ptr<ui::Button>& button,
                   const std::shared_ptr<NewsViewController>& screen,
                   void (NewsViewController::*action)(int)) {
  if (!button) return;
  button->removeAllActions();
  std::weak_ptr<ui::Button> weakButton = button;
  button->addAction(whileAlive(std::weak_ptr<NewsViewController>(screen),
                               [weakButton, action](NewsViewController& self) {
                                 const auto control = weakButton.lock();
                                 if (!control) return;
                                 const int row = self.rowOfControl(*control);
                                 if (row >= 0) (self.*action)(row);
                               }));
}

// The publication time: the row's own pattern first (text-only rows read fractional seconds,
// picture rows do not), then the other one, so that neither kind of row shows a blank date.
std::string rowDateText(const std::string& published, bool textOnly) {
  std::string shown = articleDateText(published, textOnly);
  return shown.empty() ? articleDateText(published, !textOnly) : shown;
}

void showLink(const std::shared_ptr<ui::LayoutConstraint>& headerEnd,
              const std::shared_ptr<ui::Button>& link, bool linked) {
  if (headerEnd) headerEnd->setConstant(linked ? kHeadlineEndWithLink : kHeadlineEnd);
  if (link) link->setHidden(!linked);
}

}  // namespace

void NewsViewController::fillNewsCell(NewsCell& cell, size_t row) {
  const auto self = sharedAs<NewsViewController>();
  for (size_t j = 0; j < progressImgArrayLink.size() && j < progressImgArray.size(); ++j) {
    if (progressImgArrayLink[j] != Pictures[row]) continue;
    cell.setPicture(progressImgArray[j]);
    break;
  }
  wireRowAction(cell.Link, self, &NewsViewController::openNewsLink);
  wireRowAction(cell.ImageButton, self, &NewsViewController::openArticleInBrowser);
  if (cell.Headline) cell.Headline->setText(Titles[row]);
  if (cell.Source) cell.Source->setText(Sources[row] + "  -");
  if (cell.Dates) cell.Dates->setText(rowDateText(Dates[row], false));
  showLink(cell.headerEnd, cell.Link, satIncluded[row] != "0");
}

void NewsViewController::fillNewsTextCell(NewsTextCell& cell, size_t row) {
  wireRowAction(cell.Link, sharedAs<NewsViewController>(), &NewsViewController::openNewsLink);
  showLink(cell.headerEnd, cell.Link, satIncluded[row] != "0");
  if (cell.Headline) cell.Headline->setText(Titles[row]);
  if (cell.Dates) cell.Dates->setText(rowDateText(Dates[row], true));
}

void NewsViewController::openNewsLink(int row) {
  if (row < 0 || static_cast<size_t>(row) >= Names.size()) return;
  const size_t r = static_cast<size_t>(row);
  // The ID and the kind come from the same rule: the last link rule of the article, the one
  // whose ID the row holds.
  std::optional<json::Reader> linkRule;
  for (const auto& rule : newsCache) {
    json::Reader reader(rule);
    if (reader["name"].text() == Names[r] && reader["satID"].text() != "-2") linkRule = reader;
  }
  if (linkRule && newsDelegate) {
    const std::string kind = (*linkRule)["IDtype"].text();
    const std::string id = (*linkRule)["satID"].text();
    if (kind == "0")
      newsDelegate->goToIdList(id, 0, 1);
    else if (kind == "1" || kind == "2" || kind == "3")
      newsDelegate->goToGroupFromNews(id, std::stoi(kind));
  }
  dismiss(true);
}

void NewsViewController::openArticleInBrowser(int row) {
  if (row < 0 || static_cast<size_t>(row) >= Links.size()) return;
  platform::openUrl(Links[static_cast<size_t>(row)]);
}
