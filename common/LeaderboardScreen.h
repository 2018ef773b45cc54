// What the main screen asks of the leaderboard screen: the member signed in, their name, the
// title ladder and the start-up's rankings.
//
// Promises (the implementer keeps them): each call replaces what the screen holds; only
// `showRankings` reads a reply and `shownFromMenu` sends the refresh, on the main thread.
#pragma once

#include <string>

#include "common/MemberScreen.h"
#include "common/TitleLadder.h"

class LeaderboardScreen : public MemberScreen, public TitleLadderScreen {
 public:
  // The member's name as the leaderboard marks their row (">" when nobody is signed in).
  virtual void setMemberName(const std::string& name) = 0;
  // The rankings reply of the start-up's leaderboard request.
  virtual void showRankings(const std::string& reply) = 0;
  // The main menu has just presented the screen: it scrolls to its top the first time, refreshes,
  // and reopens the chat a member was in (read, scrolled up, typing into it).
  virtual void shownFromMenu(bool firstTime) = 0;
};
