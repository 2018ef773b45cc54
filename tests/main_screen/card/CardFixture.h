// A main screen for the satellite card's tests, against the loopback service's catalogue and card
// scripts on the manual clock: positioning, AR and event calls are recorded, and track points are
// held until the test answers them.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main_screen/ViewController.h"
#include "platform/system/Config.h"
#include "support/LoopbackServiceTest.h"
#include "support/TestEnv.h"
#include "tools/local_service/CardScripts.h"
#include "tools/local_service/CatalogueScripts.h"
#include "tools/local_service/LocalService.h"
#include "tools/local_service/ServiceData.h"

namespace orbtest {

class CardScreen : public ViewController {
 public:
  std::vector<std::string> calls;
  // Track evaluations waiting for an answer, oldest first.
  std::vector<std::function<void(const platform::js::ScriptResult&)>> trackPoints;

  CardScreen() {
    chains().setStartWatchForTest([this](const PropagationChains::StartRequest& start) {
      calls.push_back("position " + std::to_string(start.row) + " " +
                      std::to_string(start.firstCall) + " " + std::to_string(start.openCard));
      return positionRuns;
    });
    globeCamera().setTrackPointSource(
        [this](const std::string&, int64_t, GlobeHost::TrackPointDone done) {
          trackPoints.push_back(std::move(done));
        });
    // The minute path's script answers are recorded; none come, so no path is drawn.
    card().setMinutePathSource([this](const std::string&) {
      calls.push_back("minute path");
      return std::vector<std::string>{};
    });
    // The event display is recorded (its own work draws and fills the event card).
    events().setHideWatchForTest([this] {
      calls.push_back("hide event");
      return false;
    });
    events().setShowWatchForTest([this](const std::string& eventId, int flag) {
      calls.push_back("event " + eventId + " " + std::to_string(flag));
      return false;
    });
    sky().setArrowWatchForTest([this](int64_t row) {
      calls.push_back("arrow " + std::to_string(row));
      return false;
    });
    setDetailsWatchForTest([this](const std::string& id) {
      calls.push_back("details " + id);
      return false;
    });
  }

  bool startsUpOnLoad() const override { return false; }
  // Positionings are recorded; they run (the real chains and script engine) only while
  // `positionRuns` is true.
  bool positionRuns = false;
  void showSatellitePopup(const std::string& satId) override {
    calls.push_back("popup " + satId);
    ViewController::showSatellitePopup(satId);
  }
  // Go-to lists are recorded; they run only while `goToRuns` is true.
  bool goToRuns = true;
  void goToIdList(const std::string& idList, int startIndex, int drawOthers) override {
    calls.push_back("goto " + idList + " " + std::to_string(startIndex) + " " +
                    std::to_string(drawOthers));
    if (goToRuns) ViewController::goToIdList(idList, startIndex, drawOthers);
  }

  size_t count(const std::string& call) const {
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
  }
  bool called(const std::string& call) const {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
  std::string text(const std::shared_ptr<ui::Label>& label) const {
    if (!label) return "<none>";
    if (label->attributedText().empty()) return label->text();
    std::string joined;
    for (const auto& run : label->attributedText()) joined += run.text;
    return joined;
  }
};

class CardTest : public ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    localservice::CatalogueWorldOptions options;
    options.catalogueSize = 60;
    world = localservice::registerCatalogueScripts(service, options);
    localservice::registerCardScripts(service, world);
    ASSERT_TRUE(orbtest::startLoopbackService(service));
    vc = std::make_shared<CardScreen>();
    vc->loadViewIfNeeded();
    vc->feed().applyCategories(localservice::categoriesText(sample()));
    // Made at the test's epoch, with today's date written as the start-up writes it.
    vc->card().setMadeAt(kTestEpoch);
    vc->card().writeTodaysDate();
    vc->chains().markWaveRunning(false);
    vc->feed().markCatalogueReady();
  }
  void TearDown() override {
    // A presentation the card started (the list screen) finishes, and the presented screens leave
    // the window, before the screen goes: no queued step holds it past the test.
    advance(1.0);
    ui::window().reset();
    vc.reset();
    orbtest::stopLoopbackService(service);
    ManualTimeTest::TearDown();
  }

  const localservice::SampleCatalogue& sample() { return world->ready().catalogue; }
  // The first sample satellite that passes `test`.
  const localservice::SampleSatellite& sampleWhere(
      const std::function<bool(const localservice::SampleSatellite&)>& test) {
    for (const auto& sat : sample().satellites)
      if (test(sat)) return sat;
    throw std::runtime_error("no such sample satellite");
  }
  // Appends the satellite as a catalogue row with a position; its row.
  int64_t addSatellite(const localservice::SampleSatellite& sat,
                       std::array<std::string, 3> position = {"0.5", "1.2", "412.34567"}) {
    vc->feed().appendSatelliteRecords(localservice::satelliteRecordText(sat));
    const int64_t row = vc->catalogue().rowOf(sat.satID);
    vc->catalogue().setPositionTexts(row, position);
    return row;
  }
  // The categories reply again, as the start-up applies it, with the fields of purpose
  // `purposeId` (every purpose when "") changed by `change`.
  void applyCategoriesWith(const std::string& purposeId,
                           const std::function<void(localservice::PurposeCategory&)>& change) {
    localservice::SampleCatalogue changed = sample();
    for (auto& purpose : changed.purposes)
      if (purposeId.empty() || purpose.id == purposeId) change(purpose);
    vc->feed().applyCategories(localservice::categoriesText(changed));
  }
  size_t requestsFor(const std::string& script) { return service.requestsFor(script).size(); }
  double popupBottom() { return vc->card().PopupBottom ? vc->card().PopupBottom->constant() : -1; }

  localservice::LocalService service;
  std::shared_ptr<localservice::CatalogueWorld> world;
  std::shared_ptr<CardScreen> vc;
};

}  // namespace orbtest
