// The leaderboard screen: global and friends leaderboards by points, check-ins and satellites
// seen, personal cards, the friends list and one-to-one chat.
//
// Promises:
// - The main screen creates one instance at start-up, sets `leaderDelegate` and tells it the
//   member, the title ladder and the start-up rankings through `LeaderboardScreen`; the screen's
//   state is its own (`state()` reads it). The view (and every outlet) exists only once the
//   screen has been presented or its view loaded, so every use of an outlet checks it first.
// - Main queue only. Network completions hand their reply to the main queue before anything of
//   the screen is touched; `parseLeaderReplies` must be called on the main queue.
// - Exchanges: every refresh (leaderboard and friends request) and every global search is an
//   exchange of its own with its own count and one poller (every 0.5 s, the first check at
//   once). A refresh is applied once its own count, the leaderboard reply and the friends reply
//   are counted; a search once its reply is counted. A transport error (or an HTTP error status)
//   counts; a reply that is empty or not UTF-8 text does not, and its poller gives up (applying
//   nothing) once the request time-out has passed. Only the reply of the latest leaderboard request
//   is kept in `DataString`, and only that request clears `LoadingLeaderList`.
// - Replies are read keeping empty fields (see LeaderEntries.h); a malformed section leaves its
//   list as it was.
// - Tap recognisers and the screen's actions are attached once per cell instance.
// - "myPals" holds the friends' user ids; only whole numbers are ever added to it.
//
// Limits:
// - Nothing opens a conversation (`editModeOn` is never set) and nothing writes the stored chat
//   history ("ChatString"); the chat mechanics work for a history stored there by hand.
// - The chat post names its sender by the bare user id ("fromID"): the web service checks no
//   credential, so it cannot tell who really sends a message. That needs a session token from
//   the login and a check on the service.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/LaunchedWithCells.h"
#include "common/LeaderDelegate.h"
#include "common/LeaderboardScreen.h"
#include "platform/ui/UIKit.h"
#include "social/ChatBox.h"
#include "social/LeaderCells.h"
#include "social/LeaderEntries.h"

// The leaderboard screen's state, at its initial values: the screen's own, read by others through
// `LeaderViewController::state()` and changed through the screen's operations.
struct LeaderState {
  // --- The member, the tabs and the title ladder ---

  int myID = -1;
  std::string myName = ">";
  // 0 the global tab, 3 the friends tab.
  int listMode = 0;
  // Sorts: 0 points, 1 check-ins, 2 satellites seen; friends tab and global tab.
  int subListMode = 0;
  int subListMode2 = 0;
  // The open conversation's friend, -1 for none.
  int conversationMode = -1;
  int editModeOn = 0;
  double KeyboardHeightBool = 300;
  // Per friend: "1" unread, "0" read.
  std::vector<std::string> changeLog;
  int currentlyViewingChatScreen = 0;
  // The title ladder (without links).
  std::vector<std::string> TitleString, TitleDescription;
  std::vector<int64_t> TitleStartMark;

  // --- Exchanges and lists ---

  int NetworkLeaderSearchNumber = 0;
  int LoadingLeaderList = 0;
  std::string DataString, FriendString, ChatString;
  int firstStop = 1;
  std::vector<LeaderEntry> pointsData, CheckinData, SatsData;
  std::vector<LeaderEntry> friendPointsData, friendCheckinData, friendSatsData;
  // The member rows shown (unset until the view loads).
  std::optional<std::vector<LeaderEntry>> filteredData;
  // The messages shown while a conversation is open.
  std::vector<ChatMessage> filteredMessages;
  // Per friend in "myPals" order: [user id, "1" when its stored history was loaded].
  std::vector<std::pair<std::string, std::string>> isFriend;
  std::vector<std::vector<ChatMessage>> ChatLog;

  // --- Personal card and chat ---

  std::string PersonalID = "-1";
  int SingleIsFriend = 0;
  int justChangedFriend = 0;
  int currentlySending = 0;
  std::string sendHelperBool = "-1";
};

