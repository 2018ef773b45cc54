// The main screen's answers to its propagation chains: the globe, the sphere layer's colour
// rules, and what a chain shows on the screen (the AR node, the loading bar, a waiting card).
#include "main_screen/ViewController.h"

namespace {

constexpr double kWaveFadeSeconds = 0.7;

}  // namespace

class ScreenChainHost final : public ChainHost {
 public:
  explicit ScreenChainHost(ViewController& screen) : s_(screen) {}

  globe::GlobeView* chainGlobe() override { return s_.globeCamera.globe(); }
  const std::vector<ColorRule>& chainColourRules() const override {
    return s_.spheres.colourRules();
  }
  const std::vector<RgbColor>& chainColourPalette() const override {
    return s_.spheres.colourPalette();
  }
  bool chainSpheresHidden() const override { return s_.spheres.spheresHidden(); }
  void chainRowMoved(int64_t row) override {
    if (s_.sky.arOn()) s_.sky.replaceArSatelliteNode(row);
  }
  void chainWaveProgress(double fraction) override { s_.feed.showWaveProgress(fraction); }
  void chainWaveCompleted() override {
    if (s_.sky.arOn()) s_.sky.buildArSatelliteNodes(-1);
    s_.feed.fadeOutLoadingBar(kWaveFadeSeconds);
  }
  void chainCardReady(const std::string& satId) override { s_.card.satellitePositioned(satId); }

 private:
  ViewController& s_;
};

std::unique_ptr<ChainHost> makeScreenChainHost(ViewController& screen) {
  return std::make_unique<ScreenChainHost>(screen);
}
