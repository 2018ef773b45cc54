// Text on the window: plain and attributed text laid out with Pango and drawn with Cairo.
//
// Promises:
// - Font names map to installed faces: "Futura-Bold" to League Spartan Bold and "Futura-Medium"
//   to League Spartan Medium (URW Gothic Demi / Book when League Spartan is not installed), other
//   "*-Bold" names to the bold sans, anything else to the regular sans; emoji come from the
//   colour emoji font through fontconfig's fallback. Sizes are in points.
// - Each run keeps its font, colour, kerning (extra points after each character) and outline: an
//   outline width is a percentage of the run's font size; a positive one strokes the letters
//   only, a negative one fills them and strokes them, as on the phone.
// - Text wraps at word (else character) boundaries within the given width; a line limit ends the
//   last line with an ellipsis; with 0 lines as many lines as the box's height holds are drawn,
//   the last one ending with an ellipsis when the text goes on. Text is centred vertically in
//   its box, as labels are.
// - Layouts are cached by their content, so an unchanged label costs only its drawing.
// Limits: main thread only (one Pango context); no right-to-left specifics beyond Pango's own.
#pragma once

#include <cairo.h>

#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Text.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace window {

struct TextStyle {
  ui::TextAlignment alignment = ui::TextAlignment::Left;
  int lines = 1;  // 0: no limit but the box's height (draw())
};

class TextPainter {
 public:
  TextPainter();
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  // Draws the runs inside `box` (points, in the context's user space).
  void draw(cairo_t* cr, const ui::AttributedText& runs, ui::Rect box, const TextStyle& style);
  // The size the runs take when laid out in at most `width` points (<= 0: one unbounded line).
  ui::Size measure(const ui::AttributedText& runs, double width, const TextStyle& style);
  // The glyph rows of the runs as draw() places them in `box`: each line's ink from its top to
  // its bottom (points, in the box's coordinates), top line first.
  std::vector<std::pair<double, double>> lineInk(const ui::AttributedText& runs, ui::Rect box,
                                                 const TextStyle& style);
  // The x (points, from the box's left edge) just after the text, for a caret.
  double caretOffset(const ui::AttributedText& runs, ui::Rect box, const TextStyle& style);

  // The Pango font family the name maps to, and whether it is bold or medium (tests).
  static std::string familyFor(const std::string& fontName);
  size_t cachedLayouts() const { return cache_.size(); }

 private:
  struct Cached;
  PangoLayout* layoutFor(const ui::AttributedText& runs, double width, const TextStyle& style,
                         double maxHeight = 0);

  PangoContext* context_ = nullptr;
  std::unordered_map<std::string, std::list<Cached>::iterator> index_;
  std::list<Cached> cache_;  // front: most recent
};

// Plain text in one font and colour, as runs.
ui::AttributedText plainRuns(const std::string& text, const ui::Font& font, ui::Color color);

}  // namespace window
