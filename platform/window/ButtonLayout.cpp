/*
 * Places a button's image and title within its bounds. A title with no image that overflows one
 * line is first tried wrapped and centred in the inset box; if its wrapped height fits, that
 * layout is returned at once. Otherwise the image and a one-line title, cut to the room left, are
 * centred across as a group and placed vertically by the button's content alignment.
 */
#include "platform/window/ButtonLayout.h"

#include <algorithm>
#include <cmath>

namespace window {

namespace {

constexpr double kWrapInset = 2;     // at each side of a wrapped title
constexpr double kMaxIconSide = 24;  // points
constexpr double kIconSpacing = 6;   // between the image and the title
constexpr double kTitleInset = 4;    // the one-line title's room at the sides, together

}  // namespace

ButtonLayout buttonLayout(const ui::Button& button, const ui::AttributedText& runs, ui::Rect bounds,
                          TextPainter& text) {
  ButtonLayout l;
  const bool hasTitle = !ui::plainText(runs).empty();
  const bool hasImage = !button.imageName().empty();
  // Width 0 measures the title on one unbounded line.
  if (hasTitle) l.titleSize = text.measure(runs, 0, TextStyle{ui::TextAlignment::Left, 1});
  if (hasTitle && !hasImage) {
    const ui::Rect box{bounds.x + kWrapInset, bounds.y,
                       std::max(0.0, bounds.width - 2 * kWrapInset), bounds.height};
    const TextStyle wrapped{ui::TextAlignment::Center, 0};
    if (l.titleSize.width > box.width) {
      const ui::Size size = text.measure(runs, box.width, wrapped);
      // A wrap taller than the box falls through to the one-line layout, which cuts the title.
      if (size.height <= box.height) {
        l.wrapped = true;
        l.title = box;
        l.titleStyle = wrapped;
        l.titleSpace = box.width;
        const double w = std::min(size.width, box.width);
        l.titleText = {box.x + (box.width - w) / 2, box.y + (box.height - size.height) / 2, w,
                       size.height};
        return l;
      }
    }
  }
  // For bounds 100 by 30: min(24, 18, 80) gives an 18-point image.
  const double iconSide =
      hasImage ? std::min({kMaxIconSide, bounds.height * 0.6, bounds.width * 0.8}) : 0;
  const double spacing = hasImage && hasTitle ? kIconSpacing : 0;
  l.titleSpace = std::max(0.0, bounds.width - iconSide - spacing - kTitleInset);
  const double titleWidth = hasTitle ? std::min(l.titleSize.width, l.titleSpace) : 0;
  const double total = iconSide + spacing + titleWidth;
  // Centres the group: image 18, spacing 6 and title 40 in width 100 start 18 points in.
  double x = bounds.x + (bounds.width - total) / 2;
  // The content's band: the whole height (centred), or its own height at the top or bottom.
  auto band = [&](double height) {
    switch (button.contentVerticalAlignment()) {
      case ui::VerticalAlignment::Top:
        return std::pair{bounds.y, height};
      case ui::VerticalAlignment::Bottom:
        return std::pair{bounds.y + bounds.height - height, height};
      case ui::VerticalAlignment::Center:
        break;
    }
    return std::pair{bounds.y, bounds.height};
  };
  if (hasImage) {
    const auto [top, height] = band(iconSide);
    l.icon = {x, top + (height - iconSide) / 2, iconSide, iconSide};
    x += iconSide + spacing;
  }
  if (hasTitle) {
    // The title's band is its rounded-up height, at most the button's.
    const auto [top, height] = band(std::min(bounds.height, std::ceil(l.titleSize.height)));
    l.title = {x, top, titleWidth + 1, height};
    l.titleStyle = TextStyle{};
    l.titleText = {x, top + (height - l.titleSize.height) / 2, titleWidth, l.titleSize.height};
  }
  return l;
}

}  // namespace window
