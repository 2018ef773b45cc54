// The help overlay and its guided tour, step by step to its end, closing it midway, and the
// separation of the tour from the picture tutorial (both use TutorialModeOn 1 to 3).
#include <gtest/gtest.h>

#include "main_screen/catalogue/TestRows.h"
#include "main_screen/tutorials/TutorialScreen.h"
#include "platform/window/WindowRenderer.h"
#include "platform/window/WindowTestSupport.h"

namespace orbtest {
namespace {

// Each helper drives the overlay through its own buttons and then advances manual time past the
// fade it starts, so the tests' checks see the settled state rather than a view midway through an
// animation.
class HelpTourTest : public TutorialScreenTest {
 protected:
  void openOverlay() {
    // The one-second advance lets the overlay finish appearing: the next test reads HelpMenu at
    // alpha 0.8 straight after this call.
    vc->tutorials().restartTutorial();
    advance(1.0);
  }
  // Opens the overlay, starts the tour and makes the account: the check-in hint shows.
  void tourToCheckInHint() {
    openOverlay();
    vc->tutorials().TutorialStart->sendTouchUpInside();
    advance(Tutorials::kTourFade);
    vc->tutorials().TutorialAccount->sendTouchUpInside();
    // The account step's mode falls to 0 and only comes back to 1 after about a second (0 at 0.9
    // s, 1 at 1.01 s in the step-by-step test), so waiting one second plus the fade lands on the
    // settled check-in hint.
    advance(1.0 + Tutorials::kTourFade);
    // Closes the account page that tapping TutorialAccount presented; the tour's OKAY and rings
    // are only tapped after the dismissal has run its full duration.
    vc->dismiss(false);
    advance(ui::kPresentDuration);
  }
  bool overlayShown() const {
    // The alpha check matters because OKAY sets the panel's alpha to 0 at once but hides the views
    // only after 0.2 s, so a panel that is fading out counts as not shown.
    return !vc->tutorials().HelpMenu->isHidden() && !vc->tutorials().TutorialToes->isHidden() &&
           !vc->tutorials().HelpLabel->isHidden() && vc->tutorials().HelpMenu->alpha() > 0;
  }
  // Every screen's tour mode.
  std::vector<int64_t> modes() const {
    // The order is overlay, account page, list; the tests compare against {0, 0, 0} once the tour
    // has ended on every screen.
    return {vc->tutorials().state().TutorialModeOn, vc->SupPageVC->TutorialModeOn,
            vc->SatListVC->state().TutorialModeOn};
  }
  std::string hint() const { return vc->tutorials().TutorialLabel->text(); }
};

TEST_F(HelpTourTest, OverlayOpensDimmedAndOkayClosesIt) {
  // Two rounds show that closing leaves the overlay able to open again in the same state.
  for (int round = 0; round < 2; ++round) {
    openOverlay();
    EXPECT_TRUE(overlayShown()) << round;
    EXPECT_DOUBLE_EQ(vc->tutorials().HelpMenu->alpha(), 0.8);
    EXPECT_DOUBLE_EQ(vc->tutorials().TutorialToes->alpha(), 0.8);
    EXPECT_DOUBLE_EQ(vc->tutorials().HelpLabel->alpha(), 1);
    EXPECT_TRUE(vc->feed().LoadingMessage->isHidden());
    vc->tutorials().HelpOkayButton->sendTouchUpInside();
    // OKAY fades at once; hiding follows within 0.2 s, checked next.
    EXPECT_DOUBLE_EQ(vc->tutorials().HelpMenu->alpha(), 0);
    advance(0.2);
    EXPECT_TRUE(vc->tutorials().HelpMenu->isHidden());
    EXPECT_TRUE(vc->tutorials().TutorialToes->isHidden());
    EXPECT_TRUE(vc->tutorials().HelpLabel->isHidden());
    // The tour's start button goes with the panel: nothing of it stays over the screens after.
    EXPECT_TRUE(vc->tutorials().TutorialStart->isHidden());
    EXPECT_DOUBLE_EQ(vc->tutorials().TutorialStart->alpha(), 0);
  }
  // Renders the whole window with the overlay closed, so the kept snapshot shows whether anything
  // of the panel stays drawn.
  ui::window().setRootViewController(vc);
  window::WindowRenderer renderer;
  keepSnapshot(renderer.render(1.0, platform::clock().monotonic()), "help-closed");
  ui::window().reset();  // the window lets go of the screen before the test's end
}

TEST_F(HelpTourTest, OpeningAgainWhileThePanelFadesOutKeepsItWhole) {
  openOverlay();
  vc->tutorials().HelpOkayButton->sendTouchUpInside();
  // 0.1 s is halfway through the 0.2 s close, so the reopen below lands on a panel that is still
  // fading out.
  advance(0.1);
  openOverlay();
  EXPECT_TRUE(overlayShown());
  EXPECT_FALSE(vc->tutorials().TutorialStart->isHidden());
  EXPECT_DOUBLE_EQ(vc->tutorials().TutorialStart->alpha(), 1);
  // Started from there, the tour has its panel, dimming and OKAY.
  vc->tutorials().TutorialStart->sendTouchUpInside();
  advance(Tutorials::kTourFade);
  EXPECT_TRUE(overlayShown());
  EXPECT_FALSE(vc->tutorials().HelpOkayButton->isHidden());
}

TEST_F(HelpTourTest, ThePanelNamesTheControlsAndGivesWayToTheTourHints) {
  // The cast yields null if "HelpText" is missing or is not a label; the ASSERT stops the test
  // before it is used.
  const auto text =
      std::dynamic_pointer_cast<ui::Label>(vc->tutorials().HelpLabel->findByName("HelpText"));
  ASSERT_TRUE(text);
  // The five buttons of the right-hand column, the five of the bottom bar, and the search.
  for (const char* words : {"LOCATION", "GEOSTATIONARY", "SKY VIEW", "RANDOM SATELLITE",
                            "SEVERAL SATELLITES", "SATELLITE LIST", "LEADERBOARD", "CHECK IN",
                            "NEWS AND EVENTS", "ACCOUNT", "TO FIND A SATELLITE"}) {
    SCOPED_TRACE(words);
    EXPECT_NE(text->text().find(words), std::string::npos);
  }
  // A second round checks that the text comes back at full alpha after the tour hid it.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    openOverlay();
    EXPECT_FALSE(text->isHidden());
    EXPECT_DOUBLE_EQ(text->alpha(), 1);
    // The tour's hints take the panel's upper part: the text fades out for them.
    vc->tutorials().TutorialStart->sendTouchUpInside();
    advance(Tutorials::kTourFade);
    EXPECT_TRUE(text->isHidden());
    // The 0.2 s advance lets the close finish before the next round reopens.
    vc->tutorials().closeHelpOverlay();
    advance(0.2);
  }
}

TEST_F(HelpTourTest, TheCheckInStepsRingedControlSaysHowToGoOnWhenNoCheckInIsPossible) {
  tourToCheckInHint();
  ASSERT_EQ(vc->tutorials().state().TutorialModeOn, 1);
  // With check-in off, the hit test below proves the ring, not the button under it, takes the tap,
  // so the tour must explain itself instead of advancing.
  vc->checkins().CheckIn->setEnabled(false);
  const ui::Rect ring = vc->tutorials().TutorialCheckin->frameInWindow();
  auto hit = vc->view()->hitTest({ring.x + ring.width / 2, ring.y + ring.height / 2});
  ASSERT_EQ(hit, vc->tutorials().TutorialCheckin);
  vc->tutorials().TutorialCheckin->sendTouchUpInside();
  EXPECT_EQ(vc->tutorials().state().TutorialModeOn, 1);
  EXPECT_EQ(hint(),
            "CHECKING IN IS NOT AVAILABLE RIGHT NOW: NO NEW SATELLITES ARE OVERHEAD.\n\nPRESS "
            "OKAY TO GO ON.");
  // With a check-in possible, the ring's click is the check-in button's, and the tour goes on.
  vc->checkins().CheckIn->setEnabled(true);
  // Same ring, now with check-in possible: the mode steps from 1 to 2.
  vc->tutorials().TutorialCheckin->sendTouchUpInside();
  EXPECT_EQ(vc->tutorials().state().TutorialModeOn, 2);
  EXPECT_EQ(hint(), "TAP THE LOCATION BUTTON IN THE UPPER RIGHT TO FLY TO WHERE YOU ARE.");
}

TEST_F(HelpTourTest, TapsReachOkayAndTheHighlightedButtonAboveTheDimming) {
  // Hit-tests the centre of the target's window frame; equality with the target means the tap
  // lands on that view and not on the dimming above it.
  auto hitAt = [&](const std::shared_ptr<ui::View>& target) {
    const ui::Rect frame = target->frameInWindow();
    return vc->view()->hitTest({frame.x + frame.width / 2, frame.y + frame.height / 2});
  };
  openOverlay();
  EXPECT_EQ(hitAt(vc->tutorials().HelpOkayButton), vc->tutorials().HelpOkayButton);
  vc->tutorials().TutorialStart->sendTouchUpInside();
  advance(Tutorials::kTourFade);
  EXPECT_EQ(hitAt(vc->tutorials().TutorialAccount), vc->tutorials().TutorialAccount);
  EXPECT_EQ(hitAt(vc->tutorials().HelpOkayButton), vc->tutorials().HelpOkayButton);
  // Elsewhere the dimming takes the tap: nothing under it is reached.
  EXPECT_EQ(vc->view()->hitTest({5, 5}), vc->tutorials().TutorialToes);

  // The promotion popup shows the dimming behind it; its buttons stay reachable.
  vc->tutorials().PromotionPopup->setHidden(false);
  vc->tutorials().PromotionPopup->setAlpha(1);
  auto dismiss = vc->tutorials().PromotionPopup->subviews().back();
  EXPECT_EQ(hitAt(dismiss), dismiss);
}

TEST_F(HelpTourTest, TheOpenerOnTheMainScreenIsReachableAndOpensTheOverlay) {
  // The opener stands on the main screen itself, not inside the hidden help panel it opens.
  for (auto parent = vc->tutorials().NewStartTutorialButton->superview(); parent;
       parent = parent->superview())
    EXPECT_FALSE(parent->isHidden()) << parent->name();
  const ui::Rect frame = vc->tutorials().NewStartTutorialButton->frameInWindow();
  auto hit = vc->view()->hitTest({frame.x + frame.width / 2, frame.y + frame.height / 2});
  while (hit && hit != vc->tutorials().NewStartTutorialButton) hit = hit->superview();
  ASSERT_EQ(hit, vc->tutorials().NewStartTutorialButton);
  ASSERT_EQ(vc->tutorials().NewStartTutorialButton->gestureRecognizers().size(), 1u);
  // fire() returning true means the button's single recognizer acted; the overlay then shows after
  // a second.
  EXPECT_TRUE(vc->tutorials().NewStartTutorialButton->gestureRecognizers()[0]->fire());
  advance(1.0);
  EXPECT_TRUE(overlayShown());
}

TEST_F(HelpTourTest, OkayBeforeTheIdIsReadLeavesItUnknown) {
  // Trace: with "-2" restored, OKAY leaves myID at -1; with "42" restored, OKAY gives 42.
  vc->session().restoreMemberId("-2");
  openOverlay();
  vc->tutorials().HelpOkayButton->sendTouchUpInside();
  EXPECT_EQ(vc->session().state().myID, -1);
  vc->session().restoreMemberId("42");
  openOverlay();
  vc->tutorials().HelpOkayButton->sendTouchUpInside();
  EXPECT_EQ(vc->session().state().myID, 42);
}

TEST_F(HelpTourTest, TheTourRunsStepByStepToItsEnd) {
  openOverlay();
  vc->tutorials().TutorialStart->sendTouchUpInside();
  EXPECT_EQ(hint(), "WE'LL GET STARTED BY MAKING AN ACCOUNT.");
  // During the tour the panel dims to 0.6, while the ringed account button stays fully opaque
  // above it.
  EXPECT_DOUBLE_EQ(vc->tutorials().HelpMenu->alpha(), 0.6);
  EXPECT_DOUBLE_EQ(vc->tutorials().TutorialAccount->alpha(), 1);
  advance(Tutorials::kTourFade);
  EXPECT_TRUE(vc->tutorials().TutorialStart->isHidden());
  EXPECT_TRUE(vc->tutorials().TutorialAccount->isEnabled());

  vc->tutorials().TutorialAccount->sendTouchUpInside();
  EXPECT_EQ(vc->SupPageVC->TutorialModeOn, 1);
  EXPECT_EQ(vc->presentedViewController(), vc->SupPageVC);
  // The account page shows its new-account popup.
  ASSERT_TRUE(vc->SupPageVC->signIn.NewAccPopup);
  EXPECT_FALSE(vc->SupPageVC->signIn.NewAccPopup->isHidden());
  advance(0.9);
  // Between 0.9 s and 1.01 s the mode drops to 0, then returns as 1 with the check-in hint; a
  // check made earlier would still see the account step.
  EXPECT_EQ(vc->tutorials().state().TutorialModeOn, 0);
  advance(0.11);
  EXPECT_EQ(vc->tutorials().state().TutorialModeOn, 1);
  EXPECT_EQ(hint(),
            "NOW LET'S TRY CHECKING IN!\n\nDON'T WORRY IF IT'S UNAVAILABLE, THAT WILL CHANGE VERY "
            "SOON! PRESS OKAY TO GO ON.");
  EXPECT_DOUBLE_EQ(vc->tutorials().TutorialCheckinImage->alpha(), 1);
  advance(Tutorials::kTourFade);
  EXPECT_FALSE(vc->tutorials().TutorialAccount->isEnabled());
  EXPECT_TRUE(vc->tutorials().TutorialCheckin->isEnabled());
  vc->dismiss(false);
  advance(ui::kPresentDuration);

  // The check-in hint's OKAY moves on to flying to the user.
  ASSERT_FALSE(vc->tutorials().HelpOkayButton->isHidden());
  vc->tutorials().HelpOkayButton->sendTouchUpInside();
  EXPECT_EQ(vc->tutorials().state().TutorialModeOn, 2);
  advance(Tutorials::kTourFade);
  EXPECT_TRUE(vc->tutorials().TutorialGoToMe->isEnabled());
  EXPECT_FALSE(vc->tutorials().TutorialCheckin->isEnabled());

  // Two satellites blinking as selected.
  replaceTestRows(vc->catalogue(), {{.id = "1"}, {.id = "2"}});
  vc->catalogue().startHighlight(0);
  vc->catalogue().startHighlight(1);
  ASSERT_EQ(vc->catalogue().highlightStop(), (std::vector<int64_t>{0, 0}));
  vc->globeCamera().GoToMe->sendTouchUpInside();
  EXPECT_EQ(vc->catalogue().highlightStop(), (std::vector<int64_t>{1, 1}));
  advance(Tutorials::kTourFade);
  EXPECT_EQ(hint(),
            "TAKE A QUICK LOOK AT OUR LEADERBOARDS!\n\nTAPPING THE BUTTON AT THE TOP WILL REFRESH "
            "YOUR DATA.");
  EXPECT_TRUE(vc->tutorials().TutorialLeaders->isEnabled());
  EXPECT_FALSE(vc->tutorials().TutorialGoToMe->isEnabled());

  vc->menu().Leaders->sendTouchUpInside();
  advance(Tutorials::kTourFade);
  EXPECT_EQ(hint(),
            "CHECK OUT THE NEWS PAGE TO KEEP UP WITH RECENT SPACE NEWS,\n\nTRACK POTENTIAL "
            "COLLISIONS, AND WATCH THEM HAPPEN IN REAL TIME!");
  // OKAY is placed 70 points left of the view's centre for the news hint.
  EXPECT_DOUBLE_EQ(vc->tutorials().TutorialOkayPosition->constant(),
                   vc->view()->bounds().width / 2 - 70);
  EXPECT_EQ(vc->tutorials().HelpOkayButton->title(), "OKAY");
  vc->dismiss(false);
  advance(ui::kPresentDuration);

  vc->tutorials().HelpOkayButton->sendTouchUpInside();
  EXPECT_EQ(vc->tutorials().state().TutorialModeOn, 3);
  EXPECT_EQ(hint(), "THE 'GEO' BUTTON IN THE UPPER LEFT WILL BRING YOU TO GEOSTATIONARY VIEW.");
  // The list is set to step 3 by hand before the last OKAY; after it, all three screens report
  // mode 0.
  vc->SatListVC->setTourStep(3);
  vc->tutorials().HelpOkayButton->sendTouchUpInside();
  EXPECT_EQ(modes(), (std::vector<int64_t>{0, 0, 0}));
  EXPECT_EQ(hint(),
            "AND FINALLY, ENTER AUGMENTED REALITY BY TAPPING 'AR' IN THE UPPER RIGHT!\n\nTHANK YOU "
            "FOR DOWNLOADING, AND ENJOY!");
  EXPECT_TRUE(overlayShown());
  // The final hint still shows the overlay; only this OKAY closes it and clears the open guide.
  vc->tutorials().HelpOkayButton->sendTouchUpInside();
  advance(0.2);
  EXPECT_FALSE(overlayShown());
  EXPECT_EQ(vc->tutorials().state().open, TutorialState::Guide::None);
}

TEST_F(HelpTourTest, ClosingAtTheStartOfTheTourEndsIt) {
  openOverlay();
  vc->tutorials().TutorialStart->sendTouchUpInside();
  advance(Tutorials::kTourFade);
  // OKAY stays on screen in the account step and closes the overlay.
  ASSERT_FALSE(vc->tutorials().HelpOkayButton->isHidden());
  // In the account step OKAY ends the tour at once, leaving the account ring hidden and disabled.
  vc->tutorials().HelpOkayButton->sendTouchUpInside();
  advance(0.2);
  EXPECT_FALSE(overlayShown());
  EXPECT_TRUE(vc->tutorials().TutorialAccount->isHidden());
  EXPECT_FALSE(vc->tutorials().TutorialAccount->isEnabled());
  EXPECT_EQ(vc->tutorials().state().open, TutorialState::Guide::None);
}

TEST_F(HelpTourTest, AfterTheCheckInHintThereIsAlwaysAWayOut) {
  tourToCheckInHint();
  ASSERT_EQ(vc->tutorials().state().TutorialModeOn, 1);
  // The list is put on step 1 to match the check-in hint before tapping on.
  vc->SatListVC->setTourStep(1);
  // However long the user waits, OKAY leads out in three taps; each step shows a new hint.
  std::vector<std::string> hints;
  // The cap of four taps bounds the loop should the guide never close; the test expects four hints
  // recorded and no two in a row the same.
  for (int tap = 0; tap < 4 && vc->tutorials().state().open != TutorialState::Guide::None; ++tap) {
    vc->tutorials().HelpOkayButton->sendTouchUpInside();
    advance(Tutorials::kTourFade);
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
  ASSERT_EQ(vc->tutorials().state().TutorialModeOn, 1);
  const std::string checkInHint = hint();
  const std::string title = vc->tutorials().NewestTutorialButton1->title();
  vc->requestLocationPermission();
  // The fix is pushed only once the manager is updating; the one-second advance then lets any
  // timed work that follows the first fix run before checking that the hint, mode and buttons are
  // unchanged.
  ASSERT_TRUE(waitUntil([&] { return vc->location().manager()->isUpdating(); }));
  ASSERT_TRUE(vc->location().manager()->pushFix(51.5, -0.12));
  ASSERT_TRUE(waitUntil([&] { return vc->location().firstLocationReceived(); }));
  advance(1.0);
  EXPECT_EQ(vc->tutorials().state().TutorialModeOn, 1);
  EXPECT_EQ(hint(), checkInHint);
  EXPECT_EQ(vc->tutorials().NewestTutorialButton1->title(), title);
  EXPECT_TRUE(vc->tutorials().NewestTutorialButton2->isHidden());
}

TEST_F(HelpTourTest, PictureTutorialPagesDoNotDriveTheTour) {
  // Page 2 of the picture tutorial is mode 2, as is the tour's later hints.
  vc->tutorials().openPictureTutorial();
  vc->tutorials().NewestTutorialButton1->sendTouchUpInside();
  advance(Tutorials::kTutorialPageChange);
  ASSERT_EQ(vc->tutorials().state().TutorialModeOn, 2);
  const std::string before = hint();
  // These two taps move the tour on in the step-by-step test; here the hint, the mode and the
  // hidden leaders ring must stay as they were.
  vc->globeCamera().GoToMe->sendTouchUpInside();
  vc->menu().Leaders->sendTouchUpInside();
  advance(1.0);
  EXPECT_EQ(hint(), before);
  EXPECT_EQ(vc->tutorials().state().TutorialModeOn, 2);
  EXPECT_TRUE(vc->tutorials().TutorialLeaders->isHidden());
}

}  // namespace
}  // namespace orbtest
