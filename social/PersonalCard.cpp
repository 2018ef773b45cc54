// The leaderboard's personal card with the member's title, the friends list kept on the device
// under "myPals", and the help popup of the headers' help and add-friend buttons.
#include <algorithm>

#include "common/TextSplit.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/settings/Settings.h"
#include "social/LeaderViewController.h"

namespace {

// Length of every popup fade in this file, also used as the delay before faded views are hidden.
constexpr double kCardFade = 0.2;

// Unhides the popup and its backing block, then fades the popup to full opacity and the block to
// half.
void showOver(const std::shared_ptr<ui::View>& popup, const std::shared_ptr<ui::View>& block) {
  if (popup) popup->setHidden(false);
  if (block) block->setHidden(false);
  ui::animate(kCardFade, [&] {
    if (popup) popup->setAlpha(1);
    if (block) block->setAlpha(0.5);
  });
}

void hideLater(const std::shared_ptr<ui::View>& popup, const std::shared_ptr<ui::View>& block) {
  ui::animate(kCardFade, [&] {
    if (popup) popup->setAlpha(0);
    if (block) block->setAlpha(0);
  });
  // Hiding waits until the fade ends; weak pointers let a view released in the meantime be skipped
  // instead of kept alive by the delayed task.
  std::weak_ptr<ui::View> p = popup, b = block;
  platform::mainQueue().asyncAfter(kCardFade, [p, b] {
    if (auto v = p.lock()) v->setHidden(true);
    if (auto v = b.lock()) v->setHidden(true);
  });
}

// The title for a number of points: the title before the first start mark above the points,
// the top title when no mark is above them, none below the first mark.
std::string titleFor(long long points, const std::vector<std::string>& names,
                     const std::vector<int64_t>& marks, size_t descriptions) {
  // Only as many entries as the shortest of the three lists are read.
  const size_t n = std::min({names.size(), marks.size(), descriptions});
  if (n == 0) return "";
  // k ends as the count of start marks at or below the points: with marks 0, 100, 500 and 150
  // points k is 2, giving the second title; with -1 points k is 0 and no title is shown.
  size_t k = 0;
  while (k < n && marks[k] <= points) ++k;
  if (k == 0) return "";
  return "TITLE: " + names[k - 1];
}

}  // namespace

std::optional<ui::IndexPath> LeaderViewController::rowAt(ui::Point pointInTable) const {
  if (!LeaderList) return std::nullopt;
  return LeaderList->indexPathForRow(pointInTable);
}

void LeaderViewController::showPersonalPopup(ui::Point pointInTable) {
  const auto row = rowAt(pointInTable);
  // Member rows only: never the header, footer or a conversation's rows.
  if (inConversation() || !row || row->row < 1 ||
      row->row > static_cast<int>(shownEntries().size()))
    return;
  // The card starts as a non-friend with the FRIEND title, so nothing is carried over from the
  // previously shown member.
  SingleIsFriend = 0;
  if (FriendChange) FriendChange->setTitle("FRIEND");
  if (searchBar) searchBar->resignFirstResponder();

  // Row 0 is not a member, so table row r shows entry r - 1; the check above keeps r within 1 to
  // the entry count.
  const LeaderEntry& entry = shownEntries()[row->row - 1];
  if (PersonalPopupName) PersonalPopupName->setText(entry.name);
  PersonalID = entry.userId;
  const std::string me = std::to_string(myID);
  // Ids are compared as text, so the member's own row is matched against myID's decimal form and
  // the friend button is disabled for it.
  if (PersonalID == me) {
    if (FriendChange) {
      FriendChange->setEnabled(false);
      FriendChange->setAlpha(0.5);
      FriendChange->setTitle("YOURSELF");
    }
  } else {
    if (FriendChange) {
      FriendChange->setEnabled(true);
      FriendChange->setAlpha(1);
    }
    const auto pals = storedPals();
    if (std::find(pals.begin(), pals.end(), PersonalID) != pals.end()) {
      SingleIsFriend = 1;
      if (FriendChange) FriendChange->setTitle("UNFRIEND");
    }
  }
  if (PersonalPopupTitle)
    PersonalPopupTitle->setText(titleFor(wholeNumberOr0(entry.points), TitleString, TitleStartMark,
                                         TitleDescription.size()));
  if (PersonalPopupPersonal) PersonalPopupPersonal->setText(entry.personal);
  showOver(PersonalPopup, ViewBlock);
}

void LeaderViewController::PersonalPopupOkayAction() {
  PersonalID = "-1";
  hideLater(PersonalPopup, ViewBlock);
}

void LeaderViewController::FriendChangeAction() {
  if (FriendChange) {
    FriendChange->setEnabled(false);
    // The button stays disabled here; within this file only RemoveFriendNoAction or the next card
    // re-enables it.
    ui::animate(kCardFade, [this] { FriendChange->setAlpha(0.5); });
  }
  const auto pals = storedPals();
  // An existing friend is not added twice: the remove confirmation is shown instead and the rest
  // waits for its Yes or No.
  if (std::find(pals.begin(), pals.end(), PersonalID) != pals.end()) {
    showOver(RemoveFriendConfirm, ViewBlockTwo);
    return;
  }
  // Only a member's id is ever stored as a friend.
  if (!isWholeNumber(PersonalID) || wholeNumberOr0(PersonalID) < 0) return;
  justChangedFriend = 1;
  SingleIsFriend = SingleIsFriend == 0 ? 1 : 0;
  auto& settings = platform::Settings::shared();
  const std::string text = settings.string("myPals").value_or("");
  // myPals is a comma-separated id list: with "12" stored, adding 7 writes "12,7"; with nothing
  // stored it writes just "7".
  settings.setString("myPals", text.empty() ? PersonalID : text + "," + PersonalID);
  settings.synchronize();
  refreshPals();
}

