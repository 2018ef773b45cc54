// The colour rules on the main screen: `saveColorPrefs`, by which the list screen's restyle
// popup hands edited rules back. The rule match itself is in ColourRules.cpp; the chains
// (PropagationChains.cpp) paint each sphere with it at every segment start and at a recolour step.
#include "common/Storage.h"
#include "main_screen/propagation/ColourRules.h"
#include "main_screen/propagation/SphereLayer.h"

void SphereLayer::saveColorPrefs(const std::vector<ColorRule>& rules) {
  // The rules keep their 11 slots whatever the caller hands over: missing slots are empty.
  std::vector<ColorRule> slots = rules;
  slots.resize(kColorSlotCount, ColorRule{-1, -1, -1});
  colorPref = std::move(slots);
  // Every drawn sphere takes the new colours at its next step.
  catalogue_.markAllForRecolour();
  Storage::save(colorPrefsText(colorPref), kColorPrefsFile);
}
