// Mouse and keyboard as the screens receive them: clicks on drawn buttons, clicks that pass
// through labels and hidden or transparent views, switches, sliders, taps, swipes, pans,
// scrolling, typing, and closing a modal screen with Escape or a downward drag on its top bar.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/notifications/NotificationCentre.h"
#include "platform/system/Console.h"
#include "platform/system/Links.h"
#include "platform/system/Notices.h"
#include "platform/ui/UIKit.h"
#include "platform/window/InputRouter.h"
#include "platform/window/JoystickView.h"
#include "platform/window/NotificationBanner.h"
#include "platform/window/TextPainter.h"
#include "platform/window/WindowRenderer.h"
#include "platform/window/WindowTestSupport.h"
#include "support/TestEnv.h"

namespace {

// A modal screen with a close button named "GoAway" in its scene.
class ModalScreen : public ui::ScreenController {
 public:
  std::string sceneName() const override { return ""; }
  int closes = 0;

 protected:
  void viewDidLoad() override {
    auto button = std::make_shared<ui::Button>(ui::Rect{340, 50, 40, 40});
    button->setName("GoAway");
    button->setImageName("xmark");
    button->addAction([this] {
      ++closes;
      dismiss(false);
    });
    view()->addSubview(button);
    view()->setBackgroundColor(ui::Color::white());
  }
};

class InputRouterTest : public orbtest::WindowTest {
 protected:
  std::shared_ptr<ui::Button> addButton(ui::Rect frame, int* presses) {
    auto button = std::make_shared<ui::Button>(frame);
    button->setTitle("GO");
    button->setBackgroundColor(ui::Color::systemBlue());
    button->setTitleColor(ui::Color::white());
    button->addAction([presses] { ++*presses; });
    root()->addSubview(button);
    return button;
  }

  window::InputRouter input_{&renderer_};
};

TEST_F(InputRouterTest, ClickOnADrawnButtonRunsItsAction) {
  int presses = 0;
  addButton({100, 300, 190, 50}, &presses);
  // Find the button where it is drawn, as a person would.
  auto px = renderer_.render(1.0, 0);
  double sx = 0, sy = 0;
  int n = 0;
  const uint32_t blue = window::premultiplied(0, 122, 255, 255);
  for (int y = 0; y < px.height; ++y)
    for (int x = 0; x < px.width; ++x)
      if (px.at(x, y) == blue) {
        sx += x;
        sy += y;
        ++n;
      }
  ASSERT_GT(n, 1000);
  input_.click({sx / n, sy / n});
  EXPECT_EQ(presses, 1);
  // Released outside (dragged away): not pressed.
  input_.drag({195, 325}, {195, 500});
  EXPECT_EQ(presses, 1);
  // Released a little beside the edge, as a finger slides: still pressed.
  input_.drag({195, 325}, {195, 355});
  EXPECT_EQ(presses, 2);
  // Outside it: nothing.
  input_.click({20, 20});
  EXPECT_EQ(presses, 2);
}

TEST_F(InputRouterTest, ClicksPassThroughLabelsHiddenAndTransparentViewsOnly) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<ui::View>()> cover;
    bool reachesButton;
  };
  const std::vector<Case> cases = {
      {"label",
       [] {
         return std::make_shared<ui::Label>(ui::Rect{0, 0, 390, 844});
       },
       true},
      {"image view",
       [] {
         return std::make_shared<ui::ImageView>(ui::Rect{0, 0, 390, 844});
       },
       true},
      {"hidden view",
       [] {
         auto v = std::make_shared<ui::View>(ui::Rect{0, 0, 390, 844});
         v->setHidden(true);
         return v;
       },
       true},
      {"view of alpha 0",
       [] {
         auto v = std::make_shared<ui::View>(ui::Rect{0, 0, 390, 844});
         v->setAlpha(0);
         return v;
       },
       true},
      {"view without interaction",
       [] {
         auto v = std::make_shared<ui::View>(ui::Rect{0, 0, 390, 844});
         v->setUserInteractionEnabled(false);
         return v;
       },
       true},
      {"plain view",
       [] {
         return std::make_shared<ui::View>(ui::Rect{0, 0, 390, 844});
       },
       false},
  };
  for (const auto& c : cases) {
    const auto old = root()->subviews();
    for (const auto& v : old) v->removeFromSuperview();
    int presses = 0;
    addButton({100, 300, 190, 50}, &presses);
    root()->addSubview(c.cover());
    input_.click({195, 325});
    EXPECT_EQ(presses, c.reachesButton ? 1 : 0) << c.name;
  }
}

