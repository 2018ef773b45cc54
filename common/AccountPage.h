// The account, settings and support page as the other screens may ask it.
// `SupPageViewController` alone implements it; the main screen, which creates the page, calls
// it instead of writing the page's fields.
//
// Promises (the implementer keeps them):
// - Every call is made on the main queue (except where a call says otherwise) and returns at
//   once.
// - Every call works before the page's view has loaded: what would change a view then changes
//   only the page's state.
// - The calls that hand the page data (the member, the points, the render filter) replace what it
//   shows with what they are given; none of them sends a request.
#pragma once

#include <string>
#include <vector>

#include "common/MemberPointsView.h"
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

// The account page as the main screen's session hands it the member: who is signed in, their
// account data, points and title ladder, the render filter read at start-up.
class MemberAccountView : public MemberScreen, public TitleLadderScreen, public MemberPointsView {
 public:
  // The member's account data from the start-up catch-up.
  virtual void showMemberSummary(const MemberSummary& member) = 0;
  // Signs out locally (the catch-up found no account); the page tells the main screen back.
  virtual void signOutLocally() = 0;
  // The render filter read at start-up.
  virtual void setRenderFilterText(const std::string& filter) = 0;
  // The settings list's rows again (after a sign-in or a new start-up).
  virtual void reloadSettingsList() = 0;
};

class AccountPage : public MemberAccountView {
 public:
  // --- The member ---

  // Local sign-out: id -1, the profile texts emptied (not the e-mail or the points), then the
  // main screen's `applyLogout`.
  virtual void logOut() = 0;

  // --- Popups ---

  // Shows the new-account popup over the dimmed page and focuses the user-name field.
  virtual void showNewAccountPopup() = 0;
  // Shows the redirect popup over the dimmed page.
  virtual void showRedirectPopup() = 0;

  // --- Settings ---

  // The settings pane's manual-location button and text for the mode in force.
  virtual void showManualLocationSetting(bool manual) = 0;
  // The settings pane's continuous-location switch shows off (the tracker was switched off).
  virtual void showContinuousLocationOff() = 0;
  // Replaces the render-filter rows: one "id>name>count" row per purpose, then per origin. May
  // be called from any thread (it moves to the main queue).
  virtual void setRenderFilterLists(const std::vector<std::string>& purposeNames,
                                    const std::vector<std::string>& purposeIds,
                                    const std::vector<std::string>& purposeCounts,
                                    const std::vector<std::string>& originNames,
                                    const std::vector<std::string>& originIds,
                                    const std::vector<std::string>& originCounts) = 0;
  // --- The page ---

  // Presses the page's close button when its view has loaded; false (nothing done) otherwise.
  virtual bool pressGoAway() = 0;
};
