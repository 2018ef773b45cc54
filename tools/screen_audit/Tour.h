// The screen audit's tour: one row per state, in the order the audit visits them. Each row has
// the state's name (its picture is build/screens/NN-name.png, NN its place in the table), the
// steps that bring the app to it from the idle main screen (TourApp::home), and the views that
// cut their text on purpose in that state, each with why. Adding a state is adding a row.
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
};

const std::vector<TourState>& tourStates();

}  // namespace screenaudit
