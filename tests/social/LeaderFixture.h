// A leaderboard screen presented over a plain root screen, talking to the loopback service over
// real HTTP, on the manual clock.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/settings/Settings.h"
#include "platform/system/Config.h"
#include "social/LeaderViewController.h"
#include "support/LoopbackServiceTest.h"
#include "support/ScreenTest.h"
#include "tools/local_service/LeaderScripts.h"
#include "tools/local_service/LocalService.h"
#include "tools/local_service/Scripts.h"

namespace orbtest {

inline std::vector<std::string> entryTexts(const std::vector<LeaderEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.text());
  return out;
}

class LeaderFixture : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    localservice::registerScripts(service_);
    ASSERT_TRUE(orbtest::startLoopbackService(service_));
    leader_ = std::make_shared<LeaderViewController>();
  }
  void TearDown() override {
    ui::window().reset();
    leader_.reset();
    orbtest::stopLoopbackService(service_);
    ScreenTest::TearDown();
  }

  // Lets manual time pass in poll steps until `done` holds, waiting (bounded, real time) for the
  // replies in between; false when it never did.
  bool settle(const std::function<bool()>& done, int polls = 120) {
    for (int i = 0; i < polls; ++i) {
      if (done()) return true;
      waitUntil(done, 0.05);
      advance(0.5);
    }
    return done();
  }
  // Presses Refresh and waits until the refresh has been applied.
  bool refreshed() {
    const int before = leader_->exchangesApplied();
    leader_->Refresh->sendTouchUpInside();
    return settle([&] { return leader_->exchangesApplied() > before; });
  }
  // The service answers the leaderboard (`kLeaderboardScript`) or the friends board
  // (`kPalsScript`) with `reply` from now on: the boards' rows come through the screen's own
  // exchanges.
  void serve(const char* script, std::string reply) {
    service_.addScript(script, [reply = std::move(reply)](const localservice::ServiceRequest&,
                                                          localservice::ServiceData&) {
      return localservice::ServiceReply::text(reply);
    });
  }
  // Waits until an exchange after the `before`th has been applied.
  bool appliedAfter(int before) {
    return settle([&] { return leader_->exchangesApplied() > before; });
  }
  void present() {
    presentOverRoot(leader_);
    leader_->LeaderList->layoutIfNeeded();
  }
  int rows() { return leader_->LeaderList->numberOfRows(0); }
  template <class Cell>
  std::shared_ptr<Cell> cellAt(int row) {
    leader_->LeaderList->scrollToRow({0, row}, ui::ScrollPosition::Top);
    return std::dynamic_pointer_cast<Cell>(leader_->LeaderList->cellForRow({0, row}));
  }

  localservice::LocalService service_;
  std::shared_ptr<LeaderViewController> leader_;
};

}  // namespace orbtest
