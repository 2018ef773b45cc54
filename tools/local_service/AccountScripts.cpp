// The account scripts of the loopback service: its members and the start-up catch-up.
#include "tools/local_service/AccountScripts.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>
#include <vector>

#include "platform/json/NumberText.h"
#include "platform/ui/Text.h"
#include "tools/local_service/LocalService.h"
#include "tools/local_service/ServiceData.h"
#include "tools/local_service/ServiceText.h"

namespace localservice {

namespace {

constexpr const char* kCatchUpScript = "appCatchup2-18-2023.php";

// The whole text as a decimal integer, or nothing.
std::optional<int64_t> wholeNumber(const std::string& text) {
  return json::numberFromText<int64_t>(text, json::PlusSign::Refused);
}

// A field as the reply carries it: without the reply's own separators.
std::string field(const std::string& text) {
  // Example: "a>b|c" becomes "abc", so no stored value can add or shift fields in a reply joined
  // with ">".
  std::string out;
  for (char c : text) {
    if (c != '>' && c != '|') out += c;
  }
  return out;
}

// 1 + the number of members with a larger total.
int64_t rankOf(const std::vector<ServiceMember>& members, int64_t ServiceMember::*total,
               int64_t value) {
  // Ties share a rank: with points 1250, 310, 1250 and 0, both 1250s rank 1, 310 ranks 3 and 0
  // ranks 4. A member never counts against itself, since its own total is not larger.
  int64_t rank = 1;
  for (const auto& other : members) {
    if (other.*total > value) ++rank;
  }
  return rank;
}

ServiceMember* findById(ServiceData& data, const std::string& userId) {
  // A non-numeric userID matches no member.
  const auto id = wholeNumber(userId);
  if (!id) return nullptr;
  for (auto& member : data.members)
    if (member.id == *id) return &member;
  return nullptr;
}

// A member whose name or e-mail is the identifier, in any letter case.
ServiceMember* findByIdentifier(ServiceData& data, const std::string& identifier) {
  const std::string wanted = lower(identifier);
  // An empty identifier is refused, so a member with an empty e-mail is never matched by it.
  if (wanted.empty()) return nullptr;
  for (auto& member : data.members)
    if (lower(member.name) == wanted || lower(member.email) == wanted) return &member;
  return nullptr;
}

// except skips the member being changed, so keeping one's own name is allowed; -1 is passed when
// no one is excluded.
bool nameTaken(const ServiceData& data, const std::string& name, int64_t except) {
  for (const auto& member : data.members)
    if (member.id != except && lower(member.name) == lower(name)) return true;
  return false;
}

// An empty address is never counted as taken.
bool emailTaken(const ServiceData& data, const std::string& email, int64_t except) {
  for (const auto& member : data.members)
    if (member.id != except && !email.empty() && lower(member.email) == lower(email)) return true;
  return false;
}

bool passwordMatches(const ServiceData& data, int64_t id, const std::string& password) {
  const auto found = data.memberPasswords.find(id);
  // An empty stored password matches nothing, not even an empty one.
  return found != data.memberPasswords.end() && !found->second.empty() && found->second == password;
}

// Limit on the personal text, counted in graphemes rather than bytes.
constexpr size_t kMaxPersonal = 250;

// The three totals and their ranks, joined by ">".
std::string statsFields(const ServiceMember& member, const std::vector<ServiceMember>& all) {
  // Six fields: points, check-ins and satellites seen, then the rank of each.
  return std::to_string(member.points) + ">" + std::to_string(member.checkIns) + ">" +
         std::to_string(member.satellitesSeen) + ">" +
         std::to_string(rankOf(all, &ServiceMember::points, member.points)) + ">" +
         std::to_string(rankOf(all, &ServiceMember::checkIns, member.checkIns)) + ">" +
         std::to_string(rankOf(all, &ServiceMember::satellitesSeen, member.satellitesSeen));
}

// Escapes the five HTML-special characters so that a request value can be placed in page text.
std::string htmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string loginReply(const ServiceRequest& request, ServiceData& data) {
  const std::string password = request.field("password");
  ServiceMember* member = findByIdentifier(data, request.field("username"));
  // The same "-1" is returned for an unknown member and for a wrong password.
  if (!member || !passwordMatches(data, member->id, password)) return "-1";
  // On success the reply is the id, then ">", then the nine catch-up fields.
  return std::to_string(member->id) + ">" + catchUpReply(std::to_string(member->id), data);
}

std::string newAccountReply(const ServiceRequest& request, ServiceData& data) {
  // The name, e-mail and personal text lose their separators before the checks; the password is
  // kept as sent.
  const std::string name = field(request.field("username"));
  const std::string password = request.field("password");
  const std::string email = field(request.field("email"));
  const std::string personal = field(request.field("personal"));
  // The checks run in this order and the first failure decides the code: -4 for a missing field,
  // -1 for a taken name, -2 for a taken e-mail, -3 for personal text that is too long.
  if (name.empty() || password.empty() || email.empty()) return "-4";
  if (nameTaken(data, name, -1)) return "-1";
  if (emailTaken(data, email, -1)) return "-2";
  if (ui::graphemeCount(personal) > kMaxPersonal) return "-3";
  // New ids start after 104: with the sample members, or with none, the first new account gets
  // 105.
  int64_t id = 104;
  for (const auto& member : data.members) id = std::max(id, member.id);
  ServiceMember member;
  member.id = id + 1;
  member.name = name;
  member.personal = personal;
  member.email = email;
  data.members.push_back(member);
  data.memberPasswords[member.id] = password;
  return std::to_string(member.id) + ">";
}

std::string updateReply(const ServiceRequest& request, ServiceData& data) {
  // Every change needs the member's id and current password, and "1" reports success.
  ServiceMember* member = findById(data, request.field("userID"));
  if (!member || !passwordMatches(data, member->id, request.field("password"))) return "-1";
  const std::string type = request.field("type");
  const std::string content = request.field("content");
  // Type 0 renames the member, answering "0" for an empty or taken name.
  if (type == "0") {
    if (field(content).empty() || nameTaken(data, field(content), member->id)) return "0";
    member->name = field(content);
  } else if (type == "1") {
    // The limit is counted on content before its separators are stripped.
    if (ui::graphemeCount(content) > kMaxPersonal) return "2";
    member->personal = field(content);
  } else if (type == "2") {
    if (content.empty()) return "-1";
    data.memberPasswords[member->id] = content;
  } else if (type == "3") {
    // An empty address passes, since emailTaken never reports one as taken.
    if (emailTaken(data, field(content), member->id)) return "3";
    member->email = field(content);
  } else {
    // Unknown types change nothing and answer with an empty reply.
    return "";
  }
  return "1";
}

}  // namespace

// Four fixed members; 101 and 103 tie on points, so rank ties show in replies.
std::vector<ServiceMember> sampleMembers() {
  return {
      {101, "STARGAZER", "Watching the sky since 1997.", "stargazer@example.org", 1250, 48, 31},
      {102, "NIGHT OWL", "", "owl@example.net", 310, 12, 9},
      {103, "ORBIT FAN", "ISS every night!", "not an address", 1250, 50, 40},
      {104, "NEWCOMER", "Hello.", "newcomer@example.com", 0, 0, 0},
  };
}

std::string catchUpReply(const std::string& userId, const ServiceData& data) {
  const auto id = wholeNumber(userId);
  // An unparsable or negative id gives an empty reply; a well-formed id with no matching member
  // gives "noacc".
  if (!id || *id <= -1) return "";
  for (const auto& member : data.members) {
    if (member.id != *id) continue;
    const auto& all = data.members;
    // Nine fields: name, personal text, e-mail, the three totals and their three ranks.
    return field(member.name) + ">" + field(member.personal) + ">" + field(member.email) + ">" +
           std::to_string(member.points) + ">" + std::to_string(member.checkIns) + ">" +
           std::to_string(member.satellitesSeen) + ">" +
           std::to_string(rankOf(all, &ServiceMember::points, member.points)) + ">" +
           std::to_string(rankOf(all, &ServiceMember::checkIns, member.checkIns)) + ">" +
           std::to_string(rankOf(all, &ServiceMember::satellitesSeen, member.satellitesSeen));
  }
  return "noacc";
}

void registerAccountScripts(LocalService& service) {
  // Each script name maps to a handler that turns the request into a text reply. Handlers may
  // change data, as new accounts and updates do.
  service.addScript(kCatchUpScript, [](const ServiceRequest& request, ServiceData& data) {
    return ServiceReply::text(catchUpReply(request.field("userID"), data));
  });
  service.addScript("appLogin5-3-2023.php", [](const ServiceRequest& request, ServiceData& data) {
    return ServiceReply::text(loginReply(request, data));
  });
  service.addScript("appNewAccNew.php", [](const ServiceRequest& request, ServiceData& data) {
    return ServiceReply::text(newAccountReply(request, data));
  });
  service.addScript("appRecovery.php", [](const ServiceRequest& request, ServiceData&) {
    // Answers "1" for any non-empty identifier without looking up a member.
    return ServiceReply::text(request.field("identifier").empty() ? "0" : "1");
  });
  service.addScript("appMyAccUpdate.php", [](const ServiceRequest& request, ServiceData& data) {
    const ServiceMember* member = findById(data, request.field("userID"));
    // An unknown or unparsable userID gives an empty reply, and no password is asked for.
    return ServiceReply::text(member ? statsFields(*member, data.members) : "");
  });
  service.addScript("appUpdateNew.php", [](const ServiceRequest& request, ServiceData& data) {
    return ServiceReply::text(updateReply(request, data));
  });
  service.addScript("olfaq", [](const ServiceRequest&, ServiceData&) {
    return ServiceReply::text(
        "<!DOCTYPE html><html><head><title>Orbelune FAQ</title></head><body>"
        "<h1>Frequently asked questions</h1><p>Why is a satellite not shown? Check the "
        "satellites shown settings.</p><p>How do check-ins work? Check in when a satellite "
        "passes overhead.</p></body></html>");
  });
  // The maker site's other pages that the app opens: its home page, donations and the store.
  for (const auto& [path, title] : std::vector<std::pair<std::string, std::string>>{
           {"", "Orbelune"}, {"donate", "Support Orbelune"}, {"store", "Orbelune in the store"}}) {
    // title is captured by value so each page keeps its own, and the empty path is registered like
    // any other.
    service.addScript(path, [title](const ServiceRequest&, ServiceData&) {
      return ServiceReply::text("<!DOCTYPE html><html><head><title>" + title +
                                "</title></head><body><h1>" + title +
                                "</h1><p>This page stands in for the maker's site.</p></body>"
                                "</html>");
    });
  }
  service.addScript("olcontact", [](const ServiceRequest& request, ServiceData&) {
    // The name comes from the request, so it is escaped before it goes into the HTML.
    const std::string name = request.field("name");
    return ServiceReply::text(
        "<!DOCTYPE html><html><head><title>Contact Orbelune</title></head><body><p>Hello" +
        (name.empty() ? std::string() : " " + htmlEscaped(name)) +
        ", write to us about any issue or idea.</p></body></html>");
  });
}

}  // namespace localservice