TEST_F(InputRouterTest, DisabledButtonsSwitchesAndSliders) {
  int presses = 0;
  auto button = addButton({20, 100, 100, 44}, &presses);
  button->setEnabled(false);
  input_.click({70, 122});
  EXPECT_EQ(presses, 0);

  auto toggle = std::make_shared<ui::Switch>(ui::Rect{20, 200, 51, 31});
  int changes = 0;
  toggle->addAction([&] { ++changes; });
  root()->addSubview(toggle);
  input_.click({40, 215});
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(changes, 1);

  auto slider = std::make_shared<ui::Slider>(ui::Rect{20, 300, 228, 31});
  slider->setRange(0, 10);
  root()->addSubview(slider);
  // The track runs from x 34 to 234 in the window (a 14-point knob at each end).
  int slides = 0;
  slider->addAction(ui::ControlEvent::ValueChanged, [&] { ++slides; });
  input_.drag({40, 315}, {134, 315});
  EXPECT_NEAR(slider->value(), 5.0, 0.01);
  input_.click({400, 315});  // outside: nothing
  EXPECT_NEAR(slider->value(), 5.0, 0.01);
  // A click on the track, away from the thumb, puts the thumb there and tells the slider's owner;
  // a click beyond either end of the track takes that end.
  const struct { double x, value; } clicks[] = {{184, 7.5}, {84, 2.5}, {22, 0}, {246, 10}};
  for (const auto& c : clicks) {
    const int before = slides;
    input_.click({c.x, 315});
    EXPECT_NEAR(slider->value(), c.value, 0.01) << "click at x " << c.x;
    EXPECT_GT(slides, before) << "click at x " << c.x;
  }
  slider->setEnabled(false);
  input_.click({134, 315});
  EXPECT_NEAR(slider->value(), 10.0, 0.01) << "a disabled slider keeps its value";
}

TEST_F(InputRouterTest, TapsSwipesAndPansReachTheirRecognisers) {
  auto area = std::make_shared<ui::View>(ui::Rect{0, 100, 390, 400});
  auto inner = std::make_shared<ui::View>(ui::Rect{50, 50, 100, 100});
  area->addSubview(inner);
  root()->addSubview(area);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  ui::Point tapped;
  int taps = 0;
  tap->addAction([&](ui::GestureRecognizer& g) {
    ++taps;
    tapped = g.location();
  });
  area->addGestureRecognizer(tap);
  std::vector<ui::SwipeDirection> swipes;
  for (auto d : {ui::SwipeDirection::Left, ui::SwipeDirection::Up}) {
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>(d);
    swipe->addAction([&, d](ui::GestureRecognizer&) { swipes.push_back(d); });
    area->addGestureRecognizer(swipe);
  }
  // A click on the inner view (no recogniser of its own) reaches its superview's tap, located in
  // the superview's coordinates.
  input_.click({100, 200});
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(tapped.x, 100);
  EXPECT_EQ(tapped.y, 100);
  input_.drag({300, 300}, {200, 310});  // left
  input_.drag({200, 400}, {210, 300});  // up
  input_.drag({200, 300}, {300, 300});  // right: no recogniser
  input_.drag({200, 300}, {210, 310});  // too short for a swipe
  EXPECT_EQ(swipes,
            (std::vector<ui::SwipeDirection>{ui::SwipeDirection::Left, ui::SwipeDirection::Up}));
  EXPECT_EQ(taps, 1);

  auto pan = std::make_shared<ui::PanGestureRecognizer>();
  std::vector<std::pair<ui::GestureState, ui::Point>> pans;
  pan->addAction([&](ui::GestureRecognizer& g) {
    pans.emplace_back(g.state(), static_cast<ui::PanGestureRecognizer&>(g).translation());
  });
  inner->addGestureRecognizer(pan);
  input_.drag({100, 200}, {100, 260}, window::MouseButton::Left, false, 4);
  ASSERT_GE(pans.size(), 3u);
  EXPECT_EQ(pans.front().first, ui::GestureState::Began);
  EXPECT_EQ(pans.back().first, ui::GestureState::Ended);
  EXPECT_EQ(pans.back().second.y, 60);
}

