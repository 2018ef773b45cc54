// The main screen's answers to its propagation chains: the position requests, the globe, the
// sphere layer's colour rules, and what a chain shows on the screen (the AR node, the loading
// bar, a waiting card).
#include "main_screen/ViewController.h"

namespace {

constexpr double kWaveFadeSeconds = 0.7;

}  // namespace

class ScreenChainHost final : public ChainHost {
 public:
  explicit ScreenChainHost(ViewController& screen) : s_(screen) {}

  void requestPosition(int64_t row, double seconds, PositionCompletion completion) override {
    s_.requestPosition(row, seconds, std::move(completion));
  }
  globe::GlobeView* chainGlobe() override { return s_.globeCamera.theViewC.get(); }
  const std::vector<ColorRule>& chainColourRules() const override { return s_.spheres.colorPref; }
  const std::vector<RgbColor>& chainColourPalette() const override {
    return s_.spheres.colorPalette;
  }
  bool chainSpheresHidden() const override { return s_.spheres.objectsDisabled; }
  void chainRowMoved(int64_t row) override {
    if (s_.sky.inAR == 1) s_.sky.replaceArSatelliteNode(row);
  }
  void chainWaveProgress(double fraction) override {
    if (s_.feed.LoadingBar) s_.feed.LoadingBar->setProgress(fraction);
  }
  void chainWaveCompleted() override {
    if (s_.sky.inAR == 1) s_.sky.buildArSatelliteNodes(-1);
    if (auto bar = s_.feed.LoadingBar) ui::animate(kWaveFadeSeconds, [bar] { bar->setAlpha(0); });
  }
  void chainCardReady(const std::string& satId) override { s_.card.satellitePositioned(satId); }

 private:
  ViewController& s_;
};

std::unique_ptr<ChainHost> makeScreenChainHost(ViewController& screen) {
  return std::make_unique<ScreenChainHost>(screen);
}
