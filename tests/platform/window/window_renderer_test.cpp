// The window renderer: what a person would see of the view tree. Hidden and transparent views
// leave no pixels, text leaves ink inside its label, alpha multiplies down the tree, scroll views
// clip and scroll, presented screens draw over the root, and the globe view shows the Earth.
#include <gtest/gtest.h>

#include <functional>

#include "platform/globe/MbtilesSource.h"
#include "platform/ui/AnimationCount.h"
#include "platform/ui/TextBounds.h"
#include "platform/ui/UIKit.h"
#include "platform/window/GlobeHostView.h"
#include "platform/window/TextPainter.h"
#include "platform/window/WindowRenderer.h"
#include "platform/window/WindowTestSupport.h"
#include "support/TestEnv.h"

namespace {

using window::unpremultiplied;

class WindowRendererTest : public orbtest::WindowTest {
 protected:
  window::PixelBuffer render(double scale = 1.0) {
    return renderer_.render(scale, platform::clock().monotonic());
  }
  // Pixels that are not the white background within a rectangle of points.
  int notWhite(const window::PixelBuffer& px, ui::Rect r, double scale = 1.0) {
    return orbtest::differingCount(px, static_cast<int>(r.x * scale), static_cast<int>(r.y * scale),
                                   static_cast<int>(r.maxX() * scale),
                                   static_cast<int>(r.maxY() * scale), 0xFFFFFFFFu, 10);
  }
  // A red satellite sphere on the equator at `longitude` degrees, 0.1 Earth radii up.
  static globe::Sphere redSphereAt(double longitude) {
    return orbtest::satelliteSphere(longitude, 0, 0.03);
  }
  // A globe filling the window with its camera 2 Earth radii over (0, 0) and one red sphere at
  // longitude 0, in the root.
  struct OneSphereGlobe {
    std::shared_ptr<window::GlobeHostView> host;
    globe::CameraState camera;
    globe::Handle handle;
    globe::GlobeView& view() const { return *host->globe(); }
  };
  OneSphereGlobe addOneSphereGlobe() {
    OneSphereGlobe made;
    made.host = std::make_shared<window::GlobeHostView>(ui::Rect{0, 0, 390, 844});
    root()->addSubview(made.host);
    made.camera.height = 2.0;
    made.view().setCamera(made.camera);
    made.handle = made.view().add({redSphereAt(0)});
    return made;
  }
};

TEST_F(WindowRendererTest, HiddenAndTransparentViewsLeaveNoPixels) {
  auto hidden = std::make_shared<ui::View>(ui::Rect{20, 20, 100, 100});
  hidden->setBackgroundColor(ui::Color::red());
  hidden->setHidden(true);
  auto child = std::make_shared<ui::Label>(ui::Rect{0, 0, 100, 40});
  child->setText("HIDDEN");
  hidden->addSubview(child);
  auto transparent = std::make_shared<ui::View>(ui::Rect{200, 20, 100, 100});
  transparent->setBackgroundColor(ui::Color::blue());
  transparent->setAlpha(0);
  auto inner = std::make_shared<ui::View>(ui::Rect{10, 10, 50, 50});
  inner->setBackgroundColor(ui::Color::green());
  transparent->addSubview(inner);
  auto visible = std::make_shared<ui::View>(ui::Rect{20, 300, 100, 100});
  visible->setBackgroundColor(ui::Color::red());
  root()->addSubview(hidden);
  root()->addSubview(transparent);
  root()->addSubview(visible);

  auto px = render();
  orbtest::keepSnapshot(px, "hidden_views");
  EXPECT_EQ(notWhite(px, {0, 0, 390, 200}), 0);
  EXPECT_EQ(notWhite(px, {20, 300, 100, 100}), 100 * 100);
  EXPECT_EQ(px.at(50, 350), 0xFFFF0000u);
}

TEST_F(WindowRendererTest, AlphaMultipliesDownTheTree) {
  auto outer = std::make_shared<ui::View>(ui::Rect{0, 0, 200, 200});
  outer->setAlpha(0.5);
  auto inner = std::make_shared<ui::View>(ui::Rect{50, 50, 100, 100});
  inner->setBackgroundColor(ui::Color::black());
  inner->setAlpha(0.5);
  outer->addSubview(inner);
  root()->addSubview(outer);
  auto px = render();
  // Black at a quarter over white: 255 * 0.75.
  auto c = unpremultiplied(px.at(100, 100));
  EXPECT_NEAR(c.r, 191, 2);
  EXPECT_NEAR(c.g, 191, 2);
}

TEST_F(WindowRendererTest, LabelTextLeavesInkInsideItsFrameOnly) {
  struct Case {
    const char* name;
    ui::AttributedText runs;
  };
  ui::TextRun outlined{"OUTLINE", ui::Font::bold(20), ui::Color::black(), ui::Color::black(), 4, 0};
  ui::TextRun filled{"FILLED", ui::Font::medium(20), ui::Color::white(), ui::Color::black(), -4,
                     1.1};
  const std::vector<Case> cases = {
      {"plain", {}},
      {"outline only", {outlined}},
      {"fill and outline", {filled}},
      {"emoji", window::plainRuns("\xF0\x9F\x9B\xB0\xEF\xB8\x8F SAT", ui::Font::bold(20),
                                  ui::Color::black())},
  };
  double y = 40;
  std::vector<std::pair<std::string, ui::Rect>> frames;
  for (const auto& c : cases) {
    auto label = std::make_shared<ui::Label>(ui::Rect{40, y, 300, 40});
    if (c.runs.empty()) {
      label->setText("ISS (ZARYA)");
      label->setFont(ui::Font::bold(18));
    } else {
      label->setAttributedText(c.runs);
    }
    root()->addSubview(label);
    frames.emplace_back(c.name, label->frame());
    y += 80;
  }
  auto px = render(2.0);
  orbtest::keepSnapshot(px, "labels");
  for (const auto& [name, frame] : frames) {
    EXPECT_GT(notWhite(px, frame, 2.0), 150) << name;
    // Nothing spills far outside the frame.
    EXPECT_EQ(notWhite(px, {frame.x, frame.maxY() + 4, frame.width, 30}, 2.0), 0) << name;
  }
}

TEST_F(WindowRendererTest, LongTextWrapsWithinItsLabelAndStopsAtItsHeight) {
  auto label = std::make_shared<ui::Label>(ui::Rect{20, 100, 200, 60});
  label->setNumberOfLines(0);
  label->setFont(ui::Font::medium(14));
  std::string text;
  for (int i = 0; i < 40; ++i) text += "SATELLITE ";
  label->setText(text);
  root()->addSubview(label);
  auto px = render();
  orbtest::keepSnapshot(px, "wrapped");
  EXPECT_GT(notWhite(px, {20, 100, 200, 60}), 300);
  // Nothing beside or below the label's frame.
  EXPECT_EQ(notWhite(px, {222, 90, 168, 80}), 0);
  EXPECT_EQ(notWhite(px, {0, 162, 390, 100}), 0);
  EXPECT_EQ(notWhite(px, {0, 0, 390, 98}), 0);
}

TEST_F(WindowRendererTest, AHostileNameStaysOnItsOneLineAboveTheRowBelow) {
  // A member row: the name on one line, the ranking line right under it.
  struct Case {
    const char* name;
    std::string text;
  };
  std::string manyLines;
  for (int i = 0; i < 200; ++i) manyLines += "NAME " + std::to_string(i) + "\n";
  const Case cases[] = {
      {"line breaks", manyLines},
      {"carriage returns and separators",
       "A\rB\r\nC\xE2\x80\xA8"
       "D\xE2\x80\xA9"
       "E"},
      {"a megabyte without a blank", std::string(1u << 20, 'W')},
      {"bidi and control characters",
       "\xE2\x80\xAE"
       "EMAN\x01\x02\xE2\x80\x8F"
       "9:"},
  };
  for (const Case& c : cases) {
    auto name = std::make_shared<ui::Label>(ui::Rect{15, 106, 310, 26});
    name->setFont(ui::Font::medium(15));
    name->setText("1: " + c.text);
    root()->addSubview(name);
    auto px = render();
    orbtest::keepSnapshot(px, std::string("hostile-name-") + c.name);
    EXPECT_GT(notWhite(px, {15, 106, 310, 26}), 50) << c.name;
    // Nothing above the row, beside it, or where the ranking line is drawn.
    EXPECT_EQ(notWhite(px, {0, 0, 390, 104}), 0) << c.name;
    EXPECT_EQ(notWhite(px, {0, 134, 390, 200}), 0) << c.name;
    EXPECT_EQ(notWhite(px, {327, 100, 63, 40}), 0) << c.name;
    name->removeFromSuperview();
  }
}

TEST_F(WindowRendererTest, ALabelLaysOutNoMoreThanItsBoundOfAHugeText) {
  // One unbounded line measures the whole laid-out text: a 1 MB name measures as its first
  // kMaxLaidOutBytes do.
  window::TextPainter painter;
  const ui::Font font = ui::Font::medium(15);
  const std::string huge(1u << 20, 'n');
  const ui::Size whole =
      painter.measure(window::plainRuns(huge, font, ui::Color::black()), 0, window::TextStyle{});
  const ui::Size bounded = painter.measure(
      window::plainRuns(ui::boundedText(huge, ui::kMaxLaidOutBytes), font, ui::Color::black()), 0,
      window::TextStyle{});
  EXPECT_GT(bounded.width, 1000.0);
  EXPECT_DOUBLE_EQ(whole.width, bounded.width);
  // Runs together are bounded too: the second run of two adds nothing past the bound.
  ui::AttributedText two = window::plainRuns(huge, font, ui::Color::black());
  two.push_back(two.front());
  EXPECT_DOUBLE_EQ(painter.measure(two, 0, window::TextStyle{}).width, bounded.width);
}

TEST_F(WindowRendererTest, PositiveOutlineIsHollowNegativeOutlineIsFilled) {
  root()->setBackgroundColor(ui::Color::gray());
  auto makeLabel = [&](double y, double outlineWidth) {
    auto label = std::make_shared<ui::Label>(ui::Rect{20, y, 350, 80});
    ui::TextRun run;
    run.text = "WWWWW";
    run.font = ui::Font::bold(60);
    run.color = ui::Color::white();
    run.outlineColor = ui::Color::black();
    run.outlineWidth = outlineWidth;
    label->setAttributedText({run});
    root()->addSubview(label);
    return label->frame();
  };
  const ui::Rect hollow = makeLabel(40, 3);
  const ui::Rect filled = makeLabel(200, -3);
  auto px = render();
  orbtest::keepSnapshot(px, "outlines");
  auto count = [&](ui::Rect r, auto pred) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.maxY()); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.maxX()); ++x)
        if (pred(unpremultiplied(px.at(x, y)))) ++n;
    return n;
  };
  auto white = [](window::Rgba8 c) { return c.r > 240; };
  auto black = [](window::Rgba8 c) { return c.r < 15; };
  EXPECT_EQ(count(hollow, white), 0);
  EXPECT_GT(count(hollow, black), 300);
  EXPECT_GT(count(filled, white), 1000);
  EXPECT_GT(count(filled, black), 300);
}