namespace {
struct Rows : ui::TableViewDataSource, ui::TableViewDelegate {
  std::vector<ui::IndexPath> selected;
  int numberOfRows(ui::TableView&, int) override { return 50; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath ip) override {
    auto cell = table.dequeueReusableCell("row");
    auto label = std::make_shared<ui::Label>(ui::Rect{16, 0, 300, 44});
    label->setText("ROW " + std::to_string(ip.row));
    const auto old = cell->contentView()->subviews();
    for (const auto& v : old) v->removeFromSuperview();
    cell->contentView()->addSubview(label);
    return cell;
  }
  void didSelectRow(ui::TableView&, ui::IndexPath ip) override { selected.push_back(ip); }
};
}  // namespace

TEST_F(InputRouterTest, TablesScrollByDragAndWheelAndSelectClickedRows) {
  auto rows = std::make_shared<Rows>();
  auto table = std::make_shared<ui::TableView>(ui::Rect{0, 100, 390, 440});
  table->registerCell("row", [] { return std::make_shared<ui::TableViewCell>("row"); });
  table->setDataSource(rows);
  table->setDelegate(rows);
  root()->addSubview(table);
  table->reloadData();
  input_.click({100, 100 + 44 * 2 + 20});
  ASSERT_EQ(rows->selected.size(), 1u);
  EXPECT_EQ(rows->selected[0].row, 2);
  input_.drag({100, 500}, {100, 280});
  EXPECT_EQ(table->contentOffset().y, 220);
  input_.wheel({100, 300}, -2);  // three rows a notch
  EXPECT_EQ(table->contentOffset().y, 220 + 2 * 3 * 44);
  input_.wheel({100, 300}, 1000);  // clamped at the top
  EXPECT_EQ(table->contentOffset().y, 0);
  input_.drag({100, 500}, {100, -5000}, window::MouseButton::Left, false, 2);  // and the bottom
  EXPECT_EQ(table->contentOffset().y, 50 * 44 - 440);
  auto px = renderer_.render(1.0, 0);
  orbtest::keepSnapshot(px, "table");
  // A click now selects the row under the pointer in the scrolled list.
  input_.click({100, 100 + 10});
  ASSERT_EQ(rows->selected.size(), 2u);
  EXPECT_EQ(rows->selected[1].row, 40);
}

namespace {
// A long list of tall rows, as the satellite list is.
struct LongRows : ui::TableViewDataSource, ui::TableViewDelegate {
  int count = 20000;
  int numberOfRows(ui::TableView&, int) override { return count; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath) override {
    return table.dequeueReusableCell("row");
  }
  double heightForRow(ui::TableView&, ui::IndexPath) override { return 80; }
};

std::shared_ptr<ui::TableView> longTable(ui::Rect frame, const std::shared_ptr<LongRows>& rows) {
  auto table = std::make_shared<ui::TableView>(frame);
  table->registerCell("row", [] { return std::make_shared<ui::TableViewCell>("row"); });
  table->setDataSource(rows);
  table->setDelegate(rows);
  table->reloadData();
  return table;
}
}  // namespace

