/*
 * Shows a short text banner, either timed or left on screen until a caller fades it. show takes a
 * new token and schedules a fade-out 3.2 s later and a hide 0.2 s after that. Each delayed step
 * first compares its token with token_, so a newer showing silences older timers. showUntilFaded,
 * fadeOut and fadeBackIn take no token and leave hiding to their callers.
 */
#include "main_screen/tutorials/WaitBanner.h"

#include "common/ViewHelpers.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/ui/OutletLists.h"

namespace {
constexpr double kFade = 0.2;
// A timed showing lasts 0.2 + 3.0 + 0.2 = 3.4 s.
constexpr double kShown = 3.0;
}  // namespace

#define ORB_BANNER_OUTLETS(X) X(WaitLabel) X(WaitLabelText)

ORB_OUTLET_FUNCTIONS(WaitBanner, ORB_BANNER_OUTLETS)

void WaitBanner::bindOutlets(ui::Scene& scene) {
  ORB_BIND_OUTLETS(ORB_BANNER_OUTLETS)
}

void WaitBanner::show(const std::string& text) {
  if (WaitLabelText) {
    ui::TextRun run =
        strokedTextAttributes(ui::Font::bold(17), ui::Color::white(), ui::Color::black(), 4);
    run.text = text;
    WaitLabelText->setAttributedText({run});
  }
  if (WaitLabel) {
    // Starting from alpha 0 makes each showing fade in, even over one already visible.
    WaitLabel->setAlpha(0);
    WaitLabel->setHidden(false);
    ui::animate(kFade, [&] { WaitLabel->setAlpha(1); });
  }
  const uint64_t token = newToken();
  platform::mainQueue().asyncAfter(
      kFade + kShown, whileAlive(weakSelf(), [token](WaitBanner& self) {
        if (token != self.token_ || !self.WaitLabel) return;
        ui::animate(kFade, [&] { self.WaitLabel->setAlpha(0); });
        platform::mainQueue().asyncAfter(kFade,
                                         whileAlive(self.weakSelf(), [token](WaitBanner& again) {
                                           // The token is checked again, since a show during the
                                           // 0.2 s fade-out would otherwise be hidden by this
                                           // step.
                                           if (token != again.token_) return;
                                           if (again.WaitLabel) again.WaitLabel->setHidden(true);
                                           if (again.WaitLabelText)
                                             again.WaitLabelText->setText("");
                                         }));
      }));
}

// Because it takes no token, a pending timer of an earlier show still fades out and hides this
// text unless the caller took newToken.
void WaitBanner::showUntilFaded(const ui::AttributedText& text) {
  if (WaitLabelText) WaitLabelText->setAttributedText(text);
  if (!WaitLabel) return;
  WaitLabel->setAlpha(0);
  WaitLabel->setHidden(false);
  ui::animate(kFade, [&] { WaitLabel->setAlpha(1); });
}

void WaitBanner::fadeOut() {
  // The banner is left unhidden at alpha 0, which fadeBackIn relies on.
  if (WaitLabel) ui::animate(kFade, [&] { WaitLabel->setAlpha(0); });
}

void WaitBanner::fadeBackIn(const ui::AttributedText& text) {
  if (WaitLabelText) WaitLabelText->setAttributedText(text);
  if (WaitLabel) ui::animate(kFade, [&] { WaitLabel->setAlpha(1); });
}
