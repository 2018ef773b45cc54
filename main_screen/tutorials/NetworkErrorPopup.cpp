// The network-error popup: RETRY empties what was loaded and runs the whole start-up again;
// OKAY sends the user to the support page.
#include "main_screen/tutorials/Tutorials.h"

namespace {
constexpr double kShowFade = 0.4;
constexpr double kRetryFade = 0.2;
constexpr double kOkayFade = 0.4;
}  // namespace

void Tutorials::NetworkErrorRetry() {
  networkErrorRetry();
}
void Tutorials::NetworkErrorOkay() {
  networkErrorOkay();
}

void Tutorials::showNetworkError() {
  if (!NetworkErrorPopup) return;
  NetworkErrorPopup->setHidden(false);
  ui::animate(kShowFade, [popup = NetworkErrorPopup] { popup->setAlpha(1.0); });
}

void Tutorials::networkErrorRetry() {
  host_.tutorialRetryStartUp();
}

void Tutorials::hideNetworkErrorForRetry() {
  if (auto popup = NetworkErrorPopup) ui::animate(kRetryFade, [popup] { popup->setAlpha(0); });
  later(kRetryFade, [](Tutorials& self) {
    if (self.NetworkErrorPopup) self.NetworkErrorPopup->setHidden(true);
  });
}

void Tutorials::networkErrorOkay() {
  if (auto popup = NetworkErrorPopup) {
    ui::animate(kOkayFade, [popup] { popup->setAlpha(0); });
    later(kOkayFade, [](Tutorials& self) {
      if (self.NetworkErrorPopup) self.NetworkErrorPopup->setHidden(true);
    });
  }
  host_.tutorialOpenSupport();
}
