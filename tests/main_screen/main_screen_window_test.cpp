// The main screen's panels and controls as drawn in the window: the cards, the help panel and the
// picture tutorial hide what lies beneath them; the right column opens to show and take clicks on
// all its buttons; every step of the help tour rings the control it names, with its hint clear of
// the panel's title; the notice has no empty picture area; the banner holds its longest text on
// its own dark ground.
#include <gtest/gtest.h>

#include <functional>

#include "main_screen/checkins/CheckinRules.h"
#include "main_screen/tutorials/TutorialScreen.h"
#include "platform/system/Config.h"
#include "platform/window/InputRouter.h"
#include "platform/window/TextPainter.h"
#include "platform/window/WindowTestSupport.h"
#include "tools/local_service/CatalogueScripts.h"
#include "tools/local_service/CheckinScripts.h"
#include "tools/local_service/LocalService.h"

namespace orbtest {
namespace {

// Draws the main screen into a pixel buffer and checks what shows where: panels that cover what
// lies under them, the right column opening and closing, the ring on each help-tour step, the
// notice with and without a picture, and dark banners. The fixture installs the tutorial base's
// controller as the window's root and hides the loading wheel and message. render() then paints
// the window at scale 1 at the manual clock's time. The helpers count pixels inside window
// rectangles, either those that differ between two pictures or those that pass a colour test such
// as light or ring. Tests change state through outlets and the clock, and then render.
class MainScreenWindowTest : public TutorialScreenTest {
 protected:
  void SetUp() override {
    // The base SetUp runs first, because it makes `vc`, which the lines below attach and change.
    TutorialScreenTest::SetUp();
    // Once it is the window's root, the controller's views have window frames, and the renderer
    // and hit tests can reach them.
    ui::window().setRootViewController(vc);
    // The start-up's loading wheel and message are not part of these pictures.
    vc->feed().ActivityWheel->setHidden(true);
    vc->feed().LoadingMessage->setHidden(true);
  }
  void TearDown() override {
    // The window drops its root before the base tears the controller down.
    ui::window().reset();
    TutorialScreenTest::TearDown();
  }
  // At scale 1.0 a pixel index equals a window point, so frameInWindow rectangles can index the
  // buffer directly.
  window::PixelBuffer render() { return renderer_.render(1.0, platform::clock().monotonic()); }
  // For example, a frame at (10, 20) that is 40 by 30 has its centre at (30, 35).
  static ui::Point centre(const ui::View& view) {
    const ui::Rect r = view.frameInWindow();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // Pixels of the rectangle that differ between two pictures.
  static int changed(const window::PixelBuffer& a, const window::PixelBuffer& b, ui::Rect r) {
    // Only `a`'s size clamps the rectangle, so both pictures must come from the same renderer at
    // the same size.
    int count = 0;
    // The loops clamp the rectangle to the buffer: a rect with y = −5 starts at row 0, and one
    // that runs past the bottom stops at a.height.
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min<int>(a.height, r.maxY()); ++y)
      for (int x = std::max(0, static_cast<int>(r.x)); x < std::min<int>(a.width, r.maxX()); ++x)
        if (a.at(x, y) != b.at(x, y)) ++count;
    return count;
  }
  // Pixels of the rectangle for which `test` holds.
  template <class Test>
  static int count(const window::PixelBuffer& pixels, ui::Rect r, Test test) {
    // Same clamping as changed(), but each pixel is tested on its own.
    int n = 0;
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min<int>(pixels.height, r.maxY());
         ++y)
      for (int x = std::max(0, static_cast<int>(r.x)); x < std::min<int>(pixels.width, r.maxX());
           ++x)
        if (test(window::unpremultiplied(pixels.at(x, y)))) ++n;
    return n;
  }
  // All three channels must exceed 170: (200, 200, 200) counts as light, but (255, 255, 100) does
  // not.
  static bool light(const window::Rgba8& c) { return c.r > 170 && c.g > 170 && c.b > 170; }
  // The tour's ring colour.
  static bool ring(const window::Rgba8& c) { return c.r > 200 && c.g > 170 && c.b < 90; }

  // The column is not an outlet, so it is looked up by name in the view tree on each call.
  std::shared_ptr<ui::View> rightColumn() {
    return vc->view()->findByName("RightMainButtonColumn");
  }
  // The inequalities are strict, so rectangles that only touch do not overlap: a at x 0 with width
  // 10 and b at x 10 give 10 < 10, which is false.
  static bool overlap(const ui::Rect& a, const ui::Rect& b) {
    return a.x < b.maxX() && b.x < a.maxX() && a.y < b.maxY() && b.y < a.maxY();
  }

