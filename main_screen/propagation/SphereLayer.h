// The satellites' spheres as the main screen shows them: the hold of the first return to the
// foreground, whether new spheres are hidden, the colour rules with their palette, and the
// spacing of the screen's letter-spaced labels.
//
// Promises:
// - `colorPref` always has its 11 slots: `saveColorPrefs` pads missing slots with empty rules,
//   marks every row for recolouring at its next step and stores the rules ("myColors2.txt").
//
// Limits: main thread only. It draws nothing itself: the chains paint each sphere with these
// rules at every segment start and at a recolour step.
#pragma once

#include <cstdint>
#include <vector>

#include "common/SharedTypes.h"
#include "main_screen/catalogue/SatelliteCatalogue.h"

class SphereLayer {
 public:
  explicit SphereLayer(SatelliteCatalogue& catalogue) : catalogue_(catalogue) {}
  SphereLayer(const SphereLayer&) = delete;
  SphereLayer& operator=(const SphereLayer&) = delete;

  // 1 until the first return to the foreground, which restarts nothing (the load does).
  int64_t firstTimeHold = 1;
  // True while new spheres are hidden as they are drawn.
  bool objectsDisabled = false;
  std::vector<ColorRule> colorPref = defaultColorRules();
  std::vector<RgbColor> colorPalette = defaultColorPalette();
  // Letter spacing of the screen's spaced labels.
  double kernValue = 1.1;

  const std::vector<ColorRule>& colourRules() const { return colorPref; }
  const std::vector<RgbColor>& colourPalette() const { return colorPalette; }
  bool spheresHidden() const { return objectsDisabled; }
  void setSpheresHidden(bool hidden) { objectsDisabled = hidden; }
  // True once, at the first return to the foreground (the hold ends then).
  bool takeFirstShow() {
    if (firstTimeHold != 1) return false;
    firstTimeHold = 0;
    return true;
  }

  // Takes the rules the list screen's restyle popup hands back.
  void saveColorPrefs(const std::vector<ColorRule>& rules);

 private:
  SatelliteCatalogue& catalogue_;
};
