// A main screen on a globe view of its own for the globe effects' tests: the calls into other
// parts (card, ticker, event display, go-to list, help tour) are recorded, and track points can
// be answered by the test instead of the script engine.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main_screen/ViewController.h"
#include "main_screen/catalogue/TestRows.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/globe/GlobeView.h"
#include "support/TestEnv.h"

namespace orbtest {

class GlobeTestScreen : public ViewController {
 public:
  // Loading the view makes the child screens only; the test gives the screen its globe.
  bool startsUp = false;
  bool startsUpOnLoad() const override { return startsUp; }

  std::vector<std::string> calls;
  // Seconds of each track evaluation, in order.
  std::vector<int64_t> trackSeconds;
  std::vector<std::string> trackTles;
  // Answers a track evaluation; unset: the real evaluation in the hidden web view.
  std::function<platform::js::ScriptResult(int64_t seconds)> trackAnswer;

  GlobeTestScreen() {
    globeCamera().setTrackPointSource(
        [this](const std::string& tle, int64_t seconds, GlobeHost::TrackPointDone completion) {
          trackSeconds.push_back(seconds);
          trackTles.push_back(tle);
          if (!trackAnswer) {
            chains().evaluateTle(tle, seconds, std::move(completion));
            return;
          }
          auto result = trackAnswer(seconds);
          platform::mainQueue().async(
              [completion = std::move(completion), result] { completion(result); });
        });
    recordEventShowings();
    card().setGoToAddWatchForTest([this](const std::string& id) {
      calls.push_back("add " + id);
      return false;
    });
    // Openings and ticker closings are recorded, not carried out.
    card().setRoleWatchForTest([this](const std::string& call) {
      if (call.rfind("popup ", 0) != 0 && call != "close ticker") return true;
      calls.push_back(call);
      return false;
    });
  }

  // Event card openings are recorded, not carried out.
  void recordEventShowings() {
    events().setShowWatchForTest([this](const std::string& eventId, int flag) {
      calls.push_back("event " + eventId + " " + std::to_string(flag));
      return false;
    });
  }
  // Opens the event card for the event as a tap does (`flag` 1: the current event, flown to), its
  // point answered with `pointJson` (radians and km, as the script engine answers); openings are
  // recorded again afterwards.
  void showEventNow(const std::string& eventId, int flag, const std::string& pointJson) {
    events().setShowWatchForTest({});
    events().setEventPointSource(
        [pointJson](const std::string&, int64_t, EventHost::PointDone done) {
          platform::mainQueue().async([done = std::move(done), pointJson] {
            done(platform::js::ScriptResult::success(pointJson));
          });
        });
    events().showEvent(eventId, flag);
    recordEventShowings();
  }

  // Appends a catalogue row with a position (radians, radians, km texts).
  int64_t addRow(const std::string& id, const std::string& latitude, const std::string& longitude,
                 const std::string& heightKm = "420") {
    const int64_t row = appendTestRow(
        catalogue(), {.id = id, .purpose = "2", .tle = "TLE " + id, .period = "92.68"});
    catalogue().setPositionTexts(static_cast<size_t>(row), {latitude, longitude, heightKm});
    catalogue().startHighlight(static_cast<size_t>(row));
    return row;
  }
};

// The screen, its scene loaded, on a fresh globe view that reports to it.
class GlobeScreenTest : public ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    vc = std::make_shared<GlobeTestScreen>();
    vc->loadViewIfNeeded();
    globe = std::make_shared<globe::GlobeView>(390, 844);
    globe->setDelegate(&vc->globeCamera());
    vc->globeCamera().setGlobe(globe);
  }
  void TearDown() override {
    if (globe) globe->setDelegate(nullptr);
    vc.reset();
    globe.reset();
    advance(30);
  }
  // Puts the camera at a point (degrees) and height without moving it there.
  void placeCamera(double longitudeDegrees, double latitudeDegrees, double height,
                   double heading = 0, double tilt = 0) {
    globe::CameraState camera;
    camera.longitude = longitudeDegrees * globe::kDegreesToRadians;
    camera.latitude = latitudeDegrees * globe::kDegreesToRadians;
    camera.height = height;
    camera.heading = heading;
    camera.tilt = tilt;
    globe->setCamera(camera);
  }
  // The white highlight spheres on the globe.
  std::vector<globe::Sphere> highlights() const {
    std::vector<globe::Sphere> found;
    globe->forEachBatch([&](const globe::Batch& batch, bool hidden) {
      for (const auto& shape : batch.shapes)
        if (const auto* sphere = std::get_if<globe::Sphere>(&shape);
            sphere && !sphere->selectable && sphere->color == globe::Color{1, 1, 1, 1})
          found.push_back(*sphere);
    });
    return found;
  }

  std::shared_ptr<GlobeTestScreen> vc;
  std::shared_ptr<globe::GlobeView> globe;
};

}  // namespace orbtest