  // One renderer serves every render and every InputRouter a test builds.
  window::WindowRenderer renderer_;
};

// What lies on the main screen under the cards and panels: the nearby lines, the check-in picture,
// the menu icons and the loading message, all shown (or all hidden).
std::vector<std::shared_ptr<ui::View>> showMainScreenBeneath(ViewController& vc, bool shown) {
  // The lines get text, because an empty label draws nothing and could not show through a panel.
  vc.checkins().NearbyLabel1->setText("3 SATELLITES NEARBY, TAP CHECK IN");
  vc.checkins().NearbyLabel2->setText("ISS (ZARYA), STARLINK-1007, NOAA 19");
  const std::vector<std::shared_ptr<ui::View>> beneath = {vc.checkins().NearbyLabel1,
                                                          vc.checkins().NearbyLabel2,
                                                          vc.checkins().CheckInImage,
                                                          vc.checkins().CheckIn,
                                                          vc.menu().SatList,
                                                          vc.menu().Leaders,
                                                          vc.menu().News,
                                                          vc.menu().Contact,
                                                          vc.feed().LoadingMessage,
                                                          vc.feed().ActivityWheel};
  // Alpha is reset to 1 every time, so a view that was faded earlier cannot pass the check by
  // drawing nothing.
  for (const auto& view : beneath) {
    view->setHidden(!shown);
    view->setAlpha(1);
  }
  // The caller uses the returned views to check that at least one of them lies under the panel.
  return beneath;
}

// Each case opens one panel and draws it twice, once with the main screen's views shown under it
// and once with them hidden. Pixels inside the panel must not change.
TEST_F(MainScreenWindowTest, CardsPanelsAndTheTutorialHideWhatLiesBeneathThem) {
  struct Case {
    const char* name;
    std::function<void()> open;
    std::function<std::shared_ptr<ui::View>()> panel;
  };
  // The cases run in order, and their state builds up: each one leaves earlier panels open unless
  // it closes them itself.
  const std::vector<Case> cases = {
      {"card",
       [&] {
         vc->card().PopupLabel2->setText("ISS (ZARYA)");
         vc->card().PopupLaunch->setText("LAUNCHED: 11/20/1998");
         // Setting the bottom constraint to its On value is what brings the card up onto the
         // screen.
         vc->card().PopupBottom->setConstant(SatelliteCard::PopupBottomOn);
       },
       [&] { return vc->card().Popup; }},
      {"event card",
       [&] {
         vc->events().cdmSat1Name->setText("COSMOS 2251");
         // 196 is the event card's open height, the same value as cdmPopupHeightOn.
         vc->events().cdmPopupHeight->setConstant(196);
         vc->events().cdmPopup->setAlpha(1);
       },
       [&] { return vc->events().cdmPopup; }},
      {"network error",
       [&] {
         vc->tutorials().NetworkErrorPopup->setHidden(false);
         vc->tutorials().NetworkErrorPopup->setAlpha(1);
       },
       [&] { return vc->tutorials().NetworkErrorPopup; }},
      {"promotion",
       [&] {
         vc->tutorials().PrevTitle->setText("CADET");
         vc->tutorials().PostTitle->setText("TRACKER");
         vc->tutorials().PromotionBody->setText(
             "YOU HAVE CHECKED IN WITH ENOUGH SATELLITES TO MOVE UP.");
         // The help menu and toes are shown as well, at 0.7 alpha, so they lie between the
         // promotion and the main screen.
         for (const auto& view : {vc->tutorials().PromotionPopup, vc->tutorials().HelpMenu,
                                  vc->tutorials().TutorialToes})
           view->setHidden(false);
         vc->tutorials().PromotionPopup->setAlpha(1);
         vc->tutorials().HelpMenu->setAlpha(0.7);
         vc->tutorials().TutorialToes->setAlpha(0.7);
       },
       [&] { return vc->tutorials().PromotionPopup; }},
      {"help panel",
       [&] {
         // The promotion and the error notice are hidden again, so the help panel is not judged
         // through them.
         for (const auto& view :
              {vc->tutorials().PromotionPopup, vc->tutorials().NetworkErrorPopup})
           view->setHidden(true);
         vc->tutorials().restartTutorial();
         // One second of manual time lets the tutorial's fade-in finish before the picture is
         // taken.
         advance(1.0);
       },
       [&] { return std::static_pointer_cast<ui::View>(vc->tutorials().HelpLabel); }},
      {"picture tutorial",
       [&] {
         vc->tutorials().openPictureTutorial();
         advance(1.0);
       },
       [&] { return vc->tutorials().NewestTutorial; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The panel is opened first, so both renders below show it in the same state.
    c.open();
    const auto beneath = showMainScreenBeneath(*vc, true);
    const window::PixelBuffer over = render();
    keepSnapshot(over, std::string("main-beneath-") + c.name);
    showMainScreenBeneath(*vc, false);
    const window::PixelBuffer alone = render();
    // Inside its rounded corners, the panel is the same whatever lies beneath it.
    const ui::Rect frame = c.panel()->frameInWindow();
    // Insetting by 16 on each side skips the rounded corners and edges: a 300 by 200 panel gives a
    // 268 by 168 area.
    const ui::Rect inner{frame.x + 16, frame.y + 16, frame.width - 32, frame.height - 32};
    // A panel 32 points high or less would leave no area to check, so the test stops here rather
    // than passing with nothing compared.
    ASSERT_GT(inner.height, 0);
    EXPECT_EQ(changed(over, alone, inner), 0);
    // And something of the main screen lies there.
    int under = 0;
    // Counting the views that lie under the inner area keeps the zero-change check from passing
    // over an empty region.
    for (const auto& view : beneath)
      if (overlap(view->frameInWindow(), inner)) ++under;
    EXPECT_GT(under, 0);
  }
}

// While open, the right column draws its five buttons inside its frame and each takes a click at
// its centre. While collapsed, none draws a light pixel or takes that click.
TEST_F(MainScreenWindowTest, TheRightColumnShowsAndTakesClicksOnAllItsButtonsOnlyWhileOpen) {
  const std::vector<std::shared_ptr<ui::Button>> buttons = {
      vc->globeCamera().GoToMe, vc->globeCamera().Geostationary, vc->sky().StartAR, vc->LocalSearch,
      vc->card().MultiSelectButton};
  // The screen starts collapsed, so the presses toggle it to open, then collapsed, then open
  // again; the third press shows that it reopens.
  for (const bool open : {true, false, true}) {
    SCOPED_TRACE(open ? "open" : "collapsed");
    vc->menu().RightMainMenuButton->sendTouchUpInside();
    // Half a second lets the column's animation finish before the state and the picture are read.
    advance(0.5);
    ASSERT_EQ(vc->menu().rightMenuOpen(), open);
    const window::PixelBuffer pixels = render();
    if (open) keepSnapshot(pixels, "main-right-column-open");
    // The column's frame is read after rendering, once it has been laid out for this state.
    const ui::Rect column = rightColumn()->frameInWindow();
    for (const auto& button : buttons) {
      const ui::Rect r = button->frameInWindow();
      const ui::Point at = centre(*button);
      if (open) {
        // Wholly inside the column's drawn area, its icon drawn, a click at its centre reaches it.
        EXPECT_GE(r.y, column.y) << button->name();
        EXPECT_LE(r.maxY(), column.maxY()) << button->name();
        // More than 10 light pixels inside the button's frame means its icon was drawn.
        EXPECT_GT(count(pixels, r, light), 10) << button->name();
        // hitTest must return the button itself, not a view lying over it.
        EXPECT_EQ(vc->view()->hitTest(at), button) << button->name();
      } else {
        EXPECT_EQ(count(pixels, r, light), 0) << button->name();
        // Collapsed buttons still have frames, but a click at their centre must land on something
        // else.
        EXPECT_NE(vc->view()->hitTest(at), button) << button->name();
      }
    }
  }
}

// Escape closes the open column as its menu button does, and leaves a closed one closed.
TEST_F(MainScreenWindowTest, EscapeClosesTheOpenRightColumn) {
  // The router sends key presses through the renderer, as a window would.
  window::InputRouter input(&renderer_);
  vc->menu().RightMainMenuButton->sendTouchUpInside();
  advance(0.5);
  ASSERT_TRUE(vc->menu().rightMenuOpen());
  render();
  input.key(window::Key::Escape);
  advance(0.5);
  EXPECT_FALSE(vc->menu().rightMenuOpen());
  // Closing with Escape also resets the menu button's icon, just as the button itself would.
  EXPECT_EQ(vc->menu().RightMainMenuButton->imageName(), "chevronup");
  render();
  // A second Escape on a closed column must not open it.
  input.key(window::Key::Escape);
  advance(0.5);
  EXPECT_FALSE(vc->menu().rightMenuOpen());
}

// Runs the help tour step by step. On each step only the named mark is ringed, centred on the
// control its hint names, and the hint fits its frame clear of the panel's visible title.
TEST_F(MainScreenWindowTest, EveryTourStepRingsTheControlItNamesWithItsHintClearOfTheTitle) {
  // Marks with no outlet are found by name in the loaded view.
  const auto mark = [&](const char* name) { return vc->view()->findByName(name); };
  const std::vector<std::shared_ptr<ui::View>> marks = {vc->tutorials().TutorialAccount,
                                                        vc->tutorials().TutorialCheckin,
                                                        vc->tutorials().TutorialGoToMe,
                                                        vc->tutorials().TutorialLeaders,
                                                        vc->tutorials().TutorialNews,
                                                        mark("TutorialGeostationary"),
                                                        mark("TutorialAR")};
  // A missing mark would otherwise fail later, inside the pixel count's frame lookup.
  for (const auto& m : marks) ASSERT_TRUE(m);
  const auto title = mark("HelpMenuTitle");
  ASSERT_TRUE(title);
  // Each step pairs the action that reaches it with the mark that should be ringed and the control
  // that mark must sit over.
  struct Step {
    const char* name;
    std::function<void()> go;
    std::shared_ptr<ui::View> marked;
    // The control the step names, under its mark.
    std::shared_ptr<ui::View> control;
  };
  // The steps run in order, and each `go` moves on from the state the previous step left.
  const std::vector<Step> steps = {
      {"account",
       [&] {
         vc->tutorials().restartTutorial();
         advance(1.0);
         // The start button moves the restarted tutorial on to its first tour step.
         vc->tutorials().TutorialStart->sendTouchUpInside();
         advance(Tutorials::kTourFade);
       },
       vc->tutorials().TutorialAccount, vc->menu().Contact},
      {"check-in",
       [&] {
         // Tapping the account mark also presents a screen, which is closed without animation so
         // the check-in step can be drawn.
         vc->tutorials().TutorialAccount->sendTouchUpInside();
         advance(1.0 + Tutorials::kTourFade);
         vc->dismiss(false);
         advance(ui::kPresentDuration);
       },
       vc->tutorials().TutorialCheckin, vc->checkins().CheckIn},
      {"go to me",
       [&] {
         vc->tutorials().HelpOkayButton->sendTouchUpInside();
         advance(Tutorials::kTourFade);
       },
       vc->tutorials().TutorialGoToMe, vc->globeCamera().GoToMe},
      {"leaderboards",
       [&] {
         // A click on the go-to-me mark is one on the control it marks.
         window::InputRouter(&renderer_).click(centre(*vc->tutorials().TutorialGoToMe));
         advance(Tutorials::kTourFade);
       },
       vc->tutorials().TutorialLeaders, vc->menu().Leaders},
      {"news",
       [&] {
         // Clicking the leaderboards mark must present the leaders screen, like the control it
         // marks.
         window::InputRouter(&renderer_).click(centre(*vc->tutorials().TutorialLeaders));
         advance(Tutorials::kTourFade);
         // An ASSERT inside this lambda returns only from the lambda, so on failure the step still
         // renders and is checked.
         ASSERT_EQ(vc->presentedViewController(), vc->LeadersVC);
         vc->dismiss(false);
         advance(ui::kPresentDuration);
       },
       vc->tutorials().TutorialNews, vc->menu().News},
      {"geo", [&] { vc->tutorials().HelpOkayButton->sendTouchUpInside(); },
       mark("TutorialGeostationary"), vc->globeCamera().Geostationary},
      {"ar", [&] { vc->tutorials().HelpOkayButton->sendTouchUpInside(); }, mark("TutorialAR"),
       vc->sky().StartAR},
  };
  // One painter measures the hint text on every step.
  window::TextPainter painter;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.go();
    const window::PixelBuffer pixels = render();
    keepSnapshot(pixels, std::string("main-tour-") + step.name);
    // The step's mark alone is ringed, in the place of the control the hint names (the right
    // column's buttons at their place in the open column).
    for (const auto& m : marks)
      EXPECT_EQ(count(pixels, m->frameInWindow(), ring) > 40, m == step.marked) << m->name();
    // The control's window frame is where the mark should sit unless the control lives in the
    // right column.
    ui::Rect place = step.control->frameInWindow();
    // The column may be collapsed during the tour, so its buttons are placed as in the open
    // column: the column's window origin plus the button's frame inside it. For example, a column
    // at (300, 400) and a button at (8, 60) give (308, 460).
    if (step.control->superview() == rightColumn()) {
      const ui::Rect column = rightColumn()->frameInWindow();
      place = {column.x + step.control->frame().x, column.y + step.control->frame().y,
               step.control->frame().width, step.control->frame().height};
    }
    const ui::Rect marked = step.marked->frameInWindow();
    EXPECT_NEAR(marked.x + marked.width / 2, place.x + place.width / 2, 1);
    // The horizontal centres must agree within 1 point; vertically 4 points are allowed.
    EXPECT_NEAR(marked.y + marked.height / 2, place.y + place.height / 2, 4);
    // The hint fits its frame, and its frame keeps off the panel's title.
    const ui::Rect hint = vc->tutorials().TutorialLabel->frameInWindow();
    ui::TextRun hintRun;
    hintRun.text = vc->tutorials().TutorialLabel->text();
    hintRun.font = vc->tutorials().TutorialLabel->font();
    // The hint is measured at its own frame width, centred, the same way the label lays it out.
    const ui::Size size =
        painter.measure({hintRun}, hint.width, window::TextStyle{ui::TextAlignment::Center, 0});
    EXPECT_LE(size.height, hint.height) << vc->tutorials().TutorialLabel->text();
    // The hint's frame must not overlap the title, and the title must still draw more than 20
    // light pixels.
    EXPECT_FALSE(overlap(hint, title->frameInWindow()));
    EXPECT_GT(count(pixels, title->frameInWindow(), light), 20) << "the title shows";
  }
}

// Serves pictures from a local service and fills the notice with four image URLs: none, not a
// link, a file that exists and one that does not. Only a picture that arrives adds a picture area;
// otherwise the text follows the title and the popup shrinks.
TEST_F(MainScreenWindowTest, TheNoticeHasNoPictureAreaUntilItsPictureArrives) {
  localservice::LocalService service;
  localservice::CatalogueWorldOptions options;
  options.catalogueSize = 12;
  // A 12-satellite catalogue and the check-in scripts give the service what the screen asks for at
  // start-up.
  const auto world = localservice::registerCatalogueScripts(service, options);
  localservice::registerCheckinScripts(service, world);
  ASSERT_TRUE(service.start(0));
  // The popup's height before any notice is filled is its designed, tallest height, and it is kept
  // for comparison.
  const double tallest = vc->tutorials().NotificationPopup->frame().height;
  struct Case {
    std::string imageUrl;
    bool picture;
  };
  // Only the third URL names a file the service has, so only that case expects a picture.
  for (const Case& c : {Case{"", false}, Case{"not a link", false},
                        Case{service.url("resources/app/title2.jpg"), true},
                        Case{service.url("resources/app/none.jpg"), false}}) {
    SCOPED_TRACE(c.imageUrl);
    // The image is cleared so a picture from the previous case cannot make this case pass.
    vc->tutorials().NotificationImage->setImage(nullptr);
    vc->tutorials().keepNotice({{"title", "NEW ON ORBELUNE"},
                                {"body", "THE SKY VIEW NOW SHOWS EVERY SATELLITE ABOVE YOU."},
                                {"buttonText", "SHOW ME"},
                                {"imageUrl", c.imageUrl}});
    // The notice is kept first and then filled, so the fill reads the stored fields.
    vc->tutorials().fillNotificationPopup();
    // 3.5 seconds of manual time lets the notice's own timed steps run.
    advance(3.5);
    // rfind with position 0 is a prefix test, so only http URLs are waited on until the service
    // has seen a request for their path.
    if (c.imageUrl.rfind("http", 0) == 0) {
      ASSERT_TRUE(waitUntil([&] {
        return !service.requestsFor(c.imageUrl.substr(service.baseUrl().size())).empty();
      }));
    }
    // The load's end reaches the main queue; one more turn of it lays the notice out.
    waitUntil([&] { return c.picture == (vc->tutorials().NotificationImage->image() != nullptr); });
    // The waitUntil above is not asserted; the expectations below report a picture that never
    // arrived.
    advance(0.1);
    const window::PixelBuffer pixels = render();
    keepSnapshot(pixels, std::string("main-notice-") + (c.picture ? "picture" : "text"));
    const auto body = vc->tutorials().NotificationPopup->findByName("NotificationBody");
    const auto title = vc->tutorials().NotificationPopup->findByName("NotificationTitle");
    ASSERT_TRUE(body && title);
    // The image view is hidden exactly when no picture arrived.
    EXPECT_EQ(vc->tutorials().NotificationImage->isHidden(), !c.picture);
    if (c.picture) {
      // With a picture, the popup keeps its full designed height.
      EXPECT_DOUBLE_EQ(vc->tutorials().NotificationPopup->frame().height, tallest);
      // The picture is drawn between the title and the text.
      const ui::Rect picture = vc->tutorials().NotificationImage->frameInWindow();
      EXPECT_GT(body->frameInWindow().y, picture.maxY());
      // The reference pixel sits 2 points inside the picture's left edge and 4 below the popup's
      // top. More than 1000 pixels of the picture area must differ from it, so a blank area fails.
      EXPECT_GT(
          differingCount(
              pixels, static_cast<int>(picture.x), static_cast<int>(picture.y),
              static_cast<int>(picture.maxX()), static_cast<int>(picture.maxY()),
              pixels.at(
                  static_cast<int>(picture.x) + 2,
                  static_cast<int>(vc->tutorials().NotificationPopup->frameInWindow().y) + 4)),
          1000);
    } else {
      // The text follows the title closely, the popup ends below its buttons.
      EXPECT_LT(body->frameInWindow().y - title->frameInWindow().maxY(), 20);
      // Without a picture the popup must lose more than 150 points of height, and its button must
      // stay inside it.
      EXPECT_LT(vc->tutorials().NotificationPopup->frame().height, tallest - 150);
      EXPECT_LE(vc->tutorials().NotificationGoToSat->frameInWindow().maxY(),
                vc->tutorials().NotificationPopup->frameInWindow().maxY());
    }
    // Both with and without a picture, the button draws more than 10 light pixels.
    EXPECT_GT(count(pixels, vc->tutorials().NotificationGoToSat->frameInWindow(), light), 10);
  }
  // The service is stopped only after every case is checked.
  service.stop();
}

// Each longest banner text must fit the label's frame, and the banner's top band must stay dark
// over a white globe.
TEST_F(MainScreenWindowTest, TheBannerHoldsItsLongestTextsOnItsOwnDarkGround) {
  // A bright globe beneath: what shows through the banner would be light.
  vc->GlobeBox->setBackgroundColor(ui::Color::white());
  window::TextPainter painter;
  // Each banner is built by the same check-in code the screen uses.
  const std::vector<std::pair<const char*, ui::AttributedText>> banners = {
      {"rank", checkins::rankBanner({"12", "5", "3"})},
      {"result", checkins::resultBanner(3, 120, 2)},
      {"reminder", checkins::accountReminder()},
  };
  for (const auto& [name, text] : banners) {
    SCOPED_TRACE(name);
    // As the check-in shows it.
    vc->banner().WaitLabelText->setAttributedText(text);
    vc->banner().WaitLabel->setHidden(false);
    vc->banner().WaitLabel->setAlpha(1);
    const window::PixelBuffer pixels = render();
    keepSnapshot(pixels, std::string("main-banner-") + name);
    const ui::Rect frame = vc->banner().WaitLabelText->frameInWindow();
    // The text is measured at the label's width, centred, to check that it fits without being cut.
    const ui::Size size =
        painter.measure(text, frame.width, window::TextStyle{ui::TextAlignment::Center, 0});
    EXPECT_LE(size.height, frame.height);
    // Around the text the banner is dark: no light from beneath shows through it.
    const ui::Rect banner = vc->banner().WaitLabel->frameInWindow();
    // The band is a 6-point strip 2 points below the banner's top, inset 16 on each side. A banner
    // at (20, 100) that is 335 wide gives (36, 102) and 303 wide.
    const ui::Rect band{banner.x + 16, banner.y + 2, banner.width - 32, 6};
    // No light pixel may appear in the band; with a white globe beneath, any see-through ground
    // would count here.
    EXPECT_EQ(count(pixels, band, light), 0);
  }
}

}  // namespace
}  // namespace orbtest
