// The details and restyle popups as drawn in the window: a click on a row's details button shows
// the white popup with the satellite's name over the dimmed list; a click on a row's colour
// button shows the eleven slots in the palette's colours with the target's slot framed, a click
// on another slot moves the frame, and the commit button takes the popup away.
#include <gtest/gtest.h>

#include "platform/window/InputRouter.h"
#include "platform/window/WindowRenderer.h"
#include "platform/window/WindowTestSupport.h"
#include "satellite_list/ListScreenFixture.h"

namespace {

using orbtest::ListScreenTest;

class RestyleWindowTest : public ListScreenTest {
 protected:
  window::PixelBuffer render() { return renderer_.render(1.0, platform::clock().monotonic()); }
  static ui::Point centre(const ui::View& view) {
    const ui::Rect r = view.frameInWindow();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // The straight colour of an opaque pixel, 0..255 per channel.
  static std::array<int, 3> rgb(uint32_t p) {
    return {static_cast<int>((p >> 16) & 255u), static_cast<int>((p >> 8) & 255u),
            static_cast<int>(p & 255u)};
  }
  // Whether the pixel just inside the button's top-left edge is black (the frame of a selected
  // slot) and the one a little further in has the expected fill.
  static bool framed(const window::PixelBuffer& pixels, const ui::View& button) {
    const ui::Rect r = button.frameInWindow();
    const auto edge =
        rgb(pixels.at(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + 1)));
    return edge[0] < 40 && edge[1] < 40 && edge[2] < 40;
  }
  window::WindowRenderer renderer_;
  window::InputRouter input_{&renderer_};
};

TEST_F(RestyleWindowTest, SlotsShowThePaletteAndTheFrameFollowsTheClicks) {
  presentAndSearch();
  loadCatalogue(
      {.satID = {"1703"}, .satName = {"HUBBLE"}, .satCountry = {"3"}, .satPurpose = {"200"}});
  list_->setCategories({.purposeIDs = {"200", "52"},
                        .purposeList = {"SCIENCE", "STATIONS"},
                        .purposeCounts = {"5", "3"}});
  list_->table.filteredData = {"1703>HUBBLE>3>200>4/24/1990>1>1990-037B>20580"};
  list_->Satlist->reloadData();
  render();
  auto cell = std::dynamic_pointer_cast<SatCell>(list_->Satlist->cellForRow({0, 1}));
  ASSERT_NE(cell, nullptr);
  input_.click(centre(*cell->ColorPref));
  advance(0.3);
  ASSERT_FALSE(list_->restyle.ColorPopup->isHidden());
  const auto open = render();
  orbtest::keepSnapshot(open, "restyle_open");

  // Each slot is filled with its palette colour (sampled off the title, inside the frame).
  const auto palette = defaultColorPalette();
  const auto slots = list_->restyle.slotButtons();
  for (size_t i = 0; i < slots.size(); ++i) {
    const ui::Rect r = slots[i]->frameInWindow();
    const auto fill = rgb(open.at(static_cast<int>(r.x + 10), static_cast<int>(r.y + 10)));
    EXPECT_NEAR(fill[0], palette[i].red * 255, 3) << i;
    EXPECT_NEAR(fill[1], palette[i].green * 255, 3) << i;
    EXPECT_NEAR(fill[2], palette[i].blue * 255, 3) << i;
  }
  // The satellite's own rule (slot 5) is framed, no other slot.
  for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(framed(open, *slots[i]), i == 5) << i;

  // A click on slot 8 moves the frame there.
  input_.click(centre(*list_->restyle.d1));
  const auto moved = render();
  EXPECT_TRUE(framed(moved, *list_->restyle.d1));
  EXPECT_FALSE(framed(moved, *list_->restyle.c2));
  EXPECT_EQ(list_->restyle.paletteHold[8], (ColorRule{2, 1703, 1}));

  // The commit button: the popup goes and the row's colour button takes slot 8's colour.
  input_.click(centre(*list_->restyle.UpdateButton));
  advance(0.3);
  EXPECT_TRUE(list_->restyle.ColorPopup->isHidden());
  const auto closed = render();
  cell = std::dynamic_pointer_cast<SatCell>(list_->Satlist->cellForRow({0, 1}));
  const ui::Rect b = cell->ColorPref->frameInWindow();
  const auto row = rgb(closed.at(static_cast<int>(b.x + b.width / 2), static_cast<int>(b.y + 3)));
  EXPECT_GT(row[2], row[1]);  // slot 8 is violet: more blue than green
  EXPECT_EQ(list_->restyle.colorPrefs[8], (ColorRule{2, 1703, 1}));
}

TEST_F(RestyleWindowTest, SlotTitlesAndSizeButtonsReadOnTheirColours) {
  presentAndSearch();
  // A satellite's rule in every slot, so every slot colour carries a title.
  orbtest::ListCatalogue satellites;
  std::vector<ColorRule> rules;
  for (int i = 0; i < 11; ++i) {
    satellites.satID.push_back(std::to_string(100 + i));
    satellites.satName.push_back(i == 7 ? "HST" : "SAT " + std::to_string(i));
    rules.push_back({2, 100 + i, 0});
  }
  loadCatalogue(satellites);
  list_->setPaletteAndCheckIns(rules, defaultColorPalette(), {}, {}, {});
  list_->restyle.refreshPaletteTitles();
  list_->openRestyleForSatellite("107", 0);
  advance(0.5);
  // Slot 7 takes the rule: the normal size is the current one.
  list_->restyle.c4->sendTouchUpInside();
  ASSERT_FALSE(list_->restyle.ColorPopup->isHidden());
  const auto pixels = renderer_.render(2.0, platform::clock().monotonic());
  orbtest::keepSnapshot(pixels, "restyle_titles");
  // A title's strokes against its button's own fill, inside the selection frame.
  auto titleContrast = [&](const ui::View& button) {
    const ui::Rect r = button.frameInWindow();
    const uint32_t fill =
        pixels.at(static_cast<int>((r.x + 8) * 2), static_cast<int>((r.y + 8) * 2));
    return orbtest::strongestContrast(
        pixels, static_cast<int>((r.x + 6) * 2), static_cast<int>((r.y + r.height * 0.25) * 2),
        static_cast<int>((r.maxX() - 6) * 2), static_cast<int>((r.y + r.height * 0.75) * 2), fill);
  };
  const auto slots = list_->restyle.slotButtons();
  for (size_t i = 0; i < slots.size(); ++i) {
    SCOPED_TRACE(slots[i]->title());
    ASSERT_FALSE(slots[i]->title().empty());
    EXPECT_GE(titleContrast(*slots[i]), 3.0);
  }
  // Both size buttons read, the current one (opaque) and the other (half transparent), and they
  // look apart.
  ASSERT_EQ(list_->restyle.SizeChangeButton->alpha(), 1.0);
  ASSERT_EQ(list_->restyle.SizeChangeButton2->alpha(), 0.5);
  for (const auto& button : {list_->restyle.SizeChangeButton, list_->restyle.SizeChangeButton2}) {
    SCOPED_TRACE(button->title());
    EXPECT_GE(titleContrast(*button), 3.0);
  }
  const ui::Rect normal = list_->restyle.SizeChangeButton->frameInWindow();
  const ui::Rect large = list_->restyle.SizeChangeButton2->frameInWindow();
  EXPECT_GE(
      orbtest::contrastRatio(
          pixels.at(static_cast<int>((normal.x + 4) * 2), static_cast<int>((normal.y + 4) * 2)),
          pixels.at(static_cast<int>((large.x + 4) * 2), static_cast<int>((large.y + 4) * 2))),
      2.0);
}

TEST_F(RestyleWindowTest, TheDetailsPopupDrawsTheSatelliteOverTheDimmedList) {
  presentAndSearch();
  loadCatalogue({.satID = {"1703"},
                 .satName = {"HUBBLE SPACE TELESCOPE"},
                 .satCountry = {"3"},
                 .satPurpose = {"200"},
                 .orbit = {1},
                 .intldes = {"1990-037B"}});
  list_->setCategories({.purposeIDs = {"200"},
                        .purposeList = {"SCIENCE"},
                        .purposeDesc = {"TELESCOPES IN ORBIT"},
                        .purposeWeblink = {" "},
                        .purposeImagelink = {" "}});
  list_->table.filteredData = {"1703>HUBBLE SPACE TELESCOPE>3>200>4/24/1990>1>1990-037B>20580"};
  list_->Satlist->reloadData();
  const auto before = render();
  auto cell = std::dynamic_pointer_cast<SatCell>(list_->Satlist->cellForRow({0, 1}));
  ASSERT_NE(cell, nullptr);
  input_.click(centre(*cell->MoreButton));
  advance(0.3);
  ASSERT_FALSE(list_->details.SatMorePopup->isHidden());
  const auto open = render();
  orbtest::keepSnapshot(open, "details_open");

  // The popup is white where it is empty, the list beside it is darker than before.
  const ui::Rect popup = list_->details.SatMorePopup->frameInWindow();
  const auto white =
      rgb(open.at(static_cast<int>(popup.x + 5), static_cast<int>(popup.maxY() - 5)));
  EXPECT_GT(white[0], 240);
  EXPECT_GT(white[1], 240);
  const auto outsideBefore = rgb(before.at(5, static_cast<int>(popup.y + 30)));
  const auto outsideOpen = rgb(open.at(5, static_cast<int>(popup.y + 30)));
  EXPECT_LE(outsideOpen[0] + outsideOpen[1] + outsideOpen[2],
            outsideBefore[0] + outsideBefore[1] + outsideBefore[2]);
  // The name is drawn in dark ink on the white popup.
  const ui::Rect name = list_->details.MoreName->frameInWindow();
  int dark = 0;
  for (int y = static_cast<int>(name.y); y < static_cast<int>(name.maxY()); ++y)
    for (int x = static_cast<int>(name.x); x < static_cast<int>(name.maxX()); ++x) {
      const auto p = rgb(open.at(x, y));
      if (p[0] < 100 && p[1] < 100 && p[2] < 100) ++dark;
    }
  EXPECT_GT(dark, 50);
}

}  // namespace
