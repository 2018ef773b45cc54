// The account catch-up: at start-up the main screen asks the web service for the signed-in
// member's current account data and fills the account page and the leaderboard screen with it,
// or signs the member out locally when the service no longer knows the account.
//
// The request names the member by the bare user id, as the web service expects: the service
// checks no credential, so this is only as private as the service makes it.
#include <charconv>
#include <cstdint>

#include "common/TextSplit.h"
#include "main_screen/ViewController.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/net/UrlSession.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"
#include "platform/system/Device.h"

namespace {

constexpr const char* kCatchUpScript = "appCatchup2-18-2023.php";
constexpr size_t kCatchUpFields = 9;
// Longer addresses do not exist (RFC 5321's path limit); the check never looks at more.
constexpr size_t kMaxEmailLength = 254;

bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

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
  // The whole text must match [A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,64}. The domain's
  // characters include ".", so a match exists exactly when the domain is made of them and its
  // part after the last "." is 2 to 64 letters with at least one character before that ".".
  if (text.size() > kMaxEmailLength) return false;
  const size_t at = text.find('@');
  if (at == std::string::npos || at == 0) return false;
  for (size_t i = 0; i < at; ++i) {
    const char c = text[i];
    if (!isLetter(c) && !isDigit(c) && c != '.' && c != '_' && c != '%' && c != '+' && c != '-')
      return false;
  }
  const std::string_view domain = std::string_view(text).substr(at + 1);
  for (char c : domain) {
    if (!isLetter(c) && !isDigit(c) && c != '.' && c != '-') return false;
  }
  const size_t dot = domain.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view top = domain.substr(dot + 1);
  if (top.size() < 2 || top.size() > 64) return false;
  for (char c : top) {
    if (!isLetter(c)) return false;
  }
  return true;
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
    NetworkErrorBool = 1;
    return;
  }
  if (!isUtf8Text(data)) return;
  // The reply ends the loading state of a catalogue already loaded (the stored copy, or one still
  // being read back: a stale copy's request starts the wait again), an empty one too; a catalogue
  // still being asked for ends it with its own reply.
  if (catalogue.sats >= 0 || storedCatalogueReading()) NetworkErrorBool = -1;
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
