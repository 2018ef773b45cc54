// The leaderboard's one-to-one chat: the conversation rows, sending a message, the unread
// flags and closing the screen.
#include <glib.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "common/ScreenActions.h"
#include "common/TimeText.h"
#include "common/WirePress.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/LocalTime.h"
#include "platform/net/UrlSession.h"
#include "platform/settings/Settings.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"
#include "social/ChatBubbleLayout.h"
#include "social/LeaderViewController.h"

namespace {

// Script name given to Config::serviceUrl to build the address each chat message is posted to.
constexpr const char* kChatPostScript = "appChatPost.php";
// While the reply flag still reads "-1", awaitChatSendReply checks again after this many seconds.
constexpr double kPollInterval = 0.5;
// The badge fades over this time, and the hide is scheduled after the same delay, so it lands just
// as the fade ends.
constexpr double kBadgeFade = 0.4;

// Drops every '>' and '|' from the typed text. The service's replies are cut on '>', so a message
// holding one would shift every later field of the conversation read back. Example: "a>b|c" is
// sent as "abc".
std::string withoutSeparators(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '>' && c != '|') out += c;
  return out;
}

}  // namespace

// With on, the table turns by -π and each cell is turned back by π in conversationCell. Row 0, the
// chat box, then sits at the bottom with the messages above it. The search bar is hidden and
// separators cleared; off restores the upright list.
void LeaderViewController::setConversationLook(bool on) {
  if (searchBar) searchBar->setHidden(on);
  if (LeaderList) {
    LeaderList->setRotation(on ? -M_PI : 0);
    LeaderList->setSeparatorColor(on ? ui::Color::clear() : ui::Color::lightGray());
  }
}

void LeaderViewController::focusMessageBox() {
  // Does nothing unless row 0 currently yields a ChatBox, that is, unless a conversation is on
  // screen.
  if (auto box = chatBoxInView(); box && box->MessageBox) box->MessageBox->becomeFirstResponder();
}

std::shared_ptr<ChatBox> LeaderViewController::chatBoxInView() const {
  if (!LeaderList) return nullptr;
  // The cast gives null when row 0 holds a header or no cell.
  return std::dynamic_pointer_cast<ChatBox>(LeaderList->cellForRow({0, 0}));
}

void LeaderViewController::storeChangeLog() const {
  std::string text;
  // Every flag is followed by a comma: {"0","1"} is stored as "0,1,". It is synchronized at once
  // so the read marks persist.
  for (const auto& flag : changeLog) text += flag + ",";
  auto& settings = platform::Settings::shared();
  settings.setString("ChangeLog", text);
  settings.synchronize();
}

void LeaderViewController::hideUnreadBadges() {
  // The delegate is told even when this screen has no badge outlet.
  if (leaderDelegate) leaderDelegate->hideUnreadChatBadge();
  if (!UnreadBadge) return;
  auto badge = UnreadBadge;
  ui::animate(kBadgeFade, [&] { badge->setAlpha(0); });
  // The hide goes through a weak pointer, so a badge released during the fade is skipped; hiding
  // after alpha reaches 0 also stops it taking touches.
  platform::mainQueue().asyncAfter(
      kBadgeFade,
      whileAlive(std::weak_ptr<ui::Button>(badge), [](ui::Button& b) { b.setHidden(true); }));
}

void LeaderViewController::openConversation(ui::Point pointInTable) {
  const auto row = rowAt(pointInTable);
  // Only on the friends tab with no conversation open, and only for a member row. Row 0 is the
  // header, rows 1..count map to shownEntries()[row-1], and count+1 is the footer. With 3 friends,
  // row 2 opens entries[1] and row 4 does nothing.
  if (listMode != 3 || conversationMode != -1 || !row || row->row < 1 ||
      row->row > static_cast<int>(shownEntries().size()))
    return;
  const LeaderEntry& entry = shownEntries()[row->row - 1];
  // The friend is looked up first: a member who is no friend changes nothing.
  const auto found = std::find_if(isFriend.begin(), isFriend.end(),
                                  [&](const auto& f) { return f.first == entry.userId; });
  if (found == isFriend.end()) return;
  // The friend's place in isFriend also indexes changeLog and ChatLog, so those lists run in
  // parallel with it.
  const auto index = static_cast<size_t>(found - isFriend.begin());

  setConversationLook(true);
  // Set before reloadList so the rebuilt rows are the conversation's.
  conversationMode = static_cast<int>(index);
  // Marks this friend read and persists it; once no flag reads "1", the unread badges go.
  if (index < changeLog.size()) changeLog[index] = "0";
  storeChangeLog();
  if (std::none_of(changeLog.begin(), changeLog.end(), [](const auto& f) { return f == "1"; }))
    hideUnreadBadges();
  // The title takes the name from the friends' points list; with no match it keeps its old text.
  for (const auto& friendEntry : friendPointsData) {
    if (friendEntry.userId == entry.userId) {
      if (FriendsButton) FriendsButton->setTitle("CHAT WITH " + friendEntry.name);
      break;
    }
  }
  // A copy of the stored history; empty when ChatLog has no entry for this friend.
  filteredMessages = index < ChatLog.size() ? ChatLog[index] : std::vector<ChatMessage>{};
  reloadList();
  if (LeaderList) LeaderList->scrollToRow({0, 0}, ui::ScrollPosition::Top);
  focusMessageBox();
  // closeLeaderboard reads this to mark the open conversation read on leaving.
  currentlyViewingChatScreen = 1;
}

