// Outlined text attributes and the fade transition.
#include "common/ViewHelpers.h"
#include "platform/ui/Label.h"
#include "platform/ui/Text.h"
#include "support/TestEnv.h"

namespace {

// Time is advanced by hand, so a transition's recorded start time can be compared exactly with the
// test clock.
class ViewHelpersTest : public orbtest::ManualTimeTest {};

TEST_F(ViewHelpersTest, StrokedTextAttributesDrawFilledLettersWithAnOutline) {
  const auto run =
      strokedTextAttributes(ui::Font::bold(20), ui::Color::white(), ui::Color::black(), 4);
  EXPECT_EQ(run.font, ui::Font::bold(20));
  EXPECT_EQ(run.color, ui::Color::white());
  EXPECT_EQ(run.outlineColor, ui::Color::black());
  // The width 4 that was passed in comes back as -4. The test name ties the negative sign to
  // filled letters with an outline, not an outline alone.
  EXPECT_EQ(run.outlineWidth, -4.0);
  EXPECT_EQ(run.text, "");
}

TEST_F(ViewHelpersTest, FadeTransitionIsRecordedWithItsDuration) {
  auto label = std::make_shared<ui::Label>();
  // The clock moves off its starting time first, so a startTime left at zero would not match.
  advance(2);
  fadeTransition(*label, 0.2);
  ASSERT_TRUE(label->transition().has_value());
  EXPECT_DOUBLE_EQ(label->transition()->duration, 0.2);
  EXPECT_DOUBLE_EQ(label->transition()->startTime, clock_->monotonic());
}

}  // namespace
