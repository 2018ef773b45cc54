#include "main_screen/tutorials/WaitBanner.h"

#include "common/LaterWhileAlive.h"
#include "common/ViewHelpers.h"

namespace {
constexpr double kFade = 0.2;
constexpr double kShown = 3.0;
}  // namespace

const std::vector<std::string>& WaitBanner::outletNames() {
  static const std::vector<std::string> names = {"WaitLabel", "WaitLabelText"};
  return names;
}

std::optional<bool> WaitBanner::isOutletBound(const std::string& name) const {
  if (name == "WaitLabel") return WaitLabel != nullptr;
  if (name == "WaitLabelText") return WaitLabelText != nullptr;
  return std::nullopt;
}

void WaitBanner::bindOutlets(ui::Scene& scene) {
  WaitLabel = scene.outlet<ui::View>("WaitLabel");
  WaitLabelText = scene.outlet<ui::Label>("WaitLabelText");
}

void WaitBanner::show(const std::string& text) {
  if (WaitLabelText) {
    ui::TextRun run =
        strokedTextAttributes(ui::Font::bold(17), ui::Color::white(), ui::Color::black(), 4);
    run.text = text;
    WaitLabelText->setAttributedText({run});
  }
  if (WaitLabel) {
    WaitLabel->setAlpha(0);
    WaitLabel->setHidden(false);
    ui::animate(kFade, [&] { WaitLabel->setAlpha(1); });
  }
  const uint64_t token = newToken();
  laterWhileAlive<WaitBanner>(life_, this, kFade + kShown, [token](WaitBanner& self) {
    if (token != self.token_ || !self.WaitLabel) return;
    ui::animate(kFade, [&] { self.WaitLabel->setAlpha(0); });
    laterWhileAlive<WaitBanner>(self.life_, &self, kFade, [token](WaitBanner& again) {
      if (token != again.token_) return;
      if (again.WaitLabel) again.WaitLabel->setHidden(true);
      if (again.WaitLabelText) again.WaitLabelText->setText("");
    });
  });
}
