// The view tree: adding, inserting and removing subviews, coordinate conversion through scroll
// offsets, hit testing, gradient layers and interaction defaults.
#include "UiTest.h"

namespace {

class ViewTest : public uitest::UiTest {};

TEST_F(ViewTest, SubviewsMoveBetweenParentsAndNeverFormACycle) {
  auto a = std::make_shared<ui::View>();
  auto b = std::make_shared<ui::View>();
  auto c = std::make_shared<ui::View>();
  a->addSubview(c);
  // Adding a view that already has a superview moves it: a loses c.
  b->addSubview(c);
  EXPECT_TRUE(a->subviews().empty());
  EXPECT_EQ(c->superview(), b);
  auto d = std::make_shared<ui::View>();
  // Index 0 is the front of the list and the back of the drawing order; bringSubviewToFront moves
  // d to the end of the list, the top.
  b->insertSubview(d, 0);
  EXPECT_EQ(b->subviews().front(), d);
  b->bringSubviewToFront(d);
  EXPECT_EQ(b->subviews().back(), d);

  // A view that is the receiver itself or one of its ancestors is refused, and the subviews stay
  // as they were, so no cycle forms.
  c->addSubview(b);  // b is c's ancestor: refused
  EXPECT_TRUE(c->subviews().empty());
  c->addSubview(c);
  EXPECT_TRUE(c->subviews().empty());

  d->setName("D");
  // findByName searches b's subtree and finds d by the name just set.
  EXPECT_EQ(b->findByName("D"), d);
  d->removeFromSuperview();
  EXPECT_EQ(d->superview(), nullptr);
  EXPECT_EQ(b->subviews().size(), 1u);
  // Removing a view that has no superview changes nothing.
  d->removeFromSuperview();  // twice: nothing
}

TEST_F(ViewTest, ConversionSubtractsScrollOffsets) {
  auto root = std::make_shared<ui::View>(ui::Rect{0, 0, 390, 844});
  auto scroll = std::make_shared<ui::ScrollView>(ui::Rect{10, 100, 300, 200});
  auto inner = std::make_shared<ui::View>(ui::Rect{5, 400, 50, 50});
  root->addSubview(scroll);
  scroll->addSubview(inner);
  scroll->setContentSize({300, 1000});
  scroll->setContentOffset({0, 350});
  // Worked example: the scroll origin (10, 100) plus the inner origin (5, 400) minus the offset
  // (0, 350) is (15, 150); adding the point (1, 2) gives (16, 152).
  EXPECT_EQ(inner->convertToWindow({1, 2}), (ui::Point{16, 152}));
  EXPECT_EQ(inner->convertFromWindow({16, 152}), (ui::Point{1, 2}));
  EXPECT_EQ(inner->frameInWindow(), (ui::Rect{15, 150, 50, 50}));
  // Converting into the scroll view gives content coordinates, so no offset is subtracted.
  EXPECT_EQ(inner->convert({0, 0}, *scroll), (ui::Point{5, 400}));
  // Content size minus the scroll view's size: 300 - 300 = 0 across and 1000 - 200 = 800 down.
  EXPECT_EQ(scroll->maxContentOffset(), (ui::Point{0, 800}));
  scroll->setContentInset({20, 0, 0, 0});
  scroll->scrollToTop();
  // A top inset of 20 makes the top offset -20.
  EXPECT_EQ(scroll->contentOffset(), (ui::Point{0, -20}));
}

TEST_F(ViewTest, HitTestFindsTheTopmostInteractiveVisibleView) {
  auto root = std::make_shared<ui::View>(ui::Rect{0, 0, 390, 844});
  auto button = std::make_shared<ui::Button>(ui::Rect{10, 10, 100, 40});
  auto label = std::make_shared<ui::Label>(ui::Rect{10, 10, 100, 40});  // over the button
  auto dimming = std::make_shared<ui::View>(ui::Rect{0, 500, 390, 344});
  root->addSubview(button);
  root->addSubview(label);
  root->addSubview(dimming);
  // The label lies above the button but is not interactive by default, so the touch falls through
  // to the button.
  EXPECT_EQ(root->hitTest({20, 20}), button);  // labels let touches through
  EXPECT_EQ(root->hitTest({20, 600}), dimming);
  dimming->setHidden(true);
  // A hidden view is skipped, so the touch lands on root.
  EXPECT_EQ(root->hitTest({20, 600}), root);
  button->setAlpha(0);
  // An alpha of 0 also takes a view out of hit testing.
  EXPECT_EQ(root->hitTest({20, 20}), root);
  // A point outside root gives null, not root.
  EXPECT_EQ(root->hitTest({-1, 20}), nullptr);

  struct Host : ui::ScreenController {};
  auto host = std::make_shared<Host>();
  ui::window().setRootViewController(host);
  auto target = std::make_shared<ui::View>(ui::Rect{100, 100, 10, 10});
  host->view()->addSubview(target);
  // The window's hit test goes down through its root screen's view.
  EXPECT_EQ(ui::window().hitTest({105, 105}), target);
}

TEST_F(ViewTest, DefaultsAndGradientLayers) {
  EXPECT_TRUE(ui::View().isUserInteractionEnabled());
  EXPECT_TRUE(ui::Button().isUserInteractionEnabled());
  EXPECT_FALSE(ui::Label().isUserInteractionEnabled());
  EXPECT_FALSE(ui::ImageView().isUserInteractionEnabled());

  auto header = std::make_shared<ui::View>();
  auto first = std::make_shared<ui::GradientLayer>();
  auto second = std::make_shared<ui::GradientLayer>();
  first->colors = {ui::Color::black(), ui::Color::clear()};
  header->insertGradientLayer(first);
  // A newly inserted gradient goes to index 0, below the layers already there.
  header->insertGradientLayer(second);  // inserted lowest
  ASSERT_EQ(header->gradientLayers().size(), 2u);
  EXPECT_EQ(header->gradientLayers()[0], second);
  // Inserting a layer that is already present moves it to index 0.
  header->insertGradientLayer(first);  // inserted again: moves, never doubles
  EXPECT_EQ(header->gradientLayers().size(), 2u);
  EXPECT_EQ(header->gradientLayers()[0], first);
  header->removeGradientLayer(first);
  EXPECT_EQ(header->gradientLayers().size(), 1u);

  // "#RRGGBBAA" takes its last pair as alpha out of 255, and system colour names are read; a
  // five-digit hex, non-hex digits or an unknown name give nullopt.
  EXPECT_EQ(ui::parseColor("#FF000080"), ui::Color::rgb255(255, 0, 0, 128 / 255.0));
  EXPECT_EQ(ui::parseColor("systemYellow"), ui::Color::systemYellow());
  EXPECT_EQ(ui::parseColor("#12345"), std::nullopt);
  EXPECT_EQ(ui::parseColor("#GG0000"), std::nullopt);
  EXPECT_EQ(ui::parseColor("mauve"), std::nullopt);
}

}  // namespace
