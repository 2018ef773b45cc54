// The loopback service's satellite card scripts: a member's statistics with one satellite and its
// radio details ("appUserSatDetails7-29-2023.php"), a category's description
// ("appPurposeDescription.php") and a random satellite ("appRandomSat.php").
//
// Promises:
// - The statistics script answers "userID" and "satID" (query or form) with a JSON object:
//   "checkedInWith" "YES" with "count" and "sum" as texts when the member has check-ins with the
//   satellite in ServiceData::satelliteCheckins, else "NO" with "0" and "0"; "radioIncluded"
//   true with one "radioItems" object for a satellite of the catalogue (radioItem), else false.
// - The random satellite script ("appRandomSat.php") answers one satellite on the globe as a
//   SatelliteRecordText, a different one each time in turn; "-1" when there is none.
// - The launched-with script ("appLaunchedWith.php") answers the form field "intldes" with the
//   launch of that designator as LaunchedWithReplyText: the launch part ("2023-001" of
//   "2023-001A") as the key, "|", every satellite of the launch as id, name and status (-1
//   decayed, 0 untrackable, 1 trackable), each field followed by ">", "|", the debris ids
//   separated by ">" (" " when none). A designator of no launch gets the empty text.
// - The picture script ("purposePicture.png", field "id") answers a category that has a picture
//   with its PNG (PurposePictures.h), the categories reply links to it; 404 otherwise.
// - The description script answers the form field "purposeID" with that category's long
//   description as plain text, and the empty text for an unknown category.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace localservice {

class LocalService;
struct CatalogueWorld;

inline constexpr const char* kUserSatDetailsScript = "appUserSatDetails7-29-2023.php";
inline constexpr const char* kPurposeDescriptionScript = "appPurposeDescription.php";
inline constexpr const char* kRandomSatelliteScript = "appRandomSat.php";
inline constexpr const char* kLaunchedWithScript = "appLaunchedWith.php";

// One member's check-ins with one satellite and the points they gave.
struct SatelliteCheckinTotals {
  int64_t userId = 0;
  std::string satId;
  int64_t count = 0;
  int64_t points = 0;
};

struct SampleCatalogue;
struct SampleSatellite;
// A satellite's radio details: its name and status, and for one with amateur radio on board
// (active or not) its channels (uplink, downlink or beacon, in MHz) and mode, which differ
// between satellites (a stable function of the id); one without says "no amateur radio on
// board" as its status.
nlohmann::json radioItem(const SampleSatellite& sat);

// The launched-with reply for a designator (the empty text when it names no launch).
std::string launchedWithText(const SampleCatalogue& catalogue, const std::string& designator);

// Registers the card scripts on the catalogue world they read.
void registerCardScripts(LocalService& service, std::shared_ptr<CatalogueWorld> world);

}  // namespace localservice
