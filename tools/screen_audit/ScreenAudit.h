// Runs the tour: for each state, brings the app there, draws it with the window's renderer at
// scale 2 into OUT/NN-state.png, and runs the checks (Checks.h) on what was drawn.
#pragma once

#include <string>
#include <vector>

#include "tools/screen_audit/Checks.h"
#include "tools/screen_audit/Tour.h"

namespace screenaudit {

inline constexpr double kAuditScale = 2.0;

struct StateResult {
  std::string name;
  std::string picture;  // the file written ("" when it could not be)
  std::vector<Finding> findings;
};

// Audits the app as it is now (no steps), as state `name`, writing `picturePath` when not empty.
StateResult auditNow(TourApp& app, const std::string& name, const std::string& picturePath,
                     const std::set<std::string>& cutsOnPurpose);

// The states named (all when empty) in table order; unknown names are returned in `unknown`.
std::vector<StateResult> runTour(TourApp& app, const std::vector<std::string>& names,
                                 const std::string& outDir, std::vector<std::string>* unknown);

// Brings the app into the state from wherever it is: the idle main screen, the state's steps
// (`enter`, then `opens`), its animations ended and (unless it is about typing) no field
// focused. Returns what the state found on its way (Closing.h): a popup shown on the idle main
// screen or a screen the app keeps before its steps, a step that could not be taken. `open`
// false: only as far as just before the state's `opens`.
std::vector<Finding> enterState(TourApp& app, const TourState& state, bool open = true);

// Then the clicks (Clicks.h) in each state named (all when empty), in table order: one result per
// state, with its click findings.
std::vector<StateResult> clickTour(TourApp& app, const std::vector<std::string>& names);

// What resources/images/ holds, and the images the scene files name for image views.
bool pictureExists(const std::string& name);
std::map<std::string, std::string> sceneImageNames();

}  // namespace screenaudit
