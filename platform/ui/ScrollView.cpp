/*
 * Sets the content offset and computes the largest offset from the content size, the insets and
 * the frame.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace ui {

void ScrollView::setContentOffset(Point offset) {
  // Equal offsets return early, so contentOffsetDidChange runs only on a real move.
  if (offset == offset_) return;
  offset_ = offset;
  countViewChange();
  contentOffsetDidChange();
}

Point ScrollView::maxContentOffset() const {
  const Rect f = frame();
  // Example: content 1000 high, frame 844, insets 0 gives max y 156.
  return {std::max(-inset_.left, contentSize_.width + inset_.right - f.width),
          std::max(-inset_.top, contentSize_.height + inset_.bottom - f.height)};
}

void ScrollView::scrollToTop() {
  setContentOffset({0, -inset_.top});
}

}  // namespace ui
