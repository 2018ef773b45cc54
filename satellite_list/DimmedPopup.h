// A popup of the list screen shown over its dimming view: both fade in together, and out together.
#pragma once

#include <memory>

#include "platform/ui/Animation.h"
#include "platform/ui/View.h"

namespace satlist {

// Unhides the dimming view and the popup and fades them in (the dimming to half, the popup whole).
void fadeInOverDimming(const std::shared_ptr<ui::View>& dimming,
                       const std::shared_ptr<ui::View>& popup);
// Fades the popup and its dimming view out over `seconds`; hiding them is the caller's.
void fadeOutWithDimming(const std::shared_ptr<ui::View>& dimming,
                        const std::shared_ptr<ui::View>& popup, double seconds);

}  // namespace satlist
