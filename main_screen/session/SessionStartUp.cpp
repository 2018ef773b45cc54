// The session's part of the start-up: the member id read back, handed to the child screens with
// the catch-up started, and the start-up leaderboard reply.
#include <limits>

#include "common/TextSplit.h"
#include "common/Utf8Text.h"
#include "main_screen/session/Session.h"
#include "platform/system/Console.h"

void Session::restoreMemberId(const std::string& idText) {
  myID = wholeNumber(idText).value_or(-1);
  // The child screens keep the id in an int: an id out of its range is refused, as a login
  // refuses one, so that no screen holds a truncated id.
  if (myID > std::numeric_limits<int>::max() || myID < std::numeric_limits<int>::min()) {
    platform::consoleError("myID.txt holds an id out of range: \"" + idText + "\"");
    myID = -1;
  }
}

void Session::shareAccount() {
  host_->sessionAccountPage().setMemberId(static_cast<int>(myID));
  host_->sessionLeaderboard().setMemberId(static_cast<int>(myID));
  host_->sessionList().setMemberId(static_cast<int>(myID));

  requestCatchUp();
}

void Session::applyLeadersReply(const std::string& data, const std::string& error, long status) {
  if (!error.empty()) {
    platform::consoleError(error);
    return;
  }
  // An error page is no leaderboard: the screen keeps what it had.
  if (status != 200) {
    platform::consoleError("leaderboard: HTTP status " + std::to_string(status));
    return;
  }
  if (!isUtf8Text(data)) return;
  leaderString = data;
  host_->sessionLeaderboard().showRankings(leaderString);
}

void Session::forgetLoaded() {
  TitleString.clear();
  TitleStartMark.clear();
  TitleDescription.clear();
  TitleLink.clear();
  host_->sessionAccountPage().setTitleLadder({});
  host_->sessionLeaderboard().setTitleLadder({});
  prevCheckID.clear();
  prevCheckDatetime.clear();
  prevCheckPoints.clear();
}
