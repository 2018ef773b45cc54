// The account scripts of the loopback service: its members and the start-up catch-up.
#include "tools/local_service/AccountScripts.h"

#include <charconv>
#include <optional>

#include "tools/local_service/LocalService.h"

namespace localservice {

namespace {

constexpr const char* kCatchUpScript = "appCatchup2-18-2023.php";

// The whole text as a decimal integer, or nothing.
std::optional<int64_t> wholeNumber(const std::string& text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// A field as the reply carries it: without the reply's own separators.
std::string field(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != '>' && c != '|') out += c;
  }
  return out;
}

// 1 + the number of members with a larger total.
int64_t rankOf(const std::vector<ServiceMember>& members, int64_t ServiceMember::*total,
               int64_t value) {
  int64_t rank = 1;
  for (const auto& other : members) {
    if (other.*total > value) ++rank;
  }
  return rank;
}

}  // namespace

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
  if (!id || *id <= -1) return "";
  for (const auto& member : data.members) {
    if (member.id != *id) continue;
    const auto& all = data.members;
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
  service.addScript(kCatchUpScript, [](const ServiceRequest& request, ServiceData& data) {
    return ServiceReply::text(catchUpReply(request.field("userID"), data));
  });
}

}  // namespace localservice
