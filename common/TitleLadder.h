// The title ladder of the start-up news bundle: a member's title is the last one whose start mark
// their points total has reached. Parallel lists, in the bundle's order.
//
// `TitleLadderScreen` is a child screen that shows titles (the account page, the leaderboard).
// Promises (the implementer keeps them): `setTitleLadder` replaces the whole ladder the screen
// reads (an empty ladder: none known); it never appends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TitleLadder {
  std::vector<std::string> titles;
  std::vector<int64_t> startMarks;
  std::vector<std::string> descriptions;
  std::vector<std::string> links;
};

class TitleLadderScreen {
 public:
  virtual ~TitleLadderScreen() = default;
  virtual void setTitleLadder(TitleLadder ladder) = 0;
};
