// The main screen's answers to its AR sky view: the globe's controls and the header around the
// switch, laid out by the screen.
#include "main_screen/ViewController.h"

namespace {

constexpr double kHeaderTopInAr = 6;
constexpr double kGoToMeHeightOnGlobe = 46;

}  // namespace

class ScreenSkyHost final : public SkyHost {
 public:
  explicit ScreenSkyHost(ViewController& screen) : s_(screen) {}

  void skyChrome(bool on) override {
    if (on) {
      if (s_.menu().HeaderTop) s_.menu().HeaderTop->setConstant(kHeaderTopInAr);
      if (s_.globeCamera().GoToMeHeight) s_.globeCamera().GoToMeHeight->setConstant(0);
      return;
    }
    if (s_.globeCamera().GoToMeHeight)
      s_.globeCamera().GoToMeHeight->setConstant(kGoToMeHeightOnGlobe);
    if (s_.globeCamera().GoToMe) s_.globeCamera().GoToMe->sendTouchUpInside();
    if (s_.menu().HeaderTop) s_.menu().HeaderTop->setConstant(kHeaderTopInAr);
  }
  void skyFadeChrome(bool on) override {
    if (s_.globeCamera().GoToMe) s_.globeCamera().GoToMe->setAlpha(on ? 0 : 1);
    s_.layoutIfNeeded();
  }

 private:
  ViewController& s_;
};

std::unique_ptr<SkyHost> makeScreenSkyHost(ViewController& screen) {
  return std::make_unique<ScreenSkyHost>(screen);
}