TEST_F(WindowRendererTest, ScrollViewsClipAndScrollTheirContent) {
  auto scroll = std::make_shared<ui::ScrollView>(ui::Rect{0, 100, 390, 200});
  scroll->setContentSize({390, 1000});
  auto block = std::make_shared<ui::View>(ui::Rect{0, 250, 390, 100});
  block->setBackgroundColor(ui::Color::blue());
  scroll->addSubview(block);
  root()->addSubview(scroll);
  auto px = render();
  // Content 250..350 is below the 200-point window of the scroll view: clipped away.
  EXPECT_EQ(notWhite(px, {0, 0, 390, 844}), 0);
  scroll->setContentOffset({0, 200});
  px = render();
  // Now content 200..400 shows: the block (content 250..350) at window 150..250.
  EXPECT_EQ(notWhite(px, {0, 100, 390, 50}), 0);
  EXPECT_EQ(notWhite(px, {0, 150, 390, 100}), 390 * 100);
  EXPECT_EQ(notWhite(px, {0, 250, 390, 594}), 0);
  // Scrolled further, the block leaves through the top edge, clipped there.
  scroll->setContentOffset({0, 300});
  px = render();
  EXPECT_EQ(notWhite(px, {0, 0, 390, 100}), 0);
  EXPECT_EQ(notWhite(px, {0, 100, 390, 50}), 390 * 50);
}

