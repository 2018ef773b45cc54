// Small view helpers the screens share: the content cross-fade and outlined text attributes.
//
// Promises:
// - `fadeTransition` makes the view's next content change cross-fade over `duration` seconds.
// - `strokedTextAttributes` gives a text run (without text) that draws filled letters with an
//   outline: the outline width is minus the given width.
#pragma once

#include "platform/ui/Text.h"
#include "platform/ui/View.h"

void fadeTransition(ui::View& view, double duration);
ui::TextRun strokedTextAttributes(const ui::Font& font, ui::Color textColor, ui::Color outlineColor,
                                  float outlineWidth);
