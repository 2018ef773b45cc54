// The picture tutorial: its pages, its buttons, the page change and the key that ends it.
#include <gtest/gtest.h>

#include <array>

#include "main_screen/tutorials/TutorialScreen.h"
#include "platform/location/GeoClueSource.h"
#include "platform/location/LocationOption.h"
#include "platform/location/LocationSource.h"
#include "platform/window/TextPainter.h"
#include "platform/window/WindowTestSupport.h"

namespace orbtest {
namespace {

// Each test opens the picture tutorial in SetUp and starts on its first page. TutorialModeOn is 0
// on that first opening, -1 while a page changes, 2 to 6 for pages two to six, and 1 when Back
// returns to page one.
class PictureTutorialTest : public TutorialScreenTest {
 protected:
  void SetUp() override {
    TutorialScreenTest::SetUp();
    vc->tutorials().openPictureTutorial();
  }
  // Presses a tutorial button and lets the page change end.
  void press(const std::shared_ptr<ui::Button>& button) {
    // The wait lets the page change end, because buttons pressed during a change are ignored.
    button->sendTouchUpInside();
    advance(Tutorials::kTutorialPageChange);
  }
  std::string picture() const {
    const auto& image = vc->tutorials().NewestTutorialImage->image();
    return image ? image->name() : "<none>";
  }
  // Button2 is Back and Button3 is Next; both are hidden on the first and the last page.
  bool backAndNextShown() const {
    return !vc->tutorials().NewestTutorialButton2->isHidden() &&
           !vc->tutorials().NewestTutorialButton3->isHidden();
  }
  bool completeStored() const {
    // This stored flag marks the tutorial as finished; while it is false the tutorial shows again
    // at the next start.
    return platform::Settings::shared().boolean(Tutorials::kTutorialCompleteKey);
  }
};

TEST_F(PictureTutorialTest, FirstPageAsksForPermissionAndMovesOnInOneTap) {
  EXPECT_FALSE(vc->tutorials().NewestTutorial->isHidden());
  EXPECT_EQ(vc->tutorials().state().TutorialModeOn, 0);
  EXPECT_EQ(picture(), "arpage");
  ASSERT_NE(vc->tutorials().NewestTutorialImage->image(), nullptr)
      << "the page picture ships with the app";
  EXPECT_EQ(vc->tutorials().NewestTutorialButton1->title(), "REQUEST LOCATION PERMISSION");
  EXPECT_FALSE(backAndNextShown());

  // The first button asks for permission once and starts the change at once (mode -1); page two
  // with SKIP appears only after kTutorialPageChange.
  vc->tutorials().NewestTutorialButton1->sendTouchUpInside();
  EXPECT_EQ(vc->permissionRequests, 1);
  EXPECT_EQ(vc->tutorials().state().TutorialModeOn, -1);
  advance(Tutorials::kTutorialPageChange);
  EXPECT_EQ(vc->tutorials().state().TutorialModeOn, 2);
  EXPECT_EQ(picture(), "basicspage");
  EXPECT_EQ(vc->tutorials().NewestTutorialButton1->title(), "SKIP");
  EXPECT_TRUE(backAndNextShown());
}

TEST_F(PictureTutorialTest, FirstPagePictureIsTheSkyViewDrawing) {
  const auto& image = vc->tutorials().NewestTutorialImage->image();
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->width(), 175);
  ASSERT_EQ(image->height(), 280);
  auto pixel = [&](int x, int y) {
    const auto& rgba = image->rgba();
    // The image is row-major with 4 bytes per pixel, so (x, y) starts at byte (y * width + x) * 4;
    // for (2, 2) that is (2 * 175 + 2) * 4 = 1408.
    const size_t at = (static_cast<size_t>(y) * image->width() + x) * 4;
    return std::array<int, 4>{rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
  };
  // Dark ground in the corner, the grey device frame, the yellow satellite and the blue pointer.
  EXPECT_EQ(pixel(2, 2), (std::array<int, 4>{12, 14, 24, 255}));
  EXPECT_EQ(pixel(39, 100), (std::array<int, 4>{140, 140, 150, 255}));
  EXPECT_EQ(pixel(87, 110), (std::array<int, 4>{255, 196, 0, 255}));
  EXPECT_EQ(pixel(87, 160), (std::array<int, 4>{0, 122, 255, 255}));
}

// Button1 leads to page two, and four Nexts then reach pages three to six, so the mode is k + 3.
TEST_F(PictureTutorialTest, NextWalksToTheLastPageAndStartEndsItForGood) {
  press(vc->tutorials().NewestTutorialButton1);
  const char* pages[] = {"newspage", "checkinpage", "restylepage", "settingspage"};
  for (int k = 0; k < 4; ++k) {
    press(vc->tutorials().NewestTutorialButton3);
    EXPECT_EQ(vc->tutorials().state().TutorialModeOn, k + 3);
    EXPECT_EQ(picture(), pages[k]);
    ASSERT_NE(vc->tutorials().NewestTutorialImage->image(), nullptr) << pages[k];
  }
  EXPECT_EQ(vc->tutorials().NewestTutorialButton1->title(), "LETS GET STARTED!");
  EXPECT_FALSE(backAndNextShown());
  // Next on the last page does nothing.
  press(vc->tutorials().NewestTutorialButton3);
  EXPECT_EQ(vc->tutorials().state().TutorialModeOn, 6);

  // Only the final button stores completion. The popup fades to alpha 0 at once but is hidden only
  // when the change time has passed. The permission count stays at 1 because only page one asks.
  EXPECT_FALSE(completeStored());
  vc->tutorials().NewestTutorialButton1->sendTouchUpInside();
  EXPECT_EQ(vc->tutorials().state().TutorialModeOn, 0);
  EXPECT_TRUE(completeStored());
  EXPECT_DOUBLE_EQ(vc->tutorials().NewestTutorial->alpha(), 0);
  EXPECT_FALSE(vc->tutorials().NewestTutorial->isHidden());
  advance(Tutorials::kTutorialPageChange);
  EXPECT_TRUE(vc->tutorials().NewestTutorial->isHidden());
  EXPECT_EQ(vc->tutorials().state().open, TutorialState::Guide::None);
  EXPECT_EQ(vc->permissionRequests, 1);
}

TEST_F(PictureTutorialTest, DroppedDuringAPageChangeStaysClosedAndShowsAgainNextTime) {
  vc->tutorials().NewestTutorialButton1->sendTouchUpInside();
  ASSERT_EQ(vc->tutorials().guideStep(), -1) << "the page is changing";
  // Dropping the tutorial mid-change hides it at once. Waiting twice the change time shows that
  // the pending change end reopens nothing and stores no completion.
  vc->tutorials().dropPictureTutorial();
  EXPECT_TRUE(vc->tutorials().NewestTutorial->isHidden());
  EXPECT_EQ(vc->tutorials().state().open, TutorialState::Guide::None);
  advance(Tutorials::kTutorialPageChange * 2);
  EXPECT_EQ(vc->tutorials().guideStep(), 0) << "the page change's end opens nothing";
  EXPECT_FALSE(vc->tutorials().tutorialOn());
  EXPECT_FALSE(completeStored()) << "never finished: it shows at the next start";
}

TEST_F(PictureTutorialTest, SkipOnPageThreeEndsItAtOnce) {
  press(vc->tutorials().NewestTutorialButton1);
  press(vc->tutorials().NewestTutorialButton3);
  ASSERT_EQ(vc->tutorials().state().TutorialModeOn, 3);
  EXPECT_EQ(vc->tutorials().NewestTutorialButton1->title(), "SKIP");
  // SKIP on page three ends the tutorial and stores completion without walking the remaining
  // pages.
  vc->tutorials().NewestTutorialButton1->sendTouchUpInside();
  EXPECT_EQ(vc->tutorials().state().TutorialModeOn, 0);
  EXPECT_TRUE(completeStored());
  advance(Tutorials::kTutorialPageChange);
  EXPECT_TRUE(vc->tutorials().NewestTutorial->isHidden());
}

TEST_F(PictureTutorialTest, ButtonsDoNothingWhileAPageChanges) {
  press(vc->tutorials().NewestTutorialButton1);
  // The first Next starts a change. The three presses during it are ignored: no completion is
  // stored, and the mode is 3 after the change, one page on.
  vc->tutorials().NewestTutorialButton3->sendTouchUpInside();
  ASSERT_EQ(vc->tutorials().state().TutorialModeOn, -1);
  for (const auto& button :
       {vc->tutorials().NewestTutorialButton1, vc->tutorials().NewestTutorialButton2,
        vc->tutorials().NewestTutorialButton3})
    button->sendTouchUpInside();
  EXPECT_FALSE(completeStored());
  EXPECT_EQ(picture(), "newspage");
  advance(Tutorials::kTutorialPageChange);
  EXPECT_EQ(vc->tutorials().state().TutorialModeOn, 3);
}

TEST_F(PictureTutorialTest, BackWalksToTheFirstPageWhichThenMovesOnWithoutAskingAgain) {
  press(vc->tutorials().NewestTutorialButton1);
  press(vc->tutorials().NewestTutorialButton3);
  press(vc->tutorials().NewestTutorialButton3);
  press(vc->tutorials().NewestTutorialButton3);
  ASSERT_EQ(vc->tutorials().state().TutorialModeOn, 5);
  const char* pages[] = {"checkinpage", "newspage", "basicspage", "arpage"};
  for (int k = 0; k < 4; ++k) {
    // Each Back goes down one page, so from mode 5 the modes are 4 - k and end on page one.
    press(vc->tutorials().NewestTutorialButton2);
    EXPECT_EQ(vc->tutorials().state().TutorialModeOn, 4 - k);
    EXPECT_EQ(picture(), pages[k]);
  }
  EXPECT_EQ(vc->tutorials().NewestTutorialButton1->title(), "REQUEST LOCATION PERMISSION");
  EXPECT_FALSE(backAndNextShown());
  // Back on page 1 does nothing.
  press(vc->tutorials().NewestTutorialButton2);
  EXPECT_EQ(vc->tutorials().state().TutorialModeOn, 1);

  // Button1 on page one now moves to page two without a second permission request.
  press(vc->tutorials().NewestTutorialButton1);
  EXPECT_EQ(vc->tutorials().state().TutorialModeOn, 2);
  EXPECT_EQ(vc->permissionRequests, 1);
  EXPECT_TRUE(backAndNextShown());

  // From page 6 back to page 5.
  for (int k = 0; k < 4; ++k) press(vc->tutorials().NewestTutorialButton3);
  ASSERT_EQ(vc->tutorials().state().TutorialModeOn, 6);
  // tutorialBack() called directly moves from page six to page five, as the Back button does.
  vc->tutorials().tutorialBack();
  advance(Tutorials::kTutorialPageChange);
  EXPECT_EQ(vc->tutorials().state().TutorialModeOn, 5);
  EXPECT_EQ(picture(), "restylepage");
}

TEST_F(PictureTutorialTest, ALocationFixOnTheFirstPageMovesToPageTwo) {
  press(vc->tutorials().NewestTutorialButton1);
  press(vc->tutorials().NewestTutorialButton2);
  ASSERT_EQ(vc->tutorials().state().TutorialModeOn, 1);
  // Back to page one starts location updates. The fix is pushed only once the manager is updating,
  // and the page change it causes is awaited because it comes asynchronously.
  ASSERT_TRUE(waitUntil([&] { return vc->location().manager()->isUpdating(); }));
  ASSERT_TRUE(vc->location().manager()->pushFix(51.5, -0.12));
  ASSERT_TRUE(waitUntil([&] { return vc->tutorials().state().TutorialModeOn != 1; }));
  advance(Tutorials::kTutorialPageChange);
  EXPECT_EQ(vc->tutorials().state().TutorialModeOn, 2);
  EXPECT_EQ(vc->permissionRequests, 1);
}

TEST_F(PictureTutorialTest, EveryPageIsDrawnWithItsPictureAndButtonsWhole) {
  ui::window().setRootViewController(vc);
  window::WindowRenderer renderer;
  window::TextPainter painter;
  // The helper counts pixels in r that differ from the tutorial's opaque black ground.
  const auto drawn = [](const window::PixelBuffer& pixels, const ui::Rect& r) {
    // Pixels that are not the tutorial's black ground.
    return differingCount(pixels, static_cast<int>(r.x), static_cast<int>(r.y),
                          static_cast<int>(r.maxX()), static_cast<int>(r.maxY()), 0xFF000000u, 6);
  };
  for (int page = 1; page <= 6; ++page) {
    SCOPED_TRACE(page);
    // Page one is already shown; page two is reached with Button1 and later pages with Next.
    if (page == 2) press(vc->tutorials().NewestTutorialButton1);
    if (page > 2) press(vc->tutorials().NewestTutorialButton3);
    const window::PixelBuffer pixels = renderer.render(1.0, platform::clock().monotonic());
    keepSnapshot(pixels, "main-tutorial-page-" + std::to_string(page));
    const ui::Rect picture = vc->tutorials().NewestTutorialImage->frameInWindow();
    // More than an eighth of the picture's frame must be drawn; for a 175 by 280 frame that is
    // over 6125 pixels.
    EXPECT_GT(drawn(pixels, picture), picture.width * picture.height / 8);
    for (const auto& button :
         {vc->tutorials().NewestTutorialButton1, vc->tutorials().NewestTutorialButton2,
          vc->tutorials().NewestTutorialButton3}) {
      if (button->isHidden()) continue;
      const ui::Rect r = button->frameInWindow();
      EXPECT_GT(drawn(pixels, r), 20) << button->title();
      ui::TextRun run;
      run.text = button->title();
      run.font = button->titleFont();
      const ui::Size title = painter.measure({run}, 0, window::TextStyle{});
      // A title measured wider than its button would be clipped, so each shown title must fit the
      // button's width.
      EXPECT_LE(title.width, r.width) << button->title();
    }
  }
  // Resetting the window keeps later tests from rendering this screen as the root.
  ui::window().reset();
}

TEST_F(PictureTutorialTest, WithoutALocationSourceTheBannerSaysWhyAndHowToGiveOneOnce) {
  // No --location and no desktop location service: the source's bus is not there.
  platform::setLocationOption(std::nullopt);
  // The destructor restores the source factory and the window even when an ASSERT leaves the test
  // early.
  struct Restore {
    ~Restore() {
      platform::setLocationSourceFactory(nullptr);
      ui::window().reset();
    }
  } restore;
  // The GeoClue source gets a bus address that does not exist, so the location request fails and
  // the banner is shown.
  platform::setLocationSourceFactory([] {
    return platform::makeGeoClueSource("unix:path=/nonexistent/orbelune-no-bus", "orbelune", 5.0);
  });
  ui::window().setRootViewController(vc);
  press(vc->tutorials().NewestTutorialButton1);
  ASSERT_TRUE(waitUntil([&] { return !vc->banner().WaitLabel->isHidden(); }));
  advance(0.3);
  const std::string text = ui::plainText(vc->banner().WaitLabelText->attributedText());
  EXPECT_NE(text.find("NO LOCATION AVAILABLE"), std::string::npos) << text;
  EXPECT_NE(text.find("SET LOCATION MANUALLY"), std::string::npos) << text;
  EXPECT_NE(text.find("--location LAT,LON"), std::string::npos) << text;
  // Plain words: the source's own reason stays on the console.
  EXPECT_EQ(text.find("NO BUS"), std::string::npos) << text;
  EXPECT_EQ(text.find("NO SUCH FILE"), std::string::npos) << text;
  // Over the tutorial that asked, whole inside its frame, drawn.
  EXPECT_EQ(vc->view()->subviews().back(), vc->banner().WaitLabel);
  window::WindowRenderer renderer;
  const window::PixelBuffer pixels = renderer.render(1.0, platform::clock().monotonic());
  keepSnapshot(pixels, "main-no-location-banner");
  const ui::Rect frame = vc->banner().WaitLabelText->frameInWindow();
  window::TextPainter painter;
  // The text, measured centred at the frame's width, must be no taller than the frame, or it would
  // be cut.
  EXPECT_LE(painter
                .measure(vc->banner().WaitLabelText->attributedText(), frame.width,
                         window::TextStyle{ui::TextAlignment::Center, 0})
                .height,
            frame.height);
  int light = 0;
  for (int y = static_cast<int>(frame.y); y < static_cast<int>(frame.maxY()); ++y)
    for (int x = static_cast<int>(frame.x); x < static_cast<int>(frame.maxX()); ++x) {
      // Pixels are unpremultiplied so partial alpha does not darken the colour test; more than 300
      // light pixels show that text was drawn.
      const auto c = window::unpremultiplied(pixels.at(x, y));
      if (c.r > 200 && c.g > 200 && c.b > 200) ++light;
    }
  EXPECT_GT(light, 300);
  // Told once: a later failure shows nothing new; the banner goes after its time.
  const auto shown = vc->banner().WaitLabelText->attributedText();
  // A later failure leaves the same text in place, so the banner tells it only once; after 10 s it
  // is hidden.
  vc->location().didFailWithError("location access was refused");
  EXPECT_EQ(vc->banner().WaitLabelText->attributedText(), shown);
  advance(10);
  EXPECT_TRUE(vc->banner().WaitLabel->isHidden());
}

}  // namespace
}  // namespace orbtest
