// The global leaderboard of the loopback web service: "appLeaders11-15-2021.php" (form POST
// "userID", "listMode", optional "searchText") answers a LeaderboardReply text.
//
// Promises:
// - The reply has three sections joined by "|", in the order points, check-ins, distinct
//   satellites seen; each entry's fields are followed by ">": points entries name, personal
//   statement, points, user id, rank index; the other two name, personal statement, value,
//   points, user id, rank index.
// - The entries are the service's members (ServiceData::members, the ones the account scripts
//   know). A list is ordered by its value, highest first, ties by the lower user id; the rank
//   index is the number of members with a larger value (0 for the leader, equal values share it,
//   as the catch-up's ranks do), also when a search narrows the entries.
// - Without a search text all three sections are sent. With one (matched against the name,
//   letter case ignored), only the section of "listMode" (0 points, 1 check-ins, 2 satellites
//   seen; anything else counts as 0) is sent and the others are "_". A section without entries is
//   "_" too, so the reply always cuts into three non-empty sections.
// - Field texts never break the format: ">" and "|" become blanks and an empty text is sent as
//   one blank, so no field is lost when readers drop empty pieces.
//
// Limits: "userID" is not needed to rank and is ignored; at most kLeaderPageSize entries per
// section.
//
// "appPals.php" (form POST "userID": the user's id and the friends' ids, joined by ","; the
// user's id first) answers a PalsReply text:
// - "||" when the list names nobody besides its first id (the user has no friends).
// - Otherwise three sections joined by "|" (points, check-ins, satellites seen) over the listed
//   ids that are members, each ranked as the leaderboard ranks; points entries name, personal
//   statement, points, user id; the other two name, personal statement, value, points, user id;
//   each field followed by ">". A section without entries is "_". Fields as above.
//
// "appChatPost.php" (form POST "fromID", "toID", "content", "dateTime") stores the message and
// answers "1" followed by the conversation of the two members (sender id > content > date and
// time, each followed by ">"), newest first; "0" when an id is no member, the content is empty
// or the date is not "yyyy-MM-dd HH:mm:ss". Like the web service it stands in for, it takes
// "fromID" on trust: it checks no credential.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/local_service/AccountScripts.h"
#include "tools/local_service/LocalService.h"

namespace localservice {

inline constexpr const char* kLeaderboardScript = "appLeaders11-15-2021.php";
inline constexpr size_t kLeaderPageSize = 100;
inline constexpr const char* kPalsScript = "appPals.php";
inline constexpr const char* kChatPostScript = "appChatPost.php";

// The reply text for a list mode and a search text ("" for none).
std::string leaderboardReply(const std::vector<ServiceMember>& members, int listMode,
                             const std::string& searchText);

// The friends reply for a "userID" list.
std::string palsReply(const std::vector<ServiceMember>& members, const std::string& userIds);

// The sample conversation: the sample member STARGAZER (101) and the friend ORBIT FAN (103), a
// few messages, oldest first. The program and the screen audit start the service with it; the
// tests' service starts with no messages.
inline constexpr int64_t kSampleChatMember = 101;
inline constexpr int64_t kSampleChatFriend = 103;
std::vector<ServiceChatMessage> sampleChatMessages();

// Registers "appLeaders11-15-2021.php", "appPals.php" and "appChatPost.php".
void registerLeaderScripts(LocalService& service);

}  // namespace localservice
