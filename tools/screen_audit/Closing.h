// The way back: what closing leaves behind, and what a state finds when it begins.
//
// The closing tour: each state of the tour that opens something (its row's `opens`: a popup,
// panel, screen or mode) is brought to just before it opens, and what it opens is opened and
// closed again each way a user closes it: a click on its own close control (the frontmost
// control Escape would press, else the presented screen's GoAway), Escape, and a press of the
// control that opened it where that toggles (the row's `toggle`). With the caret's blink at the
// same phase, the app must then look as it did before it opened: the picture (without the globe
// and the sky view, as for the clicks), the views of every shown screen, the screens and the
// focus. What changes by itself is learned first, over the clicks' waits and a minute with
// nothing pressed (the views that changed, and their pixels), and left out. A difference is a
// finding, "STATE  WAY  closing: WHAT DIFFERS" (Clicks.h, closingChange); with
// ORB_SCREENS_CLOSINGS=DIR its pictures before and after are written there.
//
// Leftovers: when a state begins (the app back on the idle main screen), no screen the app keeps
// shows a popup (a view named "...Popup", shown with all it lies in): one shown is a finding
// "STATE  PATH  leftover: ...". A step of a state that cannot be taken (TourApp::unreachable) is
// a finding "STATE  Tour  unreachable: WHY".
#pragma once

#include <string>
#include <vector>

#include "tools/screen_audit/ScreenAudit.h"

namespace screenaudit {

// App time over which the views that change by themselves less often than the clicks' waits
// (countdowns and times shown in minutes) are learned, once per state.
inline constexpr double kClockWait = 60.0;

// The popups shown now in the screens the app keeps (`roots`), outermost only, as findings of
// `state`.
std::vector<Finding> leftoverPopups(const std::vector<std::shared_ptr<ui::View>>& roots,
                                    const std::string& state);

// The steps of the state the app could not take, taken from `app`, as findings.
std::vector<Finding> unreachableSteps(TourApp& app, const std::string& state);

// The closing tour over the states named (all when empty) that open something, in table order:
// one result per state.
std::vector<StateResult> closeTour(TourApp& app, const std::vector<std::string>& names);

}  // namespace screenaudit
