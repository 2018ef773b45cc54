// The main screen's answers to going to the background and back, and the controller's forwards.
#include "main_screen/ViewController.h"

namespace {
constexpr double kWaitingOpacity = 0.5;
constexpr int kTourCheckInStep = 1;
}  // namespace

class ScreenLifecycleHost final : public LifecycleHost {
 public:
  explicit ScreenLifecycleHost(ViewController& screen) : s_(screen) {}

  // Takes the catalogue's component objects off the globe. Without a globe, it does nothing.
  void lifecycleHideSpheres() override {
    globe::GlobeView* globe = s_.globeCamera().globe();
    if (!globe) return;
    for (const auto& handle : s_.catalogue().componentObjects()) globe->remove(handle);
  }
  void lifecycleShowLoadingBar() override {
    // The bar is captured by shared pointer copy, so the animation keeps it alive while it fades
    // in to alpha 1.
    if (auto bar = s_.feed().LoadingBar)
      ui::animate(Lifecycle::kLoadingBarFadeIn, [bar] { bar->setAlpha(1); });
  }
  void lifecycleWaitForNearby() override {
    s_.checkins().showWaitingForNearby();
    // The check-in hint dims to 0.5 opacity only while the guide is at step 1.
    if (s_.tutorials().guideStep() == kTourCheckInStep)
      s_.tutorials().setCheckInHintAlpha(kWaitingOpacity);
  }

 private:
  ViewController& s_;
};

std::unique_ptr<LifecycleHost> makeScreenLifecycleHost(ViewController& screen) {
  return std::make_unique<ScreenLifecycleHost>(screen);
}
