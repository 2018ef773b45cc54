// The look of the leaderboard's two tabs: the chosen one light grey with a black, larger title,
// the other black with a white title.
#pragma once

#include <memory>

#include "platform/ui/Control.h"

// Styles the tabs for `mode` (0 the global tab, 3 the friends tab).
void styleLeaderTabs(const std::shared_ptr<ui::Button>& global,
                     const std::shared_ptr<ui::Button>& friends, int mode);
