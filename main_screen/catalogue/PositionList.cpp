// Writing a row's position texts from the numbers of its last point.
#include "main_screen/catalogue/PositionList.h"

#include "platform/json/Json.h"

// Callers check pending first, which keeps pending_ in step. A fresh array is made so that rows
// which shared one keep theirs.
void PositionList::writeTexts(size_t row) const {
  Point& point = points_[row];
  texts_[row] = std::make_shared<Texts>();
  Texts& texts = *texts_[row];
  json::formatDoubleInto(point.latitude, texts[0]);
  json::formatDoubleInto(point.longitude, texts[1]);
  if (point.hasHeight) {
    json::formatDoubleInto(point.height, texts[2]);
  } else {
    texts[2].clear();
  }
  point.pending = false;
  --pending_;
}

void PositionList::writeAll() const {
  // Stops once no row waits.
  for (size_t row = 0; pending_ > 0 && row < points_.size(); ++row)
    if (points_[row].pending) writeTexts(row);
}

bool PositionList::operator==(const PositionList& other) const {
  if (size() != other.size()) return false;
  // Both sides are written first, since pending rows hold no texts to compare.
  writeAll();
  other.writeAll();
  for (size_t row = 0; row < size(); ++row)
    if (texts_[row] != other.texts_[row] && *texts_[row] != *other.texts_[row]) return false;
  return true;
}
