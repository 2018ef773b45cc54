// A main screen started as the window's root against the loopback service, on the manual clock,
// for the session, menu, lifecycle and news bundle tests. The catalogue requests are held, so no
// catalogue arrives unless a test puts rows in; the start-up's leaderboard, news bundle and
// catch-up replies have been applied when startScreen() returns.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "main_screen/ViewController.h"
#include "main_screen/session/NewsBundleReply.h"
#include "platform/net/UrlSession.h"
#include "platform/system/Config.h"
#include "support/LoopbackServiceTest.h"
#include "support/TestEnv.h"
#include "tools/local_service/LocalService.h"
#include "tools/local_service/Scripts.h"

namespace orbtest {

// Counts the news bundle replies it applies and the in-app notices it shows; records every start
// of a propagation chain; answers positions from a fixed text instead of the script when told.
class NoticeCountingViewController : public ViewController, public PositionSource {
 public:
  NoticeCountingViewController() {
    startUp().setRolesForTest({location(), checkins(), bundleCounter_, globeCamera()});
    session().setGuidesForTest(noticeCounter_);
    chains().setPositionSource(this);
    chains().setStartWatchForTest([this](const PropagationChains::StartRequest& start) {
      if (start.firstCall == 1)
        chainStarts.push_back({start.row, start.token, start.token == chains().runToken(),
                               platform::clock().monotonic()});
      return true;
    });
  }
  int bundleReplies = 0;
  int noticesShown = 0;
  struct ChainStart {
    int64_t row;
    int64_t token;
    bool current;  // the token was the current one when the start ran
    double at;     // manual-clock seconds
  };
  std::vector<ChainStart> chainStarts;
  bool fakePositions = false;
  size_t positionRequests = 0;

  // A news bundle reply is applied and counted.
  void applyBundleReply(NewsBundleReply reply) {
    session().applyNewsBootstrapReply(std::move(reply));
    ++bundleReplies;
  }
  void requestPosition(int64_t row, double seconds,
                       std::function<void(const platform::js::ScriptResult&)> completion) override {
    if (!fakePositions) {
      chains().evaluatePosition(row, seconds, std::move(completion));
      return;
    }
    ++positionRequests;
    const double longitude = 0.1 * static_cast<double>(row) + seconds / 6000.0;
    const std::string text =
        "{\"longitude\":" + std::to_string(longitude) + ",\"latitude\":0.3,\"height\":420.5}";
    platform::mainQueue().async([completion = std::move(completion), text] {
      completion(platform::js::ScriptResult::success(text));
    });
  }

 private:
  // The start-up's news bundle reply is counted as it is applied.
  class BundleCounter : public NewsBundleRole {
   public:
    explicit BundleCounter(NoticeCountingViewController& screen) : screen_(screen) {}
    void applyNewsBootstrapReply(NewsBundleReply reply) override {
      screen_.applyBundleReply(std::move(reply));
    }

   private:
    NoticeCountingViewController& screen_;
  };
  BundleCounter bundleCounter_{*this};
  // A notice the session shows is counted, not shown; the rest goes to the guides.
  class NoticeCounter : public GuideRole {
   public:
    explicit NoticeCounter(NoticeCountingViewController& screen) : screen_(screen) {}
    void fillNotificationPopup() override { ++screen_.noticesShown; }
    bool tutorialOn() const override { return screen_.tutorials().tutorialOn(); }
    int64_t guideStep() const override { return screen_.tutorials().guideStep(); }
    void tutorialLeaderboardStep() override { screen_.tutorials().tutorialLeaderboardStep(); }
    void goToMePressed() override { screen_.tutorials().goToMePressed(); }
    void locationFixArrived() override { screen_.tutorials().locationFixArrived(); }
    void keepNotice(nlohmann::json notice) override {
      screen_.tutorials().keepNotice(std::move(notice));
    }

   private:
    NoticeCountingViewController& screen_;
  };
  NoticeCounter noticeCounter_{*this};
};

class MainScreenFixture : public ManualTimeTest {
 protected:
  static constexpr const char* kCatalogueScript = "appSats8-19-2023.php";
  static constexpr const char* kValidateScript = "appValidateSatCat.php";
  static constexpr const char* kNewsScript = "appNews3-3-2023.php";

  void SetUp() override {
    ManualTimeTest::SetUp();
    localservice::registerScripts(service_);
    service_.hold(kCatalogueScript);
    service_.hold(kValidateScript);
    ASSERT_TRUE(orbtest::startLoopbackService(service_));
  }
  void TearDown() override {
    ui::window().reset();
    vc_.reset();
    orbtest::stopLoopbackService(service_);
    ManualTimeTest::TearDown();
  }

  // Makes the main screen the window's root (its start-up sequence runs) and waits for the
  // start-up replies; the notice the bundle queues has been shown (or not) on return.
  void startScreen() {
    vc_ = std::make_shared<NoticeCountingViewController>();
    ui::window().setRootViewController(vc_);
    ASSERT_TRUE(waitUntil([&] {
      return vc_->bundleReplies == 1 && !vc_->session().leaderString.empty() &&
             vc_->session().state().myAccHold == 0;
    }));
    advance(0);
  }

  // The news bundle request as a later start-up sends it; waits until its reply is applied.
  void fetchBundleAgain() {
    const int before = vc_->bundleReplies;
    sendBundleRequest();
    ASSERT_TRUE(waitUntil([&] { return vc_->bundleReplies > before; }));
    advance(0);
  }
  // Sends the news bundle request as the start-up does, without waiting.
  void sendBundleRequest() {
    std::weak_ptr<ui::ScreenController> weak = vc_;
    net::UrlSession::shared().get(
        platform::Config::serviceUrl(kNewsScript), {}, [weak](net::Response response) {
          platform::mainQueue().async([weak, reply = readNewsBundleReply(response)]() mutable {
            if (auto self = std::dynamic_pointer_cast<NoticeCountingViewController>(weak.lock()))
              self->applyBundleReply(std::move(reply));
          });
        });
  }

  // Closes whatever the main screen presents and lets the transition end.
  void dismissChild() {
    vc_->dismiss(false);
    advance(ui::kPresentDuration);
  }

  localservice::LocalService service_;
  std::shared_ptr<NoticeCountingViewController> vc_;
};

}  // namespace orbtest
