// A main screen for the event display's tests, against the loopback service's fetch-by-ids reply
// and the real propagation script in the hidden web view, on the manual clock. Calls into the
// ticker, the go-to list and the AR arrow are recorded; event points can be held for the test to
// answer.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "main_screen/ViewController.h"
#include "platform/globe/GlobeView.h"
#include "platform/js/HiddenWebView.h"
#include "platform/js/PropagationScript.h"
#include "platform/system/Config.h"
#include "support/LoopbackServiceTest.h"
#include "support/TestEnv.h"
#include "tools/local_service/CatalogueScripts.h"
#include "tools/local_service/LocalService.h"
#include "tools/local_service/SampleCatalogue.h"
#include "tools/local_service/ServiceData.h"

namespace orbtest {

class EventScreen : public ViewController {
 public:
  std::vector<std::string> calls;
  // Event point evaluations: their seconds, and, while held, their completions.
  std::vector<int64_t> pointSeconds;
  bool holdEventPoints = false;
  std::vector<std::function<void(const platform::js::ScriptResult&)>> heldPoints;
  // The go-to list stands in here only as far as a link needs it: fetch what the list lacks, then
  // open its first entry (an event "-id" opens with flag 1).
  bool goToListOpensFirstEntry = false;

  EventScreen() {
    events().setEventPointSource(
        [this](const std::string& tle, int64_t seconds, EventHost::PointDone completion) {
          pointSeconds.push_back(seconds);
          if (holdEventPoints) {
            heldPoints.push_back(std::move(completion));
            return;
          }
          chains().evaluateTle(tle, seconds, std::move(completion));
        });
    sky().setArrowWatchForTest([this](int64_t row) {
      calls.push_back("arrow " + std::to_string(row));
      return false;
    });
    watchTheCard();
  }

  bool startsUpOnLoad() const override { return false; }
  // Ticker closings and go-to lists are recorded; a list opens its first entry when asked to.
  void watchTheCard() {
    card().setRoleWatchForTest([this](const std::string& call) {
      const bool goTo = call.rfind("goto ", 0) == 0;
      if (!goTo && call != "close ticker") return true;
      calls.push_back(call);
      if (!goTo || !goToListOpensFirstEntry) return false;
      const std::string idList = call.substr(5, call.find(' ', 5) - 5);
      const std::string first = idList.substr(0, idList.find(','));
      auto open = whileAliveOpen(first);
      if (feed().fetchSatDataByIds({first}, false, [open](const FetchResult&) { open(); }).empty())
        open();
      return false;
    });
  }

  bool called(const std::string& call) const {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }

