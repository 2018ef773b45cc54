/*
 * Implements table cells and a table that makes cells only for rows meeting its frame.
 * reloadGeometry asks the data source for row counts and the delegate for heights, flattening all
 * rows into rowHeights_ with prefix sums in rowTops_; flatIndex and pathOf convert between index
 * paths and that flat index. layoutRows picks the rows between the content offset and the offset
 * plus the frame height, returns cells that left to per-identifier pools, and asks the data source
 * for new ones, which dequeueReusableCell serves from the pools or the registered factories.
 * Automatic rows start at the estimated height and take the cell's fitting height once shown,
 * which starts another pass.
 */
#include "platform/ui/TableView.h"

#include <algorithm>

#include "platform/system/Console.h"
#include "platform/system/ConsoleWarning.h"

namespace ui {

TableViewCell::TableViewCell() : contentView_(std::make_shared<View>()) {}

TableViewCell::TableViewCell(std::string reuseIdentifier)
    : contentView_(std::make_shared<View>()), reuseIdentifier_(std::move(reuseIdentifier)) {}

const std::shared_ptr<View>& TableViewCell::contentView() {
  // The content view joins the cell once the cell is owned (it cannot in the constructor).
  if (!contentView_->superview() && !weak_from_this().expired()) {
    // Sized to the cell's bounds when it joins; frameDidChange keeps it matching afterwards.
    contentView_->setFrame(bounds());
    insertSubview(contentView_, 0);
  }
  return contentView_;
}

void TableViewCell::frameDidChange(Rect oldFrame) {
  contentView_->setFrame({0, 0, frame().width, frame().height});
}

double TableViewDelegate::heightForRow(TableView& table, IndexPath indexPath) {
  // The default answer is the table's rowHeight; any negative height marks a row as automatic (see
  // reloadGeometry).
  return table.rowHeight();
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  // Both setters only mark a reload; the rows are rebuilt by the next layoutIfNeeded or
  // layoutRows.
  needsReload_ = true;
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
  delegate_ = std::move(delegate);
  needsReload_ = true;
}

void TableView::registerCell(const std::string& reuseIdentifier, CellFactory factory) {
  factories_[reuseIdentifier] = std::move(factory);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& reuseIdentifier) {
  // operator[] creates an empty pool for an unknown identifier. Pooled cells are handed out last
  // in, first out, still holding their previous row's contents.
  auto& pooled = pool_[reuseIdentifier];
  if (!pooled.empty()) {
    auto cell = pooled.back();
    pooled.pop_back();
    return cell;
  }
  auto factory = factories_.find(reuseIdentifier);
  if (factory == factories_.end() || !factory->second) {
    platform::consoleWarning("unable to dequeue a cell with identifier " + reuseIdentifier +
                             " - no cell is registered for it");
    return nullptr;
  }
  auto cell = factory->second();
  if (!cell) return nullptr;
  // A factory cell without an identifier takes the one it was dequeued under, so recycle can pool
  // it later; cells without an identifier are never pooled.
  if (cell->reuseIdentifier().empty()) cell->setReuseIdentifier(reuseIdentifier);
  // Attaches the content view now that the cell is owned.
  cell->contentView();
  return cell;
}

int TableView::numberOfRows(int section) const {
  if (section < 0 || section >= static_cast<int>(rowCounts_.size())) return 0;
  return rowCounts_[static_cast<size_t>(section)];
}

std::optional<size_t> TableView::flatIndex(IndexPath ip) const {
  if (ip.section < 0 || ip.section >= static_cast<int>(rowCounts_.size())) return std::nullopt;
  if (ip.row < 0 || ip.row >= rowCounts_[static_cast<size_t>(ip.section)]) return std::nullopt;
  // Example: row counts {2, 0, 3} give starts {0, 2, 2}, so section 2, row 1 maps to flat index 3.
  return sectionStarts_[static_cast<size_t>(ip.section)] + static_cast<size_t>(ip.row);
}

IndexPath TableView::pathOf(size_t flat) const {
  // Example with starts {0, 2, 2}: flat 3 has upper_bound at the end (index 3), minus 1 gives
  // section 2, row 1. Callers pass only indexes below the row total, so at least one section
  // exists.
  auto it = std::upper_bound(sectionStarts_.begin(), sectionStarts_.end(), flat);
  // Sections without rows share a start with the next one; take the last section starting here.
  size_t section = static_cast<size_t>(it - sectionStarts_.begin()) - 1;
  return {static_cast<int>(section), static_cast<int>(flat - sectionStarts_[section])};
}

void TableView::reloadGeometry() {
  rowCounts_.clear();
  sectionStarts_.clear();
  rowHeights_.clear();
  automatic_.clear();
  auto source = dataSource_.lock();
  auto del = delegate_.lock();
  if (source) {
    // Negative section and row counts from the data source count as zero.
    const int sections = std::max(0, source->numberOfSections(*this));
    size_t start = 0;
    for (int s = 0; s < sections; ++s) {
      const int rows = std::max(0, source->numberOfRows(*this, s));
      rowCounts_.push_back(rows);
      sectionStarts_.push_back(start);
      start += static_cast<size_t>(rows);
    }
    rowHeights_.reserve(start);
    automatic_.reserve(start);
    for (int s = 0; s < sections; ++s) {
      for (int r = 0; r < rowCounts_[static_cast<size_t>(s)]; ++r) {
        // Without a delegate each row takes rowHeight_. A negative height marks the row automatic:
        // it starts at the estimated height, never below 0, and is measured once shown.
        double h = del ? del->heightForRow(*this, {s, r}) : rowHeight_;
        const bool automatic = h < 0;
        rowHeights_.push_back(automatic ? std::max(0.0, estimatedRowHeight_) : h);
        automatic_.push_back(automatic);
      }
    }
  }
  recomputeTops();
}

void TableView::recomputeTops() {
  // rowTops_ has one entry more than there are rows: entry i is row i's top and the last is the
  // total height, which becomes the content height; with no rows it is {0}.
  rowTops_.assign(rowHeights_.size() + 1, 0.0);
  for (size_t i = 0; i < rowHeights_.size(); ++i) rowTops_[i + 1] = rowTops_[i] + rowHeights_[i];
  setContentSize({frame().width, rowTops_.back()});
}

Rect TableView::rectForRow(IndexPath indexPath) const {
  auto flat = flatIndex(indexPath);
  if (!flat) return {};
  return {0, rowTops_[*flat], frame().width, rowHeights_[*flat]};
}

void TableView::recycle(const IndexPath& ip) {
  auto it = visible_.find(ip);
  if (it == visible_.end()) return;
  auto cell = it->second;
  visible_.erase(it);
  if (cell->superview().get() == this) cell->removeFromSuperview();
  // A cell is pooled under its own identifier even when another view has taken it as a subview.
  if (!cell->reuseIdentifier().empty()) pool_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::reloadData() {
  needsReload_ = true;
  // Unlike the setters, the reload and the row layout happen right away.
  countViewChange();
  layoutRows();
}

void TableView::layoutIfNeeded() {
  if (needsReload_) layoutRows();
}

void TableView::contentOffsetDidChange() {
  layoutRows();
}

void TableView::frameDidChange(Rect oldFrame) {
  // Only a change of size lays out the rows again; moving the table keeps the same rows in view.
  if (oldFrame.width != frame().width || oldFrame.height != frame().height) layoutRows();
}

void TableView::keepOffsetInContent() {
  // Rows that shrank leave the offset past the content's end: the list would show nothing until
  // scrolled. Back to the last screenful (or the top when all rows fit).
  const Point max = maxContentOffset();
  const Point offset = contentOffset();
  // Example: content 500 high in an 844 frame gives a max y of minus the top inset, so the offset
  // goes back to the top.
  if (offset.y > max.y) setContentOffset({offset.x, max.y});
}

void TableView::layoutRows() {
  // A nested call, from a data source or delegate callback or from the offset change below, only
  // asks the running loop for another pass.
  if (inLayout_) {
    relayout_ = true;
    return;
  }
  auto self = weak_from_this().lock();  // a callback may drop the table
  inLayout_ = true;
  // A pass can end early or change heights, so the loop repeats, but at most 8 times, which bounds
  // layouts that keep changing.
  for (int pass = 0; pass < 8; ++pass) {
    relayout_ = false;
    if (needsReload_) {
      needsReload_ = false;
      while (!visible_.empty()) recycle(visible_.begin()->first);
      reloadGeometry();
      keepOffsetInContent();
    }
    const double top = contentOffset().y;
    const double bottom = top + frame().height;
    // Rows meeting [top, bottom): from the first row ending below `top`; a row without height
    // is in view when it lies within [top, bottom] (the end of a list scrolled to its bottom).
    std::vector<IndexPath> wanted;
    const size_t rows = rowHeights_.size();
    // Finds the first row whose bottom is past top. Example: heights {50, 50, 50} give tops {0,
    // 50, 100, 150}; top 60 finds the end 100, so i is 1.
    size_t i = static_cast<size_t>(std::upper_bound(rowTops_.begin() + 1, rowTops_.end(), top) -
                                   (rowTops_.begin() + 1));
    while (i > 0 && rowHeights_[i - 1] <= 0 && rowTops_[i - 1] >= top) --i;
    for (; i < rows; ++i) {
      const bool flat = rowHeights_[i] <= 0;
      if (flat ? rowTops_[i] > bottom : rowTops_[i] >= bottom) break;
      wanted.push_back(pathOf(i));
    }
    std::vector<IndexPath> gone;
    for (const auto& [ip, cell] : visible_) {
      // wanted is in ascending flat order, that is by section then by row, and binary_search needs
      // this to agree with IndexPath's ordering.
      if (!std::binary_search(wanted.begin(), wanted.end(), ip)) gone.push_back(ip);
    }
    for (const auto& ip : gone) recycle(ip);

    bool heightsChanged = false;
    auto source = dataSource_.lock();
    for (const auto& ip : wanted) {
      // When a callback has asked for a relayout or a reload, this pass stops making cells and the
      // loop starts another.
      if (relayout_ || needsReload_) break;
      const size_t flat = *flatIndex(ip);
      auto shown = visible_.find(ip);
      if (shown != visible_.end()) {
        // Cells already shown only get their frame updated, since rows may have moved after a
        // height change.
        shown->second->setFrame({0, rowTops_[flat], frame().width, rowHeights_[flat]});
        continue;
      }
      if (!source) break;
      auto cell = source->cellForRow(*this, ip);
      // When cellForRow itself asked for a relayout or reload, the returned cell is neither shown
      // nor pooled.
      if (!cell || relayout_ || needsReload_) continue;
      for (auto it = visible_.begin(); it != visible_.end(); ++it) {
        if (it->second == cell) {  // the same cell handed out for two rows: it moves
          visible_.erase(it);
          break;
        }
      }
      cell->contentView();
      // An automatic row takes the cell's fitting height. Changes are collected, and the tops are
      // recomputed once after the loop.
      if (automatic_[flat]) {
        const double h = std::max(0.0, cell->fittingHeight());
        if (h != rowHeights_[flat]) {
          rowHeights_[flat] = h;
          heightsChanged = true;
        }
      }
      cell->setFrame({0, rowTops_[flat], frame().width, rowHeights_[flat]});
      addSubview(cell);
      visible_[ip] = cell;
      if (auto del = delegate_.lock()) del->willDisplay(*this, *cell, ip);
    }
    // New heights move every later row, so the tops are recomputed, the offset is pulled back into
    // the content and another pass places the cells.
    if (heightsChanged) {
      recomputeTops();
      keepOffsetInContent();
      relayout_ = true;
    }
    if (!relayout_ && !needsReload_) break;
  }
  inLayout_ = false;
}

std::shared_ptr<TableViewCell> TableView::cellForRow(IndexPath indexPath) {
  // Applies any pending reload first; a valid row that is out of view gives null.
  layoutIfNeeded();
  auto it = visible_.find(indexPath);
  return it == visible_.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForRow(Point p) const {
  // Points above the first row, or at or below the total height, hit no row.
  if (rowHeights_.empty() || p.y < 0 || p.y >= rowTops_.back()) return std::nullopt;
  size_t i = static_cast<size_t>(std::upper_bound(rowTops_.begin() + 1, rowTops_.end(), p.y) -
                                 (rowTops_.begin() + 1));
  if (i >= rowHeights_.size()) return std::nullopt;
  return pathOf(i);
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
  for (const auto& [ip, shown] : visible_) {
    if (shown.get() == &cell) return ip;
  }
  return std::nullopt;
}

std::vector<IndexPath> TableView::visibleRows() {
  layoutIfNeeded();
  std::vector<IndexPath> out;
  for (const auto& entry : visible_) out.push_back(entry.first);
  return out;
}

void TableView::scrollToRow(IndexPath indexPath, ScrollPosition position) {
  layoutIfNeeded();
  auto flat = flatIndex(indexPath);
  if (!flat) return;
  const double rowTop = rowTops_[*flat];
  const double rowH = rowHeights_[*flat];
  double y = rowTop;
  // Example: a row with top 400 and height 50 in an 844-high frame, Middle, gives y = 400 + 25 -
  // 422 = 3.
  if (position == ScrollPosition::Middle) y = rowTop + rowH / 2 - frame().height / 2;
  if (position == ScrollPosition::Bottom) y = rowTop + rowH - frame().height;
  // The lower bound wins when the content is shorter than the frame, so a short list stays at
  // minus the top inset.
  y = std::clamp(y, -contentInset().top, std::max(-contentInset().top, maxContentOffset().y));
  setContentOffset({contentOffset().x, y});
}

void TableView::userSelectRow(IndexPath indexPath) {
  // Nothing happens when selection is off or the index path lies outside the data, so the delegate
  // hears only valid rows.
  if (!allowsSelection_ || !flatIndex(indexPath)) return;
  // self keeps the table alive while the delegate runs, even if the delegate releases it.
  auto self = weak_from_this().lock();
  if (auto del = delegate_.lock()) del->didSelectRow(*this, indexPath);
}

}  // namespace ui
