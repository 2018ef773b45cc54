// The texts of the details popup, apart from the popup that shows them: the status and decay
// line, the user's statistics and radio details from the details reply, the share phrase and
// link, the launch list's rows and the character count the share phrase uses.
//
// Promises: pure functions of their arguments; a reply that is not a JSON object reads as no
// check-ins and no radio details; ids in a share link are percent-encoded one by one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace satlist {

// The number of characters (grapheme clusters) of `text` equal to the one-character `character`.
size_t countOccurrences(const std::string& text, const std::string& character);

// The status line's text for an orbit value: the decay text for -1, "CANNOT TRACK" for 0,
// "TRACKABLE" for any other.
std::string statusText(int orbit, const std::string& decayDate);
// "DECAYED " and the date: as stored when it holds "/", else "yyyy-MM-dd" read as month/day/year
// without leading zeros ("2023-03-05" gives "DECAYED 3/5/2023"). A date too short for that form
// is shown as stored.
std::string decayText(const std::string& decayDate);
// The caption and value of `MoreDate2`: "DECAYED: " and the date for a decay text, else
// "STATUS: " and the status text.
std::pair<std::string, std::string> statusCaption(const std::string& status);

// What the details reply says: the check-ins and points (0 unless "checkedInWith" is "YES"; a
// value that is not a whole number counts as 0) and the radio details text ("" when
// "radioIncluded" is not true).
struct UserSatDetails {
  long long checks = 0;
  long long points = 0;
  bool radioIncluded = false;
  std::string radioText;
};
UserSatDetails readUserSatDetails(const std::string& replyBody);

// The share phrase and link. `goToList` is the go-to list (empty when none); `satId` and `name`
// the satellite shown. The link is `webAddress` + "/?ID=" + the ids, each percent-encoded.
struct ShareText {
  std::string phrase;
  std::string link;
};
ShareText detailsShareText(const std::vector<std::string>& goToList, const std::string& satId,
                           const std::string& name, const std::string& webAddress);

// One row of the launch list: id, name, origin id, category id, launch date, orbit, designator,
// NORAD number, joined by ">".
std::string launchRow(const std::string& id, const std::string& name, const std::string& country,
                      const std::string& purpose, const std::string& launch, int orbit,
                      const std::string& designator, const std::string& norad);

}  // namespace satlist
