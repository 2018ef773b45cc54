// What the main screen tells the leaderboard: the member, their name, the title ladder, the
// start-up's rankings, and that the menu has just presented it.
#include "social/LeaderViewController.h"

namespace {
// Value of listMode treated as the friends tab, where an open conversation is resumed.
constexpr int kFriendsTab = 3;
}  // namespace

void LeaderViewController::setMemberId(int id) {
  myID = id;
}

void LeaderViewController::setMemberName(const std::string& name) {
  myName = name;
}

// Taken by value so the three lists move into the fields.
void LeaderViewController::setTitleLadder(TitleLadder ladder) {
  TitleString = std::move(ladder.titles);
  TitleStartMark = std::move(ladder.startMarks);
  TitleDescription = std::move(ladder.descriptions);
}

void LeaderViewController::showRankings(const std::string& reply) {
  parseLeaderReplies(reply);
}

void LeaderViewController::shownFromMenu(bool firstTime) {
  auto scrollToTop = [this] {
    // Layout runs first so the row count reflects the current contents; scrolling needs a row in
    // section 0.
    if (LeaderList) LeaderList->layoutIfNeeded();
    if (LeaderList && LeaderList->numberOfRows(0) > 0)
      LeaderList->scrollToRow({0, 0}, ui::ScrollPosition::Top);
  };
  if (firstTime) scrollToTop();
  if (Refresh) Refresh->sendTouchUpInside();
  // A conversationMode of -1 means no open conversation; otherwise it indexes changeLog, which is
  // bounds-checked before that friend's entry is reset to "0".
  if (listMode == kFriendsTab && conversationMode != -1) {
    const auto friendIndex = static_cast<size_t>(conversationMode);
    if (conversationMode >= 0 && friendIndex < changeLog.size())
      changeLog[friendIndex] = std::string("0");
    currentlyViewingChatScreen = 1;
    scrollToTop();
    if (auto chatBox = chatBoxInView(); chatBox && chatBox->MessageBox)
      chatBox->MessageBox->becomeFirstResponder();
  }
}
