// The check-ins' and nearby satellites' state on the main screen, at its initial values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
};
