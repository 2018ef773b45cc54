#include "tools/local_service/LeaderScripts.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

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

int64_t valueOf(const ServiceMember& member, int list) {
  switch (list) {
    case 1:
      return member.checkIns;
    case 2:
      return member.satellitesSeen;
    default:
      return member.points;
  }
}

std::string section(const std::vector<ServiceMember>& members, int list,
                    const std::string& needle) {
  std::vector<const ServiceMember*> ranked;
  ranked.reserve(members.size());
  for (const auto& member : members) ranked.push_back(&member);
  std::stable_sort(ranked.begin(), ranked.end(), [list](const auto* a, const auto* b) {
    const int64_t va = valueOf(*a, list);
    const int64_t vb = valueOf(*b, list);
    return va != vb ? va > vb : a->id < b->id;
  });
  std::string text;
  size_t sent = 0;
  size_t rank = 0;
  for (size_t place = 0; place < ranked.size() && sent < kLeaderPageSize; ++place) {
    const ServiceMember& m = *ranked[place];
    // Equal values share the rank of the first of them.
    if (place == 0 || valueOf(*ranked[place - 1], list) != valueOf(m, list)) rank = place;
    if (!needle.empty() && lower(m.name).find(needle) == std::string::npos) continue;
    text += field(m.name) + ">" + field(m.personal) + ">";
    if (list != 0) text += std::to_string(valueOf(m, list)) + ">";
    text +=
        std::to_string(m.points) + ">" + std::to_string(m.id) + ">" + std::to_string(rank) + ">";
    ++sent;
  }
  return text.empty() ? "_" : text;
}

}  // namespace

std::string leaderboardReply(const std::vector<ServiceMember>& members, int listMode,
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

void registerLeaderScripts(LocalService& service) {
  service.addScript(kLeaderboardScript, [](const ServiceRequest& request, ServiceData& data) {
    const int64_t mode = json::parseInteger(request.field("listMode")).value_or(0);
    const int listMode = mode >= 0 && mode <= 2 ? static_cast<int>(mode) : 0;
    return ServiceReply::text(
        leaderboardReply(data.members, listMode, request.field("searchText")));
  });
}

}  // namespace localservice
