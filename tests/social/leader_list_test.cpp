// The leaderboard table: headers, member rows, footers, tints, heights, the cells' own button
// looks and the actions the screen attaches to reused cells.
#include <unicode/locid.h>

#include "LeaderFixture.h"
#include "platform/system/ShareSheet.h"
#include "platform/ui/TextBounds.h"
#include "platform/window/WindowRenderer.h"
#include "platform/window/WindowTestSupport.h"

namespace {

using orbtest::entryTexts;

class LeaderListTest : public orbtest::LeaderFixture {
 protected:
  void SetUp() override {
    LeaderFixture::SetUp();
    UErrorCode status = U_ZERO_ERROR;
    savedLocale_ = icu::Locale::getDefault();
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    platform::ShareSheet::shared().clear();
  }
  void TearDown() override {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(savedLocale_, status);
    LeaderFixture::TearDown();
  }
  // The global lists of a board where the user (STAR, id 101) holds rank index 4 at the top of
  // the list, and a friends board where the user stands third, brought by a refresh.
  void fillBoards() {
    leader_->setMemberId(101);
    leader_->setMemberName("STAR");
    platform::Settings::shared().setString("myPals", "103");
    serve(localservice::kLeaderboardScript,
          "STAR>me>12345>101>4>PAL>yo>50>103>5>OTHER>x>7>104>6>|"
          "STAR>me>3>12345>101>0>PAL>yo>2>50>103>1>OTHER>x>1>7>104>2>|_");
    serve(localservice::kPalsScript, "PAL>yo>900>103>OTHER>x>800>104>STAR>me>12345>101>|_|_");
    ASSERT_TRUE(refreshed());
  }
  // Presses the tab and, on the global tab, waits for the search its press runs.
  void showTab(int tab) {
    const int before = leader_->exchangesApplied();
    (tab == 3 ? leader_->FriendsButton : leader_->GlobalButton)->sendTouchUpInside();
    if (tab != 3) {
      ASSERT_TRUE(appliedAfter(before));
    }
  }
  icu::Locale savedLocale_;
};

TEST_F(LeaderListTest, HeadersReadLoadingOrTheUsersRank) {
  present();
  fillBoards();
  showTab(0);
  // The global rank is the rank field plus one, not the place in the list.
  EXPECT_EQ(cellAt<GlobalCell>(0)->Count->text(), "YOUR RANK : 5");
  // A refresh whose leaderboard reply is on its way.
  service_.hold(localservice::kLeaderboardScript);
  const int before = leader_->exchangesApplied();
  leader_->Refresh->sendTouchUpInside();
  EXPECT_EQ(cellAt<GlobalCell>(0)->Count->text(), "LOADING");

  showTab(3);
  // The friends rank is the place in the friend list.
  EXPECT_EQ(cellAt<FriendCell>(0)->Count->text(), "YOUR RANK : 3");
  service_.release(localservice::kLeaderboardScript);
  ASSERT_TRUE(appliedAfter(before));

  // Signed out: no rank, no bold row.
  leader_->setMemberName(">");
  leader_->LeaderList->reloadData();
  EXPECT_EQ(cellAt<FriendCell>(0)->Count->text(), "TOTAL POINTS");
  showTab(0);
  EXPECT_EQ(cellAt<GlobalCell>(0)->Count->text(), "TOTAL POINTS");
  for (int row = 1; row <= 3; ++row)
    EXPECT_EQ(cellAt<LeaderCell>(row)->LeaderLabel->font(), ui::Font::medium(15)) << row;
}

TEST_F(LeaderListTest, MemberRowsTextsTintsAndHeights) {
  present();
  fillBoards();
  showTab(0);
  ASSERT_EQ(rows(), 5);
  auto own = cellAt<LeaderCell>(1);
  EXPECT_EQ(own->LeaderLabel->text(), "5: STAR");
  EXPECT_EQ(own->LeaderLabel->font(), ui::Font::bold(15));
  EXPECT_EQ(own->LeaderRank->text(), "TOTAL POINTS: 12,345");
  struct Tint {
    int row;
    ui::Color color;
  };
  // Own id blue, a stored friend green, anyone else white; on both sorts, whose id sits in
  // different wire fields.
  for (int sort : {0, 1}) {
    const int before = leader_->exchangesApplied();
    (sort == 0 ? cellAt<GlobalCell>(0)->FriendsByPoints : cellAt<GlobalCell>(0)->FriendsByChecks)
        ->sendTouchUpInside();
    ASSERT_TRUE(appliedAfter(before));
    for (const Tint& t : {Tint{1, ui::Color::systemBlue()}, Tint{2, ui::Color::green()},
                          Tint{3, ui::Color::white()}})
      EXPECT_EQ(cellAt<LeaderCell>(t.row)->PersonalButton->tintColor(), t.color)
          << sort << " " << t.row;
  }
  EXPECT_EQ(cellAt<LeaderCell>(1)->LeaderRank->text(), "TOTAL CHECK INS: 3");

  auto& table = *leader_->LeaderList;
  EXPECT_EQ(leader_->heightForRow(table, {0, 0}), 33);
  EXPECT_EQ(leader_->heightForRow(table, {0, 2}), 59);
  EXPECT_EQ(leader_->heightForRow(table, {0, 4}), 80);

  // Another locale groups its own way.
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale("de_DE"), status);
  cellAt<GlobalCell>(0)->FriendsByPoints->sendTouchUpInside();
  showTab(0);
  EXPECT_EQ(cellAt<LeaderCell>(1)->LeaderRank->text(), "TOTAL POINTS: 12.345");

