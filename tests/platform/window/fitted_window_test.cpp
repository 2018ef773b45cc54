// The layout fitted into windows of other sizes and shapes: one uniform scale, centred on a dark
// margin, so the globe stays round and clicks land on the buttons drawn; and the window's
// remembered size and place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/files/Files.h"
#include "platform/globe/MbtilesSource.h"
#include "platform/system/Console.h"
#include "platform/ui/UIKit.h"
#include "platform/window/GlobeHostView.h"
#include "platform/window/InputRouter.h"
#include "platform/window/PixelCanvas.h"
#include "platform/window/ScreenFit.h"
#include "platform/window/WindowPlace.h"
#include "platform/window/WindowTestSupport.h"

namespace {

TEST(ScreenFitTest, ScalesUniformlyAndCentresOnWholePixels) {
  struct Case {
    int width, height;
    double scale, x, y;
  };
  // Worked by hand: the scale is the smaller of width / 390 and height / 844.
  const Case cases[] = {
      {390, 844, 1.0, 0, 0},            // the layout's own size
      {780, 1688, 2.0, 0, 0},           // twice
      {800, 600, 600.0 / 844, 261, 0},  // wide: 390 * 0.7109 = 277.25; (800 - 277.25) / 2 = 261.4
      {500, 1400, 500.0 / 390, 0,
       158},  // tall: 844 * 1.2821 = 1082.05; (1400 - 1082.05) / 2 = 158.97
      {1000, 844, 1.0, 305, 0},
      {0, 0, 0.0, 0, 0},  // a window of no size shows nothing
  };
  for (const Case& c : cases) {
    const auto fit = window::ScreenFit::forWindow(c.width, c.height);
    EXPECT_NEAR(fit.scale, c.scale, 1e-12) << c.width << "x" << c.height;
    EXPECT_EQ(fit.x, c.x) << c.width << "x" << c.height;
    EXPECT_EQ(fit.y, c.y) << c.width << "x" << c.height;
    if (c.scale == 0) continue;
    // Points and pixels map both ways; the layout's corners land inside the window.
    for (ui::Point p : {ui::Point{0, 0}, ui::Point{195, 422}, ui::Point{390, 844}}) {
      const ui::Point px = fit.toPixels(p);
      const ui::Point back = fit.toPoints(px.x, px.y);
      EXPECT_NEAR(back.x, p.x, 1e-9);
      EXPECT_NEAR(back.y, p.y, 1e-9);
      EXPECT_GE(px.x, 0);
      EXPECT_LE(px.x, c.width + 1e-9);
      EXPECT_LE(px.y, c.height + 1e-9);
    }
    EXPECT_FALSE(fit.containsPixel(fit.x - 1, fit.y + 10));
    EXPECT_TRUE(fit.containsPixel(fit.x + 1, fit.y + 1));
  }
}

class FittedWindowTest : public orbtest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    root()->setBackgroundColor(ui::Color::black());
    auto imagery =
        globe::MbtilesSource::open(platform::files::resourcePath("satellite-lowres-v1.2-z0-z5"));
    ASSERT_NE(imagery, nullptr);
    host_ = std::make_shared<window::GlobeHostView>(ui::Rect{0, 100, 390, 500});
    host_->globe()->addLayer(imagery);
    globe::CameraState camera;
    camera.height = 2.0;
    host_->globe()->setCamera(camera);
    root()->addSubview(host_);
    button_ = std::make_shared<ui::Button>(ui::Rect{100, 700, 190, 50});
    button_->setTitle("GO");
    button_->setBackgroundColor(ui::Color::systemBlue());
    button_->setTitleColor(ui::Color::white());
    button_->addAction([this] { ++presses_; });
    root()->addSubview(button_);
  }

  std::shared_ptr<window::GlobeHostView> host_;
  std::shared_ptr<ui::Button> button_;
  int presses_ = 0;
};

bool bright(uint32_t p) {
  const auto c = window::unpremultiplied(p);
  return std::max({c.r, c.g, c.b}) > 10;  // anything but the black of space
}

// The Earth's width along the row and its height along the column through the centre of `box`
// (window pixels; the globe's view, on black): from the outermost lit pixels inward.
std::pair<int, int> discSpans(const window::PixelBuffer& px, ui::Point topLeft,
                              ui::Point bottomRight) {
  const int x0 = static_cast<int>(std::ceil(topLeft.x)), x1 = static_cast<int>(bottomRight.x);
  const int y0 = static_cast<int>(std::ceil(topLeft.y)), y1 = static_cast<int>(bottomRight.y);
  const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  int left = x0, right = x1 - 1, top = y0, bottom = y1 - 1;
  while (left < cx && !bright(px.at(left, cy))) ++left;
  while (right > cx && !bright(px.at(right, cy))) --right;
  while (top < cy && !bright(px.at(cx, top))) ++top;
  while (bottom > cy && !bright(px.at(cx, bottom))) --bottom;
  return {right - left + 1, bottom - top + 1};
}

