// Small view helpers the screens share: the content cross-fade, letter spacing and outlined
// text attributes.
//
// Promises:
// - `fadeTransition` makes the view's next content change cross-fade over `duration` seconds.
// - `setLetterSpacing` kerns every UTF-16 unit of the label's text but the last (a one-unit
//   text gets none, a surrogate pair at the end is never split); a label without text is left
//   alone.
// - `strokedTextAttributes` gives a text run (without text) that draws filled letters with an
//   outline: the outline width is minus the given width.
#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/Text.h"
#include "platform/ui/View.h"

void fadeTransition(ui::View& view, double duration);
void setLetterSpacing(ui::Label& label, double spacing);
ui::TextRun strokedTextAttributes(const ui::Font& font, ui::Color textColor, ui::Color outlineColor,
                                  float outlineWidth);
