// A table view: rows in sections, cells made by the screen and reused as rows scroll.
//
// Promises:
// - The table works out which rows are visible from its frame height, the row heights and its
//   content offset, and asks the data source for the cells of those rows only.
// - The delegate's willDisplay runs once when a row comes into view, not again while it stays in
//   view; a row that leaves and comes back, and every visible row after reloadData(), is
//   displayed anew (as the phone's table does when it lays out again). A screen that pages from
//   willDisplay therefore must not start a request for a page that is already on its way: every
//   reload (a redraw tick, a reply) reports the rows in view again.
// - A row of height 0 is in view (asked for, displayed, reported) while its place lies within
//   the visible range, ends included: a zero-height trailing row that loads more is displayed
//   when the list is scrolled to its end, or when the whole list fits.
// - When the rows change or shrink so that the content offset lies past the content's end, the
//   offset comes back to the end (the top when all rows fit), so the list never shows blank.
// - Layout runs on reloadData(), on a content offset change and on a frame change; a table whose
//   data source was set but never reloaded loads on the first visibleRows()/cellForRow().
// - A cell that leaves the view goes back to the pool of its reuse identifier; dequeue returns a
//   pooled cell, else a new one from the registered factory (null and a console line when none
//   is registered). A reused cell keeps whatever the screen set on it before.
// - Data source and delegate are held weakly.
// Limits:
// - No section headers or footers; rows of all sections follow each other. No editing or
//   animated row changes.
// - Automatic row heights use estimatedRowHeight for rows not yet shown and the cell's
//   fittingHeight() once shown.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.h"

namespace ui {

class Scene;

struct IndexPath {
  int section = 0;
  int row = 0;
  auto operator<=>(const IndexPath&) const = default;
};

class TableViewCell : public View {
 public:
  TableViewCell();
  explicit TableViewCell(std::string reuseIdentifier);
  ViewKind kind() const override { return ViewKind::TableViewCell; }

  // The cell's content: outlets live here; it follows the cell's size.
  const std::shared_ptr<View>& contentView();
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  void setReuseIdentifier(std::string id) { reuseIdentifier_ = std::move(id); }
  // Cells made from a scene prototype bind their outlets here (see Scene::makeCell).
  virtual void bindOutlets(Scene& scene) {}
  // Height the cell wants under automatic row heights: its height when made, unless overridden.
  virtual double fittingHeight() const { return naturalHeight_; }
  void setNaturalHeight(double height) { changeTo(naturalHeight_, height); }

 protected:
  void frameDidChange(Rect oldFrame) override;

 private:
  std::shared_ptr<View> contentView_;
  std::string reuseIdentifier_;
  double naturalHeight_ = 44;
};

class TableView;

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfSections(TableView& table) { return 1; }
  virtual int numberOfRows(TableView& table, int section) = 0;
  virtual std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath indexPath) = 0;
};

class TableViewDelegate {
 public:
  virtual ~TableViewDelegate() = default;
  // The default is the table's rowHeight (which may be kAutomaticDimension).
  virtual double heightForRow(TableView& table, IndexPath indexPath);
  virtual void didSelectRow(TableView& table, IndexPath indexPath) {}
  virtual void willDisplay(TableView& table, TableViewCell& cell, IndexPath indexPath) {}
};

enum class ScrollPosition { Top, Middle, Bottom };

class TableView : public ScrollView {
 public:
  static constexpr double kAutomaticDimension = -1;
  using CellFactory = std::function<std::shared_ptr<TableViewCell>()>;

  using ScrollView::ScrollView;
  ViewKind kind() const override { return ViewKind::TableView; }

  void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
  void setDelegate(std::weak_ptr<TableViewDelegate> delegate);
  std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
  std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }

  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double height) { changeTo(rowHeight_, height); }
  double estimatedRowHeight() const { return estimatedRowHeight_; }
  void setEstimatedRowHeight(double height) { changeTo(estimatedRowHeight_, height); }
  std::optional<Color> separatorColor() const { return separatorColor_; }
  void setSeparatorColor(std::optional<Color> color) { changeTo(separatorColor_, color); }
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows) { allowsSelection_ = allows; }

  void registerCell(const std::string& reuseIdentifier, CellFactory factory);
  std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier);
  template <class T>
  std::shared_ptr<T> dequeue(const std::string& reuseIdentifier) {
    return std::dynamic_pointer_cast<T>(dequeueReusableCell(reuseIdentifier));
  }

  // Asks the data source again for everything and lays out the visible rows.
  void reloadData();
  // Loads when the data source was set but never loaded.
  void layoutIfNeeded();
  int numberOfSections() const { return static_cast<int>(rowCounts_.size()); }
  int numberOfRows(int section) const;

  // Scrolls so that the row stands at that position (clamped to the content); nothing for a row
  // that does not exist.
  void scrollToRow(IndexPath indexPath, ScrollPosition position = ScrollPosition::Top);
  // The visible cell of that row, or null.
  std::shared_ptr<TableViewCell> cellForRow(IndexPath indexPath);
  // The row at a point in the table's own (content) coordinates.
  std::optional<IndexPath> indexPathForRow(Point p) const;
  // The row of a cell shown by this table.
  std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
  std::vector<IndexPath> visibleRows();
  // Content-coordinate rectangle of a row (empty when it does not exist).
  Rect rectForRow(IndexPath indexPath) const;

  // The user taps a row: runs didSelectRow when selection is allowed.
  void userSelectRow(IndexPath indexPath);

 protected:
  void contentOffsetDidChange() override;
  void frameDidChange(Rect oldFrame) override;

 private:
  void layoutRows();
  void reloadGeometry();
  void recomputeTops();
  void keepOffsetInContent();
  void recycle(const IndexPath& ip);
  std::optional<size_t> flatIndex(IndexPath ip) const;
  IndexPath pathOf(size_t flat) const;

  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> delegate_;
  double rowHeight_ = 44;
  double estimatedRowHeight_ = 44;
  std::optional<Color> separatorColor_ = Color::lightGray();
  bool allowsSelection_ = true;

  std::map<std::string, CellFactory> factories_;
  std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pool_;
  std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
  std::vector<int> rowCounts_;
  std::vector<size_t> sectionStarts_;  // flat index of each section's first row
  std::vector<double> rowTops_;        // flat, one per row, plus the total at the end
  std::vector<double> rowHeights_;     // flat
  std::vector<bool> automatic_;        // flat: the height follows the cell
  bool needsReload_ = false;
  bool inLayout_ = false;
  bool relayout_ = false;
};

}  // namespace ui
