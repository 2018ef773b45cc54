// The account catch-up: at start-up the main screen asks the web service for the signed-in
// member's current account data and fills the account page and the leaderboard screen with it,
// or signs the member out locally when the service no longer knows the account.
//
// The request names the member by the bare user id, as the web service expects: the service
// checks no credential, so this is only as private as the service makes it.
#include <cstdint>

#include "common/EmailAddress.h"
#include "common/TextSplit.h"
#include "common/Utf8Text.h"
#include "main_screen/session/Session.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/json/NumberText.h"
#include "platform/net/UrlSession.h"
#include "platform/settings/Device.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"

namespace {

constexpr const char* kCatchUpScript = "appCatchup2-18-2023.php";
constexpr size_t kCatchUpFields = 9;

// The whole text as a decimal integer of the points' range, or nothing.
std::optional<int> pointsTotal(const std::string& text) {
  return json::numberFromText<int>(text, json::PlusSign::Refused);
}

}  // namespace

bool Session::isValidEmailAddress(const std::string& text) {
  return ::isValidEmailAddress(text);
}

void Session::requestCatchUp() {
  const std::string version = platform::appVersion();
  net::QueryItems items = {
      {"userID", std::to_string(myID)},
      {"deviceID", platform::identifierForVendor()},
      {"version", version.empty() ? std::nullopt : std::optional<std::string>(version)},
  };
  net::UrlSession::shared().postForm(
      platform::Config::serviceUrl(kCatchUpScript), items,
      [weak = weakSelf()](net::Response response) {
        platform::mainQueue().async(
            whileAlive(weak, [response = std::move(response)](Session& self) {
              self.applyCatchUpReply(response.data, response.error, response.status);
            }));
      });
}

void Session::applyCatchUpReply(const std::string& data, const std::string& error, long status) {
  if (!error.empty()) {
    // The service cannot be reached: the account data stays and a signed-in member still cannot
    // check in.
    platform::consoleError(error);
    roles_.service.markServiceUnreachable();
    return;
  }
  if (!isUtf8Text(data)) return;
  // The reply ends the loading state of a catalogue already loaded (the stored copy, or one still
  // being read back: a stale copy's request starts the wait again), an empty one too; a catalogue
  // still being asked for ends it with its own reply.
  roles_.service.serviceAnswered();
  if (status != 200) {
    // The service answered, but with an error page: its text is no account data.
    platform::consoleError("catch-up: HTTP status " + std::to_string(status));
    return;
  }

  if (data.empty()) {
    // Signed out: nothing to catch up.
  } else if (data == "noacc") {
    host_->sessionAccountPage().signOutLocally();
  } else {
    const std::vector<std::string> fields = components(data, ">");
    const auto points = fields.size() >= kCatchUpFields ? pointsTotal(fields[3]) : std::nullopt;
    if (!points) {
      // Not the nine fields with a points total: nothing is stored, the hold stays.
      platform::console("catch-up: unexpected reply (" + std::to_string(fields.size()) +
                        " fields), account data unchanged");
      return;
    }
    MemberSummary member;
    member.name = fields[0];
    member.personal = fields[1];
    member.email = isValidEmailAddress(fields[2]) ? fields[2] : "";
    member.totalPoints = fields[3];
    member.points = *points;
    member.totalCheckins = fields[4];
    member.satellitesSeen = fields[5];
    member.pointsRank = fields[6];
    member.checkinsRank = fields[7];
    member.satellitesSeenRank = fields[8];
    host_->sessionAccountPage().showMemberSummary(member);
    host_->sessionLeaderboard().setMemberName(fields[0]);
    myPoints = *points;
  }
  myAccHold = 0;
}
