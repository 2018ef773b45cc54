// What the account page's sign-in, sign-up, profile and sign-out ask of the main screen. The
// main screen alone implements it and sets itself as the page's `loginDelegate` (after
// `supPageDelegate`) right after creating the page.
//
// Promises (the implementer keeps them): `applyLogin` and `applyLogout` write screen state on
// the main queue whoever calls them; after `applyLogin` the main screen's `myPoints` is the
// member's total given in `points`, so the next check-in adds to the real total.
#pragma once

#include <string>
#include <vector>

class LoginDelegate {
 public:
  virtual ~LoginDelegate() = default;

  // Signs the member in on every screen: the decimal id text, the member's past check-ins as
  // three parallel lists (ids, UTC times, points), the member name and the points total.
  virtual void applyLogin(const std::string& userId, const std::vector<std::string>& checkIds,
                          const std::vector<std::string>& checkTimes,
                          const std::vector<std::string>& checkPoints, const std::string& name,
                          int points) = 0;
  // Signs out on every screen: id -1 everywhere, "-1" in "myID.txt", check-in marks cleared.
  virtual void applyLogout() = 0;
  // Writes the leaderboard screen's `myName` after the member changed their user name.
  virtual void setLeaderboardName(const std::string& name) = 0;
};
