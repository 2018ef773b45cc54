// Each row's position as the screens read it: latitude, longitude (radians) and height (km) as
// texts, one array per row, used as a vector of those arrays is.
//
// Promises:
// - A row read after setPoint() holds the texts json::formatDouble() writes for the point's
//   numbers (an empty height when the point has none), exactly as if they had been written then.
//   They are written at the row's first read, so a row that moves at every step and that nobody
//   reads costs no text, nor keeps the memory of the texts it had.
// - Every read (indexing, back(), iteration, comparison, a copy) sees the texts written so far;
//   a write through a reference replaces what setPoint() gave before it.
//
// - Rows keep their texts compactly: a row that moves holds no texts at all, and rows with the
//   same texts set together (the catalogue's "0" rows) share one copy until one of them is
//   written through a reference.
//
// Limits: main thread only, reads included (a read may write the texts). A reference to a row is
// good until the next setPoint() of that row or write to it (a write through the non-const
// operator[] or a non-const iterator may give the row its own copy first).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class PositionList {
 public:
  using Texts = std::array<std::string, 3>;
  using value_type = Texts;
  using size_type = size_t;

  // The rows in order, as references to their texts (each written when reached).
  template <bool Const>
  class RowIterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Texts;
    using difference_type = std::ptrdiff_t;
    using reference = std::conditional_t<Const, const Texts&, Texts&>;
    using pointer = std::conditional_t<Const, const Texts*, Texts*>;
    using List = std::conditional_t<Const, const PositionList, PositionList>;

    RowIterator() = default;
    RowIterator(List* list, size_t row) : list_(list), row_(row) {}
    reference operator*() const { return (*list_)[row_]; }
    pointer operator->() const { return &(*list_)[row_]; }
    RowIterator& operator++() {
      ++row_;
      return *this;
    }
    RowIterator operator++(int) {
      RowIterator was = *this;
      ++row_;
      return was;
    }
    bool operator==(const RowIterator& other) const { return row_ == other.row_; }

   private:
    List* list_ = nullptr;
    size_t row_ = 0;
  };
  using iterator = RowIterator<false>;
  using const_iterator = RowIterator<true>;

  size_t size() const { return points_.size(); }
  bool empty() const { return points_.empty(); }
  Texts& operator[](size_t row) {
    if (points_[row].pending) writeTexts(row);
    std::shared_ptr<Texts>& texts = texts_[row];
    // Written through: the row gets texts of its own.
    if (texts.use_count() > 1) texts = std::make_shared<Texts>(*texts);
    return *texts;
  }
  const Texts& operator[](size_t row) const {
    if (points_[row].pending) writeTexts(row);
    return *texts_[row];
  }
  Texts& back() { return (*this)[size() - 1]; }
  const Texts& back() const { return (*this)[size() - 1]; }
  iterator begin() { return {this, 0}; }
  iterator end() { return {this, size()}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  void push_back(Texts texts) {
    // A row with the texts of the row before shares them.
    if (texts_.empty() || !texts_.back() || *texts_.back() != texts)
      texts_.push_back(std::make_shared<Texts>(std::move(texts)));
    else
      texts_.push_back(texts_.back());
    points_.emplace_back();
  }
  void assign(size_t rows, const Texts& texts) {
    texts_.assign(rows, std::make_shared<Texts>(texts));
    points_.assign(rows, Point{});
    pending_ = 0;
  }
  // Every row holds these texts, none waits for its texts.
  void fill(const Texts& texts) { assign(size(), texts); }
  void resize(size_t rows) {
    for (size_t row = rows; row < points_.size(); ++row) pending_ -= points_[row].pending;
    if (rows > texts_.size()) {
      texts_.resize(rows, std::make_shared<Texts>());
    } else {
      texts_.resize(rows);
    }
    points_.resize(rows);
  }
  void reserve(size_t rows) {
    texts_.reserve(rows);
    points_.reserve(rows);
  }
  void clear() {
    texts_.clear();
    points_.clear();
    pending_ = 0;
  }

  // A step's numbers whose texts are not written yet.
  struct Point {
    double latitude = 0.0, longitude = 0.0, height = 0.0;
    bool pending = false;
    bool hasHeight = false;
  };
  // The row's point while its texts are still to be written, null once they are (read them
  // then). Its texts, when written, read back as exactly these doubles (shortest round-trip
  // digits), so a reader after numbers may take them without writing the texts.
  const Point* unwrittenPoint(size_t row) const {
    return points_[row].pending ? &points_[row] : nullptr;
  }

  // The row is at this point now; its texts are written when it is next read. Until then the
  // row holds no texts: most rows are never read between two of their segments, and a chain
  // runs for every row shown.
  void setPoint(size_t row, double latitude, double longitude, double height, bool hasHeight) {
    Point& point = points_[row];
    if (!point.pending) {
      ++pending_;
      texts_[row].reset();
    }
    point = Point{latitude, longitude, height, true, hasHeight};
  }

  // The row holds these texts now; a point setPoint() gave before is dropped, never written.
  void setTexts(size_t row, const Texts& texts) {
    Point& point = points_[row];
    if (point.pending) {
      point.pending = false;
      --pending_;
    }
    std::shared_ptr<Texts>& held = texts_[row];
    if (held && held.use_count() == 1)
      *held = texts;
    else
      held = std::make_shared<Texts>(texts);
  }

  bool operator==(const PositionList& other) const;

 private:
  void writeTexts(size_t row) const;
  void writeAll() const;

  // Per row its texts (shared by rows set together; none while the row waits for its texts).
  mutable std::vector<std::shared_ptr<Texts>> texts_;
  mutable std::vector<Point> points_;
  // Rows whose texts are still to be written.
  mutable size_t pending_ = 0;
};
