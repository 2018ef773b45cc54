// The main screen's answers to its propagation chains: the sky view's nodes and the loading bar's
// fade when the first wave ends.
#include "main_screen/ViewController.h"

namespace {

constexpr double kWaveFadeSeconds = 0.7;

}  // namespace

class ScreenChainHost final : public ChainHost {
 public:
  explicit ScreenChainHost(ViewController& screen) : s_(screen) {}

  void chainWaveCompleted() override {
    if (s_.sky().arOn()) s_.sky().buildArSatelliteNodes(-1);
    s_.feed().fadeOutLoadingBar(kWaveFadeSeconds);
  }

 private:
  ViewController& s_;
};

std::unique_ptr<ChainHost> makeScreenChainHost(ViewController& screen) {
  return std::make_unique<ScreenChainHost>(screen);
}
