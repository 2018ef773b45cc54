// The loopback service's members and the account catch-up script "appCatchup2-18-2023.php".
//
// Promises:
// - sampleMembers() gives a small fixed set of members (ids 101 to 104) with profiles, totals
//   and a few deliberately odd values (an address that is not one, an empty statement).
// - The catch-up answers a form POST with "userID", "deviceID" and "version":
//   - "userID" missing, not a whole number, or -1 or below: the empty text (signed out);
//   - a whole number that names no member: "noacc";
//   - a member: nine fields joined by ">": name, statement, e-mail, points, check-ins,
//     satellites seen, then the ranks by points, by check-ins and by satellites seen among all
//     members (1 is the best; equal totals share a rank).
// - Field texts never hold ">" or "|": a member whose text would is answered with those
//   characters left out.
//
// Limits: the member is named by the bare user id, as the real service expects; the service
// checks no credential, so anyone may read any member's catch-up. That is the service's limit,
// not the client's to fix.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace localservice {

class LocalService;
struct ServiceData;

struct ServiceMember {
  int64_t id = 0;
  std::string name;
  std::string personal;
  std::string email;
  int64_t points = 0;
  int64_t checkIns = 0;
  int64_t satellitesSeen = 0;
};

// The members the service starts with.
std::vector<ServiceMember> sampleMembers();

// The catch-up reply for a "userID" field value, from the data's members.
std::string catchUpReply(const std::string& userId, const ServiceData& data);

// Registers "appCatchup2-18-2023.php".
void registerAccountScripts(LocalService& service);

}  // namespace localservice
