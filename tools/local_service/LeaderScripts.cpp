/*
 * Builds the text replies of the leaderboard, friends and chat-post scripts from the service's
 * members and stored chat messages. leaderboardReply and palsReply rank members by points,
 * check-ins or satellites seen, sorting pointers to the members rather than copies, and join the
 * three sections with "|". palsReply first splits the comma-separated ids and keeps the members
 * whose id matches one of them exactly. Every text field passes through field, so ">" and "|" stay
 * separators only. The chat script appends to ServiceData::chatMessages and replies with the
 * pair's whole conversation.
 */
#include "tools/local_service/LeaderScripts.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

#include "platform/json/Json.h"
#include "tools/local_service/ServiceData.h"
#include "tools/local_service/ServiceText.h"

namespace localservice {

namespace {

// A field as sent: no separators, never empty.
std::string field(const std::string& text) {
  // Separators become blanks and an empty text becomes one blank, e.g. "a|b" gives "a b" and ""
  // gives " ", so no piece is dropped when the reply is split.
  std::string out = text;
  for (char& c : out) {
    if (c == '>' || c == '|') c = ' ';
  }
  return out.empty() ? " " : out;
}

// List 1 is check-ins, list 2 satellites seen, and any other number reads as points.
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
    // Ties go to the lower id, so the order is fixed whatever the members' order in the input.
    return va != vb ? va > vb : a->id < b->id;
  });
  std::string text;
  size_t sent = 0;
  size_t rank = 0;
  // Only sent entries count toward kLeaderPageSize; entries skipped by the search do not.
  for (size_t place = 0; place < ranked.size() && sent < kLeaderPageSize; ++place) {
    const ServiceMember& m = *ranked[place];
    // Equal values share the rank of the first of them.
    if (place == 0 || valueOf(*ranked[place - 1], list) != valueOf(m, list)) rank = place;
    // The search filter runs after the rank is set, so a narrowed list keeps each member's
    // unfiltered rank.
    if (!needle.empty() && lower(m.name).find(needle) == std::string::npos) continue;
    text += field(m.name) + ">" + field(m.personal) + ">";
    // The points list has no separate value column, since points follows anyway.
    if (list != 0) text += std::to_string(valueOf(m, list)) + ">";
    text +=
        std::to_string(m.points) + ">" + std::to_string(m.id) + ">" + std::to_string(rank) + ">";
    ++sent;
  }
  // An empty section is sent as "_" so the reply always has three non-empty pieces.
  return text.empty() ? "_" : text;
}

std::optional<int64_t> idOf(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const auto value = json::parseInteger(text);
  // Text that does not print back identically, such as "007" or "+7", gives no id.
  if (!value || std::to_string(*value) != text) return std::nullopt;
  return value;
}

// The friends' section: the listed members ranked by the list's value, without rank indexes.
std::string palsSection(std::vector<const ServiceMember*> listed, int list) {
  std::stable_sort(listed.begin(), listed.end(), [list](const auto* a, const auto* b) {
    const int64_t va = valueOf(*a, list);
    const int64_t vb = valueOf(*b, list);
    return va != vb ? va > vb : a->id < b->id;
  });
  std::string text;
  for (const ServiceMember* m : listed) {
    text += field(m->name) + ">" + field(m->personal) + ">";
    if (list != 0) text += std::to_string(valueOf(*m, list)) + ">";
    text += std::to_string(m->points) + ">" + std::to_string(m->id) + ">";
  }
  return text.empty() ? "_" : text;
}

bool isServiceDate(const std::string& text) {
  if (text.size() != 19) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool digit = c >= '0' && c <= '9';
    // Only the shape is checked: "-" at 4 and 7, a blank at 10, ":" at 13 and 16, digits
    // elsewhere.
    if (i == 4 || i == 7 ? c != '-' : i == 10 ? c != ' ' : i == 13 || i == 16 ? c != ':' : !digit)
      return false;
  }
  return true;
}

}  // namespace

