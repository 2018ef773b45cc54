// The loopback service's check-in game: the satellites overhead ("appFetchNearbySats.php"), the
// check-in ("appCheckin1-1-2023.php") and the title pictures ("resources/app/title<n>.jpg").
//
// Promises:
// - Overhead is computed from the observer's place and the service's clock: the satellites in
//   orbit of the sample catalogue above the observer's horizon (elevation above 0 by the app's own
//   propagation script, SampleSky.h), highest first, at most kMostOverhead, the k-th giving
//   1 + k % 5 points. Tests may fix the set instead with setOverhead().
// - The nearby script answers "lat", "lon" (degrees, |lat| <= 90, |lon| <= 180) and
//   "alreadyCheckedIdList" (ids each followed by ",") with "count>total|id>id>...|points>...",
//   leaving out the listed ids; a position that is not such a number is answered "-1".
// - The check-in script answers the form "userID", "satID" and "points" (values each followed by
//   ">") and "dateTime" with "flag>...|old rank>new rank>never seen|records": flag "0" for a
//   satellite the user checked in with in the last hour (or earlier in the same request), "1"
//   otherwise; the records (SatelliteRecordText) of the requested satellites the catalogue holds.
//   State is kept per user id: the last check-in with each satellite, the satellites ever seen.
//   For a member, the points go to the member's total, check-ins and satellites seen, and to the
//   card's per-satellite totals; the ranks are by points (1 + members with more), the new rank
//   "0" when it did not change. Users who are not members get "0>0" ranks. An unreadable
//   "userID" or no satellite is answered "-1".
// - The title pictures 1 to kTitleImages are small JPEG pictures of one colour each
//   (titleImageColour).
//
// Limits: as the real service, it checks no credential (the member is named by the bare user id)
// and takes the points from its own overhead set, not from the request: a check-in request
// carries no place, so a satellite earns the points of the service's latest nearby answer that
// offered it, within kOfferSeconds, and nothing otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/local_service/SampleSky.h"

namespace localservice {

class LocalService;
struct CatalogueWorld;

inline constexpr const char* kNearbySatsScript = "appFetchNearbySats.php";
inline constexpr const char* kCheckinScript = "appCheckin1-1-2023.php";
inline constexpr const char* kTitleImagePrefix = "resources/app/title";
inline constexpr int kTitleImages = 8;
inline constexpr size_t kMostOverhead = 3;
inline constexpr double kOfferSeconds = 300;
inline constexpr double kDuplicateSeconds = 3600;

struct OverheadSatellite {
  std::string satId;
  int64_t points = 0;
};

// What the check-in scripts keep; changed only under the service's lock (LocalService::update).
struct CheckinWorld {
  // Unset: computed for each nearby request.
  std::optional<std::vector<OverheadSatellite>> overhead;
  // Per satellite id: the points the latest nearby answer offered and when (Unix seconds).
  struct Offer {
    int64_t points = 0;
    double unixTime = 0;
  };
  std::map<std::string, Offer> offered;
  // The propagation that finds what is overhead, kept warm between requests.
  std::shared_ptr<SkyThread> sky = std::make_shared<SkyThread>();
  // Per user id text: satellite id -> Unix time of the last check-in with it.
  std::map<std::string, std::map<std::string, double>> lastCheckin;
  // Per user id text: the satellites ever checked in with.
  std::map<std::string, std::set<std::string>> seen;
};

// Registers the three kinds of script on the catalogue world they read.
std::shared_ptr<CheckinWorld> registerCheckinScripts(LocalService& service,
                                                     std::shared_ptr<CatalogueWorld> catalogue);
// Chooses what is overhead (under the service's lock).
void setOverhead(LocalService& service, const std::shared_ptr<CheckinWorld>& world,
                 std::vector<OverheadSatellite> overhead);

// The RGB colour of title picture n (1 to kTitleImages).
std::array<uint8_t, 3> titleImageColour(int n);

}  // namespace localservice
