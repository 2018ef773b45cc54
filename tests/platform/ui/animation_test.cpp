// Animations: end values at once, a record the window can interpolate, completion after the
// duration on the main queue; fade transitions.
#include "UiTest.h"

namespace {

class AnimationTest : public uitest::UiTest {};

TEST_F(AnimationTest, EndValuesAtOnceAndCompletionAfterTheDuration) {
  auto popup = std::make_shared<ui::View>(ui::Rect{0, 500, 390, 300});
  popup->setAlpha(0);
  int completions = 0;
  bool finished = false;
  ui::animate(
      0.2,
      [&] {
        popup->setAlpha(1);
        popup->setFrame({0, 300, 390, 300});
      },
      [&](bool done) {
        ++completions;
        finished = done;
      });
  EXPECT_EQ(popup->alpha(), 1);
  EXPECT_EQ(popup->frame().y, 300);
  EXPECT_EQ(completions, 0);

  ASSERT_TRUE(popup->animation().has_value());
  const auto& a = *popup->animation();
  EXPECT_EQ(a.duration, 0.2);
  EXPECT_EQ(a.startTime, 0);
  EXPECT_EQ(a.fromAlpha, 0);
  EXPECT_EQ(a.toAlpha, 1);
  EXPECT_EQ(a.fromFrame.y, 500);
  EXPECT_EQ(a.toFrame.y, 300);
  // The window draws a decelerating move: a quarter of the way in, more than half of it is done
  // (1 - 0.75^3 = 0.578125), halfway seven eighths (1 - 0.5^3); afterwards the end values.
  EXPECT_DOUBLE_EQ(popup->presentationAlpha(0.05), 0.578125);
  EXPECT_DOUBLE_EQ(popup->presentationAlpha(0.1), 0.875);
  EXPECT_DOUBLE_EQ(popup->presentationFrame(0.1).y, 325);
  EXPECT_EQ(popup->presentationAlpha(0.0), 0);
  EXPECT_EQ(popup->presentationAlpha(0.3), 1);

  advance(0.19);
  EXPECT_EQ(completions, 0);
  advance(0.02);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(finished);
  advance(10);
  EXPECT_EQ(completions, 1);
}

TEST_F(AnimationTest, OnlyChangedValuesAnimateAndADirectSetStopsTheAnimation) {
  auto a = std::make_shared<ui::View>(ui::Rect{0, 0, 10, 10});
  auto b = std::make_shared<ui::View>(ui::Rect{0, 0, 10, 10});
  ui::animate(1.0, [&] {
    a->setAlpha(0.5);
    a->setAlpha(0.25);  // the start value is the one before the first change
  });
  ASSERT_TRUE(a->animation());
  EXPECT_TRUE(a->animation()->animatesAlpha);
  EXPECT_FALSE(a->animation()->animatesFrame);
  EXPECT_EQ(a->animation()->fromAlpha, 1);
  EXPECT_EQ(a->animation()->toAlpha, 0.25);
  EXPECT_FALSE(b->animation());

  a->setAlpha(0.75);  // outside animate: drawn as set
  EXPECT_EQ(a->presentationAlpha(0.5), 0.75);
}

TEST_F(AnimationTest, AnAnimationStartsFromWhatIsOnScreen) {
  auto v = std::make_shared<ui::View>(ui::Rect{0, 0, 10, 10});
  ui::animate(1.0, [&] { v->setAlpha(0); });
  advance(0.5);
  ui::animate(1.0, [&] { v->setAlpha(1); });
  EXPECT_DOUBLE_EQ(v->animation()->fromAlpha, 0.125);  // 1 - (1 - 0.5^3) on screen
  EXPECT_EQ(v->animation()->startTime, 0.5);
}

TEST_F(AnimationTest, ZeroDurationCompletesOnTheNextTurnAndConstraintsAnimate) {
  auto parent = std::make_shared<ui::View>(ui::Rect{0, 0, 390, 844});
  auto popup = std::make_shared<ui::View>(ui::Rect{0, 0, 390, 200});
  parent->addSubview(popup);
  ui::LayoutConstraint bottom("PopupBottom", 7);
  bottom.attach(popup, ui::ConstraintAttribute::Bottom, 0);
  bool done = false;
  ui::animate(
      0.0, [&] { bottom.setConstant(500); }, [&](bool) { done = true; });
  EXPECT_FALSE(done);
  EXPECT_EQ(popup->frame().y, 844 - 200 - 500);
  EXPECT_EQ(popup->animation()->fromFrame.y, 844 - 200 - 7);
  advance(0);
  EXPECT_TRUE(done);
}

TEST_F(AnimationTest, FadeTransitionIsRecorded) {
  auto label = std::make_shared<ui::Label>();
  advance(2);
  label->fadeTransition(0.2);
  label->setText("NEW");
  ASSERT_TRUE(label->transition());
  EXPECT_EQ(label->transition()->duration, 0.2);
  EXPECT_EQ(label->transition()->startTime, 2);
}

// The fade comes in on the ease-in-ease-out curve (cubic Bezier 0.42, 0, 0.58, 1); the expected
// values were worked out apart from the code by solving the curve numerically.
TEST_F(AnimationTest, FadeTransitionEasesInAndOut) {
  auto label = std::make_shared<ui::Label>();
  advance(2);
  label->fadeTransition(0.2);
  const ui::FadeTransition& fade = *label->transition();
  const std::pair<double, double> cases[] = {{-0.1, 0},         {0, 0},     {0.1, 0.0197225},
                                             {0.25, 0.1291619}, {0.5, 0.5}, {0.75, 0.8708381},
                                             {0.9, 0.9802775},  {1, 1},     {1.5, 1}};
  for (const auto& [fraction, expected] : cases)
    EXPECT_NEAR(fade.progress(2 + 0.2 * fraction), expected, 1e-6) << fraction;
  EXPECT_EQ(ui::FadeTransition{}.progress(5), 1.0) << "no duration: done at once";
}

}  // namespace