TEST_F(WindowRendererTest, AnimationsAreDrawnBetweenTheirStartAndEndValues) {
  auto box = std::make_shared<ui::View>(ui::Rect{0, 0, 100, 100});
  box->setBackgroundColor(ui::Color::black());
  root()->addSubview(box);
  ui::animate(1.0, [&] { box->setFrame({200, 0, 100, 100}); });
  advance(0.5);
  auto px = render();
  // Half way in time the decelerating move has done seven eighths of its way (1 - 0.5^3): the
  // box stands around x = 175.
  EXPECT_EQ(notWhite(px, {0, 0, 165, 100}), 0);
  EXPECT_EQ(notWhite(px, {185, 0, 80, 100}), 80 * 100);
  advance(0.6);
  px = render();
  EXPECT_EQ(notWhite(px, {200, 0, 100, 100}), 100 * 100);
}

// Only an animation that changes a value moves the picture: one to the values a view already
// shows (a label refreshed every few seconds) asks for no moving frames and counts as no new
// animation, so the window stays at its still rate (the sky view draws its whole scene at each
// moving frame).
TEST_F(WindowRendererTest, AnAnimationToTheValuesShownMovesNothing) {
  auto image = std::make_shared<ui::View>(ui::Rect{0, 0, 100, 100});
  image->setBackgroundColor(ui::Color::black());
  root()->addSubview(image);
  render();
  ASSERT_FALSE(renderer_.lastFrameMoving());
  struct Case {
    const char* what;
    std::function<void()> changes;
    bool moves;
  } cases[] = {
      {"the alpha it has", [&] { image->setAlpha(1); }, false},
      {"the frame it has",
       [&] {
         image->setFrame({0, 0, 100, 100});
       },
       false},
      {"a new alpha", [&] { image->setAlpha(0.4); }, true},
      {"back to the alpha it has", [&] { image->setAlpha(0.4); }, false},
      {"a new frame",
       [&] {
         image->setFrame({10, 0, 100, 100});
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t recorded = ui::animationsRecorded();
    ui::animate(0.2, c.changes);
    EXPECT_EQ(ui::animationsRecorded(), recorded + (c.moves ? 1 : 0));
    advance(0.05);
    render();
    EXPECT_EQ(renderer_.lastFrameMoving(), c.moves);
    advance(0.2);
    render();
    EXPECT_FALSE(renderer_.lastFrameMoving());
  }
}

// A cross-fade dissolves the picture the view had when the fade began into the present one.
TEST_F(WindowRendererTest, ACrossFadeDissolvesTheOldPictureIntoTheNewOne) {
  auto box = std::make_shared<ui::View>(ui::Rect{20, 20, 100, 100});
  box->setBackgroundColor(ui::Color::black());
  root()->addSubview(box);
  render();
  box->fadeTransition(1.0);
  box->setBackgroundColor(ui::Color::rgb255(255, 0, 0));
  auto start = unpremultiplied(render().at(70, 70));
  EXPECT_LT(start.r, 20) << "the old black picture at first";
  // Ease-in-ease-out (cubic Bezier 0.42, 0, 0.58, 1): 12.9 % in at a quarter, half at the middle,
  // 87.1 % at three quarters (the curve's values, worked out apart from the code).
  struct Sample {
    double at;
    int red;
  };
  for (const Sample s : {Sample{0.25, 33}, Sample{0.5, 128}, Sample{0.75, 222}}) {
    advance(s.at - (platform::clock().monotonic() - box->transition()->startTime));
    auto mid = unpremultiplied(render().at(70, 70));
    EXPECT_NEAR(mid.r, s.red, 6) << "at " << s.at;
    EXPECT_LT(mid.g, 10);
  }
  advance(0.3);
  auto done = unpremultiplied(render().at(70, 70));
  EXPECT_GT(done.r, 250);
  EXPECT_EQ(box->transition()->before, nullptr) << "the picture is let go once the fade is over";
  // Faded while the view itself is half transparent: both pictures at half alpha over white.
  box->setAlpha(0.5);
  box->fadeTransition(1.0);
  box->setBackgroundColor(ui::Color::rgb255(0, 0, 255));
  advance(0.5);
  auto both = unpremultiplied(render().at(70, 70));
  EXPECT_NEAR(both.r, 191, 14);
  EXPECT_NEAR(both.b, 191, 14);
  EXPECT_NEAR(both.g, 128, 14);
}

// The picture a fade begins from is the whole view, its subviews where they were, at the scale
// the window is drawn at.
TEST_F(WindowRendererTest, ACrossFadeBeginsFromTheWholeViewAtTheWindowScale) {
  auto box = std::make_shared<ui::View>(ui::Rect{20, 20, 100, 100});
  box->setBackgroundColor(ui::Color::black());
  auto child = std::make_shared<ui::View>(ui::Rect{50, 50, 50, 50});  // points 70 to 120
  child->setBackgroundColor(ui::Color::rgb255(0, 255, 0));
  box->addSubview(child);
  root()->addSubview(box);
  render(2.0);
  box->fadeTransition(1.0);
  child->setBackgroundColor(ui::Color::rgb255(0, 0, 255));
  const auto px = render(2.0);
  const auto inside = unpremultiplied(px.at(2 * 72, 2 * 72));
  EXPECT_GT(inside.g, 240) << "the old green child, in its place";
  EXPECT_LT(inside.b, 15);
  const auto outside = unpremultiplied(px.at(2 * 68, 2 * 68));
  EXPECT_LT(outside.g, 15) << "the box's black beside the child";
  EXPECT_EQ(px.at(2 * 200, 2 * 200), 0xFFFFFFFFu) << "nothing beyond the box";
}

TEST_F(WindowRendererTest, PresentedScreensDrawOverTheRootAndSlideWhenTransitionsAreOn) {
  renderer_.setScreenTransitions(true);
  render();
  auto modal = std::make_shared<ui::ScreenController>();
  root_->present(modal, true);
  modal->view()->setBackgroundColor(ui::Color::black());
  auto px = render();
  // Just presented: still below the window's bottom edge.
  EXPECT_EQ(notWhite(px, {0, 0, 390, 800}), 0);
  advance(0.15);
  px = render();
  EXPECT_GT(notWhite(px, {0, 600, 390, 244}), 0);
  EXPECT_EQ(notWhite(px, {0, 0, 390, 100}), 0);
  advance(0.2);
  px = render();
  EXPECT_EQ(notWhite(px, {0, 0, 390, 844}), 390 * 844);
}

TEST_F(WindowRendererTest, ControlsAndSymbolsDraw) {
  auto button = std::make_shared<ui::Button>(ui::Rect{20, 40, 160, 44});
  button->setTitle("CHECK IN");
  button->setTitleFont(ui::Font::bold(16));
  button->setImageName("star.fill");
  button->setBackgroundColor(ui::Color::rgb255(40, 40, 40));
  button->setCornerRadius(22);
  auto disabled = std::make_shared<ui::Button>(ui::Rect{200, 40, 160, 44});
  disabled->setTitle("DISABLED");
  disabled->setEnabled(false);
  auto on = std::make_shared<ui::Switch>(ui::Rect{20, 110, 51, 31});
  on->setOn(true);
  auto off = std::make_shared<ui::Switch>(ui::Rect{100, 110, 51, 31});
  auto slider = std::make_shared<ui::Slider>(ui::Rect{180, 110, 180, 31});
  slider->setValue(0.3);
  auto field = std::make_shared<ui::TextField>(ui::Rect{20, 170, 350, 36});
  field->setPlaceholder("EMAIL");
  auto search = std::make_shared<ui::SearchBar>(ui::Rect{0, 220, 390, 56});
  search->setText("ISS");
  auto progress = std::make_shared<ui::ProgressView>(ui::Rect{20, 300, 350, 4});
  progress->setProgress(0.6);
  auto spinner = std::make_shared<ui::ActivityIndicator>(ui::Rect{20, 330, 30, 30});
  spinner->startAnimating();
  auto picker = std::make_shared<ui::DatePicker>(ui::Rect{180, 320, 190, 50});
  picker->setDate(orbtest::kTestEpoch);
  auto gradient = std::make_shared<ui::View>(ui::Rect{0, 390, 390, 60});
  auto layer = std::make_shared<ui::GradientLayer>();
  layer->colors = {ui::Color::black(), ui::Color::clear()};
  layer->frame = {0, 0, 390, 60};
  gradient->insertGradientLayer(layer);
  for (auto v : std::vector<std::shared_ptr<ui::View>>{button, disabled, on, off, slider, field,
                                                       search, progress, spinner, picker, gradient})
    root()->addSubview(v);
  double x = 10;
  for (const auto& name : std::vector<std::string>{"star", "star.fill", "chevron.up", "chevrondown",
                                                   "location.fill", "ellipsis.circle.fill", "xmark",
                                                   "globe.americas", "CheckIn", "SatList"}) {
    auto icon = std::make_shared<ui::ImageView>(ui::Rect{x, 470, 30, 30});
    icon->setImage(ui::Image::systemNamed(name));
    icon->setTintColor(ui::Color::black());
    root()->addSubview(icon);
    x += 37;
  }
  field->becomeFirstResponder();
  auto px = render(2.0);
  orbtest::keepSnapshot(px, "controls");
  EXPECT_GT(notWhite(px, button->frame(), 2.0), 1000);
  // The switch that is on is green; the slider's filled part blue, its knob white.
  auto green = unpremultiplied(px.at(2 * 30, 2 * 125));
  EXPECT_GT(green.g, green.r + 60);
  // The gradient goes from black at the top to clear at the bottom.
  EXPECT_LT(unpremultiplied(px.at(100, 2 * 392)).r, 40);
  EXPECT_GT(unpremultiplied(px.at(100, 2 * 448)).r, 230);
  // Every symbol leaves ink in its box.
  for (x = 10; x < 380; x += 37) EXPECT_GT(notWhite(px, {x, 470, 30, 30}, 2.0), 60) << x;
}

// A title set to the bottom (the check-in tab, whose pin sits above its title) leaves ink only in
// the bottom band; centred, only around the middle; scene files set it by name.
TEST_F(WindowRendererTest, ButtonContentSitsWhereItsVerticalAlignmentPutsIt) {
  auto scene = ui::Scene::fromJson(
      "test", R"({"root": {"name": "Root", "kind": "view", "frame": [0, 0, 390, 844],
      "children": [{"name": "B", "kind": "button", "frame": [20, 40, 80, 64], "title": "CHECK IN",
      "titleColor": "#000000", "font": ["Futura-Bold", 9],
      "contentVerticalAlignment": "bottom"}]}})");
  ASSERT_TRUE(scene.isValid());
  auto bottom = std::dynamic_pointer_cast<ui::Button>(scene.view("B"));
  ASSERT_NE(bottom, nullptr);
  EXPECT_EQ(bottom->contentVerticalAlignment(), ui::VerticalAlignment::Bottom);
  auto centred = std::make_shared<ui::Button>(ui::Rect{120, 40, 80, 64});
  centred->setTitle("CHECK IN");
  centred->setTitleColor(ui::Color::black());
  centred->setTitleFont(bottom->titleFont());
  bottom->removeFromSuperview();
  root()->addSubview(bottom);
  root()->addSubview(centred);
  auto px = render(2.0);
  EXPECT_EQ(notWhite(px, {20, 40, 80, 48}, 2.0), 0);
  EXPECT_GT(notWhite(px, {20, 88, 80, 16}, 2.0), 40);
  EXPECT_EQ(notWhite(px, {120, 40, 80, 20}, 2.0), 0);
  EXPECT_EQ(notWhite(px, {120, 84, 80, 20}, 2.0), 0);
  EXPECT_GT(notWhite(px, {120, 60, 80, 24}, 2.0), 40);
}

