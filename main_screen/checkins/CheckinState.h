// The check-ins' and nearby satellites' state on the main screen, at its initial values.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "main_screen/checkins/CheckinRules.h"

struct CheckinState {
  std::vector<std::string> nearbySatIdBin;
  std::vector<std::string> nearbySatPointBin;
  int64_t nearbySatCount = 0;
  int64_t nearbyPointCount = 0;
  int64_t NearbyCheckHelperBool = 0;
  std::vector<std::string> newRankNewSatBin;
  std::vector<double> distTmp;
  std::vector<std::string> nameTmp;
  std::vector<std::string> countryTmp;
  std::vector<std::string> purposeTmp;
  std::vector<int64_t> IDTmp;
  int64_t RemoveCount = 0;
  int64_t viewHelperBool = 0;

  // The nearby cycle that runs: starting the cycle again (a second start-up) moves it on, and the
  // passes and replies of an older cycle stop.
  uint64_t nearbyCycle = 0;
  // The check-in under way: a failed check-in moves it on, so its reply and its result poll stop.
  uint64_t checkinRun = 0;
  // Per satellite id, the mark of its latest check-in: the reset an hour later clears the row
  // only while the satellite still holds that mark.
  std::unordered_map<std::string, uint64_t> checkinMarks;
  uint64_t lastCheckinMark = 0;
  // The counted check-ins of the last hour, this run's and earlier runs' ("recentCheckins.txt",
  // read at the first nearby request).
  std::vector<checkins::RecentCheckin> recentCheckins;
  bool recentCheckinsRead = false;
};
