// The signed-in account's state on the main screen (points, check-in history, title ladder), at
// its initial values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SessionState {
  int64_t myID = -2;
  int64_t myPoints = 0;
  std::vector<std::string> prevCheckID;
  std::vector<std::string> prevCheckDatetime;
  std::vector<std::string> prevCheckPoints;
  int64_t myAccHold = 1;
  int64_t JustCheckedIn = 0;
  int64_t OpenCount = 0;
  int64_t OpenCount2 = 0;
  std::vector<std::string> TitleString;
  std::vector<std::string> TitleDescription;
  std::vector<std::string> TitleLink;
  std::vector<int64_t> TitleStartMark;
};