TEST_F(WindowRendererTest, GlobeViewShowsTheEarthInsideItsContainer) {
  auto imagery =
      globe::MbtilesSource::open(platform::files::resourcePath("satellite-lowres-v1.2-z0-z5"));
  ASSERT_NE(imagery, nullptr);
  root()->setBackgroundColor(ui::Color::black());
  auto box = std::make_shared<ui::View>(ui::Rect{0, 100, 390, 600});
  box->setCornerRadius(30);
  box->setClipsToBounds(true);
  box->setBackgroundColor(ui::Color::rgb255(10, 10, 30));
  auto host = std::make_shared<window::GlobeHostView>(ui::Rect{0, 0, 390, 600});
  host->globe()->addLayer(imagery);
  globe::CameraState camera;
  camera.longitude = 10 * globe::kDegreesToRadians;
  camera.latitude = 45 * globe::kDegreesToRadians;
  camera.height = 1.5;
  host->globe()->setCamera(camera);
  box->addSubview(host);
  root()->addSubview(box);
  auto px = render(2.0);
  orbtest::keepSnapshot(px, "globe_in_box");
  // The Earth's centre is the box's centre: opaque imagery there; the corners show the box.
  auto centre = unpremultiplied(px.at(2 * 195, 2 * 400));
  EXPECT_EQ(centre.a, 255);
  EXPECT_FALSE(centre.r == 10 && centre.g == 10 && centre.b == 30);
  auto corner = unpremultiplied(px.at(2 * 20, 2 * 130));
  EXPECT_EQ(corner.r, 10);
  EXPECT_EQ(corner.b, 30);
  // The rounded corner itself is clipped to the root's black.
  EXPECT_EQ(px.at(1, 2 * 100 + 1), 0xFF000000u);
}