 private:
  std::function<void()> whileAliveOpen(const std::string& entry) {
    std::weak_ptr<ui::ScreenController> weak = weak_from_this();
    return [weak, entry] {
      auto self = std::dynamic_pointer_cast<EventScreen>(weak.lock());
      if (!self) return;
      if (!entry.empty() && entry[0] == '-')
        self->events().showEvent(entry.substr(1), 1);
      else
        self->showSatellitePopup(entry);
    };
  }
};

class EventTest : public ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    localservice::CatalogueWorldOptions options;
    options.catalogueSize = 60;
    world = localservice::registerCatalogueScripts(service, options);
    ASSERT_TRUE(orbtest::startLoopbackService(service));
    vc = std::make_shared<EventScreen>();
    vc->loadViewIfNeeded();
    vc->feed().applyCategories(localservice::categoriesText(sample()));
    vc->feed().markCatalogueReady();
    vc->chains().markWaveRunning(false);
    globe = std::make_shared<globe::GlobeView>(390, 844);
    globe->setDelegate(&vc->globeCamera());
    vc->globeCamera().setGlobe(globe);
    const auto script = platform::js::fullPropagationScript();
    ASSERT_TRUE(script);
    vc->chains().setScriptViewForTest(std::make_shared<platform::js::HiddenWebView>());
    vc->chains().scriptViewIfMade()->load(*script);
    // The load answers nobody; a call after it that answers tells when it has run.
    bool loaded = false;
    vc->chains().scriptViewIfMade()->evaluate(
        "0", [&](const platform::js::ScriptResult&) { loaded = true; });
    ASSERT_TRUE(waitUntil([&] { return loaded; }));
  }
  void TearDown() override {
    if (vc) {
      if (vc->chains().scriptViewIfMade())
        waitUntil([&] { return vc->chains().scriptViewIfMade()->pendingCount() == 0; });
      vc->chains().setScriptViewForTest(nullptr);
    }
    if (globe) globe->setDelegate(nullptr);
    advance(1.0);
    ui::window().reset();
    vc.reset();
    globe.reset();
    advance(30);
    orbtest::stopLoopbackService(service);
    ManualTimeTest::TearDown();
  }

  const localservice::SampleCatalogue& sample() { return world->ready().catalogue; }
  // The sample satellites in orbit in low orbit, in catalogue order.
  std::vector<const localservice::SampleSatellite*> lowSatellites() {
    std::vector<const localservice::SampleSatellite*> found;
    for (const auto& sat : sample().satellites)
      if (sat.orbit >= 1 && sat.orbitClass == localservice::OrbitClass::Leo) found.push_back(&sat);
    return found;
  }
  // Adds an event to what the service serves.
  void serve(const nlohmann::json& event) {
    world->ready();
    service.update([&](localservice::ServiceData&) { world->events.push_back(event); });
  }
  static int64_t epoch() { return static_cast<int64_t>(kTestEpoch); }
  static nlohmann::json conjunction(const std::string& id, const std::string& sat1,
                                    const std::string& sat2, int64_t datetime, int64_t created,
                                    const std::string& probability = "0.0004",
                                    const std::string& range = "812") {
    return {{"EventID", id},
            {"typeid", "0"},
            {"Sat1Id", sat1},
            {"Sat2Id", sat2},
            {"Datetime", std::to_string(datetime)},
            {"created", std::to_string(created)},
            {"Probability", probability},
            {"MinRange", range},
            {"Precedence", nlohmann::json::array()},
            {"MainPrecedence", 0}};
  }
  // A decay report with versions (level, re-entry time, publication time) and the level shown.
  struct Version {
    int level;
    int64_t datetime;
    int64_t created;
  };
  static nlohmann::json decay(const std::string& id, const std::string& sat,
                              const std::vector<Version>& versions, int main) {
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& v : versions)
      entries.push_back({{"precedence", v.level},
                         {"Datetime", std::to_string(v.datetime)},
                         {"created", std::to_string(v.created)}});
    return {{"EventID", id},         {"typeid", "1"},         {"Sat1Id", sat},     {"Sat2Id", "0"},
            {"Datetime", ""},        {"created", ""},         {"Probability", ""}, {"MinRange", ""},
            {"Precedence", entries}, {"MainPrecedence", main}};
  }
  // Appends a sample satellite as a catalogue row (as a catalogue load would); its row.
  int64_t addSatellite(const localservice::SampleSatellite& sat) {
    vc->feed().appendSatelliteRecords(localservice::satelliteRecordText(sat));
    return vc->catalogue().rowOf(sat.satID);
  }
  // Fetches events ("-id") and satellites through the fetch-by-ids reply, and waits for it.
  void fetch(const std::vector<std::string>& ids) {
    bool done = false;
    vc->feed().fetchSatDataByIds(ids, false,
                                 [&](const ViewController::FetchResult&) { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
  }
  // Waits until the script engine has answered everything asked of it (tracks ask point by
  // point, so this is the end of every track).
  void settle() {
    ASSERT_TRUE(waitUntil([&] { return vc->chains().scriptViewIfMade()->pendingCount() == 0; }));
  }
  size_t indexOf(const std::string& id) { return *vc->events().eventIndexOf(id); }
  std::string text(const std::shared_ptr<ui::Label>& label) { return label ? label->text() : "?"; }
  // The purpose and origin names the card shows for a sample satellite.
  std::string purposeName(const localservice::SampleSatellite& sat) {
    for (size_t k = 0; k < vc->catalogue().purposeID().size(); ++k)
      if (vc->catalogue().purposeID()[k] == sat.purpose) return vc->catalogue().purposes()[k];
    return "";
  }
  std::string countryName(const localservice::SampleSatellite& sat) {
    for (size_t k = 0; k < vc->catalogue().countryID().size(); ++k)
      if (vc->catalogue().countryID()[k] == sat.country) return vc->catalogue().countries()[k];
    return "";
  }
  // Puts the camera at a point (degrees) and height.
  void placeCamera(double longitudeDegrees, double latitudeDegrees, double height) {
    globe::CameraState camera;
    camera.longitude = longitudeDegrees * globe::kDegreesToRadians;
    camera.latitude = latitudeDegrees * globe::kDegreesToRadians;
    camera.height = height;
    globe->setCamera(camera);
  }

  localservice::LocalService service;
  std::shared_ptr<localservice::CatalogueWorld> world;
  std::shared_ptr<EventScreen> vc;
  std::shared_ptr<globe::GlobeView> globe;
};

}  // namespace orbtest
