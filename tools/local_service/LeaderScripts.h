// The global leaderboard of the loopback web service: "appLeaders11-15-2021.php" (form POST
// "userID", "listMode", optional "searchText") answers a LeaderboardReply text.
//
// Promises:
// - The reply has three sections joined by "|", in the order points, check-ins, distinct
//   satellites seen; each entry's fields are followed by ">": points entries name, personal
//   statement, points, user id, rank index; the other two name, personal statement, value,
//   points, user id, rank index.
// - A list is ranked by its value, highest first, ties by the lower user id; the rank index is
//   the 0-based place in the whole ranking, also when a search narrows the entries.
// - Without a search text all three sections are sent. With one (matched against the name,
//   letter case ignored), only the section of "listMode" (0 points, 1 check-ins, 2 satellites
//   seen; anything else counts as 0) is sent and the others are "_". A section without entries is
//   "_" too, so the reply always cuts into three non-empty sections.
// - Field texts never break the format: ">" and "|" become blanks and an empty text is sent as
//   one blank, so no field is lost when readers drop empty pieces.
// - registerLeaderScripts() serves the given members (the sample by default); registering again
//   replaces them, which is how tests change them.
//
// Limits: "userID" is not needed to rank and is ignored; at most kLeaderPageSize entries per
// section.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/local_service/LocalService.h"

namespace localservice {

inline constexpr const char* kLeaderboardScript = "appLeaders11-15-2021.php";
inline constexpr size_t kLeaderPageSize = 100;

struct LeaderMember {
  long userId = 0;
  std::string name;
  std::string personal;
  long points = 0;
  long checkIns = 0;
  long satsSeen = 0;
};

// A dozen members with distinct ids and a spread of scores.
std::vector<LeaderMember> sampleLeaderMembers();

// The reply text for a list mode and a search text ("" for none).
std::string leaderboardReply(const std::vector<LeaderMember>& members, int listMode,
                             const std::string& searchText);

// "appLeaders11-15-2021.php": the leaderboard of the given members.
void registerLeaderScripts(LocalService& service,
                           std::vector<LeaderMember> members = sampleLeaderMembers());

}  // namespace localservice