// The desktop's conventions for a long list: a wheel notch moves about three rows; Page Up and
// Page Down move by the visible height less a row; Home and End jump to the ends; the keys act
// on the list under the pointer, else on the one last used.
TEST_F(InputRouterTest, ALongListScrollsByRowsPagesAndJumpsToItsEnds) {
  auto rows = std::make_shared<LongRows>();
  auto left = longTable({0, 100, 195, 640}, rows);
  auto right = longTable({195, 100, 195, 640}, rows);
  root()->addSubview(left);
  root()->addSubview(right);
  const double end = 20000 * 80 - 640;
  input_.wheel({100, 300}, -1);
  EXPECT_EQ(left->contentOffset().y, 3 * 80);
  input_.wheel({100, 300}, 1);
  EXPECT_EQ(left->contentOffset().y, 0);

  struct Step {
    window::Key key;
    double left, right;
  };
  input_.hover({300, 400});  // over the right list
  for (const Step& s :
       {Step{window::Key::PageDown, 0, 640 - 80}, Step{window::Key::PageDown, 0, 2 * (640 - 80)},
        Step{window::Key::PageUp, 0, 640 - 80}, Step{window::Key::End, 0, end},
        Step{window::Key::PageDown, 0, end}, Step{window::Key::Home, 0, 0},
        Step{window::Key::PageUp, 0, 0}}) {
    input_.key(s.key);
    EXPECT_EQ(left->contentOffset().y, s.left) << static_cast<int>(s.key);
    EXPECT_EQ(right->contentOffset().y, s.right) << static_cast<int>(s.key);
  }
  // The pointer over the left list, then out of the window: the left one, the one last used.
  input_.hover({100, 400});
  input_.key(window::Key::End);
  EXPECT_EQ(left->contentOffset().y, end);
  input_.click({300, 300});  // a click in the right list makes it the one in use
  input_.pointerLeft();
  input_.key(window::Key::PageDown);
  EXPECT_EQ(right->contentOffset().y, 640 - 80);
  EXPECT_EQ(left->contentOffset().y, end);
  // Over no list, with the list in use hidden: nothing moves.
  right->setHidden(true);
  input_.hover({195, 50});
  input_.key(window::Key::Home);
  EXPECT_EQ(right->contentOffset().y, 640 - 80);
  EXPECT_EQ(left->contentOffset().y, end);
  auto px = renderer_.render(1.0, 0);
  orbtest::keepSnapshot(px, "long-list");
}

namespace {
struct FieldLog : ui::TextFieldDelegate {
  std::vector<std::string> changes;
  int returns = 0;
  void textFieldDidChange(ui::TextField& f) override { changes.push_back(f.text()); }
  bool textFieldShouldReturn(ui::TextField&) override {
    ++returns;
    return true;
  }
};
}  // namespace

TEST_F(InputRouterTest, TypingGoesToTheClickedField) {
  auto field = std::make_shared<ui::TextField>(ui::Rect{20, 100, 350, 40});
  auto log = std::make_shared<FieldLog>();
  field->setDelegate(log);
  root()->addSubview(field);
  input_.textInput("LOST");  // no focus yet: nowhere
  EXPECT_EQ(field->text(), "");
  input_.click({100, 120});
  EXPECT_TRUE(field->isFirstResponder());
  input_.textInput("ISS");
  input_.textInput("\xC3\xA9");
  input_.key(window::Key::Backspace);
  input_.key(window::Key::Return);
  EXPECT_EQ(field->text(), "ISS");
  EXPECT_EQ(log->changes, (std::vector<std::string>{"ISS", "ISS\xC3\xA9", "ISS"}));
  EXPECT_EQ(log->returns, 1);
  // Return ran the delegate's return action, which here keeps the field editing.
  EXPECT_TRUE(field->isFirstResponder());
  // No keyboard panel is drawn while editing: the lower part of the window shows what is there,
  // and a button there takes its click.
  int presses = 0;
  addButton({100, 700, 190, 50}, &presses);
  auto px = renderer_.render(1.0, 0);
  orbtest::keepSnapshot(px, "editing");
  EXPECT_EQ(orbtest::differingCount(px, 0, 500, 100, 844, 0xFFFFFFFFu), 0);
  // The caret is drawn in the field (blinking: visible at t = 0).
  EXPECT_GT(orbtest::differingCount(px, 20, 100, 370, 140, 0xFFFFFFFFu, 40), 0);
  input_.click({195, 725});
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(field->isFirstResponder());
  // Escape ends editing without the return action.
  input_.key(window::Key::Escape);
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_EQ(log->returns, 1);
}

namespace {
// A search bar whose search key gives up the keyboard, as the screens' bars do.
struct ClosingBar : ui::SearchBarDelegate {
  int searches = 0;
  void searchBarSearchButtonClicked(ui::SearchBar& bar) override {
    ++searches;
    bar.resignFirstResponder();
  }
};
}  // namespace