class LeaderViewController : public ui::ScreenController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::SearchBarDelegate,
                             public ui::TextFieldDelegate,
                             public LeaderboardScreen,
                             private LeaderState {
 public:
  LeaderViewController() = default;
  ~LeaderViewController() override;
  std::string sceneName() const override { return "Leader"; }

  // --- Exchanges and the reply parser ---

  // Parses a leaderboard reply into the points, check-in and satellites-seen lists and the last
  // friends reply into the friend lists; the first run past a friends reply also loads the
  // stored unread flags and chat history.
  void parseLeaderReplies(const std::string& reply);
  // Keeps the friends reply as the refresh's exchange does when it arrives; the next
  // `parseLeaderReplies` reads it.
  void takeFriendsReply(std::string reply) { FriendString = std::move(reply); }
  // --- LeaderboardScreen (LeaderboardInputs.cpp) ---
  void setMemberId(int id) override;
  void setMemberName(const std::string& name) override;
  void setTitleLadder(TitleLadder ladder) override;
  void showRankings(const std::string& reply) override;
  void shownFromMenu(bool firstTime) override;

  // The `Refresh:` action: reloads the boards (leaderboard and friends).
  void RefreshAction();
  void refreshPals();
  // A global search (searchOnly 1) with the search bar's text.
  void requestLeaderboard(int searchOnly);
  // Pollers of exchanges still waiting (scheduled on the main queue).
  int livePollers() const { return livePollers_; }
  // Exchanges applied so far (refreshes and searches).
  int exchangesApplied() const { return exchangesApplied_; }

  // --- Screen, tabs, sorts and search ---

  void GlobalButtonAction();
  void FriendsButtonAction();
  void GBP();
  void GBC();
  void GBS();
  void FBP();
  void FBC();
  void FBS();
  void applySearchText(const std::string& text);
  // Rows the table shows between header and footer outside a conversation.
  const std::vector<LeaderEntry>& shownEntries() const;
  bool inConversation() const { return listMode == 3 && conversationMode != -1; }

  // --- Personal card and friends ---

  // Opens the card for the row at a point in the table's content coordinates.
  void showPersonalPopup(ui::Point pointInTable);
  void PersonalPopupOkayAction();
  void FriendChangeAction();
  void RemoveFriendYesAction();
  void RemoveFriendNoAction();
  // The friends' ids as "myPals" holds them.
  static std::vector<std::string> storedPals();

  // --- Help texts ---

  // The header's help buttons (`GlobalHelpButton`, `FriendsHelpButton`) and `AddFriendButton`:
  // each shows its short text in the help popup over the dimmed screen; `HelpPopupOkay` or a
  // tap on the dimming closes it.
  void GlobalHelpAction();
  void FriendsHelpAction();
  void AddFriendAction();
  void showLeaderHelp(const std::string& title, const std::string& text);
  void HelpPopupOkayAction();

  // --- Chat ---

  // Opens the conversation with the friend of the row at a point in the table (the friend
  // row's `RemoveFriend:` action); nothing changes when that member is no friend.
  void openConversation(ui::Point pointInTable);
  void sendChatMessage();
  void closeLeaderboard();
  // The `GoAway:` action: closes the screen (`closeLeaderboard`).
  void GoAwayAction();
  // Presses `GoAway` when the outlet exists; false (nothing done) when it does not.
  bool pressGoAway();
  // "yyyy-MM-dd HH:mm:ss" in UTC as "MM-dd hh:mm:ss AM" in the machine's time zone; "" when
  // the text cannot be read.
  static std::string chatTimeText(const std::string& utcText);

  // --- State ---

  // The screen's state as it stands.
  const LeaderState& state() const { return *this; }
  // Test hook: the screen's state set directly, for what no action of the screen reaches (a
  // conversation's messages once the stored history has been read).
  LeaderState& stateForTest() { return *this; }
  // The member and the tab shown (0 global, 3 friends).
  int memberId() const { return myID; }
  const std::string& memberName() const { return myName; }
  int tab() const { return listMode; }
  // The open conversation's friend index, -1 for none.
  int conversation() const { return conversationMode; }

  // The main screen's side, which it sets once it has made the screen.
  LeaderDelegate* leaderDelegate = nullptr;

  // --- Outlets (null until the view loads) ---

  std::shared_ptr<ui::Button> GoAway;
  std::shared_ptr<ui::Button> Refresh;
  std::shared_ptr<ui::SearchBar> searchBar;
  std::shared_ptr<ui::Button> GlobalButton, FriendsButton;
  std::shared_ptr<ui::TableView> LeaderList;
  std::shared_ptr<ui::Button> UnreadBadge;
  std::shared_ptr<ui::View> PersonalPopup;
  std::shared_ptr<ui::Label> PersonalPopupName, PersonalPopupPersonal, PersonalPopupTitle;
  std::shared_ptr<ui::Button> PersonalPopupOkay, FriendChange;
  std::shared_ptr<ui::View> ViewBlock;
  std::shared_ptr<ui::View> RemoveFriendConfirm;
  std::shared_ptr<ui::Button> RemoveFriendYes, RemoveFriendNo;
  std::shared_ptr<ui::View> ViewBlockTwo;
  std::shared_ptr<ui::View> HelpBlock, HelpPopup;
  std::shared_ptr<ui::Label> HelpPopupTitle, HelpPopupText;
  std::shared_ptr<ui::Button> HelpPopupOkay;

  // The chat input row of the open conversation (row 0 of `LeaderList`), when it is shown.
  std::shared_ptr<ChatBox> chatBoxInView() const;

  // --- Table, search bar and message field ---

  int numberOfRows(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void searchBarTextDidChange(ui::SearchBar& bar, const std::string& text) override;
  void searchBarSearchButtonClicked(ui::SearchBar& bar) override;
  bool textFieldShouldReturn(ui::TextField& field) override;

 protected:
  void bindOutlets(ui::Scene& scene) override;
  void viewDidLoad() override;

 private:
  struct Exchange {
    bool refresh = false;
    int counted = 0;
    int needed = 1;
    double startedAt = 0;
  };
  void sendLeaderboard(const std::shared_ptr<Exchange>& exchange);
  void awaitRefreshReplies(const std::shared_ptr<Exchange>& exchange);
  void applyExchange(const std::shared_ptr<Exchange>& exchange);
  // Brings Refresh and the card's friend button back once no refresh is out.
  void finishRefreshes();
  void showRowsOfMode();
  void reloadList();
  void loadStoredChat();
  void focusMessageBox();
  void setConversationLook(bool on);
  void awaitChatSendReply();
  void hideUnreadBadges();
  void storeChangeLog() const;
  void removeFriend();
  std::optional<ui::IndexPath> rowAt(ui::Point pointInTable) const;
  std::shared_ptr<ui::TableViewCell> headerCell();
  std::shared_ptr<ui::TableViewCell> memberCell(int row);
  std::shared_ptr<ui::TableViewCell> conversationCell(int row);
  std::vector<LeaderEntry>& globalList(int sort);
  std::vector<LeaderEntry>& friendList(int sort);
  template <class Cell>
  void wireRowOnce(Cell& cell);

  int refreshesOut_ = 0;
  int livePollers_ = 0;
  int exchangesApplied_ = 0;
  uint64_t keyboardToken_ = 0;
};
