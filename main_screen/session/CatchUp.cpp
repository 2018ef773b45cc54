// The account catch-up: at start-up the main screen asks the web service for the signed-in
// member's current account data and fills the account page and the leaderboard screen with it,
// or signs the member out locally when the service no longer knows the account.
//
// The request names the member by the bare user id, as the web service expects: the service
// checks no credential, so this is only as private as the service makes it.
#include <charconv>
#include <cstdint>

#include "common/EmailAddress.h"
#include "common/TextSplit.h"
#include "common/Utf8Text.h"
#include "main_screen/ViewController.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/net/UrlSession.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"
#include "platform/system/Device.h"

namespace {

constexpr const char* kCatchUpScript = "appCatchup2-18-2023.php";
constexpr size_t kCatchUpFields = 9;

// The whole text as a decimal integer of the points' range, or nothing.
std::optional<int> pointsTotal(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

bool ViewController::isValidEmailAddress(const std::string& text) {
  return ::isValidEmailAddress(text);
}

void ViewController::requestCatchUp() {
  const std::string version = platform::appVersion();
  net::QueryItems items = {
      {"userID", std::to_string(session.myID)},
      {"deviceID", platform::identifierForVendor()},
      {"version", version.empty() ? std::nullopt : std::optional<std::string>(version)},
  };
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  net::UrlSession::shared().postForm(
      platform::Config::serviceUrl(kCatchUpScript), items, [weak](net::Response response) {
        later(weak, 0, [response = std::move(response)](ViewController& self) {
          self.applyCatchUpReply(response.data, response.error, response.status);
        });
      });
}

void ViewController::applyCatchUpReply(const std::string& data, const std::string& error,
                                       long status) {
  if (!error.empty()) {
    // The service cannot be reached: the account data stays and a signed-in member still cannot
    // check in.
    platform::consoleError(error);
    feed.NetworkErrorBool = 1;
    return;
  }
  if (!isUtf8Text(data)) return;
  // The reply ends the loading state of a catalogue already loaded (the stored copy, or one still
  // being read back: a stale copy's request starts the wait again), an empty one too; a catalogue
  // still being asked for ends it with its own reply.
  if (catalogue.sats >= 0 || feed.storedCatalogueReading()) feed.NetworkErrorBool = -1;
  if (status != 200) {
    // The service answered, but with an error page: its text is no account data.
    platform::consoleError("catch-up: HTTP status " + std::to_string(status));
    return;
  }

  if (data.empty()) {
    // Signed out: nothing to catch up.
  } else if (data == "noacc") {
    if (SupPageVC) SupPageVC->logOut();
  } else {
    const std::vector<std::string> fields = components(data, ">");
    const auto points = fields.size() >= kCatchUpFields ? pointsTotal(fields[3]) : std::nullopt;
    if (!points) {
      // Not the nine fields with a points total: nothing is stored, the hold stays.
      platform::console("catch-up: unexpected reply (" + std::to_string(fields.size()) +
                        " fields), account data unchanged");
      return;
    }
    if (SupPageVC) {
      SupPageVC->myName = fields[0];
      SupPageVC->myPersonal = fields[1];
      SupPageVC->myEmail = isValidEmailAddress(fields[2]) ? fields[2] : "";
      SupPageVC->myTP = fields[3];
      SupPageVC->myPoints = *points;
      SupPageVC->myTC = fields[4];
      SupPageVC->mySS = fields[5];
      SupPageVC->myTPrank = fields[6];
      SupPageVC->myTCrank = fields[7];
      SupPageVC->mySSrank = fields[8];
    }
    if (LeadersVC) LeadersVC->myName = fields[0];
    session.myPoints = *points;
  }
  session.myAccHold = 0;
}
