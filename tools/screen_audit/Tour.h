// The screen audit's tour: one row per state, in the order the audit visits them. Each row has
// the state's name (its picture is build/screens/NN-name.png, NN its place in the table), the
// steps that bring the app to it from the idle main screen (TourApp::home), and the views that
// cut their text on purpose in that state, each with why. Adding a state is adding a row. A step
// that cannot be taken is told to TourApp::unreachable (a press of a button that is not there
// is), and is a finding: the state is not what it names.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/screen_audit/TourApp.h"

namespace screenaudit {

struct TourState {
  std::string name;
  std::function<void(TourApp&)> enter;
  // View name, and why an ellipsis is its design there.
  std::vector<std::pair<std::string, std::string>> cutsOnPurpose = {};
  // A state about typing keeps the focused field (and its caret); the others give the focus up.
  bool editing = false;
  // Views whose findings in this state are the design (each listed in known-findings.txt), and
  // why.
  std::vector<std::pair<std::string, std::string>> findingsOnPurpose = {};
  // The app as a user finds it with no position known: started again with none given, no
  // location service and none stored (the states that need it come last).
  bool withoutLocation = false;
  // What the state opens (a popup, panel, screen or mode), as its last step: `enter` brings the
  // app to just before it opens, and the state is `enter` then `opens`. The closing tour
  // (Closing.h) closes it again the ways a user would: its own close control and Escape (unless
  // `closes` is false: what it opens is a part of a card or screen, which they close whole),
  // and `toggle`, the control that opened it, when that closes it again.
  std::function<void(TourApp&)> opens = {};
  std::string toggle = {};
  bool closes = true;
};

const std::vector<TourState>& tourStates();

// Controls (view paths) whose click changes nothing in every state that shows them, by design,
// and why: the clicks (Clicks.h) report them in no state.
const std::vector<std::pair<std::string, std::string>>& inertControls();

}  // namespace screenaudit
