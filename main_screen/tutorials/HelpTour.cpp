// The help overlay and its guided tour: making an account, checking in, flying to the user, the
// leaderboards, the news page, the GEO view and the AR view, one highlighted control at a time.
// OKAY is on screen in every step: it moves the tour on, and after the last hint closes it.
#include "main_screen/tutorials/Tutorials.h"

namespace {

constexpr double kOverlayFadeIn = 1.0;
constexpr double kOverlayFadeOut = 0.2;
constexpr double kOverlayDim = 0.8;
constexpr double kTourDim = 0.6;
constexpr double kAccountHintWait = 1.0;
constexpr double kOkayButtonHalfWidth = 70;
constexpr int64_t kCheckInStep = 1;
constexpr int64_t kLaterHintsStep = 2;
constexpr int64_t kGeoStep = 3;
// The marks of the GEO and AR steps, in the places of the controls those hints name.
constexpr const char* kGeoMark = "TutorialGeostationary";
constexpr const char* kArMark = "TutorialAR";

constexpr const char* kAccountHint = "WE'LL GET STARTED BY MAKING AN ACCOUNT.";
constexpr const char* kCheckInHint =
    "NOW LET'S TRY CHECKING IN!\n\nDON'T WORRY IF IT'S UNAVAILABLE, THAT WILL CHANGE VERY SOON! "
    "PRESS OKAY TO GO ON.";
constexpr const char* kCheckInUnavailableHint =
    "CHECKING IN IS NOT AVAILABLE RIGHT NOW: NO NEW SATELLITES ARE OVERHEAD.\n\nPRESS OKAY TO GO "
    "ON.";
// The help panel's text, shown while the panel is open and faded out while the tour's hints show.
constexpr const char* kHelpText = "HelpText";
constexpr const char* kGoToMeHint =
    "TAP THE LOCATION BUTTON IN THE UPPER RIGHT TO FLY TO WHERE YOU ARE.";
constexpr const char* kLeaderboardHint =
    "TAKE A QUICK LOOK AT OUR LEADERBOARDS!\n\nTAPPING THE BUTTON AT THE TOP WILL REFRESH YOUR "
    "DATA.";
constexpr const char* kNewsHint =
    "CHECK OUT THE NEWS PAGE TO KEEP UP WITH RECENT SPACE NEWS,\n\nTRACK POTENTIAL COLLISIONS, AND "
    "WATCH THEM HAPPEN IN REAL TIME!";
constexpr const char* kGeoHint =
    "THE 'GEO' BUTTON IN THE UPPER LEFT WILL BRING YOU TO GEOSTATIONARY VIEW.";
constexpr const char* kArHint =
    "AND FINALLY, ENTER AUGMENTED REALITY BY TAPPING 'AR' IN THE UPPER RIGHT!\n\nTHANK YOU FOR "
    "DOWNLOADING, AND ENJOY!";

// Shows a view that an animation is about to fade in.
void reveal(const std::shared_ptr<ui::View>& view) {
  if (view && view->isHidden()) {
    view->setAlpha(0);
    view->setHidden(false);
  }
}

void setAlpha(const std::shared_ptr<ui::View>& view, double alpha) {
  if (view) view->setAlpha(alpha);
}

void setEnabled(const std::shared_ptr<ui::Button>& button, bool enabled) {
  if (button) button->setEnabled(enabled);
}

}  // namespace

void Tutorials::restartTutorial() {
  for (const auto& view : {HelpLabel, HelpMenu, TutorialToes}) {
    if (!view) continue;
    view->setAlpha(0);
    view->setHidden(false);
  }
  // The tour starts over from its first button, with OKAY to close.
  reveal(TutorialStart);
  reveal(HelpOkayButton);
  if (HelpOkayButton) HelpOkayButton->setTitle("OKAY");
  if (HelpLabel)
    if (const auto text = HelpLabel->findByName(kHelpText)) {
      text->setHidden(false);
      text->setAlpha(1);
    }
  ui::animate(kOverlayFadeIn, [this] {
    setAlpha(HelpMenu, kOverlayDim);
    setAlpha(TutorialToes, kOverlayDim);
    setAlpha(HelpLabel, 1);
    setAlpha(TutorialStart, 1);
    setAlpha(HelpOkayButton, 1);
  });
  roles_.loadingScreen.fadeOutLoadingMessage(kTourFade);
}

