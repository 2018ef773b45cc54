// A main screen for the check-in tests, against the loopback service's catalogue and check-in
// scripts on the manual clock: positioning is recorded instead of run, the go-to list is recorded,
// and a globe view takes the lines.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "main_screen/ViewController.h"
#include "platform/system/Config.h"
#include "support/LoopbackServiceTest.h"
#include "support/TestEnv.h"
#include "tools/local_service/CardScripts.h"
#include "tools/local_service/CatalogueScripts.h"
#include "tools/local_service/CheckinScripts.h"
#include "tools/local_service/LocalService.h"
#include "tools/local_service/ServiceData.h"

namespace orbtest {

class CheckinScreen : public ViewController {
 public:
  std::vector<std::string> calls;

  bool startsUpOnLoad() const override { return false; }
  // Rows whose first position was asked for.
  std::vector<int64_t> positioned;

  CheckinScreen() {
    // Go-to lists are recorded, not opened.
    card().setRoleWatchForTest([this](const std::string& call) {
      if (call.rfind("goto ", 0) != 0) return true;
      calls.push_back(call);
      return false;
    });
    chains().setStartWatchForTest([this](const PropagationChains::StartRequest& start) {
      if (start.firstCall == 1) positioned.push_back(start.row);
      return false;
    });
  }
  static std::string text(const std::shared_ptr<ui::Label>& label) {
    if (!label) return "<none>";
    return label->text();
  }
};

class CheckinTest : public ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    localservice::CatalogueWorldOptions options;
    options.catalogueSize = 60;
    world = localservice::registerCatalogueScripts(service, options);
    localservice::registerCardScripts(service, world);
    checkinWorld = localservice::registerCheckinScripts(service, world);
    ASSERT_TRUE(orbtest::startLoopbackService(service));
    vc = std::make_shared<CheckinScreen>();
    vc->loadViewIfNeeded();
    vc->feed().applyCategories(localservice::categoriesText(sample()));
    vc->globeCamera().setGlobe(std::make_shared<globe::GlobeView>());
    // No member, and the catch-up reply has come: no account data is awaited.
    vc->session().restoreMemberId("-1");
    vc->session().applyCatchUpReply("", "", 200);
    vc->location().setObserver(37.7749f, -122.4194f);
    vc->feed().markCatalogueReady();
  }
  void TearDown() override {
    ui::window().reset();
    vc.reset();
    orbtest::stopLoopbackService(service);
    ManualTimeTest::TearDown();
  }

  const localservice::SampleCatalogue& sample() { return world->ready().catalogue; }
  // The n-th sample satellite in orbit (from 0).
  const localservice::SampleSatellite& inOrbit(size_t n) {
    for (const auto& sat : sample().satellites)
      if (sat.orbit >= 1 && n-- == 0) return sat;
    throw std::runtime_error("no such sample satellite");
  }
  // Appends the satellite as a catalogue row with a position; its row.
  int64_t addSatellite(const localservice::SampleSatellite& sat,
                       std::array<std::string, 3> position = {"0.5", "1.2", "412.34567"}) {
    vc->feed().appendSatelliteRecords(localservice::satelliteRecordText(sat));
    const int64_t row = vc->catalogue().rowOf(sat.satID);
    vc->catalogue().setPositionTexts(static_cast<size_t>(row), position);
    return row;
  }
  void setOverhead(std::vector<localservice::OverheadSatellite> overhead) {
    localservice::setOverhead(service, checkinWorld, std::move(overhead));
  }
  // Starts the nearby cycle and runs its first pass to the labels.
  void startCycle() {
    vc->checkins().requestNearbySatellites();
    finishPass();
  }
  // Waits for the pass's reply (when one was asked for) and runs the poll that shows it.
  void finishPass() {
    waitUntil([&] { return vc->checkins().state().NearbyCheckHelperBool != 0; });
    advance(0.1);
  }
  // The next pass, 2 s after the last, to its labels.
  void nextPass() {
    advance(2.0);
    finishPass();
  }
  // The running nearby cycle takes a reply naming these satellites (id, points text).
  void applyNearby(const std::vector<std::pair<std::string, std::string>>& satellites) {
    std::string ids, points;
    for (const auto& [id, satellitePoints] : satellites) {
      ids += id + ">";
      points += satellitePoints + ">";
    }
    const std::string count = std::to_string(satellites.size());
    vc->checkins().applyNearbyReply(vc->checkins().state().nearbyCycle,
                                    count + ">" + count + "|" + ids + "|" + points, "");
  }
  // Taps the check-in button and waits for the reply to be applied (not yet shown).
  void checkInAndWaitForReply() {
    vc->checkins().CheckIn->sendActions(ui::ControlEvent::TouchUpInside);
    ASSERT_TRUE(waitUntil([&] { return vc->checkins().state().viewHelperBool == 1; }));
  }
  size_t requestsFor(const std::string& script) { return service.requestsFor(script).size(); }
  size_t lines() { return vc->globeCamera().globe()->counts().visiblePolylines; }

  localservice::LocalService service;
  std::shared_ptr<localservice::CatalogueWorld> world;
  std::shared_ptr<localservice::CheckinWorld> checkinWorld;
  std::shared_ptr<CheckinScreen> vc;
};

}  // namespace orbtest