TEST_F(WindowRendererTest, OnItsOwnThreadTheGlobeShowsTheLastFinishedFrame) {
  auto imagery =
      globe::MbtilesSource::open(platform::files::resourcePath("satellite-lowres-v1.2-z0-z5"));
  ASSERT_NE(imagery, nullptr);
  window::WindowRenderer threaded(window::GlobeDrawing::Threaded);
  auto host = std::make_shared<window::GlobeHostView>(ui::Rect{0, 0, 390, 844});
  host->globe()->addLayer(imagery);
  root()->addSubview(host);
  // The first frame cannot wait for the globe: the white background shows.
  auto px = threaded.render(1.0, 0);
  ASSERT_TRUE(threaded.waitForGlobes(10));
  px = threaded.render(1.0, 0);
  auto centre = unpremultiplied(px.at(195, 422));
  EXPECT_FALSE(centre.r == 255 && centre.g == 255 && centre.b == 255);
  EXPECT_GE(threaded.globeFramesDrawn(), 1u);
  // The globe goes away with its view: its thread stops with it.
  host->removeFromSuperview();
  host.reset();
  threaded.render(1.0, 0);
  EXPECT_EQ(threaded.globeFramesDrawn(), 0u);
}

// Between its frames the globe's thread holds no snapshot, so a satellite's step changes its
// batch in place (no copy); a step made while the thread waits for its next frame is drawn once
// the thread is ready for it.
TEST_F(WindowRendererTest, TheGlobeThreadHoldsNoSatelliteBetweenFramesAndDrawsWhatWaited) {
  window::WindowRenderer threaded(window::GlobeDrawing::Threaded);
  const OneSphereGlobe globe = addOneSphereGlobe();
  globe::GlobeView& view = globe.view();
  const auto handle = globe.handle;
  const auto redAt = [&](const window::PixelBuffer& px, double longitude) {
    const auto p = view.screenPoint(longitude * globe::kDegreesToRadians, 0, 0.1);
    const auto c = unpremultiplied(px.at(static_cast<int>(p.x), static_cast<int>(p.y)));
    return c.r > 200 && c.g < 80 && c.b < 80;
  };
  threaded.render(1.0, 0);
  ASSERT_TRUE(threaded.waitForGlobes(10));
  auto px = threaded.render(1.0, 0);
  EXPECT_TRUE(redAt(px, 0));
  EXPECT_FALSE(redAt(px, 20));
  // That frame may have handed the thread the unchanged globe again (on a loaded machine the
  // still interval can pass meanwhile): once the thread is done, it holds no batch.
  ASSERT_TRUE(threaded.waitForGlobes(10));

  const globe::Batch* batch = view.batch(handle).get();
  ASSERT_TRUE(view.moveSphere(handle, 0, redSphereAt(20)));
  EXPECT_EQ(view.batch(handle).get(), batch);  // changed in place
  // The thread drew a moment ago: the step waits for its next frame, then shows.
  threaded.render(1.0, 0);
  ASSERT_TRUE(threaded.waitForGlobes(10));
  px = threaded.render(1.0, 0);
  EXPECT_TRUE(redAt(px, 20));
  EXPECT_FALSE(redAt(px, 0));
  EXPECT_EQ(view.batch(handle).get(), batch);
}

