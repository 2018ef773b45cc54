// The short banner over the globe: a line of text the card, the check-ins and the location show
// for a few seconds.
//
// Promises:
// - `show` replaces whatever the banner shows; only the latest showing's timer hides it (each
//   showing takes a new `token`, and the check-ins' own banners take one through `newToken`).
// - Its delayed steps run only while the banner lives. Main queue only; the outlets are null until
//   the view loads and are checked before use.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/WeakSelf.h"
#include "main_screen/roles/Roles.h"
#include "platform/ui/UIKit.h"

class WaitBanner : public WeakSelf<WaitBanner>, public BannerRole {
 public:
  // The banner's outlets: the view and its text.
  std::shared_ptr<ui::View> WaitLabel;
  std::shared_ptr<ui::Label> WaitLabelText;

  static const std::vector<std::string>& outletNames();
  // Whether the named outlet is bound; nothing when the name is not one of the banner's.
  std::optional<bool> isOutletBound(const std::string& name) const;
  void bindOutlets(ui::Scene& scene);

  // Shows `text` in white letters with a black outline: 0.2 s in, 3.0 s shown, 0.2 s out.
  void show(const std::string& text) override;
  // The location's banners: shown as they stand, faded in, until faded out (no timer of their
  // own, no new token).
  void showUntilFaded(const ui::AttributedText& text) override;
  std::string text() const override {
    return WaitLabelText ? WaitLabelText->text() : std::string();
  }
  void clearText() override {
    if (WaitLabelText) WaitLabelText->setText("");
  }
  void fadeOut() override;
  // After `fadeOut` (the check-ins' follow-ups): another text faded back in, or the banner hidden.
  void fadeBackIn(const ui::AttributedText& text) override;
  void hide() override {
    if (WaitLabel) WaitLabel->setHidden(true);
  }
  // The showing on screen; a new showing (or `newToken`) makes older timers do nothing.
  uint64_t token() const override { return token_; }
  uint64_t newToken() override { return ++token_; }

 private:
  uint64_t token_ = 0;
};
