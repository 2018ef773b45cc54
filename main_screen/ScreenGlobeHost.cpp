// The main screen's answers to its globe and to the observer's location: the screen the joysticks
// join and their switch, and what the location asks of the screen (the other screens' copies of
// the observer, the settings page, the globe's buttons and satellites while a location is picked,
// the no-fix banner over everything).
#include "main_screen/ViewController.h"

class ScreenGlobeHost final : public GlobeHost {
 public:
  explicit ScreenGlobeHost(ViewController& screen) : s_(screen) {}

  ui::ScreenController& globeScreen() override { return s_; }
  bool globeJoysticksOn() const override { return s_.joysticksEnabled; }

 private:
  ViewController& s_;
};

class ScreenLocationHost final : public LocationHost {
 public:
  explicit ScreenLocationHost(ViewController& screen) : s_(screen) {}

  void locationObserverMoved(float latitude, float longitude) override {
    // The list screen's copy of the observer is the main screen's single-precision place: the
    // floats arrive here already rounded and widen exactly.
    static_cast<ListScreen&>(*s_.SatListVC).setObserver(latitude, longitude);
  }
  void locationNoFixBanner(const ui::AttributedText& text, double seconds) override {
    if (s_.banner().WaitLabel) s_.view()->bringSubviewToFront(s_.banner().WaitLabel);
    s_.checkins().showCheckInBanner(text);
    s_.checkins().fadeOutCheckInBanner(seconds);
  }
  std::vector<std::shared_ptr<ui::Button>> locationGlobeButtons() override {
    return {s_.globeCamera().GoToMe, s_.LocalSearch, s_.sky().StartAR};
  }
  void locationSatellitesShown(bool shown) override {
    if (globe::GlobeView* globe = s_.globeCamera().globe()) {
      if (shown)
        globe->show(s_.catalogue().componentObjects());
      else
        globe->hide(s_.catalogue().componentObjects());
    }
    s_.spheres().setSpheresHidden(!shown);
  }
  void locationSettingShown(bool manual) override {
    s_.SupPageVC->showManualLocationSetting(manual);
  }
  void locationTrackerSwitchedOff() override { s_.SupPageVC->showContinuousLocationOff(); }

 private:
  ViewController& s_;
};

std::unique_ptr<GlobeHost> makeScreenGlobeHost(ViewController& screen) {
  return std::make_unique<ScreenGlobeHost>(screen);
}

std::unique_ptr<LocationHost> makeScreenLocationHost(ViewController& screen) {
  return std::make_unique<ScreenLocationHost>(screen);
}