// Under an opaque view that covers all of it (the sky view over the globe) the globe's thread is
// handed nothing new: satellites that step and a camera that turns draw no globe frame. Once the
// cover goes, the globe as it is now is drawn; a cover over part of it stops nothing.
TEST_F(WindowRendererTest, AGlobeUnderAnOpaqueViewIsNotDrawnUntilItShowsAgain) {
  window::WindowRenderer threaded(window::GlobeDrawing::Threaded);
  const OneSphereGlobe globe = addOneSphereGlobe();
  globe::GlobeView& view = globe.view();
  const auto handle = globe.handle;
  globe::CameraState camera = globe.camera;
  globe::Sphere sphere = redSphereAt(0);
  threaded.render(1.0, 0);
  ASSERT_TRUE(threaded.waitForGlobes(10));
  const uint64_t first = threaded.globeFramesDrawn();
  ASSERT_GE(first, 1u);
  // Turns the camera and steps the satellite, then draws two window frames.
  const auto change = [&] {
    camera.longitude += 0.1;
    view.setCamera(camera);
    sphere.longitude += 5;
    ASSERT_TRUE(view.moveSphere(handle, 0, sphere));
    threaded.render(1.0, 0);
    ASSERT_TRUE(threaded.waitForGlobes(10));
    threaded.render(1.0, 0);
    ASSERT_TRUE(threaded.waitForGlobes(10));
  };
  struct Step {
    const char* what;
    ui::Rect cover;  // empty: none
    bool drawn;      // a globe frame was drawn for the change
  };
  const Step steps[] = {
      {"an opaque view over all of it", {0, 0, 390, 844}, false},
      {"still covered", {0, 0, 390, 844}, false},
      {"the cover gone", {}, true},
      {"an opaque view over half of it", {0, 0, 390, 422}, true},
  };
  std::shared_ptr<ui::View> cover;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (cover) cover->removeFromSuperview();
    cover.reset();
    if (step.cover.width > 0) {
      cover = std::make_shared<ui::View>(step.cover);
      cover->setBackgroundColor(ui::Color::black());
      root()->addSubview(cover);
      threaded.render(1.0, 0);  // the frame that finds the globe covered
      ASSERT_TRUE(threaded.waitForGlobes(10));
    }
    const uint64_t before = threaded.globeFramesDrawn();
    change();
    EXPECT_EQ(threaded.globeFramesDrawn() > before, step.drawn);
  }
  // Shown again, the last frame is of the camera as it is now.
  const auto frame = threaded.lastGlobeFrame(&view);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->camera.longitude, camera.longitude);
}

