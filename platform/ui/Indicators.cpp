/*
 * Clamps the progress before storing it; for example, 1.3 is stored as 1 and -0.2 as 0.
 */
#include "platform/ui/Indicators.h"

#include <algorithm>

namespace ui {

void ProgressView::setProgress(double progress) {
  changeTo(progress_, std::clamp(progress, 0.0, 1.0));
}

}  // namespace ui