// Row 0 is the chat box, rows 1..n the messages, and later rows blank member cells (numberOfRows
// adds 10).
std::shared_ptr<ui::TableViewCell> LeaderViewController::conversationCell(int row) {
  const auto messages = static_cast<int>(filteredMessages.size());
  std::shared_ptr<ui::TableViewCell> cell;
  if (row == 0) {
    auto box = LeaderList->dequeue<ChatBox>("chatBox");
    if (box && box->MessageBox) {
      // Placeholder and delegate are reset on each reuse. The send action is added once per cell
      // instance, or one press would send once for each reuse.
      box->MessageBox->setPlaceholder("MESSAGE YOUR FRIEND!");
      box->MessageBox->setDelegate(sharedAs<LeaderViewController>());
    }
    if (box && box->Bubble) box->Bubble->setCornerRadius(15);
    if (box && box->SendButton && !box->screenWired) {
      box->screenWired = true;
      wirePress(box->SendButton, sharedAs<LeaderViewController>(),
                &LeaderViewController::sendChatMessage);
    }
    cell = box;
  } else if (row <= messages) {
    const ChatMessage& message = filteredMessages[row - 1];
    std::shared_ptr<ChatBubbleCell> bubble;
    // The sender id is compared as text with myID: own messages take the right bubble, others the
    // left.
    if (message.sender == std::to_string(myID)) {
      bubble = LeaderList->dequeue<RightChatBubble>("rightChatBubble");
    } else {
      bubble = LeaderList->dequeue<LeftChatBubble>("leftChatBubble");
    }
    if (bubble) {
      // Sizes the bubble and sets the natural height that kAutomaticDimension rows use.
      showChatMessage(*bubble, message.content, chatTimeText(message.dateTime));
      if (bubble->Bubble) bubble->Bubble->setCornerRadius(15);
    }
    cell = bubble;
  } else {
    // Blank rows reuse member cells, so labels are emptied and the button hidden. They are still
    // wired, so a later reuse as a member row has its actions.
    auto blank = LeaderList->dequeue<LeaderCell>("leaderCell");
    if (blank) {
      wireRowOnce(*blank);
      if (blank->LeaderLabel) blank->LeaderLabel->setText("");
      if (blank->LeaderRank) blank->LeaderRank->setText("");
      if (blank->PersonalButton) blank->PersonalButton->setHidden(true);
    }
    cell = blank;
  }
  // A plain cell stands in when dequeue gives none, so the table always gets a cell.
  if (!cell) cell = std::make_shared<ui::TableViewCell>();
  cell->setRotation(M_PI);
  return cell;
}

// The Return key sends the message the same way the send button does.
bool LeaderViewController::textFieldShouldReturn(ui::TextField&) {
  sendChatMessage();
  return true;
}

