// The guides' and popups' outlets by name, the wiring of their buttons and taps, and the way their
// delayed steps reach them.
#include "common/WirePress.h"
#include "main_screen/tutorials/Tutorials.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/OutletLists.h"

namespace {

// The scene's buttons that carry an action of the popups but are no outlet of them.
constexpr const char* kNetworkErrorRetryButton = "NetworkErrorRetryButton";
constexpr const char* kNetworkErrorOkayButton = "NetworkErrorOkayButton";
constexpr const char* kPromotionLinkButton = "PromotionLinkButton";
constexpr const char* kPromotionDismissButton = "PromotionDismissButton";
constexpr const char* kNotificationDismissButton = "NotificationDismissButton";

}  // namespace

// Every outlet of the guides and popups: X(field).
// clang-format off
#define ORB_TUTORIAL_OUTLETS(X)                                                                    \
  X(HelpLabel) X(HelpMenu) X(HelpOkayButton) X(NetworkErrorPopup) X(PromotionPopup) X(PrevTitle)   \
  X(PostTitle) X(PromotionBody) X(PromotionUpcoming) X(PromotionImage) X(NotificationPopup)        \
  X(NotificationTitle) X(NotificationImage) X(NotificationBody) X(NotificationGoToSat)             \
  X(NotificationConstraint) X(TutorialLabel) X(TutorialGoToMe) X(TutorialCheckin)                  \
  X(TutorialAccount) X(TutorialStart) X(TutorialSatlist) X(TutorialLeaders) X(TutorialNews)        \
  X(TutorialCheckinImage) X(TutorialOkayPosition) X(TutorialToes) X(NewStartTutorialButton)        \
  X(NewestTutorial) X(NewestTutorialImage) X(NewestTutorialButton1) X(NewestTutorialButton2)       \
  X(NewestTutorialButton3)
// clang-format on

Tutorials::Tutorials(TutorialRoles roles, TutorialHost& host) : roles_(roles), host_(host) {}

ORB_OUTLET_FUNCTIONS(Tutorials, ORB_TUTORIAL_OUTLETS)

void Tutorials::bindOutlets(ui::Scene& scene) {
  ORB_BIND_OUTLETS(ORB_TUTORIAL_OUTLETS)

  using Action = void (Tutorials::*)();
  const auto press = [this](const std::shared_ptr<ui::Button>& button, Action method) {
    wirePress(button, host_.tutorialLife(), this, method);
  };
  const auto pressNamed = [&](const char* name, Action method) {
    press(std::dynamic_pointer_cast<ui::Button>(scene.view(name)), method);
  };

  // Tutorials and help.
  if (NewStartTutorialButton) {
    NewStartTutorialButton->setUserInteractionEnabled(true);
    auto recognizer = std::make_shared<ui::TapGestureRecognizer>();
    recognizer->addAction([life = host_.tutorialLife(), guides = this](ui::GestureRecognizer& g) {
      if (const auto alive = life.lock()) guides->NewStartTutorial(g);
    });
    NewStartTutorialButton->addGestureRecognizer(recognizer);
  }
  press(NewestTutorialButton1, &Tutorials::NewestTutorialButton1Action);
  press(NewestTutorialButton2, &Tutorials::NewestTutorialButton2Action);
  press(NewestTutorialButton3, &Tutorials::NewestTutorialButton3Action);
  press(TutorialAccount, &Tutorials::TutorialAccountAction);
  press(TutorialCheckin, &Tutorials::TutorialCheckinAction);
  press(TutorialStart, &Tutorials::TutorialStartAction);
  press(HelpOkayButton, &Tutorials::HelpOkayButtonAction);
  // Network-error, promotion and in-app notice popups.
  pressNamed(kNetworkErrorRetryButton, &Tutorials::NetworkErrorRetry);
  pressNamed(kNetworkErrorOkayButton, &Tutorials::NetworkErrorOkay);
  pressNamed(kPromotionLinkButton, &Tutorials::PromotionLink);
  pressNamed(kPromotionDismissButton, &Tutorials::PromotionDismiss);
  press(NotificationGoToSat, &Tutorials::NotificationGoToSatAction);
  pressNamed(kNotificationDismissButton, &Tutorials::NotificationDismiss);
}

void Tutorials::later(double seconds, std::function<void(Tutorials&)> step) {
  platform::mainQueue().asyncAfter(
      seconds, [life = host_.tutorialLife(), guides = this, step = std::move(step)] {
        if (const auto alive = life.lock()) step(*guides);
      });
}