void Tutorials::NewStartTutorial(ui::GestureRecognizer& gesture) {
  restartTutorial();
}

void Tutorials::TutorialStartAction() {
  open = TutorialState::Guide::HelpTour;
  reveal(TutorialLabel);
  if (TutorialLabel) TutorialLabel->setText(kAccountHint);
  reveal(TutorialAccount);
  const auto helpText = HelpLabel ? HelpLabel->findByName(kHelpText) : nullptr;
  ui::animate(kTourFade, [this, helpText] {
    setAlpha(HelpMenu, kTourDim);
    setAlpha(TutorialToes, kTourDim);
    setAlpha(TutorialLabel, 1);
    setAlpha(TutorialStart, 0);
    setAlpha(TutorialAccount, 1);
    setAlpha(helpText, 0);
  });
  later(kTourFade, [helpText](Tutorials& self) {
    if (helpText) helpText->setHidden(true);
    if (self.TutorialStart) self.TutorialStart->setHidden(true);
    setEnabled(self.TutorialAccount, true);
  });
}

void Tutorials::TutorialAccountAction() {
  if (open != TutorialState::Guide::HelpTour) return;
  host_.tutorialOpenAccount();
  later(kAccountHintWait, [](Tutorials& self) { self.showCheckInHint(); });
}

void Tutorials::showCheckInHint() {
  if (open != TutorialState::Guide::HelpTour) return;
  TutorialModeOn = kCheckInStep;
  if (TutorialLabel) TutorialLabel->setText(kCheckInHint);
  reveal(TutorialCheckinImage);
  ui::animate(kTourFade, [this] {
    setAlpha(TutorialAccount, 0);
    setAlpha(TutorialCheckinImage, 1);
  });
  later(kTourFade, [](Tutorials& self) {
    setEnabled(self.TutorialAccount, false);
    reveal(self.TutorialCheckin);
    setEnabled(self.TutorialCheckin, true);
    // The check-in button's mark rings it under its picture.
    setAlpha(self.TutorialCheckin, 1);
  });
}

void Tutorials::goToMePressed() {
  if (guideStep() == kLaterHintsStep) tutorialGoToMeStep();
}

void Tutorials::tutorialGoToMeStep() {
  if (open != TutorialState::Guide::HelpTour || TutorialModeOn != kLaterHintsStep) return;
  roles_.catalogueMarks.stopHighlights();
  reveal(TutorialLeaders);
  ui::animate(kTourFade, [this] {
    setAlpha(TutorialGoToMe, 0);
    setAlpha(TutorialLeaders, 1);
  });
  later(kTourFade, [](Tutorials& self) { self.showLeaderboardHint(); });
}

void Tutorials::showLeaderboardHint() {
  if (open != TutorialState::Guide::HelpTour) return;
  setEnabled(TutorialLeaders, true);
  setEnabled(TutorialGoToMe, false);
  if (TutorialLabel) TutorialLabel->setText(kLeaderboardHint);
}

void Tutorials::tutorialLeaderboardStep() {
  if (open != TutorialState::Guide::HelpTour || TutorialModeOn != kLaterHintsStep) return;
  reveal(TutorialNews);
  setEnabled(TutorialNews, true);
  ui::animate(kTourFade, [this] {
    setAlpha(TutorialLeaders, 0);
    setAlpha(TutorialNews, 1);
  });
  later(kTourFade, [](Tutorials& self) { self.showNewsHint(); });
}

void Tutorials::showNewsHint() {
  if (open != TutorialState::Guide::HelpTour) return;
  if (TutorialOkayPosition) {
    const auto screen = host_.tutorialScreenView();
    TutorialOkayPosition->setConstant(screen->bounds().width / 2 - kOkayButtonHalfWidth);
    screen->setNeedsLayout();
  }
  setEnabled(TutorialLeaders, false);
  if (TutorialLabel) TutorialLabel->setText(kNewsHint);
  if (HelpOkayButton) HelpOkayButton->setTitle("OKAY");
}