void LeaderViewController::sendChatMessage() {
  // A send waiting for its reply blocks another.
  if (currentlySending == 1) return;
  const auto box = chatBoxInView();
  if (!box || !box->MessageBox) return;
  const std::string text = withoutSeparators(box->MessageBox->text());
  // Text made only of separators also ends up empty and is not sent.
  if (text.empty()) return;
  if (conversationMode < 0 || static_cast<size_t>(conversationMode) >= isFriend.size()) return;
  const std::string toID = isFriend[conversationMode].first;

  // Started before the post: the flag still reads "-1", so this only schedules the first poll, and
  // the reply is picked up on a later one.
  awaitChatSendReply();
  currentlySending = 1;
  std::weak_ptr<LeaderViewController> weak = sharedAs<LeaderViewController>();
  // The weak pointer keeps an unfinished post from holding the screen alive.
  net::UrlSession::shared().postForm(
      platform::Config::serviceUrl(kChatPostScript),
      {{"fromID", std::to_string(myID)},
       {"toID", toID},
       {"content", text},
       {"dateTime", nowUtcText()}},
      [weak](net::Response response) {
        // The reply is handled on the main queue, and only while the screen exists.
        platform::mainQueue().async(
            whileAlive(weak, [response = std::move(response)](LeaderViewController& self) {
              if (!response.ok()) {
                platform::consoleError(response.error);
                // "0" fails chatPostConversation, so the next poll just unlocks sending.
                self.sendHelperBool = "0";
              } else if (response.data.empty() ||
                         !g_utf8_validate(response.data.data(),
                                          static_cast<gssize>(response.data.size()), nullptr)) {
                // Nothing readable: a failed send, so the next one may go.
                self.sendHelperBool = "0";
              } else {
                // The raw reply is stored as is; awaitChatSendReply parses it.
                self.sendHelperBool = response.data;
              }
            }));
      });
}

// "-1" means no reply yet, so it polls again. Any other value is parsed once. Example: "1>12>hi>t"
// gives one message from 12 reading "hi" at t, replacing the friend's history; "0" changes
// nothing. Both paths unlock sending and reset the flag.
void LeaderViewController::awaitChatSendReply() {
  if (sendHelperBool == "-1") {
    std::weak_ptr<LeaderViewController> weak = sharedAs<LeaderViewController>();
    platform::mainQueue().asyncAfter(
        kPollInterval,
        whileAlive(weak, [](LeaderViewController& self) { self.awaitChatSendReply(); }));
    return;
  }
  if (auto conversation = chatPostConversation(sendHelperBool)) {
    if (conversationMode >= 0 && static_cast<size_t>(conversationMode) < ChatLog.size()) {
      ChatLog[conversationMode] = std::move(*conversation);
      filteredMessages = ChatLog[conversationMode];
    }
    reloadList();
    if (LeaderList) LeaderList->scrollToRow({0, 0}, ui::ScrollPosition::Top);
    if (auto box = chatBoxInView(); box && box->MessageBox) {
      box->MessageBox->becomeFirstResponder();
      // The field is cleared only on success, so a failed message stays to be sent again.
      box->MessageBox->setText("");
    }
  }
  currentlySending = 0;
  sendHelperBool = "-1";
}

void LeaderViewController::closeLeaderboard() {
  if (!changeLog.empty()) {
    // The conversation on screen counts as read.
    if (conversationMode >= 0 && static_cast<size_t>(conversationMode) < changeLog.size() &&
        currentlyViewingChatScreen == 1)
      changeLog[conversationMode] = "0";
    // Unread flags left: the list reloads to show them; none: the badges go. An empty changeLog
    // skips both.
    if (std::any_of(changeLog.begin(), changeLog.end(), [](const auto& f) { return f == "1"; })) {
      reloadList();
    } else {
      hideUnreadBadges();
    }
  }
  currentlyViewingChatScreen = 0;
  dismiss(true);
}

void LeaderViewController::GoAwayAction() {
  closeLeaderboard();
}

bool LeaderViewController::pressGoAway() {
  return pressIfLoaded(GoAway);
}

// Reads "yyyy-MM-dd HH:mm:ss" as UTC and gives local "MM-dd hh:mm:ss AM/PM". A trailing character
// fills %c and makes the count 7, so the result is "".
std::string LeaderViewController::chatTimeText(const std::string& utcText) {
  std::tm parts{};
  char rest = 0;
  if (std::sscanf(utcText.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &parts.tm_year, &parts.tm_mon,
                  &parts.tm_mday, &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &rest) != 6)
    return "";
  // Out-of-range parts give ""; a seconds value of 60 is allowed.
  if (parts.tm_mon < 1 || parts.tm_mon > 12 || parts.tm_mday < 1 || parts.tm_mday > 31 ||
      parts.tm_hour > 23 || parts.tm_min > 59 || parts.tm_sec > 60)
    return "";
  parts.tm_year -= 1900;
  parts.tm_mon -= 1;
  const auto local = platform::localTime(static_cast<double>(timegm(&parts)));
  // Local hour 0 shows as 12 AM and hour 13 as 01 PM.
  const int hour12 = local.hour % 12 == 0 ? 12 : local.hour % 12;
  char out[32];
  std::snprintf(out, sizeof out, "%02d-%02d %02d:%02d:%02d %s", local.month, local.day, hour12,
                local.minute, local.second, local.hour < 12 ? "AM" : "PM");
  return out;
}
