// Signing in and out on every screen. Whoever calls, the screens' state is written on the main
// queue.
#include <limits>
#include <string>
#include <vector>

#include "common/Storage.h"
#include "main_screen/session/Session.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/json/Json.h"
#include "platform/system/Console.h"

namespace {
// Login saves the member's id text here, and logout saves "-1".
constexpr const char* kMyIdFile = "myID.txt";
constexpr const char* kSignedOutName = ">";
}  // namespace

// guides_ starts as the role's guides; setGuidesForTest can point it elsewhere later.
Session::Session(SessionRoles roles, SessionHost& host)
    : roles_(roles), guides_(&roles.guides), host_(&host) {}

void Session::later(double seconds, std::function<void(Session&)> step) {
  platform::mainQueue().asyncAfter(seconds, whileAlive(weakSelf(), std::move(step)));
}

void Session::writeOnMainQueue(std::function<void(Session&)> work) {
  // On the main thread the work runs at once, so its writes are done when the call returns; from
  // elsewhere it is queued with no delay and dropped if the session is gone by then.
  if (platform::mainQueue().isMainThread()) {
    work(*this);
    return;
  }
  later(0, std::move(work));
}

void Session::applyLogin(const std::string& userId, const std::vector<std::string>& checkIds,
                         const std::vector<std::string>& checkTimes,
                         const std::vector<std::string>& checkPoints, const std::string& name,
                         int points) {
  // The arguments are captured by value because the work may run after the caller's references are
  // gone.
  writeOnMainQueue([=](Session& self) {
    // Only a member's id signs in; anything else would leave the screens disagreeing.
    const auto id = json::parseInteger(userId);
    // A refused id changes nothing: "0", "-5" or "2147483648" (above the int maximum) are logged
    // and the current member stays, so the int casts below never truncate.
    if (!id || *id < 1 || *id > std::numeric_limits<int>::max()) {
      platform::consoleError("login with an id that is no member id: \"" + userId + "\"");
      return;
    }
    // Clearing the hold makes accountWaiting() false for this member.
    self.myAccHold = 0;
    self.myID = *id;
    MemberAccountView& page = self.host_->sessionAccountPage();
    page.setMemberId(static_cast<int>(self.myID));
    // The settings list reloads one main-queue turn later, after the page has its new member id.
    self.later(0, [](Session& s) { s.host_->sessionAccountPage().reloadSettingsList(); });
    LeaderboardScreen& leaders = self.host_->sessionLeaderboard();
    leaders.setMemberId(static_cast<int>(self.myID));
    self.host_->sessionList().setMemberId(static_cast<int>(self.myID));
    leaders.setMemberName(name);
    Storage::save(std::to_string(self.myID), kMyIdFile);
    // These replace the lists takePastCheckIns() later hands to the list screen.
    self.prevCheckID = checkIds;
    self.prevCheckDatetime = checkTimes;
    self.prevCheckPoints = checkPoints;
    // The member's real total, so the next check-in adds to it.
    self.myPoints = points;
    page.showPoints(points);
  });
}

void Session::applyLogout() {
  writeOnMainQueue([](Session& self) {
    self.host_->sessionAccountPage().setMemberId(-1);
    LeaderboardScreen& leaders = self.host_->sessionLeaderboard();
    leaders.setMemberId(-1);
    self.host_->sessionList().setMemberId(-1);
    leaders.setMemberName(kSignedOutName);
    self.roles_.catalogueMarks.clearCheckIns();
    self.myID = -1;
    Storage::save("-1", kMyIdFile);
    // While the list screen has never taken check-ins, the ones still waiting for it are dropped
    // too.
    if (self.OpenCount == 0) {
      self.host_->sessionList().forgetCheckIns(false);
      self.prevCheckID.clear();
      self.prevCheckDatetime.clear();
      self.prevCheckPoints.clear();
    } else {
      self.host_->sessionList().forgetCheckIns(true);
    }
  });
}

void Session::setLeaderboardName(const std::string& name) {
  writeOnMainQueue([name](Session& self) { self.host_->sessionLeaderboard().setMemberName(name); });
}
