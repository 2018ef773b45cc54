// The signed-in member on the main screen: the account id read at start-up and handed to the
// child screens, the account catch-up, signing in and out on every screen, the start-up
// leaderboard reply and the start-up news bundle (the notice, the filter pages, the title ladder,
// the satellites' descriptions and tags).
//
// Promises:
// - `applyLogin`, `applyLogout` and `setLeaderboardName` write the screens' state on the main
//   queue whoever calls them.
// - A late or repeated news bundle replaces what the screens hold, never appends.
// - The session reaches the child screens only through their protocols (common/), the other
//   objects through the roles it is handed (`SessionRoles`), and the rest of the main screen only
//   through `SessionHost`.
//
// Limits: main thread only, but for the three calls above.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/AccountPage.h"
#include "common/LeaderboardScreen.h"
#include "common/StartUpScreen.h"
#include "common/WeakSelf.h"
#include "main_screen/roles/Roles.h"
#include "main_screen/session/NewsBundleReply.h"
#include "main_screen/session/SessionState.h"
#include "platform/json/Json.h"

// What the session needs of the screen it belongs to.
class SessionHost {
 public:
  virtual ~SessionHost() = default;

  // The child screens, as the session sees them.
  virtual MemberAccountView& sessionAccountPage() = 0;
  virtual LeaderboardScreen& sessionLeaderboard() = 0;
  virtual ListStartUpView& sessionList() = 0;
  virtual NewsScreen& sessionNews() = 0;
};

// The other objects the session uses, each through its role (main_screen/roles/Roles.h): the
// feed's service state the catch-up reports, the catalogue's check-in marks, the guides' notice and
// the card's satellite notes from the start-up news bundle.
struct SessionRoles {
  ServiceStateRole& service;
  CatalogueMarksRole& catalogueMarks;
  GuideRole& guides;
  CardRole& card;
};

// The account's state is the session's own (a private base): others read it through `state()`
// and change it through the operations below.
class Session : public WeakSelf<Session>,
                public MemberRole,
                public NewsBundleRole,
                private SessionState {
 public:
  Session(SessionRoles roles, SessionHost& host);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  // Asks `host` from now on (a test hands in one that watches or answers some of the calls and
  // passes the rest to the screen's); it must outlive its use here.
  void setHost(SessionHost& host) { host_ = &host; }
  // Keeps and shows the start-up's notice through `guides` from now on (a test counts the notices
  // shown); it must outlive its use here.
  void setGuidesForTest(GuideRole& guides) { guides_ = &guides; }

  // The start-up leaderboard reply as it came.
  std::string leaderString;

  // The account's state as it stands (points, past check-ins, title ladder, the menu's counts).
  const SessionState& state() const { return *this; }
  // Test hook: the account's state set directly.
  SessionState& stateForTest() { return *this; }

  // The member's id (-2 before start-up reads it, -1 when no one is signed in).
  int64_t userId() const override { return myID; }
  // True while a signed-in member's account data is still on its way.
  bool accountWaiting() const override { return myAccHold == 1 && myID > 0; }
  // An id start-up never read counts as no member from here on (-2 becomes -1).
  void treatUnreadIdAsNoMember() override {
    if (myID == -2) myID = -1;
  }
  // A check-in is being made (1) or not (0).
  void setJustCheckedIn(bool on) override { JustCheckedIn = on ? 1 : 0; }
  bool justCheckedIn() const override { return JustCheckedIn == 1; }
  int64_t points() const override { return myPoints; }
  void setPoints(int64_t points) { myPoints = points; }
  // The past check-ins handed over once (emptied here), and whether this is the first hand-over
  // (counted).
  struct PastCheckIns {
    std::vector<std::string> ids, datetimes, points;
    bool first = false;
  };
  PastCheckIns takePastCheckIns() {
    PastCheckIns past{std::move(prevCheckID), std::move(prevCheckDatetime),
                      std::move(prevCheckPoints), OpenCount == 0};
    prevCheckID.clear();
    prevCheckDatetime.clear();
    prevCheckPoints.clear();
    ++OpenCount;
    return past;
  }
  // True the first time the menu opens the leaderboard (counted).
  bool takeFirstLeaderboardOpening() { return OpenCount2++ == 0; }

  static constexpr const char* kLastNotificationFile = "LastNotification.txt";

  // --- Start-up (SessionStartUp.cpp) ------------------------------------------------------------
  // Reads the member id from the stored id text ("-1" when none): an id out of an int's range is
  // refused, as a login refuses one, so that no screen holds a truncated id.
  void restoreMemberId(const std::string& idText);
  // Tells the child screens who is signed in and starts the catch-up.
  void shareAccount();
  // The start-up leaderboard reply: stored and handed to the leaderboard screen.
  void applyLeadersReply(const std::string& data, const std::string& error, long status = 200);
  // Forgets the title ladder and the past check-ins (before a new start-up).
  void forgetLoaded();

  // --- The account catch-up (CatchUp.cpp) -------------------------------------------------------
  void requestCatchUp();
  void applyCatchUpReply(const std::string& data, const std::string& error, long status = 200);
  // True when the text is a whole e-mail address by the catch-up's address rule.
  static bool isValidEmailAddress(const std::string& text);

  // --- Signing in and out (SessionLogin.cpp) ----------------------------------------------------
  void applyLogin(const std::string& userId, const std::vector<std::string>& checkIds,
                  const std::vector<std::string>& checkTimes,
                  const std::vector<std::string>& checkPoints, const std::string& name, int points);
  void applyLogout();
  void setLeaderboardName(const std::string& name);

  // --- The start-up news bundle (NewsBundle.cpp) ------------------------------------------------
  void applyNewsBootstrapReply(NewsBundleReply reply) override;
  // Stores the bundle in the session and the child screens (main queue), moving each piece into
  // place (nothing of it is copied here). The title ladder and the description and tag lists are
  // replaced, never appended to; a notice whose id is not empty, not "-1" and not the stored one
  // is saved to "LastNotification.txt" and then shown.
  void applyNewsBundle(NewsBundle bundle);
  // The title ladder as the child screens and the check-in promotions take it.
  TitleLadder titleLadder() const;

 private:
  // Runs `work` now on the main thread, else on the main queue while the session lives.
  void writeOnMainQueue(std::function<void(Session&)> work);
  // Runs `step` on the main queue after `seconds` while the session lives (from any thread).
  void later(double seconds, std::function<void(Session&)> step);

  SessionRoles roles_;
  GuideRole* guides_;
  SessionHost* host_;
};