TEST_F(InputRouterTest, ReturnEndsEditingAsTheReturnActionSaysAndNoticesCarryNoHeight) {
  auto bar = std::make_shared<ui::SearchBar>(ui::Rect{0, 100, 390, 56});
  auto delegate = std::make_shared<ClosingBar>();
  bar->setDelegate(delegate);
  root()->addSubview(bar);
  std::vector<double> heights;
  for (const char* notice : {ui::kKeyboardWillShow, ui::kKeyboardWillHide})
    platform::observerCenter().addObserver(
        notice, [&] { heights.push_back(ui::window().keyboardFrame().height); });
  input_.click({100, 128});
  ASSERT_TRUE(bar->isFirstResponder());
  input_.textInput("NOAA");
  const auto px = renderer_.render(1.0, 0);
  orbtest::keepSnapshot(px, "search_editing");
  EXPECT_EQ(orbtest::differingCount(px, 0, 200, 390, 844, 0xFFFFFFFFu), 0);
  input_.key(window::Key::Return);
  EXPECT_EQ(delegate->searches, 1);
  EXPECT_FALSE(bar->isFirstResponder());
  EXPECT_EQ(bar->text(), "NOAA");
  EXPECT_EQ(heights, (std::vector<double>{0, 0}));
  // Escape on a focused bar closes the keyboard without a search.
  input_.click({100, 128});
  input_.key(window::Key::Escape);
  EXPECT_FALSE(bar->isFirstResponder());
  EXPECT_EQ(delegate->searches, 1);
}

// The list screen's layout as shipped (its scene only): editing its search bar changes nothing
// drawn outside the bar, and the keyboard notices carry a height of 0.
TEST_F(InputRouterTest, EditingTheListScreensSearchBarDrawsNoKeyboard) {
  struct ListLayout : ui::ScreenController {
    std::string sceneName() const override { return "SatList"; }
  };
  auto list = std::make_shared<ListLayout>();
  presentOverRoot(list);
  auto bar = std::dynamic_pointer_cast<ui::SearchBar>(list->view()->findByName("searchBar"));
  ASSERT_TRUE(bar);
  std::vector<double> heights;
  platform::observerCenter().addObserver(
      ui::kKeyboardWillShow, [&] { heights.push_back(ui::window().keyboardFrame().height); });
  const auto before = renderer_.render(1.0, 0);
  const ui::Rect f = bar->frameInWindow();
  input_.click({f.x + f.width / 2, f.y + f.height / 2});
  ASSERT_TRUE(bar->isFirstResponder());
  input_.textInput("ISS");
  const auto editing = renderer_.render(1.0, 0);
  orbtest::keepSnapshot(editing, "list_search_editing");
  EXPECT_EQ(heights, (std::vector<double>{0}));
  // Outside the bar, every pixel is as it was.
  int changed = 0, changedInBar = 0;
  for (int y = 0; y < editing.height; ++y)
    for (int x = 0; x < editing.width; ++x) {
      if (editing.at(x, y) == before.at(x, y)) continue;
      if (f.contains({x + 0.5, y + 0.5}))
        ++changedInBar;
      else
        ++changed;
    }
  EXPECT_EQ(changed, 0);
  EXPECT_GT(changedInBar, 20);  // the typed text and the caret
}

TEST_F(InputRouterTest, EscapeAndADownwardDragOnTheTopBarPressGoAway) {
  auto modal = std::make_shared<ModalScreen>();
  root_->present(modal, false);
  advance(0.1);
  EXPECT_TRUE(input_.pressGoAway());
  ASSERT_EQ(modal->closes, 1);
  root_->present(modal, false);
  advance(0.1);
  input_.key(window::Key::Escape);
  EXPECT_EQ(modal->closes, 2);
  EXPECT_EQ(ui::window().topViewController(), root_);

  root_->present(modal, false);
  advance(0.1);
  // A downward drag lower on the screen does not close it; one from the top bar does.
  input_.drag({195, 400}, {195, 600});
  EXPECT_EQ(modal->closes, 2);
  input_.drag({195, 30}, {195, 250});
  EXPECT_EQ(modal->closes, 3);
  // The root screen has nothing to close.
  EXPECT_FALSE(input_.pressGoAway());
}

