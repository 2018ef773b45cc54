// The leaderboard screen: global and friends leaderboards by points, check-ins and satellites
// seen, personal cards, the friends list and one-to-one chat.
//
// Promises:
// - The main screen creates one instance at start-up, sets `leaderDelegate` and writes the
//   public fields below directly; the view (and every outlet) exists only once the screen has
//   been presented or its view loaded, so every use of an outlet checks it first.
// - Main queue only.
//
// Limits: the leaderboard exchanges, the lists, the personal card and the chat are not built
// yet; their entry points exist and do nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/LeaderDelegate.h"
#include "platform/ui/UIKit.h"
#include "social/ChatBox.h"

class LeaderViewController : public ui::ViewController {
 public:
  LeaderViewController() = default;
  std::string sceneName() const override { return "Leader"; }

  // Parses a leaderboard reply into the points, check-in and satellites-seen lists; the first
  // call also loads the stored chat state.
  void parseLeaderReplies(const std::string& reply);
  // The `Refresh:` action: reloads the boards.
  void RefreshAction();
  // The `GoAway:` action: dismisses the screen, animated.
  void GoAwayAction();
  // Presses `GoAway` when the outlet exists; false (nothing done) when it does not.
  bool pressGoAway();

  // --- Fields the main screen writes or reads ---

  LeaderDelegate* leaderDelegate = nullptr;
  int myID = -1;
  std::string myName = ">";
  // 0 the global tab, 3 the friends tab.
  int listMode = 0;
  // The open conversation's friend, -1 for none.
  int conversationMode = -1;
  // Per friend: "1" unread, "0" read.
  std::vector<std::string> changeLog;
  int currentlyViewingChatScreen = 0;
  // The title ladder (without links).
  std::vector<std::string> TitleString, TitleDescription;
  std::vector<int> TitleStartMark;

  // --- Outlets (null until the view loads) ---

  std::shared_ptr<ui::Button> GoAway;
  std::shared_ptr<ui::Button> Refresh;
  std::shared_ptr<ui::SearchBar> searchBar;
  std::shared_ptr<ui::Button> GlobalButton, FriendsButton;
  std::shared_ptr<ui::TableView> LeaderList;
  std::shared_ptr<ui::Button> UnreadBadge;

  // The chat input row of the open conversation (row 0 of `LeaderList`), when it is shown.
  std::shared_ptr<ChatBox> chatBoxInView() const;

 protected:
  void bindOutlets(ui::Scene& scene) override;
  void viewDidLoad() override;
};