// What lies under a view that paints the whole layout itself is not drawn (a globe there draws no
// frame, an animation there asks for no moving frames), and the window comes out the same as
// without it: the cover's subviews, the views after it and the borders of the views it lies in
// still show. A view that leaves any pixel to what is under it hides nothing: translucent, a
// background not quite opaque, a pixel short, rounded, scaled, clipped by a smaller view it lies
// in, the layout's edges between pixels, or a presented screen still sliding in.
TEST_F(WindowRendererTest, WhatLiesUnderAViewPaintingTheWholeLayoutIsNotDrawn) {
  renderer_.setScreenTransitions(true);
  struct Case {
    const char* what;
    std::function<void(ui::View& holder, ui::View& cover)> shape;
    double scale;
    bool hides;
  };
  const Case cases[] = {
      {"an opaque view over the whole layout", [](ui::View&, ui::View&) {}, 1.0, true},
      {"the same at twice the scale", [](ui::View&, ui::View&) {}, 2.0, true},
      {"larger than the layout, in a view shifted up",
       [](ui::View& holder, ui::View& cover) {
         holder.setFrame({0, -10, 390, 864});
         cover.setFrame({-5, 0, 400, 864});
       },
       1.0, true},
      {"at alpha 0.5", [](ui::View&, ui::View& cover) { cover.setAlpha(0.5); }, 1.0, false},
      {"in a view at alpha 0.5", [](ui::View& holder, ui::View&) { holder.setAlpha(0.5); }, 1.0,
       false},
      {"a background at alpha 0.99",
       [](ui::View&, ui::View& cover) {
         cover.setBackgroundColor(ui::Color{0, 0, 0, 0.99});
       },
       1.0, false},
      {"a pixel short",
       [](ui::View&, ui::View& cover) {
         cover.setFrame({0, 0, 389, 844});
       },
       1.0, false},
      {"rounded corners", [](ui::View&, ui::View& cover) { cover.setCornerRadius(8); }, 1.0, false},
      {"scaled down", [](ui::View&, ui::View& cover) { cover.setScale(0.99); }, 1.0, false},
      {"clipped by a smaller view",
       [](ui::View& holder, ui::View&) {
         holder.setFrame({0, 0, 390, 800});
         holder.setClipsToBounds(true);
       },
       1.0, false},
      {"the layout's edges between pixels", [](ui::View&, ui::View&) {}, 1.25, false},
  };
  const OneSphereGlobe globe = addOneSphereGlobe();
  auto under = std::make_shared<ui::Label>(ui::Rect{20, 100, 300, 40});
  under->setText("UNDER");
  root()->addSubview(under);
  // Sliding all along: it keeps the window at its moving rate only where it can be seen.
  ui::animate(10.0, [&] { under->setFrame({60, 100, 300, 40}); });
  root()->setBorderWidth(3);
  root()->setBorderColor(ui::Color::blue());
  globe::CameraState camera = globe.camera;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto holder = std::make_shared<ui::View>(ui::Rect{0, 0, 390, 844});
    auto cover = std::make_shared<ui::View>(ui::Rect{0, 0, 390, 844});
    cover->setBackgroundColor(ui::Color::black());
    auto onTop = std::make_shared<ui::Label>(ui::Rect{20, 200, 300, 40});
    onTop->setText("ON TOP");
    onTop->setTextColor(ui::Color::white());
    cover->addSubview(onTop);
    holder->addSubview(cover);
    auto after = std::make_shared<ui::View>(ui::Rect{100, 400, 50, 50});
    after->setBackgroundColor(ui::Color::red());
    root()->addSubview(holder);
    root()->addSubview(after);
    c.shape(*holder, *cover);
    // A turned camera: the globe draws a frame whenever it is drawn.
    camera.longitude += 1;
    globe.view().setCamera(camera);
    const uint64_t before = renderer_.globeFramesDrawn();
    const auto px = renderer_.render(c.scale, platform::clock().monotonic());
    EXPECT_EQ(renderer_.globeFramesDrawn() == before, c.hides);
    EXPECT_EQ(renderer_.lastFrameMoving(), !c.hides);
    if (c.hides) {
      // The same window with nothing under the cover.
      globe.host->setHidden(true);
      under->setHidden(true);
      const auto bare = renderer_.render(c.scale, platform::clock().monotonic());
      globe.host->setHidden(false);
      under->setHidden(false);
      ASSERT_EQ(bare.width, px.width);
      EXPECT_TRUE(
          std::equal(px.pixels.data(), px.pixels.data() + px.pixels.size(), bare.pixels.data()));
      const auto at = [&](double points) { return static_cast<int>(points * c.scale); };
      EXPECT_EQ(unpremultiplied(px.at(at(120), at(420))).r, 255);  // after it
      EXPECT_EQ(px.at(1, at(300)), 0xFF0000FFu);                   // the root's border
      EXPECT_GT(orbtest::differingCount(px, at(20), at(200), at(320), at(240), 0xFF000000u, 10),
                0);  // the cover's own label
    }
    holder->removeFromSuperview();
    after->removeFromSuperview();
  }
  // A presented screen over the root hides it once it has slid in, not while it slides.
  auto modal = std::make_shared<ui::ScreenController>();
  root_->present(modal, true);
  modal->view()->setBackgroundColor(ui::Color::black());
  for (const auto& [wait, hides] :
       {std::pair{0.0, false}, std::pair{0.15, false}, std::pair{0.2, true}}) {
    SCOPED_TRACE(wait);
    advance(wait);
    camera.longitude += 1;
    globe.view().setCamera(camera);
    const uint64_t before = renderer_.globeFramesDrawn();
    render();
    EXPECT_EQ(renderer_.globeFramesDrawn() == before, hides);
    EXPECT_EQ(renderer_.lastFrameMoving(), !hides);
  }
}

// A screen that keeps its gradient on its host's bounds from its layout hook.
class GradientScreen : public ui::ScreenController {
 public:
  void viewDidLoad() override {
    view()->setBackgroundColor(ui::Color::white());
    host = std::make_shared<ui::View>(ui::Rect{20, 100, 100, 40});
    gradient->colors = {ui::Color::red(), ui::Color::red()};
    host->insertGradientLayer(gradient);
    view()->addSubview(host);
  }
  void viewDidLayoutSubviews() override { gradient->frame = host->bounds(); }
  std::shared_ptr<ui::View> host;
  std::shared_ptr<ui::GradientLayer> gradient = std::make_shared<ui::GradientLayer>();
};

TEST_F(WindowRendererTest, AGradientTakesItsHostsBoundsBeforeEachDrawnFrame) {
  auto screen = std::make_shared<GradientScreen>();
  ui::window().setRootViewController(screen);
  auto isRed = [](uint32_t p) { return p == window::premultiplied(255, 0, 0, 255); };
  auto px = render();
  EXPECT_TRUE(isRed(px.at(110, 130)));  // the first layout gave the gradient the host's size
  screen->host->setFrame({20, 100, 300, 200});
  px = render();
  orbtest::keepSnapshot(px, "gradient_follows_host");
  EXPECT_TRUE(isRed(px.at(310, 290)));  // the grown host's far corner
  EXPECT_FALSE(isRed(px.at(330, 310)));
}

