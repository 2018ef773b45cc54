/*
 * Thin helpers over the platform view and text types.
 */
#include "common/ViewHelpers.h"

void fadeTransition(ui::View& view, double duration) {
  view.fadeTransition(duration);
}

ui::TextRun strokedTextAttributes(const ui::Font& font, ui::Color textColor, ui::Color outlineColor,
                                  float outlineWidth) {
  ui::TextRun run;
  run.font = font;
  run.color = textColor;
  run.outlineColor = outlineColor;
  // The width is negated so the letters are filled as well as outlined.
  run.outlineWidth = -static_cast<double>(outlineWidth);
  return run;
}
