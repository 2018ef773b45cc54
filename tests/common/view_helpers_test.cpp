// Letter spacing, outlined text attributes and the fade transition.
#include "common/ViewHelpers.h"
#include "platform/ui/Text.h"
#include "support/TestEnv.h"

namespace {

class ViewHelpersTest : public orbtest::ManualTimeTest {};

TEST_F(ViewHelpersTest, SetLetterSpacingKernsAllButTheLastUnit) {
  struct Case {
    std::string label, text;
    std::string kerned, rest;  // text of the kerned run and of the unkerned rest
  };
  const std::vector<Case> cases = {
      {"three letters", "ABC", "AB", "C"},
      {"one letter", "A", "", "A"},
      {"emoji at the end", "AB\U0001F680", "AB", "\U0001F680"},
      {"emoji alone", "\U0001F680", "", "\U0001F680"},
      {"accented letters", "Ærø", "Ær", "ø"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ui::Label label;
    label.setFont(ui::Font::bold(12));
    label.setText(c.text);
    setLetterSpacing(label, 1.1);
    EXPECT_EQ(label.text(), c.text);
    const auto& runs = label.attributedText();
    ASSERT_FALSE(runs.empty());
    double kernedUnits = 0;
    std::string kerned, rest;
    for (const auto& run : runs) {
      if (run.kern == 1.1)
        kerned += run.text, kernedUnits += ui::utf16Length(run.text);
      else if (run.kern == 0)
        rest += run.text;
      else
        ADD_FAILURE() << "unexpected kerning " << run.kern;
      EXPECT_EQ(run.font, ui::Font::bold(12));
    }
    EXPECT_EQ(kerned, c.kerned);
    EXPECT_EQ(rest, c.rest);
  }
  ui::Label empty;
  setLetterSpacing(empty, 1.1);
  EXPECT_TRUE(empty.attributedText().empty());
  EXPECT_EQ(empty.text(), "");
}

TEST_F(ViewHelpersTest, StrokedTextAttributesDrawFilledLettersWithAnOutline) {
  const auto run =
      strokedTextAttributes(ui::Font::bold(20), ui::Color::white(), ui::Color::black(), 4);
  EXPECT_EQ(run.font, ui::Font::bold(20));
  EXPECT_EQ(run.color, ui::Color::white());
  EXPECT_EQ(run.outlineColor, ui::Color::black());
  EXPECT_EQ(run.outlineWidth, -4.0);
  EXPECT_EQ(run.text, "");
}

TEST_F(ViewHelpersTest, FadeTransitionIsRecordedWithItsDuration) {
  auto label = std::make_shared<ui::Label>();
  advance(2);
  fadeTransition(*label, 0.2);
  ASSERT_TRUE(label->transition().has_value());
  EXPECT_DOUBLE_EQ(label->transition()->duration, 0.2);
  EXPECT_DOUBLE_EQ(label->transition()->startTime, clock_->monotonic());
}

}  // namespace