TEST(NotificationBannerLayout, TheWholeTitleShowsAndTheBannerHoldsItsTexts) {
  window::TextPainter painter;
  struct Case {
    std::string title, body;
  };
  const Case cases[] = {
      {"ISS (ZARYA)", "PASSES OVER YOU IN 5 MINUTES"},
      {"GAOFEN 17 OVERHEAD IN 5 MINUTES!", "LOOK UP: IT PASSES 62 DEGREES HIGH OVER THE SOUTH"},
      {"STARLINK-31337 DARIA PLATFORM OVERHEAD IN 30 MINUTES!", ""},
      {"", "A BODY ALONE"},
  };
  for (const Case& c : cases) {
    window::BannerItem item{"id", c.title, c.body};
    const window::BannerLayout layout = window::NotificationBanner::layout(painter, item);
    // The title's every line, unbounded, fits its box: nothing is cut or ends in an ellipsis.
    const ui::Size title =
        painter.measure(window::plainRuns(c.title, window::bannerTitleFont(), ui::Color::black()),
                        layout.title.width, window::TextStyle{ui::TextAlignment::Left, 0});
    EXPECT_LE(title.height, layout.title.height) << c.title;
    EXPECT_LE(title.height, window::kBannerTitleLines * 20.0) << c.title;
    const ui::Size body = painter.measure(
        window::plainRuns(c.body, window::bannerBodyFont(), ui::Color::black()), layout.body.width,
        window::TextStyle{ui::TextAlignment::Left, window::kBannerBodyLines});
    if (!c.body.empty()) {
      EXPECT_LE(body.height, layout.body.height + 0.5) << c.body;
    }
    // Texts inside the banner, the body under the title, and the frame as tall as the layout.
    EXPECT_LE(layout.body.maxY(), layout.height) << c.title;
    EXPECT_GE(layout.body.y, layout.title.maxY()) << c.title;
    EXPECT_LE(layout.title.maxX(), ui::kScreenWidth - 16) << c.title;
    EXPECT_GE(layout.height, window::kBannerHeight) << c.title;
    EXPECT_EQ(item.height, layout.height);
  }
}

// The notifications the centre opens, by id; it is the centre's delegate while it lives.
struct OpenedNotifications : platform::NotificationCenterDelegate {
  std::vector<std::string> ids;
  OpenedNotifications() {
    platform::NotificationCentre::shared().resetForTests();
    platform::NotificationCentre::shared().setDelegate(this);
  }
  ~OpenedNotifications() override {
    platform::NotificationCentre::shared().setDelegate(nullptr);
    platform::NotificationCentre::shared().resetForTests();
  }
  void didReceiveResponse(const std::string& id, const platform::NotificationUserInfo&) override {
    ids.push_back(id);
  }
};

TEST_F(InputRouterTest, ANoticeShowsInTheBannerAndAClickOnlyHidesIt) {
  OpenedNotifications delegate;
  {
    window::NotificationBanner banner;
    banner.attachNotices();
    platform::postNotice(platform::kLinkNotOpenedTitle,
                         "NO WEB BROWSER COULD BE STARTED FOR https://orbelune.example/faq");
    EXPECT_EQ(banner.queued(), 0u);  // handed over on the main queue
    advance(0);
    ASSERT_EQ(banner.queued(), 1u);
    const double now = platform::clock().monotonic();
    const window::BannerItem* shown = banner.current(now);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, platform::kLinkNotOpenedTitle);
    const ui::Rect frame = banner.frame(now + 1);
    EXPECT_TRUE(banner.click({frame.x + 40, frame.y + 30}, now + 1));
    EXPECT_EQ(banner.queued(), 0u);
    EXPECT_TRUE(delegate.ids.empty());
  }
  // The banner gone, a notice reaches only the console.
  platform::postNotice("LATER", "NOBODY SHOWS THIS");
  advance(0);
  EXPECT_TRUE(platform::consoleContains("notice: LATER: NOBODY SHOWS THIS"));
}