  // An empty board shows its header and footer.
  serve(localservice::kLeaderboardScript, "_|_|_");
  ASSERT_TRUE(refreshed());
  EXPECT_EQ(rows(), 2);
}

TEST_F(LeaderListTest, LongNamesStayOnTheirLineAboveTheRankLine) {
  present();
  leader_->setMemberId(101);
  leader_->setMemberName("STAR");
  const std::string longName(1u << 20, 'W');
  std::string manyWords;
  for (int i = 0; i < 400; ++i) manyWords += "NAME" + std::to_string(i) + " ";
  serve(localservice::kLeaderboardScript, "STAR>me>12345>101>4>" + longName + ">yo>50>103>5>" +
                                              manyWords + ">x>7>104>6>|STAR>me>3>12345>101>0>|_");
  showTab(0);
  ASSERT_GE(rows(), 4);
  window::WindowRenderer renderer;
  const window::PixelBuffer px = renderer.render(1.0, platform::clock().monotonic());
  orbtest::keepSnapshot(px, "leaderboard-long-names");
  for (int row : {2, 3}) {
    auto cell = cellAt<LeaderCell>(row);
    ASSERT_NE(cell, nullptr);
    const ui::Rect name = cell->LeaderLabel->frame();
    const ui::Rect rank = cell->LeaderRank->frame();
    // The name keeps to its label's line, which ends above the rank line and inside the row.
    EXPECT_LE(name.maxY(), rank.y) << row;
    EXPECT_LE(name.maxX(), cell->frame().width) << row;
    EXPECT_LE(cell->LeaderLabel->text().size(), 2 * ui::kMaxNameBytes) << row;
  }
}

TEST_F(LeaderListTest, FriendRowsHideTheConversationButtonOutsideEditMode) {
  present();
  fillBoards();
  showTab(3);
  for (int edit : {0, 1}) {
    // No control of the screen turns the edit mode on.
    leader_->stateForTest().editModeOn = edit;
    leader_->LeaderList->reloadData();
    for (int row = 1; row <= 3; ++row) {
      auto cell = cellAt<LeaderFriendCell>(row);
      const bool own = row == 3;
      EXPECT_EQ(cell->RemoveFriendButton->isHidden(), edit == 0 || own) << edit << row;
      EXPECT_EQ(cell->RemoveFriendButton->imageName(),
                edit == 0 ? "bubble.left.and.bubble.right" : "minus.circle.fill");
      if (edit == 0) {
        EXPECT_EQ(cell->PersonalButton->tintColor(),
                  own ? ui::Color::systemBlue() : ui::Color::green());
      }
    }
  }
  EXPECT_EQ(cellAt<LeaderFriendCell>(1)->LeaderLabel->font(), ui::Font::medium(16));
  EXPECT_EQ(cellAt<LeaderFriendCell>(3)->LeaderLabel->text(), "3: STAR");
}

