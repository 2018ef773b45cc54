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
#include <utility>
#include <vector>

#include "common/SharedTypes.h"
#include "main_screen/catalogue/SatelliteCatalogue.h"
#include "main_screen/roles/Roles.h"

// The layer's state, at its initial values: the layer's own, read by others through
// `SphereLayer::state()`.
struct SphereLayerState {
  // 1 until the first return to the foreground, which restarts nothing (the load does).
  int64_t firstTimeHold = 1;
  // True while new spheres are hidden as they are drawn.
  bool objectsDisabled = false;
  std::vector<ColorRule> colorPref = defaultColorRules();
  std::vector<RgbColor> colorPalette = defaultColorPalette();
  // Letter spacing of the screen's spaced labels.
  double kernValue = 1.1;
};

// The layer keeps its state as a private base: others change it only through the operations.
class SphereLayer : public ColoursRole, private SphereLayerState {
 public:
  explicit SphereLayer(SatelliteCatalogue& catalogue) : catalogue_(catalogue) {}
  SphereLayer(const SphereLayer&) = delete;
  SphereLayer& operator=(const SphereLayer&) = delete;

  // The layer's state as it stands.
  const SphereLayerState& state() const { return *this; }
  // Test hook: the layer's state set directly.
  SphereLayerState& stateForTest() { return *this; }

  const std::vector<ColorRule>& colourRules() const override { return colorPref; }
  const std::vector<RgbColor>& colourPalette() const override { return colorPalette; }
  // Letter spacing of the screen's spaced labels.
  double letterSpacing() const override { return kernValue; }
  bool spheresHidden() const override { return objectsDisabled; }
  void setSpheresHidden(bool hidden) { objectsDisabled = hidden; }
  // True once, at the first return to the foreground (the hold ends then).
  bool takeFirstShow() {
    if (firstTimeHold != 1) return false;
    firstTimeHold = 0;
    return true;
  }

  // The rules read from the stored file at start-up (whole: 11 slots), kept as they are.
  void useStoredColourRules(std::vector<ColorRule> rules) { colorPref = std::move(rules); }
  // Takes the rules the list screen's restyle popup hands back.
  void saveColorPrefs(const std::vector<ColorRule>& rules);

 private:
  SatelliteCatalogue& catalogue_;
};
