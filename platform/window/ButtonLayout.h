// Where a button's image and title sit in its bounds: shared by the renderer that draws them and
// the screen audit that checks them, so both read the same layout.
//
// Promises:
// - A title without an image that is too wide for one line wraps on words, centred, over the
//   whole button less 2 points at each side, when all its lines fit the button's height; it is
//   then `wrapped` and never cut.
// - Otherwise the image (at most 24 points square, 60% of the height, 80% of the width) and the
//   title sit side by side, 6 points apart, centred across; the title on one line, cut to the
//   width left beside the image (`titleSpace`). Vertically both follow the button's content
//   alignment (top, centre or bottom).
#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Text.h"
#include "platform/window/TextPainter.h"

namespace window {

struct ButtonLayout {
  bool wrapped = false;
  ui::Rect icon;          // empty without an image
  ui::Rect title;         // the box the title is drawn in (TextPainter::draw), empty without one
  TextStyle titleStyle;   // how it is drawn there
  ui::Rect titleText;     // the part of that box the title's text takes
  double titleSpace = 0;  // the width a one-line title may take
  ui::Size titleSize;     // the title on one unbounded line
};

// `runs` are the title as drawn (the button's attributed title, or its plain title in its font).
ButtonLayout buttonLayout(const ui::Button& button, const ui::AttributedText& runs, ui::Rect bounds,
                          TextPainter& text);

}  // namespace window