// A fitted frame owes nothing to what the buffer held before (the window draws into the frame
// before last): over window shapes whose layout edges fall on whole pixels and between them, a
// buffer full of the margin's colour and one full of another colour come out the same.
TEST_F(FittedWindowTest, AFittedFrameIsTheSameWhateverTheBufferHeldBefore) {
  const std::pair<int, int> shapes[] = {{390, 844}, {780, 1688}, {600, 844}, {390, 1000},
                                        {333, 777}, {501, 503},  {100, 100}};
  const uint32_t margin =
      window::premultiplied(static_cast<uint32_t>(std::lround(window::kMarginColour.r * 255)),
                            static_cast<uint32_t>(std::lround(window::kMarginColour.g * 255)),
                            static_cast<uint32_t>(std::lround(window::kMarginColour.b * 255)), 255);
  for (const auto& [width, height] : shapes) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    const auto fit = window::ScreenFit::forWindow(width, height);
    const double now = platform::clock().monotonic();
    window::PixelBuffer onMargin(width, height, false), onOther(width, height, false);
    std::fill_n(onMargin.pixels.data(), onMargin.pixels.size(), margin);
    std::fill_n(onOther.pixels.data(), onOther.pixels.size(), 0xFF20C040u);
    for (auto* buffer : {&onMargin, &onOther}) {
      window::PixelCanvas canvas(*buffer);
      renderer_.drawFitted(canvas.cr(), fit, now);
    }
    int differing = 0;
    for (size_t i = 0; i < onMargin.pixels.size(); ++i)
      differing += onMargin.pixels[i] != onOther.pixels[i];
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(FittedWindowTest, AtTwoWindowShapesTheGlobeIsRoundAndAClickPressesTheDrawnButton) {
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{800, 600}, Size{500, 1400}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    const auto px = renderer_.renderFitted(size.width, size.height, 0);
    orbtest::keepSnapshot(
        px, "fitted_" + std::to_string(size.width) + "x" + std::to_string(size.height));
    ASSERT_EQ(px.width, size.width);
    ASSERT_EQ(px.height, size.height);
    const auto fit = window::ScreenFit::forWindow(size.width, size.height);
    // The margin is dark (and not the root's black): the wide window has it left and right,
    // the tall one above and below.
    const auto margin = window::unpremultiplied(px.at(2, 2));
    EXPECT_NEAR(margin.r, window::kMarginColour.r * 255, 1);
    EXPECT_EQ(px.at(size.width - 3, size.height - 3), px.at(2, 2));
    // The globe is round: as wide as it is tall, and as large as the scale says.
    const auto [wide, tall] = discSpans(px, fit.toPixels({0, 100}), fit.toPixels({390, 600}));
    EXPECT_NEAR(wide, tall, 3);
    // As large as the scale says (against the unscaled layout's disc), and not the whole box.
    const auto reference = discSpans(renderer_.render(1.0, 0), {0, 100}, {390, 600});
    EXPECT_NEAR(reference.first, reference.second, 3);
    EXPECT_LT(reference.first, 380);
    EXPECT_GT(reference.first, 100);
    EXPECT_NEAR(wide, reference.first * fit.scale, 4);
    // A click where the button is drawn presses it.
    const auto blue = orbtest::blueCentre(px);
    ASSERT_TRUE(blue);
    const int before = presses_;
    window::InputRouter input(&renderer_);
    input.click(fit.toPoints(blue->x, blue->y));
    EXPECT_EQ(presses_, before + 1);
  }
}

TEST_F(FittedWindowTest, ARememberedPlaceIsReadBackAndADamagedOneIsIgnored) {
  EXPECT_EQ(window::loadWindowPlace(), std::nullopt);  // the first run
  const window::WindowPlace place{120, 80, 700, 900};
  ASSERT_TRUE(window::saveWindowPlace(place));
  EXPECT_EQ(window::loadWindowPlace(), place);

  const char* damaged[] = {"",          "120 80 700",          "120 80 700 900 5", "a b c d",
                           "0 0 10 10", "0 0 700 99999999999", "\x01\x02\xff"};
  for (const char* text : damaged) {
    ASSERT_EQ(platform::files::writeFileAtomically(window::windowPlacePath(), text), std::nullopt);
    platform::clearConsole();
    EXPECT_EQ(window::loadWindowPlace(), std::nullopt) << text;
    const auto lines = platform::consoleLines();
    ASSERT_EQ(lines.size(), 1u) << text;
    EXPECT_NE(lines[0].find(window::kWindowPlaceFile), std::string::npos);
  }
}

TEST_F(FittedWindowTest, AFailedSaveSaysWhichFileAndWhy) {
  // The data directory is a regular file: nothing can be written under it.
  const std::string blocked = dataDir_ + "/blocked";
  ASSERT_EQ(platform::files::writeFileAtomically(blocked, "x"), std::nullopt);
  platform::files::setDataDirectory(blocked);
  platform::clearConsole();
  EXPECT_FALSE(window::saveWindowPlace({0, 0, 390, 844}));
  const auto lines = platform::consoleLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(window::kWindowPlaceFile), std::string::npos);
  EXPECT_NE(lines[0].find("not saved"), std::string::npos);
}

}  // namespace