void LeaderViewController::RemoveFriendYesAction() {
  // Flips the card's friend flag before removeFriend rewrites the stored list.
  SingleIsFriend = SingleIsFriend == 0 ? 1 : 0;
  justChangedFriend = 1;
  removeFriend();
}

void LeaderViewController::removeFriend() {
  // If the open conversation belongs to the friend being removed, it is closed first, before any
  // indices shift.
  if (conversationMode >= 0 && static_cast<size_t>(conversationMode) < isFriend.size() &&
      isFriend[conversationMode].first == PersonalID) {
    conversationMode = -1;
    currentlyViewingChatScreen = 0;
    if (FriendsButton) FriendsButton->setTitle("YOUR ORBIT");
    setConversationLook(false);
  }
  auto& settings = platform::Settings::shared();
  const std::string text = settings.string("myPals").value_or("");
  if (!text.empty()) {
    auto pals = splitIds(text);
    const auto found = std::find(pals.begin(), pals.end(), PersonalID);
    if (found != pals.end()) {
      // The friend's position in myPals is also its position in changeLog, isFriend and ChatLog,
      // which are kept in step.
      const auto index = static_cast<size_t>(found - pals.begin());
      pals.erase(found);
      // A conversation after the removed friend moves down one: with friends a, b, c and c's
      // conversation at 2, removing a leaves it at 1.
      if (static_cast<int>(index) < conversationMode) --conversationMode;
      // The friend's flag, id and conversation go with it, so the others keep theirs.
      if (index < changeLog.size()) {
        changeLog.erase(changeLog.begin() + static_cast<std::ptrdiff_t>(index));
        storeChangeLog();
      }
      if (index < isFriend.size())
        isFriend.erase(isFriend.begin() + static_cast<std::ptrdiff_t>(index));
      if (index < ChatLog.size())
        ChatLog.erase(ChatLog.begin() + static_cast<std::ptrdiff_t>(index));
    }
    std::string rewritten;
    // Each id is written with a trailing comma: removing 12 from "12,7" stores "7,".
    for (const auto& id : pals) rewritten += id + ",";
    settings.setString("myPals", rewritten);
    settings.synchronize();
    refreshPals();
  }
  // The confirmation closes even when nothing was stored to remove.
  hideLater(RemoveFriendConfirm, ViewBlockTwo);
}

void LeaderViewController::RemoveFriendNoAction() {
  if (FriendChange) {
    FriendChange->setEnabled(true);
    // Undoes the disabling done by FriendChangeAction, since the member stays a friend.
    ui::animate(kCardFade, [this] { FriendChange->setAlpha(1); });
  }
  hideLater(RemoveFriendConfirm, ViewBlockTwo);
}

namespace {

// What the ranking's three columns count; both tabs' help texts begin with it.
constexpr const char* kColumnsHelp =
    "POINTS: EARNED BY CHECKING IN WITH A SATELLITE OVERHEAD; THE CLOSER IT IS, THE MORE POINTS.\n"
    "CHECK-INS: HOW MANY CHECK-INS WERE MADE.\n"
    "SATS: HOW MANY DIFFERENT SATELLITES WERE SEEN.\n"
    "TAP A COLUMN TO RANK BY IT.";
// How a friend is added and removed: through the member's personal card.
constexpr const char* kAddFriendHelp =
    "TO ADD A FRIEND, FIND THEM ON THE GLOBAL LEADERBOARD (THE SEARCH BAR HELPS), TAP THEIR NAME "
    "AND PRESS FRIEND.";
// Only the friends tab's help ends with this.
constexpr const char* kRemoveFriendHelp = "TO REMOVE ONE, TAP THEIR NAME AND PRESS UNFRIEND.";

}  // namespace

void LeaderViewController::GlobalHelpAction() {
  showLeaderHelp("GLOBAL RANKING",
                 std::string("EVERY MEMBER RANKED BY THE COLUMN CHOSEN.\n\n") + kColumnsHelp);
}

void LeaderViewController::FriendsHelpAction() {
  // The friends help joins the column help with both friend texts; the add-friend button shows the
  // add text alone.
  showLeaderHelp("YOUR ORBIT", std::string("YOU AND YOUR FRIENDS RANKED BY THE COLUMN CHOSEN.\n") +
                                   kColumnsHelp + "\n\n" + kAddFriendHelp + " " +
                                   kRemoveFriendHelp);
}

void LeaderViewController::AddFriendAction() {
  showLeaderHelp("ADD A FRIEND", kAddFriendHelp);
}

void LeaderViewController::showLeaderHelp(const std::string& title, const std::string& text) {
  // Dismisses the search keyboard before the help popup appears.
  if (searchBar) searchBar->resignFirstResponder();
  if (HelpPopupTitle) HelpPopupTitle->setText(title);
  if (HelpPopupText) HelpPopupText->setText(text);
  showOver(HelpPopup, HelpBlock);
}

void LeaderViewController::HelpPopupOkayAction() {
  hideLater(HelpPopup, HelpBlock);
}
