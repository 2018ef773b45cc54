// The view tree as the window renderer draws it: every drawn view in paint order with its place
// in the window (after frames, scroll offsets, turns and scales), the clip it is drawn in, its
// alpha down the tree, and how much of it no later opaque view covers.
//
// Promises:
// - The walk follows the renderer's rules (WindowRenderer::drawView): hidden views, views of
//   alpha below 0.004 and stopped spinners that hide are not drawn, their subviews neither;
//   a view that clips (and every scroll and table view) clips its subviews; presented screens
//   are drawn over the root in order, at rest (no slide).
// - `windowRect` is the axis-aligned box of the view's bounds in window points; `clip` the box
//   its drawing is limited to (the window, narrowed by each clipping ancestor).
// - Coverage: a view is covered where a view drawn after it (not its own subview) paints an
//   opaque background (alpha 0.95 or more, down the tree) or an opaque picture inside its clip;
//   it is dimmed where such a view paints a see-through background of alpha 0.5 or more (a
//   scrim: what lies under it still shows, but is not meant to be used). `visibleFraction` is
//   the part of the view's clipped box left uncovered; `isVisibleAt` answers for a point, and
//   `isClearAt` for a point neither covered nor dimmed.
// Limits: coverage works on a 1-point grid; rounded corners count as square; only views that
// draw text, icons, pictures or controls keep their coverage per point (others answer for
// their whole box).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIKit.h"

namespace screenaudit {

struct DrawnView {
  std::shared_ptr<ui::View> view;
  int parent = -1;            // index in DrawnTree::views, -1 for a screen's root
  int screen = 0;             // 0: the root screen; presented screens above it count up
  int subtreeEnd = 0;         // one past the last index of its subviews
  cairo_matrix_t toWindow{};  // bounds coordinates to window points
  ui::Size size;              // the presentation frame's size (its bounds)
  ui::Rect windowRect;
  ui::Rect clip;
  double alpha = 1;  // multiplied down the tree
  std::string path;  // the names from the screen down ("Main/Popup/PopupLabel2")
  // Coverage of the clipped box per 1-point cell (row-major over `visibleBox`): 0 covered,
  // 1 clear, 2 dimmed. Empty for views whose coverage is not kept (then all is clear).
  ui::Rect visibleBox;
  std::vector<uint8_t> uncovered;
  double visibleFraction = 0;

  bool isVisibleAt(ui::Point p) const;
  bool isClearAt(ui::Point p) const;
  // Uncovered (or, with `clearOnly`, clear) area in square points inside `r`.
  double uncoveredArea(ui::Rect r, bool clearOnly = false) const;
  // Window rectangle of a box given in the view's bounds coordinates.
  ui::Rect toWindowRect(ui::Rect local) const;
};

class DrawnTree {
 public:
  // The window as ui::window() holds it now, at app-clock time `now`.
  static DrawnTree ofWindow(double now);
  // One view tree on its own (tests), its root at the window's origin.
  static DrawnTree ofView(const std::shared_ptr<ui::View>& root, double now);

  const std::vector<DrawnView>& views() const { return views_; }
  int indexOf(const ui::View* view) const;
  bool isAncestor(int ancestor, int index) const {
    return index > ancestor && index < views_[ancestor].subtreeEnd;
  }

 private:
  void walk(const std::shared_ptr<ui::View>& view, int parent, int screen,
            const cairo_matrix_t& parentMatrix, ui::Rect clip, double alpha,
            const std::string& parentPath, double now);
  void computeCoverage();

  std::vector<DrawnView> views_;
};

ui::Rect intersection(ui::Rect a, ui::Rect b);
double area(ui::Rect r);
// The screen's window: 0, 0, kScreenWidth, kScreenHeight.
ui::Rect screenRect();
// A view a person works: a button, switch, slider, date picker, text field or search bar.
bool isControl(const ui::View& view);

}  // namespace screenaudit
