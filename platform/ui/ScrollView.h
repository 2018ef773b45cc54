// A scroll view: its subviews sit in content coordinates, shown through its frame from the
// content offset. Offsets are taken as given (the window clamps user scrolling with
// maxContentOffset()).
#pragma once

#include "platform/ui/View.h"

namespace ui {

class ScrollView : public View {
 public:
  using View::View;
  ViewKind kind() const override { return ViewKind::ScrollView; }
  Point boundsOrigin() const override { return offset_; }

  Point contentOffset() const { return offset_; }
  void setContentOffset(Point offset);
  Size contentSize() const { return contentSize_; }
  void setContentSize(Size size) { changeTo(contentSize_, size); }
  EdgeInsets contentInset() const { return inset_; }
  void setContentInset(EdgeInsets inset) { changeTo(inset_, inset); }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
  // The offset at which the content's bottom-right edge meets the frame's (never below the top).
  Point maxContentOffset() const;
  // Content offset x 0, y minus the top inset.
  void scrollToTop();
  // Text that scrolls in lines of `height` points, the first starting `firstTop` points below the
  // top of the content: the window draws only the lines wholly inside the frame, its clip edges
  // falling between lines whatever the offset (0: no lines, the frame clips).
  void setTextLines(double height, double firstTop) {
    lineHeight_ = height > 0 ? height : 0;
    firstLineTop_ = firstTop;
  }
  double lineHeight() const { return lineHeight_; }
  double firstLineTop() const { return firstLineTop_; }

 protected:
  // The offset moved (table views lay out their rows).
  virtual void contentOffsetDidChange() {}

 private:
  Point offset_;
  Size contentSize_;
  EdgeInsets inset_;
  bool scrollEnabled_ = true;
  double lineHeight_ = 0;
  double firstLineTop_ = 0;
};

}  // namespace ui
