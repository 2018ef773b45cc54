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
// Limits: main thread only, reads included (a read may write the texts). A reference to a row is
// good until the next setPoint() of that row, as a later write through the vector would be.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class PositionList {
 public:
  using Texts = std::array<std::string, 3>;
  using value_type = Texts;
  using size_type = size_t;
  using iterator = std::vector<Texts>::iterator;
  using const_iterator = std::vector<Texts>::const_iterator;

  size_t size() const { return texts_.size(); }
  bool empty() const { return texts_.empty(); }
  Texts& operator[](size_t row) {
    if (points_[row].pending) writeTexts(row);
    return texts_[row];
  }
  const Texts& operator[](size_t row) const {
    if (points_[row].pending) writeTexts(row);
    return texts_[row];
  }
  Texts& back() { return (*this)[size() - 1]; }
  const Texts& back() const { return (*this)[size() - 1]; }
  iterator begin() {
    writeAll();
    return texts_.begin();
  }
  iterator end() { return texts_.end(); }
  const_iterator begin() const {
    writeAll();
    return texts_.begin();
  }
  const_iterator end() const { return texts_.end(); }

  void push_back(Texts texts) {
    texts_.push_back(std::move(texts));
    points_.emplace_back();
  }
  void assign(size_t rows, const Texts& texts) {
    texts_.assign(rows, texts);
    points_.assign(rows, Point{});
    pending_ = 0;
  }
  void resize(size_t rows) {
    for (size_t row = rows; row < points_.size(); ++row) pending_ -= points_[row].pending;
    texts_.resize(rows);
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
  // texts it held let their memory go: most rows are never read between two of their segments,
  // and a chain runs for every row shown.
  void setPoint(size_t row, double latitude, double longitude, double height, bool hasHeight) {
    Point& point = points_[row];
    if (!point.pending) {
      ++pending_;
      for (std::string& text : texts_[row]) std::string().swap(text);
    }
    point = Point{latitude, longitude, height, true, hasHeight};
  }

  bool operator==(const PositionList& other) const {
    writeAll();
    other.writeAll();
    return texts_ == other.texts_;
  }

 private:
  void writeTexts(size_t row) const;
  void writeAll() const;

  mutable std::vector<Texts> texts_;
  mutable std::vector<Point> points_;
  // Rows whose texts are still to be written.
  mutable size_t pending_ = 0;
};