TEST_F(LeaderListTest, OnlyTheFooterReactsToSelection) {
  present();
  fillBoards();
  showTab(0);
  auto& table = *leader_->LeaderList;
  table.userSelectRow({0, 1});
  table.userSelectRow({0, 0});
  EXPECT_FALSE(platform::ShareSheet::shared().last().has_value());
  EXPECT_EQ(cellAt<FooterCell>(4)->FooterLabel->text(),
            "DON'T SEE WHO YOU'RE LOOKING FOR?\n\nINVITE A FRIEND!");
  table.userSelectRow({0, 4});
  const auto shared = platform::ShareSheet::shared().last();
  ASSERT_TRUE(shared.has_value());
  ASSERT_EQ(shared->items.size(), 2u);
  EXPECT_EQ(shared->items[0].value, "Check out Orbelune!");
  EXPECT_EQ(shared->items[1].kind, platform::ShareItem::Kind::url);
  EXPECT_EQ(shared->excludedActivities, (std::vector<std::string>{"AirDrop", "AddToReadingList"}));

  showTab(3);
  EXPECT_EQ(leader_->state().listMode, 3);
  table.userSelectRow({0, 2});
  EXPECT_EQ(leader_->state().listMode, 3);
  table.userSelectRow({0, 4});
  EXPECT_EQ(leader_->state().listMode, 0);
  EXPECT_EQ(platform::ShareSheet::shared().history().size(), 1u);
}

TEST_F(LeaderListTest, ReusedCellsGetTheScreensActionsOnce) {
  present();
  fillBoards();
  showTab(0);
  for (int i = 0; i < 5; ++i) leader_->LeaderList->reloadData();
  auto row = cellAt<LeaderCell>(2);
  EXPECT_EQ(row->ParentView->gestureRecognizers().size(), 1u);
  EXPECT_EQ(row->PersonalButton->actionCount(ui::ControlEvent::TouchUpInside), 1u);
  auto header = cellAt<GlobalCell>(0);
  // The cell's own dimming and the screen's sort.
  EXPECT_EQ(header->FriendsBySats->actionCount(ui::ControlEvent::TouchUpInside), 2u);

  // One tap opens the card once, for the row the cell shows.
  ASSERT_TRUE(row->ParentView->gestureRecognizers()[0]->fire());
  EXPECT_EQ(leader_->PersonalPopupName->text(), "PAL");
  EXPECT_FALSE(leader_->PersonalPopup->isHidden());
}

TEST_F(LeaderListTest, HeaderSortButtonsDimTheChosenOne) {
  present();
  fillBoards();
  showTab(0);
  auto global = cellAt<GlobalCell>(0);
  showTab(3);
  auto friends = cellAt<FriendCell>(0);
  using Buttons = std::vector<std::shared_ptr<ui::Button>>;
  const Buttons globalButtons = {global->FriendsByPoints, global->FriendsByChecks,
                                 global->FriendsBySats};
  const Buttons friendButtons = {friends->FriendByPoints, friends->FriendByChecks,
                                 friends->FriendBySats};
  for (int which : {0, 1}) {
    const Buttons& buttons = which == 0 ? globalButtons : friendButtons;
    // Whatever was dimmed before, the chosen one is at 0.5 and the others at 1.
    for (const auto& b : buttons) b->setAlpha(0.2);
    for (int chosen : {1, 0, 2}) {
      if (which == 0) {
        if (chosen == 0) global->FBP();
        if (chosen == 1) global->FBC();
        if (chosen == 2) global->FBS();
      } else {
        if (chosen == 0) friends->FBP();
        if (chosen == 1) friends->FBC();
        if (chosen == 2) friends->FBS();
      }
      for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(buttons[i]->alpha(), i == chosen ? 0.5 : 1.0) << chosen << i;
    }
  }
  // A reused header keeps the look it had.
  leader_->LeaderList->reloadData();
  EXPECT_EQ(cellAt<FriendCell>(0), friends);
  EXPECT_DOUBLE_EQ(friends->FriendBySats->alpha(), 0.5);

  // The edit button only changes its own tint.
  friends->EditModeButton->sendTouchUpInside();
  EXPECT_EQ(friends->EditModeButton->tintColor(), ui::Color::red());
  friends->EditModeButton->sendTouchUpInside();
  EXPECT_EQ(friends->EditModeButton->tintColor(), ui::Color::white());
  EXPECT_EQ(leader_->state().editModeOn, 0);
}

TEST_F(LeaderListTest, ASwipeDownClosesTheScreen) {
  present();
  auto swipe = leader_->GlobalButton->gestureRecognizers().at(0);
  ASSERT_TRUE(swipe->fire());
  EXPECT_EQ(root_->presentedViewController(), nullptr);
}

}  // namespace
