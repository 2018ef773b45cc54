// The main screen's answers to its globe and to the observer's location: what they read of the
// card, the events, the sky view and the colour rules, and what they ask of the screen (opening
// what was picked, the banner, the other screens' copies of the observer).
#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/EventTexts.h"
#include "common/LineNode.h"
#include "main_screen/ViewController.h"
#include "main_screen/propagation/GlobePositions.h"
#include "platform/dispatch/Dispatch.h"

namespace {

// The height taken to three decimals (halves away from zero), in its shortest text with at
// least one digit after the point: 408.12345 gives "408.123", 408 gives "408.0".
std::string altitudeText(double km) {
  const double rounded = std::round(km * 1000.0) / 1000.0;
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, rounded);
  std::string text = error == std::errc() ? std::string(buffer, end) : "0";
  if (std::isfinite(rounded) && text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

// An event's id as text, whether the service sent a text or a number.
std::string eventIdText(const CdmEvent& event) {
  if (!event.is_object()) return "";
  const auto it = event.find("EventID");
  if (it == event.end() || it->is_null()) return "";
  return it->is_string() ? it->get<std::string>() : it->dump();
}

void fade(const std::shared_ptr<ui::View>& view, double alpha) {
  if (view) ui::animate(0.2, [&] { view->setAlpha(alpha); });
}

}  // namespace

class ScreenGlobeHost final : public GlobeHost {
 public:
  explicit ScreenGlobeHost(ViewController& screen) : s_(screen) {}

  // --- What the globe reads ----------------------------------------------------------------------
  ui::ScreenController& globeScreen() override { return s_; }
  std::pair<float, float> globeObserver() const override {
    return {s_.location().latitude(), s_.location().longitude()};
  }
  const std::vector<ColorRule>& globeColourRules() const override {
    return s_.spheres().colourRules();
  }
  const std::vector<RgbColor>& globeColourPalette() const override {
    return s_.spheres().colourPalette();
  }
  int64_t globeCardRow() const override { return s_.card().state().AltitudeOnPopupRenderID; }
  uint64_t globeCardTrack() const override { return s_.card().state().trackToken; }
  bool globeMultiSelect() const override { return s_.card().state().MultiSelectEnabled != 0; }
  bool globePickingLocation() const override { return s_.location().pickingManualLocation(); }
  bool globeArOn() const override { return s_.sky().arOn(); }
  bool globeJoysticksOn() const override { return s_.joysticksEnabled; }
  bool globeEventTrackCurrent(int64_t eventIndex, uint64_t drawing) const override {
    return s_.events().state().isCurrentEventTrack(eventIndex, drawing);
  }
  std::optional<EventSphere> globeEventSphere(int64_t tag,
                                              const globe::Handle& handle) const override {
    const EventState& events = s_.events().state();
    const size_t w = EventState::eventIndexOfSphereTag(tag);
    if (w >= events.cdmComponentObject.size() || events.cdmComponentObject[w] != handle)
      return std::nullopt;
    if (w >= events.cdmShapeSphere.size() || w >= events.eventCache.size()) return std::nullopt;
    return EventSphere{events.cdmShapeSphere[w], eventIdText(events.eventCache[w])};
  }
  bool globeIsTrackPiece(const globe::Handle& handle) const override {
    const auto has = [&handle](const std::vector<globe::Handle>& pieces) {
      return std::find(pieces.begin(), pieces.end(), handle) != pieces.end();
    };
    return has(s_.card().state().satPathComponentObject) ||
           has(s_.events().state().cdmSatPathComponentObject);
  }