void Tutorials::TutorialCheckinAction() {
  if (open != TutorialState::Guide::HelpTour || TutorialModeOn != kCheckInStep) return;
  if (host_.tutorialCheckIn()) {
    showGoToMeHint();
    return;
  }
  if (TutorialLabel) TutorialLabel->setText(kCheckInUnavailableHint);
}

void Tutorials::showGoToMeHint() {
  // From the check-in hint on to flying to the user: the later hints follow from there.
  TutorialModeOn = kLaterHintsStep;
  if (TutorialLabel) TutorialLabel->setText(kGoToMeHint);
  reveal(TutorialGoToMe);
  ui::animate(kTourFade, [this] {
    setAlpha(TutorialCheckinImage, 0);
    setAlpha(TutorialCheckin, 0);
    setAlpha(TutorialAccount, 0);
    setAlpha(TutorialGoToMe, 1);
  });
  later(kTourFade, [](Tutorials& self) {
    setEnabled(self.TutorialCheckin, false);
    setEnabled(self.TutorialAccount, false);
    setEnabled(self.TutorialGoToMe, true);
  });
}

void Tutorials::HelpOkayButtonAction() {
  roles_.member.treatUnreadIdAsNoMember();
  const bool touring = open == TutorialState::Guide::HelpTour;
  if (touring && TutorialModeOn == kCheckInStep) {
    showGoToMeHint();
    return;
  }
  if (touring && TutorialModeOn == kLaterHintsStep) {
    TutorialModeOn = kGeoStep;
    if (TutorialLabel) TutorialLabel->setText(kGeoHint);
    markOnly(kGeoMark);
    return;
  }
  if (touring && TutorialModeOn == kGeoStep) {
    TutorialModeOn = 0;
    host_.tutorialChildScreensStep(0);
    if (TutorialLabel) TutorialLabel->setText(kArHint);
    markOnly(kArMark);
    return;
  }
  closeHelpOverlay();
}

void Tutorials::markOnly(const std::string& markName) {
  // The earlier steps' marks give way to this one.
  for (const auto& button : {TutorialGoToMe, TutorialLeaders, TutorialNews}) {
    if (!button) continue;
    button->setEnabled(false);
    button->setAlpha(0);
    button->setHidden(true);
  }
  for (const char* name : {kGeoMark, kArMark}) {
    const auto mark = host_.tutorialScreenView()->findByName(name);
    if (!mark) continue;
    mark->setHidden(name != markName);
    mark->setAlpha(name == markName ? 1 : 0);
  }
}

void Tutorials::closeHelpOverlay() {
  // The whole panel goes: its dimming, its card and the tour's start button, which lies over the
  // screen beside the card rather than inside it.
  const auto start = std::static_pointer_cast<ui::View>(TutorialStart);
  ui::animate(kOverlayFadeOut, [this, start] {
    for (const auto& view : {HelpMenu, HelpLabel, TutorialToes, start}) setAlpha(view, 0);
  });
  later(kOverlayFadeOut, [start](Tutorials& self) {
    // Opened again meanwhile: the new showing keeps its views.
    if (self.HelpLabel && self.HelpLabel->alpha() > 0) return;
    for (const auto& view : {self.HelpMenu, self.HelpLabel, self.TutorialToes, start})
      if (view) view->setHidden(true);
  });
  if (open != TutorialState::Guide::HelpTour) return;
  // The tour ends wherever it was: no highlighted control stays, nothing stays in tour mode.
  open = TutorialState::Guide::None;
  TutorialModeOn = 0;
  host_.tutorialChildScreensStep(0);
  for (const auto& button :
       {TutorialAccount, TutorialCheckin, TutorialGoToMe, TutorialLeaders, TutorialNews}) {
    if (!button) continue;
    button->setEnabled(false);
    button->setAlpha(0);
    button->setHidden(true);
  }
  for (const auto& view :
       std::initializer_list<std::shared_ptr<ui::View>>{TutorialLabel, TutorialCheckinImage}) {
    if (!view) continue;
    view->setAlpha(0);
    view->setHidden(true);
  }
  for (const char* name : {kGeoMark, kArMark})
    if (const auto mark = host_.tutorialScreenView()->findByName(name)) {
      mark->setAlpha(0);
      mark->setHidden(true);
    }
}
