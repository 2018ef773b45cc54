// The four level buttons of a decay report (the event card, the news list's event cell and the
// event filter's level page each have them): which button stands for a report level.
//
// Promises:
// - `precedenceButton` gives the button of level 1 to 4 (it may be null when the scene has none)
//   and nothing for any other level. A caller that shows every level on some button maps the
//   level first, as `precedenceButtonLevel` (common/EventTexts.h) does.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/ui/Control.h"

// The buttons of levels 1 to 4, in level order.
using PrecedenceButtons = std::array<std::shared_ptr<ui::Button>, 4>;

inline std::shared_ptr<ui::Button> precedenceButton(const PrecedenceButtons& buttons,
                                                    int64_t level) {
  if (level < 1 || level > static_cast<int64_t>(buttons.size())) return nullptr;
  return buttons[static_cast<size_t>(level - 1)];
}