TEST_F(InputRouterTest, ABannerShowsADeliveredNotificationAndAClickOpensIt) {
  OpenedNotifications delegate;
  auto& centre = platform::NotificationCentre::shared();
  renderer_.banner().attach();
  centre.requestAuthorization([](bool) {});
  advance(0.1);
  platform::NotificationRequest request;
  request.identifier = "25544";
  request.content.title = "ISS (ZARYA)";
  request.content.body = "PASSES OVER YOU IN 5 MINUTES";
  request.triggerTime = platform::now() + 10;
  centre.add(request);
  advance(11);
  ASSERT_EQ(renderer_.banner().queued(), 1u);
  renderer_.render(1.0, platform::clock().monotonic());  // shown from now on, sliding in
  advance(0.5);
  const double now = platform::clock().monotonic();
  auto px = renderer_.render(2.0, now);
  orbtest::keepSnapshot(px, "banner");
  const ui::Rect frame = renderer_.banner().frame(now);
  EXPECT_GT(
      orbtest::differingCount(px, static_cast<int>(frame.x * 2), static_cast<int>(frame.y * 2),
                              static_cast<int>(frame.maxX() * 2),
                              static_cast<int>(frame.maxY() * 2), 0xFFFFFFFFu),
      500);
  input_.click({frame.x + 100, frame.y + 30});
  advance(0.1);
  EXPECT_EQ(delegate.ids, std::vector<std::string>{"25544"});
  EXPECT_EQ(renderer_.banner().queued(), 0u);
}

// A banner stands where it covers no control: a click on a row under the top place (the first
// row of a settings list) reaches the row while the banner shows.
TEST_F(InputRouterTest, ABannerCoversNoControlSoClicksBesideItReachTheirControls) {
  int first = 0, second = 0;
  auto account = addButton({16, 60, 358, 44}, &first);
  account->setTitle("My Account");
  addButton({16, 110, 358, 44}, &second);
  auto& banner = renderer_.banner();
  banner.attachNotices();
  platform::postNotice("MAP TILES UNAVAILABLE", "THE MAP SERVICE COULD NOT BE REACHED");
  advance(0);
  renderer_.render(1.0, platform::clock().monotonic());
  advance(1);
  const double now = platform::clock().monotonic();
  auto px = renderer_.render(1.0, now);
  orbtest::keepSnapshot(px, "banner-clear-of-controls");
  const ui::Rect frame = banner.frame(now);
  EXPECT_TRUE(frame.y >= 154 || frame.maxY() <= 60) << frame.y << " " << frame.maxY();
  // It is drawn where it stands.
  EXPECT_GT(orbtest::differingCount(px, static_cast<int>(frame.x), static_cast<int>(frame.y),
                                    static_cast<int>(frame.maxX()), static_cast<int>(frame.maxY()),
                                    0xFFFFFFFFu),
            1000);
  input_.click({195, 82});
  input_.click({195, 132});
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(banner.queued(), 1u) << "the clicks were not the banner's";
  // A click on the banner is still its own.
  input_.click({frame.x + 60, frame.y + 30});
  EXPECT_EQ(banner.queued(), 0u);
  EXPECT_EQ(first + second, 2);
}

