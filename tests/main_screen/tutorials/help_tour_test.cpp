// The help overlay and its guided tour, step by step to its end, closing it midway, and the
// separation of the tour from the picture tutorial (both use TutorialModeOn 1 to 3).
#include <gtest/gtest.h>

#include "main_screen/tutorials/TutorialScreen.h"

namespace orbtest {
namespace {

class HelpTourTest : public TutorialScreenTest {
 protected:
  void openOverlay() {
    vc->restartTutorial();
    advance(1.0);
  }
  // Opens the overlay, starts the tour and makes the account: the check-in hint shows.
  void tourToCheckInHint() {
    openOverlay();
    vc->TutorialStart->sendTouchUpInside();
    advance(ViewController::kTourFade);
    vc->TutorialAccount->sendTouchUpInside();
    advance(1.0 + ViewController::kTourFade);
    vc->dismiss(false);
    advance(ui::kPresentDuration);
  }
  bool overlayShown() const {
    return !vc->HelpMenu->isHidden() && !vc->TutorialToes->isHidden() &&
           !vc->HelpLabel->isHidden() && vc->HelpMenu->alpha() > 0;
  }
  // Every screen's tour mode.
  std::vector<int64_t> modes() const {
    return {vc->TutorialModeOn, vc->SupPageVC->TutorialModeOn, vc->SatListVC->TutorialModeOn};
  }
  std::string hint() const { return vc->TutorialLabel->text(); }
};

TEST_F(HelpTourTest, OverlayOpensDimmedAndOkayClosesIt) {
  for (int round = 0; round < 2; ++round) {
    openOverlay();
    EXPECT_TRUE(overlayShown()) << round;
    EXPECT_DOUBLE_EQ(vc->HelpMenu->alpha(), 0.8);
    EXPECT_DOUBLE_EQ(vc->TutorialToes->alpha(), 0.8);
    EXPECT_DOUBLE_EQ(vc->HelpLabel->alpha(), 1);
    EXPECT_TRUE(vc->feed.LoadingMessage->isHidden());
    vc->HelpOkayButton->sendTouchUpInside();
    EXPECT_DOUBLE_EQ(vc->HelpMenu->alpha(), 0);
    advance(0.2);
    EXPECT_TRUE(vc->HelpMenu->isHidden());
    EXPECT_TRUE(vc->TutorialToes->isHidden());
    EXPECT_TRUE(vc->HelpLabel->isHidden());
  }
}

TEST_F(HelpTourTest, TapsReachOkayAndTheHighlightedButtonAboveTheDimming) {
  auto hitAt = [&](const std::shared_ptr<ui::View>& target) {
    const ui::Rect frame = target->frameInWindow();
    return vc->view()->hitTest({frame.x + frame.width / 2, frame.y + frame.height / 2});
  };
  openOverlay();
  EXPECT_EQ(hitAt(vc->HelpOkayButton), vc->HelpOkayButton);
  vc->TutorialStart->sendTouchUpInside();
  advance(ViewController::kTourFade);
  EXPECT_EQ(hitAt(vc->TutorialAccount), vc->TutorialAccount);
  EXPECT_EQ(hitAt(vc->HelpOkayButton), vc->HelpOkayButton);
  // Elsewhere the dimming takes the tap: nothing under it is reached.
  EXPECT_EQ(vc->view()->hitTest({5, 5}), vc->TutorialToes);

  // The promotion popup shows the dimming behind it; its buttons stay reachable.
  vc->PromotionPopup->setHidden(false);
  vc->PromotionPopup->setAlpha(1);
  auto dismiss = vc->PromotionPopup->subviews().back();
  EXPECT_EQ(hitAt(dismiss), dismiss);
}

TEST_F(HelpTourTest, TheOpenerOnTheMainScreenIsReachableAndOpensTheOverlay) {
  // The opener stands on the main screen itself, not inside the hidden help panel it opens.
  for (auto parent = vc->NewStartTutorialButton->superview(); parent; parent = parent->superview())
    EXPECT_FALSE(parent->isHidden()) << parent->name();
  const ui::Rect frame = vc->NewStartTutorialButton->frameInWindow();
  auto hit = vc->view()->hitTest({frame.x + frame.width / 2, frame.y + frame.height / 2});
  while (hit && hit != vc->NewStartTutorialButton) hit = hit->superview();
  ASSERT_EQ(hit, vc->NewStartTutorialButton);
  ASSERT_EQ(vc->NewStartTutorialButton->gestureRecognizers().size(), 1u);
  EXPECT_TRUE(vc->NewStartTutorialButton->gestureRecognizers()[0]->fire());
  advance(1.0);
  EXPECT_TRUE(overlayShown());
}

TEST_F(HelpTourTest, OkayBeforeTheIdIsReadLeavesItUnknown) {
  vc->session.myID = -2;
  openOverlay();
  vc->HelpOkayButton->sendTouchUpInside();
  EXPECT_EQ(vc->session.myID, -1);
  vc->session.myID = 42;
  openOverlay();
  vc->HelpOkayButton->sendTouchUpInside();
  EXPECT_EQ(vc->session.myID, 42);
}

TEST_F(HelpTourTest, TheTourRunsStepByStepToItsEnd) {
  openOverlay();
  vc->TutorialStart->sendTouchUpInside();
  EXPECT_EQ(hint(), "WE'LL GET STARTED BY MAKING AN ACCOUNT.");
  EXPECT_DOUBLE_EQ(vc->HelpMenu->alpha(), 0.6);
  EXPECT_DOUBLE_EQ(vc->TutorialAccount->alpha(), 1);
  advance(ViewController::kTourFade);
  EXPECT_TRUE(vc->TutorialStart->isHidden());
  EXPECT_TRUE(vc->TutorialAccount->isEnabled());

  vc->TutorialAccount->sendTouchUpInside();
  EXPECT_EQ(vc->SupPageVC->TutorialModeOn, 1);
  EXPECT_EQ(vc->presentedViewController(), vc->SupPageVC);
  EXPECT_EQ(vc->calls, std::vector<std::string>{"new account popup"});
  advance(0.9);
  EXPECT_EQ(vc->TutorialModeOn, 0);
  advance(0.11);
  EXPECT_EQ(vc->TutorialModeOn, 1);
  EXPECT_EQ(hint(),
            "NOW LET'S TRY CHECKING IN!\n\nDON'T WORRY IF IT'S UNAVAILABLE, THAT WILL CHANGE VERY "
            "SOON!");
  EXPECT_DOUBLE_EQ(vc->TutorialCheckinImage->alpha(), 1);
  advance(ViewController::kTourFade);
  EXPECT_FALSE(vc->TutorialAccount->isEnabled());
  EXPECT_TRUE(vc->TutorialCheckin->isEnabled());
  vc->dismiss(false);
  advance(ui::kPresentDuration);

  // The check-in hint's OKAY moves on to flying to the user.
  ASSERT_FALSE(vc->HelpOkayButton->isHidden());
  vc->HelpOkayButton->sendTouchUpInside();
  EXPECT_EQ(vc->TutorialModeOn, 2);
  advance(ViewController::kTourFade);
  EXPECT_TRUE(vc->TutorialGoToMe->isEnabled());
  EXPECT_FALSE(vc->TutorialCheckin->isEnabled());

  vc->catalogue.highlightStop = {0, 0};
  vc->globeCamera.GoToMe->sendTouchUpInside();
  EXPECT_EQ(vc->catalogue.highlightStop, (std::vector<int64_t>{1, 1}));
  advance(ViewController::kTourFade);
  EXPECT_EQ(hint(),
            "TAKE A QUICK LOOK AT OUR LEADERBOARDS!\n\nTAPPING THE BUTTON AT THE TOP WILL REFRESH "
            "YOUR DATA.");
  EXPECT_TRUE(vc->TutorialLeaders->isEnabled());
  EXPECT_FALSE(vc->TutorialGoToMe->isEnabled());

  vc->Leaders->sendTouchUpInside();
  advance(ViewController::kTourFade);
  EXPECT_EQ(hint(),
            "CHECK OUT THE NEWS PAGE TO KEEP UP WITH RECENT SPACE NEWS,\n\nTRACK POTENTIAL "
            "COLLISIONS, AND WATCH THEM HAPPEN IN REAL TIME!");
  EXPECT_DOUBLE_EQ(vc->TutorialOkayPosition->constant(), vc->view()->bounds().width / 2 - 70);
  EXPECT_EQ(vc->HelpOkayButton->title(), "OKAY");
  vc->dismiss(false);
  advance(ui::kPresentDuration);

  vc->HelpOkayButton->sendTouchUpInside();
  EXPECT_EQ(vc->TutorialModeOn, 3);
  EXPECT_EQ(hint(), "THE 'GEO' BUTTON IN THE UPPER LEFT WILL BRING YOU TO GEOSTATIONARY VIEW.");
  vc->SatListVC->TutorialModeOn = 3;
  vc->HelpOkayButton->sendTouchUpInside();
  EXPECT_EQ(modes(), (std::vector<int64_t>{0, 0, 0}));
  EXPECT_EQ(hint(),
            "AND FINALLY, ENTER AUGMENTED REALITY BY TAPPING 'AR' IN THE UPPER RIGHT!\n\nTHANK YOU "
            "FOR DOWNLOADING, AND ENJOY!");
  EXPECT_TRUE(overlayShown());
  vc->HelpOkayButton->sendTouchUpInside();
  advance(0.2);
  EXPECT_FALSE(overlayShown());
  EXPECT_EQ(vc->tutorials.open, TutorialState::Guide::None);
}

TEST_F(HelpTourTest, ClosingAtTheStartOfTheTourEndsIt) {
  openOverlay();
  vc->TutorialStart->sendTouchUpInside();
  advance(ViewController::kTourFade);
  // OKAY stays on screen in the account step and closes the overlay.
  ASSERT_FALSE(vc->HelpOkayButton->isHidden());
  vc->HelpOkayButton->sendTouchUpInside();
  advance(0.2);
  EXPECT_FALSE(overlayShown());
  EXPECT_TRUE(vc->TutorialAccount->isHidden());
  EXPECT_FALSE(vc->TutorialAccount->isEnabled());
  EXPECT_EQ(vc->tutorials.open, TutorialState::Guide::None);
}

TEST_F(HelpTourTest, AfterTheCheckInHintThereIsAlwaysAWayOut) {
  tourToCheckInHint();
  ASSERT_EQ(vc->TutorialModeOn, 1);
  vc->SatListVC->TutorialModeOn = 1;
  // However long the user waits, OKAY leads out in three taps; each step shows a new hint.
  std::vector<std::string> hints;
  for (int tap = 0; tap < 4 && vc->tutorials.open != TutorialState::Guide::None; ++tap) {
    vc->HelpOkayButton->sendTouchUpInside();
    advance(ViewController::kTourFade);
    hints.push_back(hint());
  }
  advance(0.2);
  EXPECT_FALSE(overlayShown());
  EXPECT_EQ(modes(), (std::vector<int64_t>{0, 0, 0}));
  EXPECT_EQ(hints.size(), 4u);
  EXPECT_NE(hints[0], hints[1]);
  EXPECT_NE(hints[1], hints[2]);
}

TEST_F(HelpTourTest, ALocationFixDuringTheCheckInHintLeavesTheTourWhereItIs) {
  tourToCheckInHint();
  ASSERT_EQ(vc->TutorialModeOn, 1);
  const std::string checkInHint = hint();
  const std::string title = vc->NewestTutorialButton1->title();
  vc->requestLocationPermission();
  ASSERT_TRUE(waitUntil([&] { return vc->location.locationManager->isUpdating(); }));
  ASSERT_TRUE(vc->location.locationManager->pushFix(51.5, -0.12));
  ASSERT_TRUE(waitUntil([&] { return vc->location.FirstLocationReceived; }));
  advance(1.0);
  EXPECT_EQ(vc->TutorialModeOn, 1);
  EXPECT_EQ(hint(), checkInHint);
  EXPECT_EQ(vc->NewestTutorialButton1->title(), title);
  EXPECT_TRUE(vc->NewestTutorialButton2->isHidden());
}

TEST_F(HelpTourTest, PictureTutorialPagesDoNotDriveTheTour) {
  // Page 2 of the picture tutorial is mode 2, as is the tour's later hints.
  vc->openPictureTutorial();
  vc->NewestTutorialButton1->sendTouchUpInside();
  advance(ViewController::kTutorialPageChange);
  ASSERT_EQ(vc->TutorialModeOn, 2);
  const std::string before = hint();
  vc->globeCamera.GoToMe->sendTouchUpInside();
  vc->Leaders->sendTouchUpInside();
  advance(1.0);
  EXPECT_EQ(hint(), before);
  EXPECT_EQ(vc->TutorialModeOn, 2);
  EXPECT_TRUE(vc->TutorialLeaders->isHidden());
}

}  // namespace
}  // namespace orbtest
