// The pass list as a person uses it in the window: while a batch is calculated the screen takes
// no clicks; the listed passes are drawn in the popup; a click on the footer loads the next
// batch; a click on a pass opens the reminder confirmation, whose buttons set the reminder.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/notifications/NotificationCentre.h"
#include "platform/settings/Settings.h"
#include "platform/window/InputRouter.h"
#include "platform/window/TextPainter.h"
#include "platform/window/WindowRenderer.h"
#include "platform/window/WindowTestSupport.h"
#include "satellite_list/ListScreenFixture.h"

namespace {

// The low orbit of the reference table (tests/satellite_list/reference/pass_table.inc).
constexpr const char* kLowOrbit =
    "1 25544U 98067A   26348.50000000  .00016717  00000-0  10270-3 0  9993\r\n"
    "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.50103472 12347";

class PassesWindowTest : public orbtest::ListScreenTest {
 protected:
  void SetUp() override {
    ListScreenTest::SetUp();
    platform::NotificationCentre::shared().resetForTests();
    platform::Settings::shared().setString(platform::kNotificationPermissionKey, "granted");
    presentAndSearch();
    loadCatalogue({.satID = {"25544"}, .satName = {"ISS (ZARYA)"}, .satTLE = {kLowOrbit}});
    passesFor(0);
    list_->setObserver(52.52, 13.405);
  }
  void TearDown() override {
    platform::NotificationCentre::shared().resetForTests();
    ListScreenTest::TearDown();
  }
  window::PixelBuffer render() { return renderer_.render(1.0, platform::clock().monotonic()); }
  static ui::Point centre(const ui::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
  ui::Rect rowInWindow(int row) {
    const ui::Rect table = list_->passList.NextPassTable->frameInWindow();
    const ui::Rect cell = list_->passList.NextPassTable->rectForRow({0, row});
    const double top = table.y + cell.y - list_->passList.NextPassTable->contentOffset().y;
    return {table.x + cell.x, top, cell.width, cell.height};
  }
  // Pixels of a row that differ from the popup's white background.
  int rowInk(const window::PixelBuffer& pixels, int row) {
    const ui::Rect r = rowInWindow(row);
    return orbtest::differingCount(pixels, static_cast<int>(r.x), static_cast<int>(r.y),
                                   static_cast<int>(r.maxX()), static_cast<int>(r.maxY()),
                                   0xFFFFFFFFu, 24);
  }

  window::WindowRenderer renderer_;
  window::InputRouter input_{&renderer_};
};

TEST_F(PassesWindowTest, RowsStayInsideThePopupTheirTextsFitAndTheFooterReadsWhereItIsTapped) {
  list_->FirstPass->sendTouchUpInside();
  ASSERT_TRUE(waitUntil([&] { return !list_->passList.loadingNextPass; }, 60));
  // The longest texts a row can carry, then the footer.
  list_->passList.dateHoldBin = {
      {"DEC 15 11:59 PM", "FOR AT LEAST 12 MIN", list_->passList.dateHold, 0},
      {"NO MORE PASSES IN NEXT THREE DAYS", "TRY AGAIN LATER", 0, 1},
      {"THIS SATELLITE HAS BEEN DEORBITED", "POSITION DATA OUTDATED", 0, 1}};
  list_->passList.nextPassHold = 0;
  list_->passList.NextPassTable->reloadData();
  advance(0.5);
  const auto pixels = renderer_.render(2.0, platform::clock().monotonic());
  orbtest::keepSnapshot(pixels, "pass_list_texts");
  window::TextPainter painter;
  const double tableWidth = list_->passList.NextPassTable->frame().width;
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    auto cell = list_->passList.NextPassTable->cellForRow({0, row});
    ASSERT_NE(cell, nullptr);
    const ui::Rect rowRect = list_->passList.NextPassTable->rectForRow({0, row});
    std::vector<std::shared_ptr<ui::Label>> labels;
    if (auto pass = std::dynamic_pointer_cast<LaunchedWithCell>(cell))
      labels = {pass->SatName, pass->SatStatus};
    else if (auto footer = std::dynamic_pointer_cast<FooterCell>(cell))
      labels = {footer->FooterLabel};
    ASSERT_FALSE(labels.empty());
    if (auto pass = std::dynamic_pointer_cast<LaunchedWithCell>(cell)) {
      // The alarm reads on the white row, dimmed (no reminder to set) or not.
      const ui::Rect icon = pass->GoToSat->frameInWindow();
      EXPECT_GE(orbtest::strongestContrast(pixels, static_cast<int>(icon.x * 2),
                                           static_cast<int>(icon.y * 2),
                                           static_cast<int>(icon.maxX() * 2),
                                           static_cast<int>(icon.maxY() * 2), 0xFFFFFFFFu),
                3.0)
          << "alarm at alpha " << pass->GoToSat->alpha();
    }
    for (const auto& label : labels) {
      const ui::Rect f = label->frame();
      EXPECT_GE(f.x, 0);
      EXPECT_LE(f.maxX(), tableWidth) << label->text();
      EXPECT_GE(f.y, 0);
      EXPECT_LE(f.maxY(), rowRect.height) << label->text();
      const ui::Size size =
          painter.measure(window::plainRuns(label->text(), label->font(), label->textColor()),
                          f.width, window::TextStyle{label->alignment(), label->numberOfLines()});
      EXPECT_LE(size.height, f.height) << label->text();
      if (label->numberOfLines() == 1) {
        EXPECT_LE(painter.measure(window::plainRuns(label->text(), label->font(), {}), 0, {}).width,
                  f.width)
            << label->text();
      }
    }
  }
  // The footer reads on its background, and a click where its text is drawn loads more.
  ASSERT_EQ(list_->passList.passFooterText(), "LOAD NEXT PASSES");
  const ui::Rect footer = rowInWindow(3);
  const uint32_t background = pixels.at(static_cast<int>((footer.x + 4) * 2),
                                        static_cast<int>((footer.y + footer.height / 2) * 2));
  EXPECT_GE(orbtest::strongestContrast(pixels, static_cast<int>(footer.x * 2),
                                       static_cast<int>(footer.y * 2),
                                       static_cast<int>(footer.maxX() * 2),
                                       static_cast<int>(footer.maxY() * 2), background),
            3.0);
  auto footerCell =
      std::dynamic_pointer_cast<FooterCell>(list_->passList.NextPassTable->cellForRow({0, 3}));
  ASSERT_NE(footerCell, nullptr);
  const ui::Rect text = footerCell->FooterLabel->frameInWindow();
  input_.click(centre(text));
  EXPECT_TRUE(list_->passList.loadingNextPass);
  ASSERT_TRUE(waitUntil([&] { return !list_->passList.loadingNextPass; }, 60));
}

TEST_F(PassesWindowTest, APassListedInTheWindowBecomesAReminderByClicks) {
  list_->FirstPass->sendTouchUpInside();
  advance(0.3);
  render();
  // Calculating: a click on the popup's OKAY or on the list behind does nothing.
  ASSERT_TRUE(list_->passList.loadingNextPass);
  input_.click(centre(list_->passList.PassOkay->frameInWindow()));
  input_.click({195, 780});
  advance(0.3);
  EXPECT_FALSE(list_->passList.NextPassPopup->isHidden());
  EXPECT_EQ(list_->passList.NextPassPopup->alpha(), 1.0);
  ASSERT_TRUE(waitUntil([&] { return !list_->passList.loadingNextPass; }, 60));

  const auto listed = render();
  orbtest::keepSnapshot(listed, "pass_list");
  ASSERT_EQ(list_->passList.dateHoldBin.size(), 3u);
  for (int row = 0; row < 4; ++row) EXPECT_GT(rowInk(listed, row), 100) << "row " << row;
  // Below the footer the table is empty.
  EXPECT_EQ(rowInk(listed, 5), 0);

  // The footer loads the next three.
  input_.click(centre(rowInWindow(3)));
  EXPECT_TRUE(list_->passList.loadingNextPass);
  ASSERT_TRUE(waitUntil([&] { return !list_->passList.loadingNextPass; }, 60));
  EXPECT_EQ(list_->passList.dateHoldBin.size(), 6u);
  EXPECT_GT(rowInk(render(), 5), 100);

  // A click on the second pass: the confirmation for that pass.
  input_.click(centre(rowInWindow(1)));
  advance(0.5);
  const auto confirming = render();
  orbtest::keepSnapshot(confirming, "reminder_confirmation");
  ASSERT_FALSE(list_->passList.NotificationConfirmPopup->isHidden());
  EXPECT_EQ(list_->passList.dateHold, list_->passList.dateHoldBin[1].dateHold);
  const ui::Rect popup = list_->passList.NotificationConfirmPopup->frameInWindow();
  EXPECT_GT(
      orbtest::differingCount(confirming, static_cast<int>(popup.x), static_cast<int>(popup.y),
                              static_cast<int>(popup.maxX()), static_cast<int>(popup.maxY()),
                              listed.at(popup.x + 20, popup.y + 20)),
      1000);
  input_.click(centre(list_->passList.MinBefore5->frameInWindow()));
  EXPECT_EQ(list_->passList.notificationMinBefore, 5);
  input_.click(centre(list_->passList.NotificationConfirmYes->frameInWindow()));
  advance(1);
  const auto pending = platform::NotificationCentre::shared().pendingRequests();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].identifier, "25544");
  // The trigger's fields name whole seconds.
  EXPECT_EQ(pending[0].triggerTime, std::floor(list_->passList.dateHoldBin[1].dateHold - 300));
  EXPECT_TRUE(list_->passList.NotificationConfirmPopup->isHidden());

  // OKAY closes the pass list.
  input_.click(centre(list_->passList.PassOkay->frameInWindow()));
  advance(0.5);
  EXPECT_TRUE(list_->passList.NextPassPopup->isHidden());
}

