// What the loopback web service answers from. Each group of scripts adds the fields it serves
// (catalogue rows, categories, events, accounts...) here, with defaults that make a small but
// complete world, so the program and the tests start from the same data.
//
// The LocalService owns one instance and hands it to the script handlers under its lock; tests
// change it through LocalService::update().
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/local_service/AccountScripts.h"
#include "tools/local_service/CardScripts.h"

namespace localservice {

// One chat message posted to "appChatPost.php".
struct ServiceChatMessage {
  int64_t from = 0;
  int64_t to = 0;
  std::string content;
  std::string dateTime;
};

struct ServiceData {
  // Members known to the account scripts.
  std::vector<ServiceMember> members = sampleMembers();
  // Members' check-ins with single satellites (none at start).
  std::vector<SatelliteCheckinTotals> satelliteCheckins;
  // Members' passwords by id, in memory only; a member without one cannot sign in.
  std::map<int64_t, std::string> memberPasswords;
  // Chat messages posted, oldest first (none at start).
  std::vector<ServiceChatMessage> chatMessages;
};

}  // namespace localservice
