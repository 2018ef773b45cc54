// The leaderboard headers' help and add-friend buttons: each shows its text in the help popup,
// whole inside the popup, and the popup closes with OKAY or a tap on the dimming.
#include <cctype>
#include <cmath>
#include <functional>

#include "LeaderFixture.h"
#include "platform/window/TextPainter.h"

namespace {

class LeaderHelpTest : public orbtest::LeaderFixture {
 protected:
  void SetUp() override {
    LeaderFixture::SetUp();
    leader_->setMemberId(101);
    leader_->setMemberName("STARGAZER");
    present();
    ASSERT_TRUE(refreshed());
  }

 public:
  // The header cell of a tab as the table shows it.
  std::shared_ptr<GlobalCell> globalHeader() {
    leader_->GlobalButtonAction();
    return cellAt<GlobalCell>(0);
  }
  std::shared_ptr<FriendCell> friendsHeader() {
    leader_->FriendsButtonAction();
    return cellAt<FriendCell>(0);
  }
  bool helpShown() {
    return !leader_->HelpPopup->isHidden() && leader_->HelpPopup->alpha() == 1.0 &&
           !leader_->HelpBlock->isHidden() && leader_->HelpBlock->alpha() == 0.5;
  }
  bool helpHidden() { return leader_->HelpPopup->isHidden() && leader_->HelpBlock->isHidden(); }
  // The height the label's text takes at the label's width, in the font the window draws.
  static double textHeight(const ui::Label& label) {
    window::TextPainter painter;
    return painter
        .measure(window::plainRuns(label.text(), label.font(), label.textColor()),
                 label.frame().width, window::TextStyle{label.alignment(), 0})
        .height;
  }
};

struct HelpCase {
  const char* button;
  std::function<std::shared_ptr<ui::Button>(LeaderHelpTest&)> press;
  const char* title;
  std::vector<const char*> says;
};

TEST_F(LeaderHelpTest, EachButtonShowsItsTextWholeAndClosesAgain) {
  // The friend's card titles its button "FRIEND" and, for a friend, "UNFRIEND": the texts name
  // them as the card shows them.
  const std::vector<HelpCase> cases = {
      {"GlobalHelpButton",
       [](LeaderHelpTest& t) { return t.globalHeader()->GlobalHelpButton; },
       "GLOBAL RANKING",
       {"EVERY MEMBER", "POINTS", "CHECK-INS", "DIFFERENT SATELLITES"}},
      {"FriendsHelpButton",
       [](LeaderHelpTest& t) { return t.friendsHeader()->FriendsHelpButton; },
       "YOUR ORBIT",
       {"YOUR FRIENDS", "POINTS", "CHECK-INS", "DIFFERENT SATELLITES", "PRESS FRIEND",
        "PRESS UNFRIEND"}},
      {"AddFriendButton",
       [](LeaderHelpTest& t) { return t.friendsHeader()->AddFriendButton; },
       "ADD A FRIEND",
       {"GLOBAL LEADERBOARD", "TAP THEIR NAME", "PRESS FRIEND"}},
  };
  for (const bool byDimming : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.button) + (byDimming ? " closed by the dimming" : " by OKAY"));
      const auto button = c.press(*this);
      ASSERT_TRUE(button);
      ASSERT_TRUE(helpHidden());
      button->sendTouchUpInside();
      advance(0.2);
      EXPECT_TRUE(helpShown());
      EXPECT_EQ(leader_->HelpPopupTitle->text(), c.title);
      const std::string text = leader_->HelpPopupText->text();
      for (const char* phrase : c.says) EXPECT_NE(text.find(phrase), std::string::npos) << phrase;
      // Plain upper-case words, wholly inside the label.
      for (const char ch : text) EXPECT_FALSE(std::islower(static_cast<unsigned char>(ch)));
      EXPECT_LE(std::ceil(textHeight(*leader_->HelpPopupText)),
                leader_->HelpPopupText->frame().height);

      if (byDimming) {
        ASSERT_TRUE(leader_->HelpBlock->gestureRecognizers().at(0)->fire());
      } else {
        leader_->HelpPopupOkay->sendTouchUpInside();
      }
      advance(0.2);
      EXPECT_TRUE(helpHidden());
      // The other popups stay closed throughout.
      EXPECT_TRUE(leader_->PersonalPopup->isHidden());
      EXPECT_TRUE(leader_->RemoveFriendConfirm->isHidden());
    }
  }
}

}  // namespace