  // --- What the globe asks of the screen ---------------------------------------------------------
  void globeTrackPoint(const std::string& tle, int64_t seconds, TrackPointDone done) override {
    s_.chains().evaluateTle(tle, seconds, std::move(done));
  }
  void globeTrackPiece(bool cardTrack, const globe::Polyline& line, int64_t row,
                       const globe::Handle& handle, int64_t eventIndex) override {
    if (cardTrack) {
      s_.card().keepTrackPiece(line, row, handle);
      return;
    }
    s_.events().keepTrackPiece(line, row, handle, eventIndex);
  }
  void globeArTrackPiece(const globe::Color& colour, const std::array<double, 4>& from,
                         const std::array<double, 4>& to, int64_t eventIndex) override {
    auto segment = lineNode(s_.sky().scene(), {colour.r, colour.g, colour.b, colour.a},
                            static_cast<float>(from[0]), static_cast<float>(from[1]),
                            static_cast<float>(from[2]), static_cast<float>(to[0]),
                            static_cast<float>(to[1]), static_cast<float>(to[2]));
    s_.sky().scene().rootNode()->addChild(segment);
    s_.events().keepArTrackPiece(std::move(segment), eventIndex);
  }
  void globeClearPaths(bool alsoEvents) override {
    globe::GlobeView* globe = s_.globeCamera().globe();
    if (alsoEvents) s_.events().removeAllEventObjects(globe);
    s_.card().removeDrawnPaths(globe);
  }
  void globeCardAltitude(double km) override {
    const auto& PopupLaunch2 = s_.card().PopupLaunch2;
    if (!PopupLaunch2) return;
    // The attributes carry only the fonts: both runs keep the label's own colour.
    ui::TextRun label = s_.card().state().bold;
    label.text = "ALTITUDE: ";
    label.color = PopupLaunch2->textColor();
    ui::TextRun value = s_.card().state().regular;
    value.text = altitudeText(km) + "KM";
    value.color = PopupLaunch2->textColor();
    PopupLaunch2->setAttributedText({label, value});
  }
  void globeLocationPicked(double longitude, double latitude) override {
    s_.location().pickManualLocation(longitude, latitude);
  }
  void globeOpening() override { s_.feed().startOpening(); }
  void globeGoToMePressed() override {
    if (s_.tutorials().guideStep() == 2) s_.tutorials().tutorialGoToMeStep();
  }
  void globeNoObserver() override { s_.location().sayNoObserver("THE GLOBE CANNOT FLY TO IT"); }

 private:
  ViewController& s_;
};

class ScreenLocationHost final : public LocationHost {
 public:
  explicit ScreenLocationHost(ViewController& screen) : s_(screen) {}

  void locationFixArrived() override {
    // Only the picture tutorial moves on by a fix; the tour's check-in hint shares mode 1.
    if (s_.tutorials().awaitsLocationPermission())
      s_.tutorials().NewestTutorialButton1->sendTouchUpInside();
  }
  void locationObserverMoved(float latitude, float longitude) override {
    // The list screen's copy of the observer is the main screen's single-precision place: the
    // floats arrive here already rounded and widen exactly.
    static_cast<ListScreen&>(*s_.SatListVC).setObserver(latitude, longitude);
  }
  void locationFirstFix() override {
    if (globe::GlobeView* globe = s_.globeCamera().globe())
      globe->flyTo(s_.location().longitude(), s_.location().latitude(), 1.2,
                   globe->camera().heading, 1.0);
  }
  void locationShowPin() override { s_.globeCamera().showLocationPin(); }
  void locationBanner(const ui::AttributedText& text) override {
    if (s_.banner().WaitLabelText) s_.banner().WaitLabelText->setAttributedText(text);
    if (s_.banner().WaitLabel) {
      s_.banner().WaitLabel->setAlpha(0);
      s_.banner().WaitLabel->setHidden(false);
      fade(s_.banner().WaitLabel, 1);
    }
  }
  std::string locationBannerText() const override {
    return s_.banner().WaitLabelText ? s_.banner().WaitLabelText->text() : std::string();
  }
  void locationBannerClear() override {
    if (s_.banner().WaitLabelText) s_.banner().WaitLabelText->setText("");
  }
  void locationBannerFade() override { fade(s_.banner().WaitLabel, 0); }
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
  void locationManualSet() override { s_.checkins().forgetNearby(); }

 private:
  ViewController& s_;
};

std::unique_ptr<GlobeHost> makeScreenGlobeHost(ViewController& screen) {
  return std::make_unique<ScreenGlobeHost>(screen);
}

std::unique_ptr<LocationHost> makeScreenLocationHost(ViewController& screen) {
  return std::make_unique<ScreenLocationHost>(screen);
}
