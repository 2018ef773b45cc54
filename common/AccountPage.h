// What the main screen asks of the account page besides its delegate answers: the member's
// account data from the start-up catch-up, the points total, the render filter read at start-up,
// and the settings list shown again.
//
// Promises (the implementer keeps them): every call replaces what the page shows with what it is
// given, on the main thread; none sends a request.
#pragma once

#include <string>

#include "common/MemberScreen.h"
#include "common/TitleLadder.h"

// The signed-in member's account data as the catch-up reply gives it (texts as they came, the
// e-mail address only when it is one).
struct MemberSummary {
  std::string name, personal, email;
  std::string totalPoints, totalCheckins, satellitesSeen;
  int points = 0;
  std::string pointsRank, checkinsRank, satellitesSeenRank;
};

class AccountPage : public MemberScreen, public TitleLadderScreen {
 public:
  virtual void showMemberSummary(const MemberSummary& member) = 0;
  // The member's points total (a total beyond an int shows as its largest value).
  virtual void setMemberPoints(int points) = 0;
  virtual void setRenderFilterText(const std::string& filter) = 0;
  // The settings list's rows again (after a sign-in or a new start-up).
  virtual void reloadSettingsList() = 0;
  // Signs out locally (the catch-up found no account); the page tells the main screen back.
  virtual void signOutLocally() = 0;
};
