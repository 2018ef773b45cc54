// Screens: loading once, present and dismiss with completions and hooks, refused presentations,
// child screens, the window's stack of screens and the layout pass.
#include <functional>

#include "UiTest.h"

namespace {

// The fixture adds nothing of its own; the window, the clock and advance() come from
// uitest::UiTest.
class ViewControllerTest : public uitest::UiTest {};

// Records each life-cycle hook as "<name> <hook>" in a log shared by several screens, so a test
// can compare the exact order of hooks across screens.
class Screen : public ui::ScreenController {
 public:
  explicit Screen(std::string name, std::vector<std::string>* log)
      : name_(std::move(name)), log_(log) {}
  std::string title() const override { return name_; }
  void viewDidLoad() override { log_->push_back(name_ + " didLoad"); }
  void viewWillAppear(bool) override { log_->push_back(name_ + " willAppear"); }
  void viewDidAppear(bool) override { log_->push_back(name_ + " didAppear"); }
  void viewWillDisappear(bool) override { log_->push_back(name_ + " willDisappear"); }
  void viewDidDisappear(bool) override { log_->push_back(name_ + " didDisappear"); }

 private:
  std::string name_;
  // Borrowed, not owned: the test's vector must outlive every hook call this screen gets.
  std::vector<std::string>* log_;
};

TEST_F(ViewControllerTest, PresentLoadsTheScreenAndCompletesAfterTheTransition) {
  std::vector<std::string> log;
  auto main = std::make_shared<Screen>("Main", &log);
  auto list = std::make_shared<Screen>("List", &log);
  ui::window().setRootViewController(main);
  // Drops the hooks logged when Main became root, so the expectations below see only the
  // presentation's hooks.
  log.clear();

  bool presented = false;
  // The view loads, the presenting and presented links are set and the window's stack grows at
  // once; only the completion and the did-hooks wait for the transition.
  main->present(list, true, [&] { presented = true; });
  EXPECT_TRUE(list->isViewLoaded());
  EXPECT_EQ(main->presentedViewController(), list);
  EXPECT_EQ(list->presentingViewController(), main);
  EXPECT_EQ(ui::window().topViewController(), list);
  EXPECT_EQ(ui::window().screens().size(), 2u);
  // The presented screen loads first, then the leaving screen is told before the arriving one.
  EXPECT_EQ(log,
            (std::vector<std::string>{"List didLoad", "Main willDisappear", "List willAppear"}));
  // Moving the clock 0.29 and then 0.02 seconds places the end of the animated transition between
  // 0.29 and 0.31 seconds, so the completion must run neither early nor late.
  advance(0.29);
  EXPECT_FALSE(presented);
  advance(0.02);
  EXPECT_TRUE(presented);
  // When the transition ends, Main's did-disappear is the last hook logged.
  EXPECT_EQ(log.back(), "Main didDisappear");

  // Dismissed from the presented screen itself.
  log.clear();
  bool dismissed = false;
  // Even without animation the completion is deferred: the links and the top screen change inside
  // the call, but the completion needs a turn of the clock, here advance(0).
  list->dismiss(false, [&] { dismissed = true; });
  EXPECT_EQ(main->presentedViewController(), nullptr);
  EXPECT_EQ(list->presentingViewController(), nullptr);
  EXPECT_EQ(ui::window().topViewController(), main);
  EXPECT_FALSE(dismissed);
  advance(0);
  EXPECT_TRUE(dismissed);
  EXPECT_EQ(log, (std::vector<std::string>{"List willDisappear", "Main willAppear",
                                           "List didDisappear", "Main didAppear"}));

  // A second presentation does not load the view again.
  main->present(list, false);
  // The log still holds the dismissal's entries, and no new load is among them, because the view
  // stayed loaded.
  EXPECT_EQ(std::count(log.begin(), log.end(), "List didLoad"), 0);
}

// Three refusals: presenting from a screen that already presents, presenting a screen already on
// show, and dismissing with nothing presented.
TEST_F(ViewControllerTest, PresentingOverAPresentingScreenIsRefused) {
  std::vector<std::string> log;
  auto main = std::make_shared<Screen>("Main", &log);
  auto news = std::make_shared<Screen>("News", &log);
  auto leaders = std::make_shared<Screen>("Leaders", &log);
  ui::window().setRootViewController(main);
  main->present(news, true);
  bool called = false;
  // Refused: the completion never runs even after a full second, Leaders' view is never loaded,
  // and a console message names all three screens.
  main->present(leaders, true, [&] { called = true; });
  advance(1);
  EXPECT_FALSE(called);
  EXPECT_EQ(main->presentedViewController(), news);
  EXPECT_FALSE(leaders->isViewLoaded());
  EXPECT_TRUE(platform::consoleContains(
      "Attempt to present Leaders on Main which is already presenting News"));

  // A screen already on show cannot be presented again elsewhere.
  news->present(main, false);
  EXPECT_EQ(news->presentedViewController(), nullptr);

  // Dismissing from the bottom takes every screen above away.
  news->present(leaders, false);
  EXPECT_EQ(ui::window().screens().size(), 3u);
  bool done = false;
  // Called on the bottom screen, dismiss removes News and Leaders together: the stack drops from 3
  // to 1 at once, and Leaders' presenting link is cleared as well.
  main->dismiss(true, [&] { done = true; });
  EXPECT_EQ(ui::window().screens().size(), 1u);
  EXPECT_EQ(leaders->presentingViewController(), nullptr);
  // 0.3 seconds covers the animated transition, as in the first test.
  advance(0.3);
  EXPECT_TRUE(done);

  // Nothing to dismiss: nothing happens.
  bool never = false;
  // Main presents nothing here, so the completion is dropped rather than deferred.
  main->dismiss(false, [&] { never = true; });
  advance(1);
  EXPECT_FALSE(never);
}

// The field inside the dismissed screen's view loses first responder and the keyboard hides, both
// checked straight after an unanimated dismiss.
TEST_F(ViewControllerTest, DismissGivesUpTheKeyboardOfTheDismissedScreen) {
  std::vector<std::string> log;
  auto main = std::make_shared<Screen>("Main", &log);
  auto page = std::make_shared<Screen>("Page", &log);
  ui::window().setRootViewController(main);
  main->present(page, false);
  auto field = std::make_shared<ui::TextField>();
  page->view()->addSubview(field);
  field->becomeFirstResponder();
  page->dismiss(false);
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_FALSE(ui::window().isKeyboardVisible());
}

// A child has one parent at a time: adding it elsewhere takes it from the old parent, and
// removeFromParent clears both sides.
TEST_F(ViewControllerTest, ChildScreens) {
  std::vector<std::string> log;
  auto host = std::make_shared<Screen>("Host", &log);
  auto filter = std::make_shared<Screen>("Filter", &log);
  auto other = std::make_shared<Screen>("Other", &log);
  host->addChild(filter);
  EXPECT_EQ(filter->parent(), host);
  other->addChild(filter);  // moves
  EXPECT_TRUE(host->children().empty());
  EXPECT_EQ(other->children().size(), 1u);
  filter->removeFromParent();
  EXPECT_EQ(filter->parent(), nullptr);
  EXPECT_TRUE(other->children().empty());
}

// A screen with a gradient that follows its host, as the screens keep theirs.
class GradientScreen : public ui::ScreenController {
 public:
  void viewDidLoad() override {
    // With a host frame of {10, 20, 100, 40}, the host's bounds and the gradient's frame after
    // layout are {0, 0, 100, 40}.
    host = std::make_shared<ui::View>(ui::Rect{10, 20, 100, 40});
    // A view one level below the host, so that a frame change deeper in the tree can be shown to
    // start layout.
    inner = std::make_shared<ui::View>(ui::Rect{0, 0, 10, 10});
    host->addSubview(inner);
    view()->addSubview(host);
    // Inserted while the view loads, so the gradient is already on the host for the first layout
    // pass.
    host->insertGradientLayer(gradient);
  }
  void viewDidLayoutSubviews() override {
    ++layouts;
    // Bounds have a zero origin and the host's size, so the gradient covers the host wherever the
    // host sits.
    gradient->frame = host->bounds();
  }
  // Null until viewDidLoad runs.
  std::shared_ptr<ui::View> host, inner;
  std::shared_ptr<ui::GradientLayer> gradient = std::make_shared<ui::GradientLayer>();
  // Counts viewDidLayoutSubviews calls.
  int layouts = 0;
};

TEST_F(ViewControllerTest, LayoutRunsAfterTheFirstLayoutAndWhenAFrameInTheTreeChanges) {
  auto screen = std::make_shared<GradientScreen>();
  ui::window().setRootViewController(screen);
  // Setting the root loads the view but does not lay it out; the count stays 0 until
  // layoutIfNeeded.
  EXPECT_EQ(screen->layouts, 0);  // only the layout pass calls it
  ui::window().layoutIfNeeded();
  EXPECT_EQ(screen->layouts, 1);
  EXPECT_EQ(screen->gradient->frame, (ui::Rect{0, 0, 100, 40}));
  ui::window().layoutIfNeeded();
  // A second pass with nothing changed calls no hook.
  EXPECT_EQ(screen->layouts, 1);  // nothing changed

  // One change, the cumulative layout count expected after it and the gradient frame expected
  // after it.
  struct Change {
    const char* what;
    std::function<void()> change;
    int expected;
    ui::Rect gradient;
  };
  const std::vector<Change> cases = {
      {"the same frame again",
       [&] {
         // Setting the frame the host already has is no change: the count stays 1.
         screen->host->setFrame({10, 20, 100, 40});
       },
       1,
       {0, 0, 100, 40}},
      {"the host's size",
       [&] {
         screen->host->setFrame({10, 20, 300, 60});
       },
       2,
       {0, 0, 300, 60}},
      {"a frame deep in the tree",
       [&] {
         // The inner change starts layout, but the host's bounds are unchanged, so the gradient
         // stays 300 x 60.
         screen->inner->setFrame({1, 1, 5, 5});
       },
       3,
       {0, 0, 300, 60}},
      {"the screen's own frame",
       [&] {
         screen->view()->setFrame({0, 0, 390, 400});
       },
       4,
       {0, 0, 300, 60}},
      {"a new subview",
       [&] { screen->host->addSubview(std::make_shared<ui::View>()); },
       5,
       {0, 0, 300, 60}},
      {"an animated resize (its end value)",
       [&] { ui::animate(0.3, [&] {
               // Layout sees the animation's end frame right after the call, so the gradient
               // becomes 200 x 50 and not some value partway through.
               screen->host->setFrame({10, 20, 200, 50});
             }); },
       6,
       {0, 0, 200, 50}},
      {"a bound constraint",
       [&] {
         auto height = std::make_shared<ui::LayoutConstraint>("h", 50);
         height->attach(screen->host, ui::ConstraintAttribute::Height, 50);
         // Attached at 50 and then set to 80, the constraint makes the host 80 high; the width
         // stays 200 from the animated case.
         height->setConstant(80);
       },
       7,
       {0, 0, 200, 80}},
  };
  // The cases run in order on one screen, so the counts add up and each frame carries over to the
  // next case.
  for (const auto& c : cases) {
    c.change();
    ui::window().layoutIfNeeded();
    EXPECT_EQ(screen->layouts, c.expected) << c.what;
    EXPECT_EQ(screen->gradient->frame, c.gradient) << c.what;
    ui::window().layoutIfNeeded();
    // One pass settles each change; a second pass must add no layout.
    EXPECT_EQ(screen->layouts, c.expected) << c.what << " (a second pass)";
  }
}

// The layout pass reaches a presented screen and its child, not only the root screen.
TEST_F(ViewControllerTest, PresentedAndChildScreensAreLaidOutToo) {
  auto root = std::make_shared<GradientScreen>();
  auto page = std::make_shared<GradientScreen>();
  auto child = std::make_shared<GradientScreen>();
  ui::window().setRootViewController(root);
  ui::window().layoutIfNeeded();
  root->present(page, false);
  page->addChild(child);
  // The child's view is put into the page's view explicitly, so the child is both a child of the
  // page and part of the page's view tree.
  page->view()->addSubview(child->view());
  ui::window().layoutIfNeeded();
  EXPECT_EQ(root->layouts, 1);
  EXPECT_EQ(page->layouts, 1);
  EXPECT_EQ(child->layouts, 1);
  // A change in the child's view is a change in the page's tree as well.
  child->host->setFrame({0, 0, 50, 50});
  ui::window().layoutIfNeeded();
  EXPECT_EQ(root->layouts, 1);
  EXPECT_EQ(page->layouts, 2);
  EXPECT_EQ(child->layouts, 2);
  EXPECT_EQ(child->gradient->frame, (ui::Rect{0, 0, 50, 50}));
}

}  // namespace
