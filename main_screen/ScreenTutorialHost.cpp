// The main screen's answers to its guides and popups, and the controller's forwards to them.
#include "main_screen/ViewController.h"

namespace {
constexpr int kTourAccountStep = 1;
}  // namespace

class ScreenTutorialHost final : public TutorialHost {
 public:
  explicit ScreenTutorialHost(ViewController& screen) : s_(screen) {}

  std::shared_ptr<ui::View> tutorialScreenView() override { return s_.view(); }
  void tutorialOpenAccount() override {
    // The account page is put on its account tour step before it is presented, then its
    // new-account popup shows.
    s_.SupPageVC->setTourStep(kTourAccountStep);
    s_.present(s_.SupPageVC, true);
    s_.SupPageVC->showNewAccountPopup();
  }
  void tutorialChildScreensStep(int step) override {
    s_.SupPageVC->setTourStep(step);
    s_.SatListVC->setTourStep(step);
  }
  // startAgain closes the cards, empties every loaded state and reruns viewDidLoad.
  void tutorialRetryStartUp() override { s_.startAgain(); }
  void tutorialOpenSupport() override {
    if (s_.menu().Contact) s_.menu().Contact->sendTouchUpInside();
    s_.SupPageVC->showRedirectPopup();
  }
  // Returns false and presses nothing when the check-in button is missing, hidden or disabled.
  // Returns true once the press is sent.
  bool tutorialCheckIn() override {
    const auto& button = s_.checkins().CheckIn;
    if (!button || button->isHidden() || !button->isEnabled()) return false;
    button->sendTouchUpInside();
    return true;
  }

 private:
  ViewController& s_;
};

std::unique_ptr<TutorialHost> makeScreenTutorialHost(ViewController& screen) {
  return std::make_unique<ScreenTutorialHost>(screen);
}
