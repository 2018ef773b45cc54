// The chat with a friend: opening a conversation (from a history stored by hand, as nothing in
// the system writes one), its rows, sending over the loopback service, the unread flags and
// closing.
#include <ctime>

#include "LeaderFixture.h"
#include "platform/window/TextPainter.h"
#include "support/ScopedTimeZone.h"

namespace {

class CountingDelegate : public LeaderDelegate {
 public:
  int hides = 0;
  void hideUnreadChatBadge() override { ++hides; }
};

class FriendChatTest : public orbtest::LeaderFixture {
 protected:
  void SetUp() override {
    LeaderFixture::SetUp();
    leader_->setMemberId(101);
    leader_->setMemberName("STARGAZER");
    leader_->leaderDelegate = &delegate_;
    // Two friends with a stored history the first friends reply loads.
    auto& settings = platform::Settings::shared();
    settings.setString("myPals", "102,103");
    settings.setString("ChangeLog", storedFlags_);
    settings.setString("ChatString", "1>102>hello>2024-11-15 20:30:00|1>" + storedWith103_);
    present();
    ASSERT_TRUE(refreshed());
    leader_->FriendsButton->sendTouchUpInside();
    // Friend rows: STARGAZER, ORBIT FAN (103), NIGHT OWL (102) by points.
    ASSERT_EQ(leader_->state().isFriend,
              (std::vector<std::pair<std::string, std::string>>{{"102", "1"}, {"103", "1"}}));
    ASSERT_EQ(leader_->state().ChatLog.size(), 2u);
    leader_->UnreadBadge->setHidden(false);
    leader_->UnreadBadge->setAlpha(1);
  }
  void openRow(int row) {
    const ui::Rect rect = leader_->LeaderList->rectForRow({0, row});
    leader_->openConversation({rect.x + 5, rect.y + 5});
  }
  std::shared_ptr<ui::TextField> messageBox() { return leader_->chatBoxInView()->MessageBox; }
  // Sends the text and waits until the post has been applied.
  void send(const std::string& text) {
    messageBox()->setText(text);
    messageBox()->pressReturn();
    ASSERT_EQ(leader_->state().currentlySending, 1);
    ASSERT_TRUE(settle([&] { return leader_->state().currentlySending == 0; }));
  }
  CountingDelegate delegate_;
  // The stored unread flags (both unread unless a test's fixture says otherwise) and the stored
  // conversation with 103.
  std::string storedFlags_ = "1,1,";
  std::string storedWith103_ = "101>mine>2024-11-15 20:31:00>103>theirs>2024-11-15 20:30:00";
};

// Friend 103's stored conversation holds a long message of the user's.
class LongMessageChatTest : public FriendChatTest {
 protected:
  static constexpr const char* kLongText =
      "Did you see the station pass over the lake tonight? It was brighter than anything else in "
      "the sky, then it faded into the shadow of the earth just before reaching the horizon.";
  LongMessageChatTest() {
    storedWith103_ =
        std::string("101>") + kLongText + ">2024-11-15 20:31:00>103>short>2024-11-15 20:30:00";
  }
};

// Only friend 103 is unread.
class OneUnreadChatTest : public FriendChatTest {
 protected:
  OneUnreadChatTest() { storedFlags_ = "0,1,"; }
};

// Only friend 102 is unread.
class FirstUnreadChatTest : public FriendChatTest {
 protected:
  FirstUnreadChatTest() { storedFlags_ = "1,0,"; }
};

TEST_F(LongMessageChatTest, TheInputRowSitsOnTheBottomEdgeAndLongMessagesWrapWhole) {
  openRow(2);
  // A desktop keyboard takes no room on the screen: the input row is just the row itself.
  EXPECT_DOUBLE_EQ(leader_->heightForRow(*leader_->LeaderList, {0, 0}), 55);
  EXPECT_DOUBLE_EQ(leader_->LeaderList->rectForRow({0, 0}).height, 55);

  // The long message takes as many lines as it needs, and its row grows to hold them.
  auto bubble = cellAt<RightChatBubble>(1);
  ASSERT_NE(bubble, nullptr);
  window::TextPainter painter;
  const ui::Label& label = *bubble->TextBubble;
  const double needed =
      painter
          .measure(window::plainRuns(label.text(), label.font(), label.textColor()),
                   label.frame().width, window::TextStyle{label.alignment(), 0})
          .height;
  EXPECT_GT(needed, 32) << "the message is longer than the two lines of the bubble";
  EXPECT_GE(label.frame().height, needed);
  EXPECT_EQ(label.numberOfLines(), 0);
  EXPECT_GE(bubble->dateTime->frame().y, label.frame().maxY());
  EXPECT_GE(bubble->Bubble->frame().maxY(), bubble->dateTime->frame().maxY());
  EXPECT_GE(leader_->LeaderList->rectForRow({0, 1}).height, bubble->Bubble->frame().maxY());
  // A short one keeps the bubble's own size.
  auto shortBubble = cellAt<LeftChatBubble>(2);
  ASSERT_NE(shortBubble, nullptr);
  EXPECT_DOUBLE_EQ(leader_->LeaderList->rectForRow({0, 2}).height, 70);
}

TEST_F(FriendChatTest, OpeningAConversationMarksItRead) {
  ASSERT_EQ(leader_->state().filteredData->at(1).userId, "103");
  openRow(2);
  EXPECT_EQ(leader_->state().conversationMode, 1);
  EXPECT_EQ(leader_->state().changeLog, (std::vector<std::string>{"1", "0"}));
  EXPECT_EQ(platform::Settings::shared().string("ChangeLog"), "1,0,");
  EXPECT_EQ(delegate_.hides, 0);  // friend 102 is still unread
  EXPECT_EQ(leader_->FriendsButton->title(), "CHAT WITH ORBIT FAN");
  EXPECT_TRUE(leader_->searchBar->isHidden());
  EXPECT_EQ(leader_->state().currentlyViewingChatScreen, 1);
  EXPECT_EQ(ui::window().focusedInput(), messageBox());

  // Rows: the input row, the messages, nine blank rows.
  EXPECT_EQ(rows(), 12);
  EXPECT_NE(cellAt<RightChatBubble>(1), nullptr);
  EXPECT_EQ(cellAt<RightChatBubble>(1)->TextBubble->text(), "mine");
  EXPECT_EQ(cellAt<LeftChatBubble>(2)->TextBubble->text(), "theirs");
  auto blank = cellAt<LeaderCell>(5);
  ASSERT_NE(blank, nullptr);
  EXPECT_TRUE(blank->PersonalButton->isHidden());
  // A tap on a blank row opens no card.
  if (!blank->ParentView->gestureRecognizers().empty())
    blank->ParentView->gestureRecognizers()[0]->fire();
  EXPECT_TRUE(leader_->PersonalPopup->isHidden());

  ui::window().setKeyboardHeight(336);
  leader_->searchBar->becomeFirstResponder();
  EXPECT_DOUBLE_EQ(leader_->heightForRow(*leader_->LeaderList, {0, 0}), 336 + 55);

  // Leaving through the tab turns the list upright again.
  leader_->FriendsButton->sendTouchUpInside();
  EXPECT_EQ(leader_->state().conversationMode, -1);
  EXPECT_EQ(leader_->FriendsButton->title(), "YOUR ORBIT");
  EXPECT_FALSE(leader_->searchBar->isHidden());
  EXPECT_DOUBLE_EQ(leader_->LeaderList->rotation(), 0);
}

TEST_F(OneUnreadChatTest, TheLastUnreadFriendHidesTheBadges) {
  openRow(2);
  EXPECT_EQ(platform::Settings::shared().string("ChangeLog"), "0,0,");
  EXPECT_EQ(delegate_.hides, 1);
  advance(0.4);
  EXPECT_TRUE(leader_->UnreadBadge->isHidden());
}

TEST_F(FriendChatTest, AMemberWhoIsNoFriendOpensNothing) {
  openRow(1);  // the user's own row
  EXPECT_EQ(leader_->state().conversationMode, -1);
  EXPECT_FALSE(leader_->searchBar->isHidden());
  EXPECT_DOUBLE_EQ(leader_->LeaderList->rotation(), 0);
  EXPECT_EQ(leader_->state().changeLog, (std::vector<std::string>{"1", "1"}));
}

TEST_F(FriendChatTest, SendingPostsTheMessageAndShowsTheConversation) {
  openRow(3);  // NIGHT OWL, 102
  ASSERT_EQ(leader_->state().conversationMode, 0);
  // The post's time is the clock's, as UTC text.
  const std::time_t sentAt = static_cast<std::time_t>(clock_->unixTime());
  std::tm utc{};
  gmtime_r(&sentAt, &utc);
  char at[20];
  std::strftime(at, sizeof at, "%Y-%m-%d %H:%M:%S", &utc);
  send("clear skies >|tonight");
  const auto posts = service_.requestsFor(localservice::kChatPostScript);
  ASSERT_EQ(posts.size(), 1u);
  ASSERT_EQ(posts[0].fields.size(), 4u);
  EXPECT_EQ(posts[0].fields[0].name, "fromID");
  EXPECT_EQ(posts[0].field("fromID"), "101");
  EXPECT_EQ(posts[0].fields[1].name, "toID");
  EXPECT_EQ(posts[0].field("toID"), "102");
  EXPECT_EQ(posts[0].fields[2].name, "content");
  EXPECT_EQ(posts[0].field("content"), "clear skies tonight");
  EXPECT_EQ(posts[0].fields[3].name, "dateTime");
  EXPECT_EQ(posts[0].field("dateTime"), at);
  // The service's reply is the conversation it holds.
  ASSERT_EQ(leader_->state().ChatLog[0].size(), 1u);
  EXPECT_EQ(leader_->state().ChatLog[0][0].text(), std::string("101>clear skies tonight>") + at);
  EXPECT_EQ(rows(), 11);
  EXPECT_EQ(messageBox()->text(), "");
  EXPECT_EQ(cellAt<RightChatBubble>(1)->TextBubble->text(), "clear skies tonight");
  EXPECT_EQ(leader_->state().sendHelperBool, "-1");
}

TEST_F(FriendChatTest, NothingToSendAndASecondReturnWhilePending) {
  openRow(3);
  messageBox()->setText(">||>");
  messageBox()->pressReturn();
  EXPECT_EQ(leader_->state().currentlySending, 0);
  service_.hold(localservice::kChatPostScript);
  messageBox()->setText("one");
  messageBox()->pressReturn();
  ASSERT_TRUE(waitUntil([&] { return service_.heldCount(localservice::kChatPostScript) == 1; }));
  messageBox()->setText("two");
  messageBox()->pressReturn();
  service_.release(localservice::kChatPostScript);
  ASSERT_TRUE(settle([&] { return leader_->state().currentlySending == 0; }));
  EXPECT_EQ(service_.requestCount(localservice::kChatPostScript), 1u);
  EXPECT_EQ(leader_->state().ChatLog[0].at(0).content, "one");
}

TEST_F(FriendChatTest, SendRepliesAsATable) {
  openRow(3);
  struct Case {
    const char* reply;  // nullptr: the connection drops
    size_t messages;    // in the conversation afterwards
    bool kept;          // the typed text stays
  };
  const Case cases[] = {
      {"1", 0, false},       {"1>12>hi>2024-01-01 10:00:00>7>yo", 1, false},
      {nullptr, 1, true},    {"x", 1, true},
      {"\xff\xfe", 1, true},
  };
  for (const Case& c : cases) {
    service_.clearFaults(localservice::kChatPostScript);
    if (c.reply) {
      const std::string reply = c.reply;
      service_.addScript(localservice::kChatPostScript,
                         [reply](const localservice::ServiceRequest&, localservice::ServiceData&) {
                           return localservice::ServiceReply::text(reply);
                         });
    } else {
      service_.dropConnection(localservice::kChatPostScript);
    }
    send("typed");
    EXPECT_EQ(leader_->state().ChatLog[0].size(), c.messages) << (c.reply ? c.reply : "dropped");
    EXPECT_EQ(messageBox()->text(), c.kept ? "typed" : "") << (c.reply ? c.reply : "dropped");
    EXPECT_EQ(leader_->state().sendHelperBool, "-1");
  }
  EXPECT_EQ(leader_->state().ChatLog[0].at(0), (ChatMessage{"12", "hi", "2024-01-01 10:00:00"}));
}

TEST_F(FriendChatTest, AConversationIndexOutsideTheFriendsSendsNothing) {
  openRow(3);
  // The friends gone under the open conversation: removing a friend moves the conversation with
  // it (or closes it), so no action of the screen leaves it outside.
  leader_->stateForTest().isFriend.clear();
  messageBox()->setText("hello");
  messageBox()->pressReturn();
  EXPECT_EQ(leader_->state().currentlySending, 0);
  EXPECT_EQ(service_.requestCount(localservice::kChatPostScript), 0u);
}

TEST_F(FirstUnreadChatTest, ClosingHidesTheBadgesOnlyWhenNothingIsUnread) {
  leader_->pressGoAway();
  EXPECT_EQ(delegate_.hides, 0);
  advance(0.4);
  EXPECT_FALSE(leader_->UnreadBadge->isHidden());

  presentOverRoot(leader_);
  // The flags change only as the stored history is read, once: a friend unread again while the
  // screen runs, and unread while its conversation is open, are set here.
  leader_->stateForTest().changeLog = {"1", "1"};
  openRow(3);  // friend 102, whose flag the open conversation clears
  EXPECT_EQ(delegate_.hides, 0);
  leader_->stateForTest().changeLog = {"1", "0"};
  leader_->pressGoAway();
  EXPECT_EQ(delegate_.hides, 1);
  advance(0.4);
  EXPECT_TRUE(leader_->UnreadBadge->isHidden());
  EXPECT_EQ(leader_->state().currentlyViewingChatScreen, 0);
  EXPECT_EQ(leader_->state().conversationMode, 0);  // still open for the next presentation
}

TEST(ChatTimeText, ReadsUtcAndWritesLocalTime) {
  orbtest::ScopedTimeZone zone("UTC");
  EXPECT_EQ(LeaderViewController::chatTimeText("2024-11-15 20:30:00"), "11-15 08:30:00 PM");
  EXPECT_EQ(LeaderViewController::chatTimeText("2024-11-15 00:05:09"), "11-15 12:05:09 AM");
  zone.set("Europe/Berlin");
  EXPECT_EQ(LeaderViewController::chatTimeText("2024-11-15 20:30:00"), "11-15 09:30:00 PM");
  // Across the change to summer time (2024-03-31 01:00 UTC).
  EXPECT_EQ(LeaderViewController::chatTimeText("2024-03-31 00:59:59"), "03-31 01:59:59 AM");
  EXPECT_EQ(LeaderViewController::chatTimeText("2024-03-31 01:00:00"), "03-31 03:00:00 AM");
  for (const char* bad :
       {"", "2024-11-15", "yesterday", "2024-13-01 00:00:00", "2024-11-15 20:30:00x"})
    EXPECT_EQ(LeaderViewController::chatTimeText(bad), "") << bad;
}

}  // namespace
