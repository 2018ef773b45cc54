// The guides on their own, with a fake host: what the tour asks of the screen, and no delayed
// step once the host is gone.
#include <gtest/gtest.h>

#include <memory>

#include "main_screen/InertRoles.h"
#include "main_screen/tutorials/Tutorials.h"
#include "platform/ui/Label.h"
#include "support/TestEnv.h"

namespace orbtest {
namespace {

class FakeTutorialHost : public TutorialHost {
 public:
  std::shared_ptr<ui::View> screen = std::make_shared<ui::View>();
  std::vector<std::string> calls;

  std::shared_ptr<ui::View> tutorialScreenView() override { return screen; }
  void tutorialOpenAccount() override { calls.push_back("account"); }
  void tutorialChildScreensStep(int step) override {
    calls.push_back("child step " + std::to_string(step));
  }
  void tutorialRetryStartUp() override { calls.push_back("retry"); }
  void tutorialOpenSupport() override { calls.push_back("support"); }
  bool checkInPossible = false;
  bool tutorialCheckIn() override {
    calls.push_back(checkInPossible ? "check in" : "no check-in");
    return checkInPossible;
  }
};

// The objects the guides use record their calls with the host's, in one order.
class RecordingRoles : public InertRoles {
 public:
  explicit RecordingRoles(std::vector<std::string>& calls) : calls_(calls) {}
  void requestLocationPermission() override { calls_.push_back("permission"); }
  void stopHighlights() override { calls_.push_back("stop highlights"); }
  void treatUnreadIdAsNoMember() override { calls_.push_back("okay"); }
  void goToIdList(const std::string& ids, int, int) override { calls_.push_back("goto " + ids); }

 private:
  std::vector<std::string>& calls_;
};

class TutorialsHostTest : public ManualTimeTest {
 protected:
  FakeTutorialHost host;
  RecordingRoles roles{host.calls};
  Tutorials guides{{roles, roles, roles, roles, roles}, host};
};

TEST_F(TutorialsHostTest, TheTourAsksTheScreenForEachOfItsSteps) {
  guides.TutorialStartAction();
  guides.TutorialAccountAction();
  EXPECT_EQ(host.calls, std::vector<std::string>{"account"});
  advance(1.0);
  EXPECT_EQ(guides.state().TutorialModeOn, 1);
  // OKAY: from the check-in hint to the later hints, then the GEO hint, then the last one, where
  // the child screens leave the tour; then OKAY closes the overlay.
  guides.HelpOkayButtonAction();
  guides.HelpOkayButtonAction();
  guides.HelpOkayButtonAction();
  EXPECT_EQ(guides.state().TutorialModeOn, 0);
  guides.HelpOkayButtonAction();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"account", "okay", "okay", "okay", "child step 0",
                                                  "okay", "child step 0"}));
  EXPECT_EQ(guides.state().open, TutorialState::Guide::None);
}

TEST_F(TutorialsHostTest, TheCheckInStepsControlChecksInOrSaysThatOkayGoesOn) {
  struct Case {
    bool possible;
    int64_t stepAfter;
    const char* hintStart;
  };
  const Case cases[] = {{false, 1, "CHECKING IN IS NOT AVAILABLE RIGHT NOW"},
                        {true, 2, "TAP THE LOCATION BUTTON"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.possible);
    Tutorials tour{{roles, roles, roles, roles, roles}, host};
    tour.TutorialLabel = std::make_shared<ui::Label>();
    tour.TutorialStartAction();
    tour.TutorialAccountAction();
    advance(1.0 + Tutorials::kTourFade);
    ASSERT_EQ(tour.state().TutorialModeOn, 1);
    EXPECT_NE(tour.TutorialLabel->text().find("PRESS OKAY TO GO ON."), std::string::npos);
    host.calls.clear();
    host.checkInPossible = c.possible;
    tour.TutorialCheckinAction();
    EXPECT_EQ(host.calls, std::vector<std::string>{c.possible ? "check in" : "no check-in"});
    EXPECT_EQ(tour.state().TutorialModeOn, c.stepAfter);
    EXPECT_EQ(tour.TutorialLabel->text().rfind(c.hintStart, 0), 0u) << tour.TutorialLabel->text();
    if (!c.possible) {
      EXPECT_NE(tour.TutorialLabel->text().find("PRESS OKAY TO GO ON."), std::string::npos);
    }
    // Outside the check-in step the control asks nothing of the screen.
    host.calls.clear();
    tour.TutorialCheckinAction();
    if (c.possible) {
      EXPECT_TRUE(host.calls.empty());
    }
  }
}

TEST_F(TutorialsHostTest, NoDelayedStepRunsOnceTheGuidesAreGone) {
  // The same tour, once with the guides kept (the check-in hint arrives) and once with them gone.
  for (const bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "gone" : "kept");
    auto guides =
        std::make_unique<Tutorials>(TutorialRoles{roles, roles, roles, roles, roles}, host);
    const auto label = std::make_shared<ui::Label>();
    guides->TutorialLabel = label;
    guides->TutorialStartAction();
    guides->TutorialAccountAction();
    const std::string shown = label->text();
    const auto calls = host.calls;
    if (gone) guides.reset();
    advance(5);
    EXPECT_EQ(label->text() == shown, gone);
    EXPECT_EQ(host.calls, calls);
  }
}

TEST_F(TutorialsHostTest, TheNoticeButtonOpensItsSatellitesWhenItHasNoLink) {
  guides.keepNotice({{"buttonSats", "25544,-7"}, {"buttonLink", ""}});
  guides.openNotificationTarget();
  EXPECT_EQ(host.calls, std::vector<std::string>{"goto 25544,-7"});
}

}  // namespace
}  // namespace orbtest
