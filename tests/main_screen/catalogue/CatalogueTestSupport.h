// Test support for the catalogue work: a main screen that records the starts of propagation
// chains, catalogue texts of any shape, and a check that every per-row list has `sats` entries.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main_screen/ViewController.h"
#include "platform/dispatch/Dispatch.h"

namespace orbtest {

inline const std::string kTleLine1 =
    "1 25544U 98067A   24001.50000000  .00016717  00000-0  10270-3 0  9009";
inline const std::string kTleLine2 =
    "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537";
inline const std::string kTle = kTleLine1 + "\r\n" + kTleLine2;

class CatalogueViewController : public ViewController {
 public:
  struct Start {
    int64_t row;
    int64_t token;
    double at;  // monotonic seconds on the manual clock
  };
  std::vector<Start> starts;

  // Chains are recorded, not started.
  CatalogueViewController() {
    chains().setStartWatchForTest([this](const PropagationChains::StartRequest& start) {
      starts.push_back({start.row, start.token, platform::clock().monotonic()});
      return false;
    });
  }

  // The tests drive the catalogue work themselves: the view loads without the start-up's
  // catalogue, leaderboard, news and catch-up requests.
  bool startsUpOnLoad() const override { return false; }
};

// One record as the catalogue reply holds it.
inline std::string recordJson(const std::string& id, int orbit, const std::string& tle = kTle,
                              const std::string& purpose = "5") {
  nlohmann::json record = {
      {"satID", id},     {"satName", "SAT " + id},     {"country", "3"},    {"purpose", purpose},
      {"tle", tle},      {"launchDate", "01/02/2020"}, {"norad", "9" + id}, {"orbit", orbit},
      {"decayDate", ""}, {"intldes", "2020-001A"},     {"period", "95.5"}};
  return record.dump();
}

// A catalogue reply with ids first, first+1, ... and the given orbit flags.
inline std::string catalogueText(const std::vector<int>& orbits, int firstId = 1,
                                 int64_t created = 0) {
  std::string text = "{\"satellites\":[";
  for (size_t i = 0; i < orbits.size(); ++i) {
    if (i) text += ",";
    text += recordJson(std::to_string(firstId + static_cast<int>(i)), orbits[i]);
  }
  return text + "],\"cacheCreatedTime\":" + std::to_string(created) + "}";
}

// The text form of records.
inline std::string recordText(const std::string& id, const std::string& orbit = "1") {
  return id + ">SAT " + id + ">3>5>" + kTle + ">01/02/2020>9" + id + ">" + orbit +
         ">>2020-001A>95.5>";
}

// Every per-row list of both screens has `sats` entries.
inline void expectRowListsMatch(const ViewController& vc) {
  const size_t n = static_cast<size_t>(vc.catalogue().sats());
  ASSERT_GE(vc.catalogue().sats(), 0);
  const std::vector<std::pair<const char*, size_t>> sizes = {
      {"satID", vc.catalogue().satID().size()},
      {"period", vc.catalogue().period().size()},
      {"satName", vc.catalogue().satName().size()},
      {"satCountry", vc.catalogue().satCountry().size()},
      {"satPurpose", vc.catalogue().satPurpose().size()},
      {"satTLE", vc.catalogue().satTLE().size()},
      {"satLaunch", vc.catalogue().satLaunch().size()},
      {"satNorad", vc.catalogue().satNorad().size()},
      {"decayDate", vc.catalogue().decayDate().size()},
      {"intldes", vc.catalogue().intldes().size()},
      {"orbit", vc.catalogue().orbit().size()},
      {"satTLEUsable", vc.catalogue().tleUsable().size()},
      {"posList", vc.catalogue().posList().size()},
      {"colorChange", vc.catalogue().colorChange().size()},
      {"DidCheckin", vc.catalogue().DidCheckin().size()},
      {"highlightStop", vc.catalogue().highlightStop().size()},
      {"objects", vc.catalogue().objects().size()},
      {"componentObjects", vc.catalogue().componentObjects().size()},
      {"nodes", vc.catalogue().nodes().size()},
      {"list satID", vc.SatListVC->catalogue().satID.size()},
      {"list satName", vc.SatListVC->catalogue().satName.size()},
      {"list satCountry", vc.SatListVC->catalogue().satCountry.size()},
      {"list satPurpose", vc.SatListVC->catalogue().satPurpose.size()},
      {"list satTLE", vc.SatListVC->catalogue().satTLE.size()},
      {"list satLaunch", vc.SatListVC->catalogue().satLaunch.size()},
      {"list satNorads", vc.SatListVC->catalogue().satNorads.size()},
      {"list decayDate", vc.SatListVC->catalogue().decayDate.size()},
      {"list intldes", vc.SatListVC->catalogue().intldes.size()},
      {"list orbit", vc.SatListVC->catalogue().orbit.size()},
  };
  for (const auto& [name, size] : sizes) EXPECT_EQ(size, n) << name;
  EXPECT_EQ(vc.SatListVC->catalogue().satID, vc.catalogue().satID());
}

}  // namespace orbtest