// Japanese text (a member's name) draws its glyphs through the fallback font, not the boxes of
// missing glyphs: "一" is one flat bar (a box is taller than wide), "二" two bars, and the kana of
// a name differ from one another.
// The launch marks are colour emoji after plain text (the list's 12-point launch line, the card's
// 18-point name): a colour emoji font is a bitmap font, and its glyph must come out scaled to the
// run's size, as tall as the letters beside it, not at a fraction of it.
TEST_F(WindowRendererTest, ColourEmojiMarksStandAsTallAsTheTextBesideThem) {
  const struct {
    const char* text;
    ui::Font font;
    ui::Color color;
  } cases[] = {
      {"LAUNCHED 12/10/2026   \U0001F195", ui::Font{"Futura-Medium", 12}, ui::Color::lightGray()},
      {"LAUNCHED 03/05/2001  \U0001F382", ui::Font{"Futura-Medium", 12}, ui::Color::lightGray()},
      {"GLONASS-M 3 \U0001F195", ui::Font{"Futura-Bold", 18}, ui::Color::black()},
      {"SAT \U0001F195", ui::Font{"Futura-Medium", 9}, ui::Color::black()},
  };
  constexpr double kScale = 2.0;
  std::vector<std::shared_ptr<ui::Label>> labels;
  double y = 30;
  for (const auto& c : cases) {
    auto label = std::make_shared<ui::Label>(ui::Rect{20, y, 340, 40});
    label->setText(c.text);
    label->setFont(c.font);
    label->setTextColor(c.color);
    root()->addSubview(label);
    labels.push_back(label);
    y += 60;
  }
  const auto px = render(kScale);
  orbtest::keepSnapshot(px, "emoji_marks");
  for (size_t i = 0; i < labels.size(); ++i) {
    SCOPED_TRACE(cases[i].text);
    // The emoji's pixels are the coloured ones (the text is grey or black on white).
    const ui::Rect f = labels[i]->frame();
    int top = 1 << 20, bottom = -1;
    for (int py = static_cast<int>(f.y * kScale); py < static_cast<int>(f.maxY() * kScale); ++py)
      for (int pxl = static_cast<int>(f.x * kScale); pxl < static_cast<int>(f.maxX() * kScale);
           ++pxl) {
        const auto c = unpremultiplied(px.at(pxl, py));
        const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
        if (hi - lo < 60) continue;
        top = std::min(top, py);
        bottom = std::max(bottom, py);
      }
    ASSERT_GE(bottom, 0) << "no colour drawn: the emoji is missing";
    const double heightPoints = (bottom - top + 1) / kScale;
    const double size = cases[i].font.size;
    EXPECT_GE(heightPoints, 0.75 * size);
    EXPECT_LE(heightPoints, 1.5 * size);
  }
}

TEST_F(WindowRendererTest, JapaneseTextDrawsItsGlyphsNotEmptyBoxes) {
  const char* const texts[] = {"一", "二", "さ", "く"};
  std::vector<std::shared_ptr<ui::Label>> labels;
  for (int i = 0; i < 4; ++i) {
    auto label = std::make_shared<ui::Label>(ui::Rect{20.0 + i * 90, 40, 80, 80});
    label->setText(texts[i]);
    label->setFont(ui::Font{"Futura-Bold", 56});
    label->setTextColor(ui::Color::black());
    label->setAlignment(ui::TextAlignment::Center);
    root()->addSubview(label);
    labels.push_back(label);
  }
  auto name = std::make_shared<ui::Label>(ui::Rect{20, 140, 350, 40});
  name->setText("さくら 東京");
  name->setFont(ui::Font{"Futura-Medium", 24});
  name->setTextColor(ui::Color::black());
  root()->addSubview(name);
  const auto px = render();
  orbtest::keepSnapshot(px, "japanese_text");
  // Each label's ink: its box of dark pixels and which rows hold ink.
  struct Ink {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    std::vector<bool> rows;
    std::vector<uint32_t> pixels;
  };
  auto inkOf = [&](ui::Rect r) {
    Ink ink;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.maxY()); ++y) {
      bool any = false;
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.maxX()); ++x) {
        const bool dark = unpremultiplied(px.at(x, y)).r < 128;
        ink.pixels.push_back(dark);
        if (!dark) continue;
        any = true;
        ink.x0 = std::min(ink.x0, x);
        ink.x1 = std::max(ink.x1, x);
        ink.y0 = std::min(ink.y0, y);
        ink.y1 = std::max(ink.y1, y);
      }
      ink.rows.push_back(any);
    }
    return ink;
  };
  auto bands = [](const std::vector<bool>& rows) {
    int n = 0;
    for (size_t i = 0; i < rows.size(); ++i) n += rows[i] && (i == 0 || !rows[i - 1]);
    return n;
  };
  const Ink one = inkOf(labels[0]->frame()), two = inkOf(labels[1]->frame());
  ASSERT_GE(one.x1, 0) << "nothing drawn for 一";
  EXPECT_LT((one.y1 - one.y0 + 1) * 3, one.x1 - one.x0 + 1) << "一 is drawn as a box";
  EXPECT_EQ(bands(one.rows), 1);
  EXPECT_EQ(bands(two.rows), 2) << "二 is not two bars";
  const Ink sa = inkOf(labels[2]->frame()), ku = inkOf(labels[3]->frame());
  ASSERT_GE(sa.x1, 0);
  ASSERT_GE(ku.x1, 0);
  EXPECT_NE(sa.pixels, ku.pixels);
  EXPECT_GT(notWhite(px, name->frame()), 200);
}

TEST_F(WindowRendererTest, AMissingNamedImageIsReportedOnceAndTheShippedPinExists) {
  EXPECT_NE(ui::Image::named("locationpin"), nullptr);
  auto button = std::make_shared<ui::Button>(ui::Rect{20, 20, 60, 60});
  button->setImageName("no.image.for.this.button");
  auto icon = std::make_shared<ui::ImageView>(ui::Rect{100, 20, 60, 60});
  icon->setImage(ui::Image::systemNamed("no.symbol.for.this.view"));
  root()->addSubview(button);
  root()->addSubview(icon);
  platform::clearConsole();
  for (int i = 0; i < 3; ++i) render();
  int buttonLines = 0, iconLines = 0;
  for (const auto& line : platform::consoleLines()) {
    buttonLines += line.find("no.image.for.this.button") != std::string::npos;
    iconLines += line.find("no.symbol.for.this.view") != std::string::npos;
  }
  EXPECT_EQ(buttonLines, 1);
  EXPECT_EQ(iconLines, 1);
}

}  // namespace