// Without a position the pass button says so in the message popup: the whole text drawn inside
// the label, and its OK closes it.
TEST_F(PassesWindowTest, TheNoLocationMessageFitsItsPopup) {
  list_->setObserver(0, 0);
  list_->details.PassPredictionButton->sendTouchUpInside();
  advance(0.5);
  const auto& label = list_->messages.CheckinPopupLabel;
  ASSERT_FALSE(list_->messages.CheckinPopup->isHidden());
  ASSERT_NE(label->text().find("NO PASSES CAN BE PREDICTED"), std::string::npos);
  const ui::Rect f = label->frameInWindow();
  window::TextPainter painter;
  EXPECT_LE(painter
                .measure(window::plainRuns(label->text(), label->font(), label->textColor()),
                         f.width, window::TextStyle{label->alignment(), label->numberOfLines()})
                .height,
            f.height);
  const auto pixels = render();
  orbtest::keepSnapshot(pixels, "list-passes-without-location");
  EXPECT_GT(
      orbtest::differingCount(pixels, static_cast<int>(f.x), static_cast<int>(f.y),
                              static_cast<int>(f.maxX()), static_cast<int>(f.maxY()),
                              pixels.at(static_cast<int>(f.x) + 1, static_cast<int>(f.y) + 1), 24),
      300);
  input_.click(centre(list_->messages.CheckinOkay->frameInWindow()));
  advance(0.5);
  EXPECT_TRUE(list_->messages.CheckinPopup->isHidden());
  EXPECT_TRUE(list_->passList.NextPassPopup->isHidden());
}

}  // namespace