std::string palsReply(const std::vector<ServiceMember>& members, const std::string& userIds) {
  std::vector<std::string> ids;
  size_t start = 0;
  // Empty pieces from ",," or a trailing comma are skipped.
  while (start <= userIds.size()) {
    const size_t comma = userIds.find(',', start);
    const std::string piece =
        userIds.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!piece.empty()) ids.push_back(piece);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // One id or none means the list names only the user, so there are no friends to rank.
  if (ids.size() <= 1) return "||";
  std::vector<const ServiceMember*> listed;
  // Members come out in their stored order, each at most once even when an id repeats.
  for (const auto& member : members) {
    for (const auto& id : ids) {
      if (idOf(id) == member.id) {
        listed.push_back(&member);
        break;
      }
    }
  }
  return palsSection(listed, 0) + "|" + palsSection(listed, 1) + "|" + palsSection(listed, 2);
}

std::string leaderboardReply(const std::vector<ServiceMember>& members, int listMode,
                             const std::string& searchText) {
  if (listMode < 0 || listMode > 2) listMode = 0;
  const std::string needle = lower(searchText);
  std::string reply;
  for (int list = 0; list < 3; ++list) {
    if (list > 0) reply += "|";
    // With a search only the chosen list's section is built; the others are "_".
    reply += needle.empty() || list == listMode ? section(members, list, needle) : "_";
  }
  return reply;
}

std::vector<ServiceChatMessage> sampleChatMessages() {
  const int64_t me = kSampleChatMember, pal = kSampleChatFriend;
  return {
      {pal, me, "Did you catch the station tonight?", "2026-12-13 18:02:00"},
      {me, pal, "Yes! Bright as anything over the river, then gone into the shadow.",
       "2026-12-13 18:05:00"},
      {pal, me, "Hubble passes at 6:40 tomorrow, low in the south.", "2026-12-13 18:07:00"},
      {me, pal, "I'll be out with the binoculars.", "2026-12-13 18:09:00"},
  };
}

void registerLeaderScripts(LocalService& service) {
  service.addScript(kLeaderboardScript, [](const ServiceRequest& request, ServiceData& data) {
    const int64_t mode = json::parseInteger(request.field("listMode")).value_or(0);
    // A missing or non-numeric listMode reads as 0, as does a number outside 0 to 2.
    const int listMode = mode >= 0 && mode <= 2 ? static_cast<int>(mode) : 0;
    return ServiceReply::text(
        leaderboardReply(data.members, listMode, request.field("searchText")));
  });
  service.addScript(kPalsScript, [](const ServiceRequest& request, ServiceData& data) {
    return ServiceReply::text(palsReply(data.members, request.field("userID")));
  });
  service.addScript(kChatPostScript, [](const ServiceRequest& request, ServiceData& data) {
    const auto from = idOf(request.field("fromID"));
    const auto to = idOf(request.field("toID"));
    const auto isMember = [&data](std::optional<int64_t> id) {
      return id && std::any_of(data.members.begin(), data.members.end(),
                               [&](const ServiceMember& m) { return m.id == *id; });
    };
    std::string content = request.field("content");
    // Blanking runs before the emptiness check, so a content of "|" alone is stored as " ".
    for (char& c : content) {
      if (c == '>' || c == '|') c = ' ';
    }
    const std::string dateTime = request.field("dateTime");
    if (!isMember(from) || !isMember(to) || content.empty() || !isServiceDate(dateTime))
      return ServiceReply::text("0");
    // The message is stored before the reply is built, so the reply already contains it.
    data.chatMessages.push_back({*from, *to, content, dateTime});
    std::string reply = "1>";
    // Walking backwards over the appended messages gives newest first.
    for (auto it = data.chatMessages.rbegin(); it != data.chatMessages.rend(); ++it) {
      const bool between =
          (it->from == *from && it->to == *to) || (it->from == *to && it->to == *from);
      if (between)
        reply += std::to_string(it->from) + ">" + field(it->content) + ">" + it->dateTime + ">";
    }
    return ServiceReply::text(reply);
  });
}

}  // namespace localservice