TEST_F(InputRouterTest, ABannersPlaceIsTheTopOrTheNearestPlaceThatCoversNoControl) {
  using window::NotificationBanner;
  const double h = window::kBannerHeight;
  struct Case {
    std::vector<ui::Rect> controls;
    std::optional<double> kept;
    double place;
    const char* what;
  };
  const Case cases[] = {
      {{}, std::nullopt, window::kBannerTop, "nothing to avoid: the top"},
      {{{300, 800, 40, 40}}, std::nullopt, window::kBannerTop, "a control far below"},
      {{{16, 60, 358, 44}}, std::nullopt, 104, "below the first row (not above: no room)"},
      {{{340, 100, 40, 40}}, std::nullopt, 100 - h, "just above a control"},
      {{{16, 60, 358, 44}}, 300.0, 300, "a clear place taken is kept"},
      {{{16, 280, 358, 44}}, 300.0, window::kBannerTop, "a covering place is left"},
      // Controls everywhere: where it covers least (a 4-point strip at the bottom).
      {{{0, 0, 390, 844 - 4 - h + 4}}, std::nullopt, 844 - 4 - h, "the least covered"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NotificationBanner::placeClearOf(c.controls, h, c.kept), c.place) << c.what;
}

// A reminder shown in the window (no desktop notification service) stays until the user opens
// or dismisses it; notices wait behind it and then stand for their own time.
TEST_F(InputRouterTest, AReminderBannerStaysUntilAnsweredAndNoticesWaitBehindIt) {
  OpenedNotifications delegate;
  auto& banner = renderer_.banner();
  banner.attachNotices();
  banner.push(window::BannerItem{"25544", "ISS (ZARYA) OVERHEAD IN 10 MINUTES!", "", -1});
  platform::postNotice("MAP TILES UNAVAILABLE", "THE MAP SERVICE COULD NOT BE REACHED");
  advance(0);
  ASSERT_EQ(banner.queued(), 2u);
  renderer_.render(1.0, platform::clock().monotonic());
  for (const double wait : {3.0, 7.0, 600.0}) {
    advance(wait);
    const double now = platform::clock().monotonic();
    const window::BannerItem* shown = banner.current(now);
    ASSERT_TRUE(shown) << wait;
    EXPECT_EQ(shown->identifier, "25544") << wait;
    EXPECT_EQ(banner.queued(), 2u);
  }
  const double now = platform::clock().monotonic();
  auto px = renderer_.render(1.0, now);
  orbtest::keepSnapshot(px, "banner-reminder");
  const ui::Rect frame = banner.frame(now);
  EXPECT_EQ(frame.y, window::kBannerTop) << "standing in place, not sliding away";
  // Its close mark hides it without opening the notification; the notice comes next.
  input_.click({frame.maxX() - 22, frame.y + 22});
  EXPECT_TRUE(delegate.ids.empty());
  ASSERT_EQ(banner.queued(), 1u);
  const double next = platform::clock().monotonic();
  ASSERT_TRUE(banner.current(next));
  EXPECT_EQ(banner.current(next)->title, "MAP TILES UNAVAILABLE");
  advance(window::kBannerSeconds - 0.5);
  EXPECT_TRUE(banner.current(platform::clock().monotonic()));
  advance(1);
  EXPECT_FALSE(banner.current(platform::clock().monotonic()));
}

// A reminder that stays shown takes a place clear of the controls of each screen that comes to
// the top, and is back where it stood once that screen has closed: closing a screen leaves the
// banner as it was.
TEST_F(InputRouterTest, AStayingBannerIsPlacedAgainForEachScreenThatComesToTheTop) {
  auto& banner = renderer_.banner();
  banner.push(window::BannerItem{"25544", "ISS (ZARYA) OVERHEAD IN 10 MINUTES!", "", -1});
  advance(1);
  const auto placeNow = [&] { return banner.frame(platform::clock().monotonic()).y; };
  EXPECT_EQ(placeNow(), window::kBannerTop);
  auto screen = std::make_shared<ui::ScreenController>();
  int presses = 0;
  auto button = std::make_shared<ui::Button>(ui::Rect{16, 40, 358, 140});
  button->setTitle("MY ACCOUNT");
  button->addAction([&presses] { ++presses; });
  screen->view()->addSubview(button);
  presentOverRoot(screen);
  const double over = placeNow();
  EXPECT_GE(over, 180.0) << "clear of the presented screen's control";
  screen->dismiss(true);
  advance(ui::kPresentDuration);
  EXPECT_EQ(placeNow(), window::kBannerTop);
}

}  // namespace

namespace {

class WindowJoystickTest : public InputRouterTest {};

TEST_F(WindowJoystickTest, TheKnobFollowsADragAndReturnsToRestOnRelease) {
  auto pad = std::make_shared<window::JoystickView>(ui::Rect{20, 600, 100, 100});
  root()->setBackgroundColor(ui::Color::systemBlue());
  root()->addSubview(pad);
  EXPECT_EQ(pad->knob(), (ui::Point{50, 50}));
  input_.pointerDown({70, 650});
  input_.pointerMove({90, 640});
  EXPECT_EQ(pad->knob(), (ui::Point{70, 40}));
  auto px = renderer_.render(1.0, 0);
  orbtest::keepSnapshot(px, "joystick");
  // The knob is drawn where it is: dark over the pad.
  EXPECT_LT(window::unpremultiplied(px.at(20 + 70, 600 + 40)).b, 150);
  EXPECT_GT(window::unpremultiplied(px.at(20 + 50, 600 + 50)).b, 200);
  // Far outside the pad: held at its edge.
  input_.pointerMove({400, 650});
  EXPECT_NEAR(pad->knob().x, 100, 1e-9);
  EXPECT_NEAR(pad->knob().y, 50, 1e-9);
  input_.pointerUp({400, 650});
  EXPECT_TRUE(pad->isAtRest());
}

}  // namespace
