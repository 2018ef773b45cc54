// A chain host without a globe for tests of the chains' neighbours: it only records the satellites
// whose waiting card may open.
#pragma once

#include <string>
#include <vector>

#include "main_screen/propagation/ColourRules.h"
#include "main_screen/propagation/PropagationChains.h"

namespace orbtest {

class QuietChainHost final : public ChainHost {
 public:
  std::vector<std::string> cardsReady;

  globe::GlobeView* chainGlobe() override { return nullptr; }
  const std::vector<ColorRule>& chainColourRules() const override { return rules_; }
  const std::vector<RgbColor>& chainColourPalette() const override { return palette_; }
  bool chainSpheresHidden() const override { return false; }
  void chainRowMoved(int64_t) override {}
  void chainWaveProgress(double) override {}
  void chainWaveCompleted() override {}
  void chainCardReady(const std::string& satId) override { cardsReady.push_back(satId); }

 private:
  std::vector<ColorRule> rules_ = defaultColorRules();
  std::vector<RgbColor> palette_ = defaultColorPalette();
};

}  // namespace orbtest
