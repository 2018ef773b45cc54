// What the leaderboard screen asks of the main screen. The main screen alone implements it and
// sets itself as the screen's `leaderDelegate` right after creating the screen.
#pragma once

class LeaderDelegate {
 public:
  virtual ~LeaderDelegate() = default;

  // Fades the main screen's unread-chat badge out (0.4 s) and hides it; called on the main queue.
  virtual void hideUnreadChatBadge() = 0;
};
