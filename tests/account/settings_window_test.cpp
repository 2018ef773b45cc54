// The settings pane as drawn in the window: the globe imagery buttons' titles read on either
// colour, chosen or not; a support page shown in the pane owns it, so a click lands on what is
// drawn where it falls, never on the pane's controls beneath the page.
#include <gtest/gtest.h>

#include "AccountFixture.h"
#include "platform/system/Notices.h"
#include "platform/window/InputRouter.h"
#include "platform/window/WindowRenderer.h"
#include "platform/window/WindowTestSupport.h"

namespace {

class SettingsWindowTest : public orbtest::AccountPageTest {
 protected:
  window::PixelBuffer render() { return renderer_.render(2.0, platform::clock().monotonic()); }
  static ui::Point centre(const ui::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
  // A button title's strokes against the button's own colour near its edge.
  static double titleContrast(const window::PixelBuffer& pixels, const ui::View& button) {
    const ui::Rect r = button.frameInWindow();
    const uint32_t fill =
        pixels.at(static_cast<int>((r.x + 10) * 2), static_cast<int>((r.y + r.height / 2) * 2));
    return orbtest::strongestContrast(
        pixels, static_cast<int>((r.x + 20) * 2), static_cast<int>((r.y + r.height * 0.25) * 2),
        static_cast<int>((r.maxX() - 20) * 2), static_cast<int>((r.y + r.height * 0.75) * 2), fill);
  }

  window::WindowRenderer renderer_;
  window::InputRouter input_{&renderer_};
};

TEST_F(SettingsWindowTest, TheGlobeImageryTitlesReadChosenOrNot) {
  presentPage();
  page_->SettingsList->userSelectRow({0, 3});
  advance(3);
  ASSERT_DOUBLE_EQ(page_->settingsPane.MapSettingsBoxHeight->constant(), 600);
  auto pixels = render();
  orbtest::keepSnapshot(pixels, "globe_imagery");
  // The picture of the globe: satellite imagery chosen.
  EXPECT_EQ(page_->settingsPane.MapSatelliteButton->backgroundColor(), ui::Color::systemBlue());
  for (const auto& button :
       {page_->settingsPane.MapSatelliteButton, page_->settingsPane.MapStreetViewButton})
    EXPECT_GE(titleContrast(pixels, *button), 3.0) << button->title();
  // A click on the street map chooses it; both still read.
  input_.click(centre(page_->settingsPane.MapStreetViewButton->frameInWindow()));
  EXPECT_EQ(main_.calls.back(), "useStreetMapTiles");
  pixels = render();
  EXPECT_EQ(page_->settingsPane.MapStreetViewButton->backgroundColor(), ui::Color::systemBlue());
  for (const auto& button :
       {page_->settingsPane.MapSatelliteButton, page_->settingsPane.MapStreetViewButton})
    EXPECT_GE(titleContrast(pixels, *button), 3.0) << button->title();
}

// A notice shown while the settings list is open stands clear of its rows: a click on "My
// Account" (the first row, under the banner's top place) opens the sign-in popup.
TEST_F(SettingsWindowTest, ANoticeBannerLeavesTheRowsUnderItsTopPlaceClickable) {
  presentPage();
  advance(1);
  renderer_.banner().attachNotices();
  platform::postNotice("MAP TILES UNAVAILABLE", "THE MAP SERVICE COULD NOT BE REACHED");
  advance(0);
  render();
  advance(1);
  const auto pixels = render();
  orbtest::keepSnapshot(pixels, "settings_with_notice");
  auto cell = page_->SettingsList->cellForRow({0, 0});
  ASSERT_TRUE(cell);
  const ui::Rect row = cell->frameInWindow();
  const ui::Rect banner = renderer_.banner().frame(platform::clock().monotonic());
  EXPECT_FALSE(banner.maxY() > row.y && banner.y < row.maxY() && banner.maxX() > row.x &&
               banner.x < row.maxX())
      << "the banner covers the first row";
  input_.click(centre(row));
  advance(0.2);
  EXPECT_FALSE(page_->signIn.LoginPopup->isHidden());
  EXPECT_EQ(renderer_.banner().queued(), 1u) << "the click was the row's, not the banner's";
}

TEST_F(SettingsWindowTest, ASupportPageOwnsThePaneAndClicksReachWhatIsDrawn) {
  presentPage();
  // The multiselect pane first, so that its switch lies under where the page will be.
  page_->settingsPane.openSettingsPane(1);
  advance(1);
  page_->settingsPane.SettingsPaneDismiss->sendTouchUpInside();
  advance(1);
  page_->SettingsList->userSelectRow({0, 7});  // FREQUENTLY ASKED QUESTIONS
  advance(0);
  ASSERT_TRUE(waitUntil([&] { return !page_->support.webViewFAQ->isLoading(); }));
  advance(1);
  ASSERT_EQ(page_->support.webViewFAQ->pageTitle(), "Orbelune FAQ");
  const auto pixels = render();
  orbtest::keepSnapshot(pixels, "support_page");

  // The pane's switch is neither drawn nor reached: its place shows the page's dark backdrop and
  // a click there toggles nothing.
  const ui::Rect toggle = page_->settingsPane.ContinuousLocationSwitch->frameInWindow();
  EXPECT_EQ(
      orbtest::differingCount(pixels, static_cast<int>(toggle.x * 2),
                              static_cast<int>(toggle.y * 2), static_cast<int>(toggle.maxX() * 2),
                              static_cast<int>(toggle.maxY() * 2), 0xFF000000u, 24),
      0);
  const auto calls = main_.calls;
  input_.click(centre(toggle));
  EXPECT_EQ(main_.calls, calls);
  EXPECT_EQ(main_.multiSelect, 0);

  // One close control is drawn at the top left, and a click on it is the page's: the page and
  // the pane go, and the pane's own close control is back for the next pane.
  const ui::Rect close = page_->support.webViewFAQdismiss->frameInWindow();
  int closeControls = 0;
  for (const auto& button :
       {page_->settingsPane.SettingsPaneDismiss, page_->support.webViewFAQdismiss}) {
    const ui::Rect r = button->frameInWindow();
    const bool overlaps =
        r.x < close.maxX() && close.x < r.maxX() && r.y < close.maxY() && close.y < r.maxY();
    if (overlaps && !button->isHidden()) ++closeControls;
  }
  EXPECT_EQ(closeControls, 1);
  auto reached = ui::window().hitTest(centre(close));
  while (reached && reached != page_->support.webViewFAQdismiss) reached = reached->superview();
  EXPECT_EQ(reached, page_->support.webViewFAQdismiss);
  input_.click(centre(close));
  advance(1);
  EXPECT_TRUE(page_->support.webViewFAQ->isHidden());
  EXPECT_DOUBLE_EQ(page_->settingsPane.SettingsPaneConstraint->constant(), 0);
  page_->settingsPane.openSettingsPane(0);
  advance(1);
  EXPECT_FALSE(page_->settingsPane.SettingsPaneDismiss->isHidden());
  reached = ui::window().hitTest(centre(page_->settingsPane.SettingsPaneDismiss->frameInWindow()));
  EXPECT_EQ(reached, page_->settingsPane.SettingsPaneDismiss);
  // Back on the pane, its switch takes the click.
  input_.click(centre(page_->settingsPane.ContinuousLocationSwitch->frameInWindow()));
  EXPECT_TRUE(main_.activeTracker);
}

}  // namespace
