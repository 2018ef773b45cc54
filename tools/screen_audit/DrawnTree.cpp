/*
 * Builds the view tree as it is drawn, in two passes. First, `walk` goes down each loaded screen
 * in paint order. For every drawn view it stores its transform, window box, clip, alpha multiplied
 * down the tree and path, and marks where its subtree ends. Then `computeCoverage` goes over the
 * stored views backwards against a window-sized mask, so each view sees only what is painted after
 * it. It records each view's visible fraction and, for views that keep coverage, a per-point map.
 * The point and area queries read that map relative to `visibleBox`. Both factories run the two
 * passes in that order.
 */
#include "tools/screen_audit/DrawnTree.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace screenaudit {

namespace {

// A background whose alpha, multiplied by the view's alpha down the tree, reaches kOpaque covers
// what lies under it. From kDimming up to just below kOpaque it dims. Below kDimming it changes
// nothing.
constexpr double kOpaque = 0.95;
constexpr double kDimming = 0.5;

// An unnamed view is named by its kind followed by its index among its siblings in brackets, so
// two unnamed views of one kind under one parent still get different paths.
std::string nameOf(const ui::View& view, size_t indexInParent) {
  if (!view.name().empty()) return view.name();
  return std::string(ui::kindName(view.kind())) + "[" + std::to_string(indexInParent) + "]";
}

// The integer cells (1 point) whose centres lie in `r`, as a rectangle of whole points.
ui::Rect cellBox(ui::Rect r) {
  // Cell x has its centre at x + 0.5, so it lies in r when x >= r.x - 0.5 and x < maxX - 0.5. For
  // example, x 10.3 and width 2.4 give x0 = ceil(9.8) = 10 and x1 = ceil(12.2) = 13: cells 10, 11
  // and 12. A negative size is clamped to 0.
  const double x0 = std::ceil(r.x - 0.5), y0 = std::ceil(r.y - 0.5);
  const double x1 = std::ceil(r.maxX() - 0.5), y1 = std::ceil(r.maxY() - 0.5);
  return {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

}  // namespace

// When a and b do not overlap, this returns a zero-sized box at the larger corner, which `area`
// counts as 0.
ui::Rect intersection(ui::Rect a, ui::Rect b) {
  const double x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const double x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
  if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

// A negative width or height counts as no area, not as a negative one.
double area(ui::Rect r) {
  return std::max(0.0, r.width) * std::max(0.0, r.height);
}

ui::Rect screenRect() {
  return {0, 0, ui::kScreenWidth, ui::kScreenHeight};
}

bool isControl(const ui::View& view) {
  switch (view.kind()) {
    case ui::ViewKind::Button:
    case ui::ViewKind::Switch:
    case ui::ViewKind::Slider:
    case ui::ViewKind::DatePicker:
    case ui::ViewKind::TextField:
    case ui::ViewKind::SearchBar:
      return true;
    default:
      return false;
  }
}

namespace {

// A view whose coverage is kept point by point: it draws text, an icon, a picture or a control.
bool keepsCoverage(const ui::View& view) {
  // Only these kinds get a per-point `uncovered` map. For every other view, only `visibleFraction`
  // is computed.
  return isControl(view) || view.kind() == ui::ViewKind::Label ||
         view.kind() == ui::ViewKind::ImageView;
}

// Whether every pixel of the picture is opaque (kept per picture).
bool isOpaquePicture(const std::shared_ptr<const ui::Image>& image) {
  // The cache is keyed by address, and the weak_ptr must still lock to the same image. An image
  // freed and replaced by another at the same address is therefore scanned again rather than given
  // the stale answer. Symbols and zero-width images never count as opaque. The scan reads every
  // fourth byte from index 3, the alpha of RGBA.
  static std::map<const ui::Image*, std::pair<std::weak_ptr<const ui::Image>, bool>> known;
  if (!image || image->isSymbol() || image->width() <= 0) return false;
  auto it = known.find(image.get());
  if (it != known.end() && it->second.first.lock() == image) return it->second.second;
  bool opaque = true;
  const auto& rgba = image->rgba();
  for (size_t i = 3; i < rgba.size() && opaque; i += 4) opaque = rgba[i] == 255;
  known[image.get()] = {image, opaque};
  return opaque;
}

// The box (in the view's bounds) an opaque picture paints, or an empty box.
ui::Rect pictureBox(const ui::View& view, ui::Size size) {
  // Scales the image into the bounds by content mode and centres it. The default case stretches
  // each axis on its own. Example for AspectFit: a 100x50 image in 40x40 bounds gives sx 0.4 and
  // sy 0.8, so 0.4 is used, giving a 40x20 box at 0, 10. The result is clipped to the bounds, so
  // AspectFill's overflow is not counted.
  auto* imageView = dynamic_cast<const ui::ImageView*>(&view);
  if (!imageView || !isOpaquePicture(imageView->image())) return {};
  const auto& image = *imageView->image();
  double sx = size.width / image.width(), sy = size.height / image.height();
  switch (imageView->contentMode()) {
    case ui::ContentMode::AspectFit:
      sx = sy = std::min(sx, sy);
      break;
    case ui::ContentMode::AspectFill:
      sx = sy = std::max(sx, sy);
      break;
    case ui::ContentMode::Center:
      sx = sy = 1.0 / 3.0;
      break;
    default:
      break;
  }
  const double w = image.width() * sx, h = image.height() * sy;
  return intersection({(size.width - w) / 2, (size.height - h) / 2, w, h},
                      {0, 0, size.width, size.height});
}

}  // namespace

// The point is turned into a cell relative to `visibleBox`, and points outside that box are never
// visible. A dimmed cell (2) counts as visible here. `isClearAt` accepts only 1. An empty map
// means the whole box is open.
bool DrawnView::isVisibleAt(ui::Point p) const {
  const int x = static_cast<int>(std::floor(p.x - visibleBox.x));
  const int y = static_cast<int>(std::floor(p.y - visibleBox.y));
  const int w = static_cast<int>(visibleBox.width), h = static_cast<int>(visibleBox.height);
  if (x < 0 || y < 0 || x >= w || y >= h) return false;
  return uncovered.empty() || uncovered[static_cast<size_t>(y) * w + x] != 0;
}

bool DrawnView::isClearAt(ui::Point p) const {
  const int x = static_cast<int>(std::floor(p.x - visibleBox.x));
  const int y = static_cast<int>(std::floor(p.y - visibleBox.y));
  const int w = static_cast<int>(visibleBox.width), h = static_cast<int>(visibleBox.height);
  if (x < 0 || y < 0 || x >= w || y >= h) return false;
  return uncovered.empty() || uncovered[static_cast<size_t>(y) * w + x] == 1;
}

// With no map, the whole clipped cell box counts. Otherwise each cell in the box is looked up by
// its window coordinates minus the `visibleBox` origin, and adds 1 when it is open (or, with
// clearOnly, clear).
double DrawnView::uncoveredArea(ui::Rect r, bool clearOnly) const {
  const ui::Rect box = intersection(cellBox(r), visibleBox);
  if (uncovered.empty()) return area(box);
  const int w = static_cast<int>(visibleBox.width);
  double n = 0;
  for (int y = static_cast<int>(box.y); y < static_cast<int>(box.maxY()); ++y)
    for (int x = static_cast<int>(box.x); x < static_cast<int>(box.maxX()); ++x) {
      const uint8_t c = uncovered[static_cast<size_t>(y - static_cast<int>(visibleBox.y)) * w +
                                  (x - static_cast<int>(visibleBox.x))];
      n += clearOnly ? c == 1 : c != 0;
    }
  return n;
}

// All four corners are transformed, so a rotated or scaled box yields the axis-aligned box around
// them.
ui::Rect DrawnView::toWindowRect(ui::Rect local) const {
  double xs[4] = {local.x, local.maxX(), local.x, local.maxX()};
  double ys[4] = {local.y, local.y, local.maxY(), local.maxY()};
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  for (int i = 0; i < 4; ++i) {
    double x = xs[i], y = ys[i];
    cairo_matrix_transform_point(&toWindow, &x, &y);
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Only loaded screens count: `screen` numbers them in order and skips the others. Coverage is
// computed once after every screen is walked, so a later screen covers the screens under it.
DrawnTree DrawnTree::ofWindow(double now) {
  DrawnTree tree;
  int screen = 0;
  for (const auto& vc : ui::window().screens()) {
    if (!vc->isViewLoaded()) continue;
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    tree.walk(vc->view(), -1, screen, identity, screenRect(), 1.0, "", now);
    ++screen;
  }
  tree.computeCoverage();
  return tree;
}

DrawnTree DrawnTree::ofView(const std::shared_ptr<ui::View>& root, double now) {
  DrawnTree tree;
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  tree.walk(root, -1, 0, identity, screenRect(), 1.0, "", now);
  tree.computeCoverage();
  return tree;
}

// A linear search over the paint order; -1 when the view is not drawn.
int DrawnTree::indexOf(const ui::View* view) const {
  for (size_t i = 0; i < views_.size(); ++i)
    if (views_[i].view.get() == view) return static_cast<int>(i);
  return -1;
}

void DrawnTree::walk(const std::shared_ptr<ui::View>& view, int parent, int screen,
                     const cairo_matrix_t& parentMatrix, ui::Rect clip, double alpha,
                     const std::string& parentPath, double now) {
  // Returning here drops the whole subtree, as nothing under a skipped view is drawn.
  if (!view || view->isHidden()) return;
  const double own = std::clamp(view->presentationAlpha(now), 0.0, 1.0);
  if (own < 0.004) return;
  if (auto* spinner = dynamic_cast<ui::ActivityIndicator*>(view.get()))
    if (!spinner->isAnimating() && spinner->hidesWhenStopped()) return;
  const ui::Rect frame = view->presentationFrame(now);
  // As the renderer: a view of no width or no height draws nothing of itself or its subviews.
  if (!(frame.width > 0) || !(frame.height > 0)) return;

  // Translates to the frame's origin, then rotates and scales about the frame's centre: rotation
  // first, then scale.
  cairo_matrix_t m = parentMatrix;
  cairo_matrix_translate(&m, frame.x, frame.y);
  if (view->rotation() != 0) {
    cairo_matrix_translate(&m, frame.width / 2, frame.height / 2);
    cairo_matrix_rotate(&m, view->rotation());
    cairo_matrix_translate(&m, -frame.width / 2, -frame.height / 2);
  }
  if (view->scale() != 1 && view->scale() > 0) {
    cairo_matrix_translate(&m, frame.width / 2, frame.height / 2);
    cairo_matrix_scale(&m, view->scale(), view->scale());
    cairo_matrix_translate(&m, -frame.width / 2, -frame.height / 2);
  }

  // Used only for naming. A view missing from its superview's list gets that list's size.
  size_t indexInParent = 0;
  if (auto super = view->superview()) {
    const auto& siblings = super->subviews();
    indexInParent =
        static_cast<size_t>(std::find(siblings.begin(), siblings.end(), view) - siblings.begin());
  }
  DrawnView node;
  node.view = view;
  node.parent = parent;
  node.screen = screen;
  node.toWindow = m;
  node.size = {frame.width, frame.height};
  node.windowRect = node.toWindowRect({0, 0, frame.width, frame.height});
  node.clip = clip;
  node.alpha = alpha * own;
  node.path = parentPath.empty() ? nameOf(*view, indexInParent)
                                 : parentPath + "/" + nameOf(*view, indexInParent);
  // The index is taken before any subview is pushed, so `views_` is in preorder, which is paint
  // order. From here on the node is reached as views_[index]: the recursive push_back may
  // reallocate.
  const int index = static_cast<int>(views_.size());
  views_.push_back(node);

  const auto kind = view->kind();
  // Scroll and table views clip their subviews even without clipsToBounds.
  const bool clips =
      view->clipsToBounds() || kind == ui::ViewKind::ScrollView || kind == ui::ViewKind::TableView;
  const ui::Rect childClip = clips ? intersection(clip, views_[index].windowRect) : clip;
  cairo_matrix_t childMatrix = m;
  // Subviews are shifted by the bounds origin, which holds the scroll offset.
  const ui::Point origin = view->boundsOrigin();
  cairo_matrix_translate(&childMatrix, -origin.x, -origin.y);
  const auto children = view->subviews();
  for (const auto& child : children)
    walk(child, index, screen, childMatrix, childClip, alpha * own, views_[index].path, now);
  // Set after the children are walked, so `isAncestor` is a range test over indices.
  views_[index].subtreeEnd = static_cast<int>(views_.size());
}

// Order matters here. A node reads the mask before its own subviews are processed, so its subviews
// never cover it. Its background is painted only after them, so it covers only views drawn
// earlier. Children and roots go in reverse, so a later sibling or screen is painted into the mask
// before an earlier one reads it.
void DrawnTree::computeCoverage() {
  const int W = static_cast<int>(ui::kScreenWidth), H = static_cast<int>(ui::kScreenHeight);
  // Per window point: 1 clear, 2 dimmed, 0 covered (by what is drawn after the view in hand).
  std::vector<uint8_t> mask(static_cast<size_t>(W) * H, 1);
  std::vector<std::vector<int>> children(views_.size());
  std::vector<int> roots;
  for (size_t i = 0; i < views_.size(); ++i) {
    if (views_[i].parent < 0)
      roots.push_back(static_cast<int>(i));
    else
      children[views_[i].parent].push_back(static_cast<int>(i));
  }
  auto paint = [&](ui::Rect box, uint8_t value) {
    box = intersection(cellBox(box), screenRect());
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.maxY()); ++y) {
      auto row = mask.begin() + static_cast<size_t>(y) * W;
      for (int x = static_cast<int>(box.x); x < static_cast<int>(box.maxX()); ++x)
        row[x] = row[x] == 0 || value == 0 ? 0 : row[x] == 2 || value == 2 ? 2 : 1;
    }
  };
  std::function<void(int)> process = [&](int i) {
    DrawnView& node = views_[i];
    node.visibleBox = cellBox(intersection(intersection(node.windowRect, node.clip), screenRect()));
    const int bw = static_cast<int>(node.visibleBox.width);
    const int bh = static_cast<int>(node.visibleBox.height);
    const bool keep = keepsCoverage(*node.view);
    // Only views that keep coverage store the per-cell values. Every view still counts its open
    // cells.
    if (keep) node.uncovered.assign(static_cast<size_t>(bw) * bh, 0);
    size_t open = 0;
    for (int y = 0; y < bh; ++y) {
      const auto row = mask.begin() +
                       static_cast<size_t>(static_cast<int>(node.visibleBox.y) + y) * W +
                       static_cast<int>(node.visibleBox.x);
      for (int x = 0; x < bw; ++x) {
        const uint8_t value = row[x];
        if (keep)
          node.uncovered[static_cast<size_t>(y) * bw + x] = value == 0 ? 0 : value == 1 ? 1 : 2;
        open += value != 0;
      }
    }
    // Dimmed cells count as open. A box of no area gives 0 rather than a division by zero.
    node.visibleFraction =
        bw * bh > 0 ? static_cast<double>(open) / (static_cast<double>(bw) * bh) : 0.0;
    for (auto it = children[i].rbegin(); it != children[i].rend(); ++it) process(*it);
    const auto& background = node.view->backgroundColor();
    const double shown = background ? background->a * node.alpha : 0.0;
    const ui::Rect drawn = intersection(node.windowRect, node.clip);
    // A background below kDimming paints nothing, and so does a view with no background colour.
    if (shown >= kOpaque)
      paint(drawn, 0);
    else if (shown >= kDimming)
      paint(drawn, 2);
    // An opaque picture covers only when the view itself is drawn nearly opaque. Its box is taken
    // into window points and limited to the view's clip.
    if (node.alpha >= kOpaque) {
      const ui::Rect picture = pictureBox(*node.view, node.size);
      if (area(picture) > 0) paint(intersection(node.toWindowRect(picture), node.clip), 0);
    }
  };
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) process(*it);
}

}  // namespace screenaudit
