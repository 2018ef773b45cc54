#include "tools/local_service/LeaderScripts.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/json/Json.h"

namespace localservice {

namespace {

// A field as sent: no separators, never empty.
std::string field(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c == '>' || c == '|') c = ' ';
  }
  return out.empty() ? " " : out;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

long valueOf(const LeaderMember& member, int list) {
  switch (list) {
    case 1:
      return member.checkIns;
    case 2:
      return member.satsSeen;
    default:
      return member.points;
  }
}

std::string section(const std::vector<LeaderMember>& members, int list, const std::string& needle) {
  std::vector<const LeaderMember*> ranked;
  ranked.reserve(members.size());
  for (const auto& member : members) ranked.push_back(&member);
  std::stable_sort(ranked.begin(), ranked.end(), [list](const auto* a, const auto* b) {
    const long va = valueOf(*a, list);
    const long vb = valueOf(*b, list);
    return va != vb ? va > vb : a->userId < b->userId;
  });
  std::string text;
  size_t sent = 0;
  for (size_t rank = 0; rank < ranked.size() && sent < kLeaderPageSize; ++rank) {
    const LeaderMember& m = *ranked[rank];
    if (!needle.empty() && lower(m.name).find(needle) == std::string::npos) continue;
    text += field(m.name) + ">" + field(m.personal) + ">";
    if (list != 0) text += std::to_string(valueOf(m, list)) + ">";
    text += std::to_string(m.points) + ">" + std::to_string(m.userId) + ">" + std::to_string(rank) +
            ">";
    ++sent;
  }
  return text.empty() ? "_" : text;
}

}  // namespace

std::vector<LeaderMember> sampleLeaderMembers() {
  return {
      {7, "NIGHTOWL", "CLEAR SKIES EVERY NIGHT", 12450, 410, 233},
      {12, "ORBITHUNTER", "CHASING THE STATION", 8300, 290, 180},
      {15, "STARGAZER", "FROM THE HILLS", 6120, 250, 201},
      {21, "LOWEARTH", "LEO ONLY", 4410, 160, 95},
      {23, "SKYWATCHER", "HELLO FROM THE COAST", 3000, 130, 88},
      {31, "APOGEE", "ALWAYS LOOKING UP", 2875, 142, 76},
      {34, "PERIGEE", "NEW HERE", 1500, 61, 40},
      {40, "MOLNIYA", "ELLIPTICAL FAN", 940, 45, 31},
      {42, "GEOFAN", "FOLLOWING THE BELT", 700, 22, 17},
      {55, "DEBRISWATCH", "COUNTING FRAGMENTS", 320, 19, 19},
      {61, "FIRSTPASS", "MY FIRST CHECK-IN", 100, 4, 4},
      {64, "QUIETSKY", "CLOUDY MOSTLY", 0, 0, 0},
  };
}

std::string leaderboardReply(const std::vector<LeaderMember>& members, int listMode,
                             const std::string& searchText) {
  if (listMode < 0 || listMode > 2) listMode = 0;
  const std::string needle = lower(searchText);
  std::string reply;
  for (int list = 0; list < 3; ++list) {
    if (list > 0) reply += "|";
    reply += needle.empty() || list == listMode ? section(members, list, needle) : "_";
  }
  return reply;
}

void registerLeaderScripts(LocalService& service, std::vector<LeaderMember> members) {
  service.addScript(kLeaderboardScript, [members = std::move(members)](
                                            const ServiceRequest& request, ServiceData&) {
    const int listMode =
        static_cast<int>(json::parseInteger(request.field("listMode")).value_or(0));
    return ServiceReply::text(leaderboardReply(members, listMode, request.field("searchText")));
  });
}

}  // namespace localservice
