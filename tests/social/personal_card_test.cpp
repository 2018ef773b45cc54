// The personal card with the member's title, and the friends list kept under "myPals".
#include "LeaderFixture.h"

namespace {

class PersonalCardTest : public orbtest::LeaderFixture {
 protected:
  void SetUp() override {
    LeaderFixture::SetUp();
    leader_->setMemberId(101);
    leader_->setMemberName("STARGAZER");
    leader_->setTitleLadder({{"CADET", "SPOTTER", "TRACKER", "ADMIRAL"},
                             {0, 100, 500, 1000},
                             {"a", "b", "c", "d"},
                             {}});
    present();
    ASSERT_TRUE(refreshed());
  }
  // Opens the card of a member row of the table as it stands.
  void openCard(int row) {
    const ui::Rect rect = leader_->LeaderList->rectForRow({0, row});
    leader_->showPersonalPopup({rect.x + 5, rect.y + 5});
  }
  // The service's leaderboard is `reply` (its three sections), shown by a refresh.
  void showBoard(const std::string& reply) {
    serve(localservice::kLeaderboardScript, reply);
    ASSERT_TRUE(refreshed());
  }
  std::string pals() { return platform::Settings::shared().string("myPals").value_or(""); }
  std::shared_ptr<ui::Button> button() { return leader_->FriendChange; }
};

TEST_F(PersonalCardTest, TheUsersOwnRowCannotBeAFriend) {
  openCard(1);  // STARGAZER, 1250 points
  EXPECT_EQ(leader_->PersonalPopupName->text(), "STARGAZER");
  EXPECT_EQ(leader_->state().PersonalID, "101");
  EXPECT_EQ(button()->title(), "YOURSELF");
  EXPECT_FALSE(button()->isEnabled());
  EXPECT_DOUBLE_EQ(button()->alpha(), 0.5);
  EXPECT_DOUBLE_EQ(leader_->PersonalPopup->alpha(), 1.0);
  EXPECT_DOUBLE_EQ(leader_->ViewBlock->alpha(), 0.5);
  // A refresh while the card is open leaves it so.
  ASSERT_TRUE(refreshed());
  EXPECT_EQ(button()->title(), "YOURSELF");
  EXPECT_FALSE(button()->isEnabled());

  // A tap on the dimming closes the card.
  ASSERT_TRUE(leader_->ViewBlock->gestureRecognizers().at(0)->fire());
  EXPECT_EQ(leader_->state().PersonalID, "-1");
  advance(0.2);
  EXPECT_TRUE(leader_->PersonalPopup->isHidden());
  EXPECT_TRUE(leader_->ViewBlock->isHidden());
}

TEST_F(PersonalCardTest, TheCardShowsTheTitleOfItsMember) {
  struct Case {
    const char* points;
    const char* title;
  };
  // Marks 0, 100, 500, 1000: the title whose mark the points reached; the top title at or above
  // the last mark; none below the first.
  const Case cases[] = {{"250", "TITLE: SPOTTER"},   {"100", "TITLE: SPOTTER"},
                        {"0", "TITLE: CADET"},       {"1000", "TITLE: ADMIRAL"},
                        {"99999", "TITLE: ADMIRAL"}, {"-5", ""},
                        {"x", "TITLE: CADET"}};
  for (const Case& c : cases) {
    // A card shown before does not leave its title behind.
    leader_->PersonalPopupTitle->setText("TITLE: LEFT OVER");
    showBoard(std::string("M>hi>") + c.points + ">150>0>|_|_");
    openCard(1);
    EXPECT_EQ(leader_->PersonalPopupTitle->text(), c.title) << c.points;
  }
  // The points come from the points field on the other sorts too.
  serve(localservice::kLeaderboardScript, "M>hi>600>150>0>|M>hi>7>600>150>0>|_");
  const int before = leader_->exchangesApplied();
  leader_->GBC();
  ASSERT_TRUE(appliedAfter(before));
  openCard(1);
  EXPECT_EQ(leader_->PersonalPopupTitle->text(), "TITLE: TRACKER");
  EXPECT_EQ(leader_->state().PersonalID, "150");
  EXPECT_EQ(leader_->PersonalPopupPersonal->text(), "hi");

  // A ladder with fewer marks than descriptions reads only as far as both go.
  leader_->setTitleLadder(
      {{"CADET", "SPOTTER", "TRACKER", "ADMIRAL"}, {0}, {"a", "b", "c", "d"}, {}});
  openCard(1);
  EXPECT_EQ(leader_->PersonalPopupTitle->text(), "TITLE: CADET");
}

TEST_F(PersonalCardTest, FriendsAreAddedAndRemovedOnTheDevice) {
  const auto addFriend = [&](const std::string& id) {
    showBoard("M>hi>5>" + id + ">0>|_|_");
    openCard(1);
    EXPECT_EQ(button()->title(), "FRIEND");
    const int before = leader_->exchangesApplied();
    button()->sendTouchUpInside();
    // Stored before the refresh asks the service, and the button waits for the refresh.
    EXPECT_FALSE(button()->isEnabled());
    EXPECT_EQ(leader_->state().justChangedFriend, 1);
    EXPECT_TRUE(settle([&] { return leader_->exchangesApplied() > before; }));
    EXPECT_TRUE(button()->isEnabled());
    EXPECT_EQ(button()->title(), "UNFRIEND");
  };
  addFriend("102");
  EXPECT_EQ(pals(), "102");
  addFriend("104");
  EXPECT_EQ(pals(), "102,104");
  EXPECT_EQ(service_.requestsFor(localservice::kPalsScript).back().field("userID"), "101,102,104");
  EXPECT_EQ(leader_->state().friendPointsData.size(), 3u);

  // Removing asks first; the answer "no" keeps the friend.
  showBoard("NIGHT OWL> >310>102>2>|_|_");
  openCard(1);
  EXPECT_EQ(button()->title(), "UNFRIEND");
  button()->sendTouchUpInside();
  EXPECT_FALSE(leader_->RemoveFriendConfirm->isHidden());
  ASSERT_TRUE(leader_->ViewBlockTwo->gestureRecognizers().at(0)->fire());
  EXPECT_TRUE(button()->isEnabled());
  EXPECT_EQ(pals(), "102,104");
  advance(0.2);
  EXPECT_TRUE(leader_->RemoveFriendConfirm->isHidden());

  button()->sendTouchUpInside();
  leader_->RemoveFriendYes->sendTouchUpInside();
  EXPECT_EQ(pals(), "104,");
  ASSERT_TRUE(settle([&] { return button()->isEnabled(); }));
  EXPECT_EQ(button()->title(), "FRIEND");
  EXPECT_EQ(service_.requestsFor(localservice::kPalsScript).back().field("userID"), "101,104");

  // The list outlives the screen.
  platform::Settings::shared().reload();
  EXPECT_EQ(LeaderViewController::storedPals(), (std::vector<std::string>{"104"}));
  auto next = std::make_shared<LeaderViewController>();
  next->setMemberId(101);
  next->RefreshAction();
  ASSERT_TRUE(settle([&] { return next->exchangesApplied() == 1; }));
  ASSERT_EQ(next->state().friendPointsData.size(), 2u);
  EXPECT_EQ(next->state().friendPointsData[1].userId, "104");
}

TEST_F(PersonalCardTest, RemovingAnIdNotListedOnlyNormalisesTheText) {
  platform::Settings::shared().setString("myPals", "12,15");
  showBoard("M>hi>5>99>0>|_|_");
  openCard(1);
  leader_->RemoveFriendYesAction();
  EXPECT_EQ(pals(), "12,15,");
}

TEST_F(PersonalCardTest, RemovingAFriendKeepsTheConversationOnItsFriend) {
  platform::Settings::shared().setString("myPals", "12,15,18");
  // A card of another friend over the open conversation: the friends tab shows no member rows
  // while a conversation is open, so no tap reaches this.
  leader_->stateForTest().isFriend = {{"12", "0"}, {"15", "0"}, {"18", "0"}};
  leader_->stateForTest().ChatLog = {{}, {}, {{"18", "hey", "2024-01-01 00:00:00"}}};
  leader_->stateForTest().changeLog = {"0", "0", "1"};
  leader_->stateForTest().listMode = 3;
  leader_->stateForTest().conversationMode = 2;
  leader_->stateForTest().PersonalID = "12";
  leader_->RemoveFriendYesAction();
  EXPECT_EQ(leader_->state().conversationMode, 1);
  EXPECT_EQ(leader_->state().isFriend[1].first, "18");
  EXPECT_EQ(leader_->state().changeLog, (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(platform::Settings::shared().string("ChangeLog"), "0,1,");
  EXPECT_EQ(leader_->state().ChatLog[1].at(0).content, "hey");

  // Removing the friend of the open conversation closes it.
  leader_->stateForTest().PersonalID = "18";
  leader_->RemoveFriendYesAction();
  EXPECT_EQ(leader_->state().conversationMode, -1);
  EXPECT_EQ(leader_->FriendsButton->title(), "YOUR ORBIT");
  EXPECT_FALSE(leader_->searchBar->isHidden());
  EXPECT_EQ(pals(), "15,");
}

}  // namespace
