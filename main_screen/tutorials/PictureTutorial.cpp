// The picture tutorial: six pages shown at the first start until the user finishes or skips it;
// its first page asks for the location permission.
#include "main_screen/tutorials/Tutorials.h"
#include "platform/settings/Settings.h"

namespace {

// Page 1 shows only button 1, titled kRequestTitle; from page 2 on, the back and next buttons show
// as well.
constexpr int kFirstPage = 1;
constexpr int kLastPage = 6;
constexpr const char* kRequestTitle = "REQUEST LOCATION PERMISSION";
constexpr const char* kSkipTitle = "SKIP";
constexpr const char* kStartTitle = "LETS GET STARTED!";

// The picture of each page, 1 to 6.
const char* pageImage(int page) {
  // Page 1 to 6 maps to index 0 to 5, so pageImage(2) gives kImages[1], "basicspage.png"; the
  // caller must keep page inside that range.
  static constexpr const char* kImages[] = {"arpage.png",      "basicspage.png",
                                            "newspage.png",    "checkinpage.png",
                                            "restylepage.png", "settingspage.png"};
  return kImages[page - 1];
}

}  // namespace

void Tutorials::openPictureTutorial() {
  if (!NewestTutorial) return;
  open = TutorialState::Guide::Picture;
  // Page 1 starts in mode 0, so the first press of button 1 asks for the permission
  // (tutorialPrimaryButton).
  TutorialModeOn = 0;
  if (NewestTutorialImage) NewestTutorialImage->setImage(ui::Image::named("arpage"));
  if (NewestTutorialButton1) NewestTutorialButton1->setTitle(kRequestTitle);
  if (NewestTutorialButton2) NewestTutorialButton2->setHidden(true);
  if (NewestTutorialButton3) NewestTutorialButton3->setHidden(true);
  // Full alpha is needed because finishing fades the view to 0 and only hides it, so a reopened
  // tutorial would stay invisible.
  NewestTutorial->setAlpha(1);
  NewestTutorial->setHidden(false);
  host_.tutorialScreenView()->bringSubviewToFront(NewestTutorial);
}

void Tutorials::showNewestTutorialPage(const std::string& imageName, int page) {
  std::string name = imageName;
  // The ".png" is dropped before the lookup, so "basicspage.png" becomes "basicspage"; a name of
  // four characters or fewer is kept as it is.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
    name.resize(name.size() - 4);
  if (NewestTutorialImage) {
    // A cross-dissolve: the window fades from the old picture to the new one.
    auto image = NewestTutorialImage;
    ui::animate(kTutorialPageChange, [image] { image->setAlpha(1); });
    NewestTutorialImage->setImage(ui::Image::named(name));
  }
  // While the mode is -1, the primary button returns at once and back and next match none of their
  // ranges.
  TutorialModeOn = -1;
  // A tutorial closed meanwhile stays closed.
  later(kTutorialPageChange, [page](Tutorials& self) {
    // Example: after a drop within the 0.5 s, open is None and the mode stays at the 0 that
    // dropPictureTutorial set.
    if (self.open == Guide::Picture) self.TutorialModeOn = page;
  });
}

void Tutorials::dropPictureTutorial() {
  // A missing or already hidden tutorial is left as it is, so a second call changes nothing.
  if (!NewestTutorial || NewestTutorial->isHidden()) return;
  NewestTutorial->setHidden(true);
  open = TutorialState::Guide::None;
  TutorialModeOn = 0;
}

void Tutorials::tutorialPrimaryButton() {
  if (TutorialModeOn == -1) return;
  if (TutorialModeOn == 0) {
    roles_.observer.requestLocationPermission();
    TutorialModeOn = 1;
  }
  // This also runs in the same press that just moved the mode from 0 to 1, so one tap asks for the
  // permission and shows page 2.
  if (TutorialModeOn == 1) {
    if (NewestTutorialButton1) NewestTutorialButton1->setTitle(kSkipTitle);
    if (NewestTutorialButton2) NewestTutorialButton2->setHidden(false);
    if (NewestTutorialButton3) NewestTutorialButton3->setHidden(false);
    showNewestTutorialPage(pageImage(2), 2);
    return;
  }
  // Pages 2 to 6: skipped or finished, for good.
  TutorialModeOn = 0;
  open = TutorialState::Guide::None;
  // The view fades over 0.5 s and is hidden only afterwards, leaving alpha at 0 for
  // openPictureTutorial to restore.
  if (auto tutorial = NewestTutorial) {
    ui::animate(kTutorialPageChange, [tutorial] { tutorial->setAlpha(0); });
    later(kTutorialPageChange, [](Tutorials& self) {
      if (self.NewestTutorial) self.NewestTutorial->setHidden(true);
    });
  }
  // Only this path marks the tutorial finished; dropPictureTutorial does not.
  platform::Settings::shared().setBool(kTutorialCompleteKey, true);
}

void Tutorials::tutorialBack() {
  const int64_t page = TutorialModeOn;
  // Going back to page 1 sets the mode to 1 after the page change, not 0, so a later press of
  // button 1 skips the permission request.
  if (page == 2) {
    if (NewestTutorialButton1) NewestTutorialButton1->setTitle(kRequestTitle);
    if (NewestTutorialButton2) NewestTutorialButton2->setHidden(true);
    if (NewestTutorialButton3) NewestTutorialButton3->setHidden(true);
    showNewestTutorialPage(pageImage(kFirstPage), kFirstPage);
  } else if (page >= 3 && page <= kLastPage) {
    // Example: page 6 gives 5, and "restylepage" resolves to the same picture as pageImage(5),
    // since the extension is stripped anyway.
    const int before = static_cast<int>(page) - 1;
    // The page before the last is asked for by its bare name.
    showNewestTutorialPage(before == 5 ? "restylepage" : pageImage(before), before);
  }
}

void Tutorials::tutorialNext() {
  const int64_t page = TutorialModeOn;
  if (page >= 2 && page <= 4) {
    const int after = static_cast<int>(page) + 1;
    showNewestTutorialPage(pageImage(after), after);
  } else if (page == 5) {
    if (NewestTutorialButton1) NewestTutorialButton1->setTitle(kStartTitle);
    if (NewestTutorialButton2) NewestTutorialButton2->setHidden(true);
    if (NewestTutorialButton3) NewestTutorialButton3->setHidden(true);
    showNewestTutorialPage(pageImage(kLastPage), kLastPage);
  }
}

bool Tutorials::awaitsLocationPermission() const {
  // Requiring alpha above 0 excludes a tutorial that is fading out after it was finished or
  // skipped.
  return open == TutorialState::Guide::Picture && TutorialModeOn == 1 && NewestTutorial &&
         !NewestTutorial->isHidden() && NewestTutorial->alpha() > 0 && NewestTutorialButton1;
}

void Tutorials::NewestTutorialButton1Action() {
  tutorialPrimaryButton();
}
void Tutorials::NewestTutorialButton2Action() {
  tutorialBack();
}
void Tutorials::NewestTutorialButton3Action() {
  tutorialNext();
}

void Tutorials::locationFixArrived() {
  // Only the picture tutorial moves on by a fix; the tour's check-in hint shares mode 1.
  if (awaitsLocationPermission()) NewestTutorialButton1->sendTouchUpInside();
}
