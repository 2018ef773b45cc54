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

// The same X-list feeds this expansion and the binding below, so a field added to
// ORB_TUTORIAL_OUTLETS reaches both.
ORB_OUTLET_FUNCTIONS(Tutorials, ORB_TUTORIAL_OUTLETS)

void Tutorials::bindOutlets(ui::Scene& scene) {
  // The wiring below reads these fields, so they must be bound first.
  ORB_BIND_OUTLETS(ORB_TUTORIAL_OUTLETS)

  const auto named = [&](const char* name) {
    // A name that is missing from the scene or is not a button gives null.
    return std::dynamic_pointer_cast<ui::Button>(scene.view(name));
  };

  // Tutorials and help.
  if (NewStartTutorialButton) {
    // Interaction is turned on so that the plain view passes taps to its recognizer.
    NewStartTutorialButton->setUserInteractionEnabled(true);
    auto recognizer = std::make_shared<ui::TapGestureRecognizer>();
    // Through whileAlive on a weak reference, a tap after the guides are gone does nothing.
    recognizer->addAction(whileAlive(weakSelf(), [](Tutorials& guides, ui::GestureRecognizer& g) {
      guides.NewStartTutorial(g);
    }));
    NewStartTutorialButton->addGestureRecognizer(recognizer);
  }
  // Buttons 1, 2 and 3 lead to the primary action, back and next of the picture tutorial.
  wirePress(NewestTutorialButton1, weakSelf(), &Tutorials::NewestTutorialButton1Action);
  wirePress(NewestTutorialButton2, weakSelf(), &Tutorials::NewestTutorialButton2Action);
  wirePress(NewestTutorialButton3, weakSelf(), &Tutorials::NewestTutorialButton3Action);
  wirePress(TutorialAccount, weakSelf(), &Tutorials::TutorialAccountAction);
  wirePress(TutorialCheckin, weakSelf(), &Tutorials::TutorialCheckinAction);
  wirePress(TutorialStart, weakSelf(), &Tutorials::TutorialStartAction);
  wirePress(HelpOkayButton, weakSelf(), &Tutorials::HelpOkayButtonAction);
  // Network-error, promotion and in-app notice popups.
  wirePress(named(kNetworkErrorRetryButton), weakSelf(), &Tutorials::NetworkErrorRetry);
  wirePress(named(kNetworkErrorOkayButton), weakSelf(), &Tutorials::NetworkErrorOkay);
  wirePress(named(kPromotionLinkButton), weakSelf(), &Tutorials::PromotionLink);
  wirePress(named(kPromotionDismissButton), weakSelf(), &Tutorials::PromotionDismiss);
  wirePress(NotificationGoToSat, weakSelf(), &Tutorials::NotificationGoToSatAction);
  wirePress(named(kNotificationDismissButton), weakSelf(), &Tutorials::NotificationDismiss);
}

void Tutorials::later(double seconds, std::function<void(Tutorials&)> step) {
  // The step receives the guides by reference only if they still live when the delay runs out on
  // the main queue.
  platform::mainQueue().asyncAfter(seconds, whileAlive(weakSelf(), std::move(step)));
}
