/*
 * Fades a list-screen popup and the dimming view beneath it in and out together through
 * ui::animate. Fading in first unhides both, then animates the dimming to half alpha and the popup
 * to full over 0.2 s. Fading out animates both to zero over the caller's duration and leaves them
 * unhidden.
 */
#include "satellite_list/DimmedPopup.h"

namespace {
constexpr double kPopupFade = 0.2;
constexpr double kDimmed = 0.5;
}  // namespace

namespace satlist {

void fadeInOverDimming(const std::shared_ptr<ui::View>& dimming,
                       const std::shared_ptr<ui::View>& popup) {
  if (dimming) dimming->setHidden(false);
  if (popup) popup->setHidden(false);
  ui::animate(kPopupFade, [dimming, popup] {
    if (dimming) dimming->setAlpha(kDimmed);
    if (popup) popup->setAlpha(1);
  });
}

void fadeOutWithDimming(const std::shared_ptr<ui::View>& dimming,
                        const std::shared_ptr<ui::View>& popup, double seconds) {
  ui::animate(seconds, [dimming, popup] {
    if (popup) popup->setAlpha(0);
    if (dimming) dimming->setAlpha(0);
  });
}

}  // namespace satlist
