// The leaderboard screen's part that the main screen relies on now: outlets, closing, initial
// values and the chat input row.
#include "social/ConversationRows.h"
#include "social/LeaderViewController.h"
#include "support/ScreenTest.h"

namespace {

using orbtest::ConversationRows;

// Each test gets a fresh controller that is not yet on screen; tests that need its outlets present
// it over the root themselves.
class LeaderTest : public orbtest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    leader_ = std::make_shared<LeaderViewController>();
  }
  std::shared_ptr<LeaderViewController> leader_;
};

TEST_F(LeaderTest, InitialValuesOutletsAndClosing) {
  EXPECT_EQ(leader_->state().myID, -1);
  EXPECT_EQ(leader_->state().myName, ">");
  EXPECT_EQ(leader_->state().listMode, 0);
  EXPECT_EQ(leader_->state().conversationMode, -1);
  EXPECT_EQ(leader_->state().currentlyViewingChatScreen, 0);
  // Before presenting, closing reports false and no chat input row can be found.
  EXPECT_FALSE(leader_->pressGoAway());
  EXPECT_EQ(leader_->chatBoxInView(), nullptr);
  // The lambda reads the outlets anew on each call, so one list checks both states: all unset
  // before presenting and all set after.
  auto bound = [this] {
    auto& l = *leader_;
    return std::vector<bool>{l.GoAway != nullptr,        l.Refresh != nullptr,
                             l.searchBar != nullptr,     l.GlobalButton != nullptr,
                             l.FriendsButton != nullptr, l.LeaderList != nullptr,
                             l.UnreadBadge != nullptr};
  };
  for (bool b : bound()) EXPECT_FALSE(b);
  presentOverRoot(leader_);
  for (bool b : bound()) EXPECT_TRUE(b);
  // Presenting must not write "scene Leader" to the console.
  EXPECT_FALSE(platform::consoleContains("scene Leader"));
  // From the first opening the GLOBAL tab is drawn as the chosen one.
  EXPECT_EQ(leader_->GlobalButton->backgroundColor(), ui::Color::lightGray());
  EXPECT_EQ(leader_->GlobalButton->titleColor(), ui::Color::black());
  EXPECT_EQ(leader_->GlobalButton->titleFont(), ui::Font::medium(14));
  EXPECT_EQ(leader_->FriendsButton->backgroundColor(), ui::Color::black());
  EXPECT_EQ(leader_->FriendsButton->titleColor(), ui::Color::white());
  EXPECT_EQ(leader_->FriendsButton->titleFont(), ui::Font::medium(12));
  // The refresh tap reports it was handled, and closing then leaves the root with nothing
  // presented.
  EXPECT_TRUE(leader_->Refresh->sendTouchUpInside());
  EXPECT_TRUE(leader_->pressGoAway());
  EXPECT_EQ(root_->presentedViewController(), nullptr);
}

TEST_F(LeaderTest, TheChatInputRowOfAConversationTakesTheFocus) {
  presentOverRoot(leader_);
  // Swapping in conversation rows as the data source makes the table hold a "chatBox" row, which
  // chatBoxInView finds only after the reload.
  auto rows = std::make_shared<ConversationRows>(leader_);
  leader_->LeaderList->setDataSource(rows);
  leader_->LeaderList->reloadData();
  auto chat = leader_->chatBoxInView();
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->reuseIdentifier(), "chatBox");
  ASSERT_NE(chat->MessageBox, nullptr);
  EXPECT_EQ(chat->MessageBox->placeholder(), "MESSAGE YOUR FRIEND!");
  // Taking the focus must also show up in the window's focused input, not only in the return
  // value.
  EXPECT_TRUE(chat->MessageBox->becomeFirstResponder());
  EXPECT_EQ(ui::window().focusedInput(), chat->MessageBox);
}

}  // namespace
