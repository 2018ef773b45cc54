// The texts and colours of the satellite list's rows, apart from the cells that show them: the
// launch marks, the colour a rule gives a row, the header count, the footer by mode, the
// check-in points, and the row filters (text filter, favourites first).
//
// Promises: pure functions of their arguments (the device time zone for the dates); a row text is
// ">"-joined fields, split with empty pieces dropped; a field a row lacks reads as "".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/SharedTypes.h"
#include "platform/json/Json.h"

namespace satlist {

// Field `index` of a ">"-joined row, or "" when the row has fewer fields.
std::string rowField(const std::string& row, size_t index);
// The first id of a purpose field with several ids separated by ";".
std::string firstPurposeId(const std::string& purposeField);
// Whether a ";"-separated purpose field holds the id.
bool purposeFieldHolds(const std::string& purposeField, const std::string& id);

// "LAUNCHED " and the launch text, then the anniversary mark when it falls on `todaysDate`
// (launchdate::isLaunchAnniversary), then the new mark
// when it is a "MM/dd/yyyy" date fewer than 8 whole days before `today` (or after it).
std::string launchText(const std::string& launchDate, const std::string& todaysDate, double today);
inline constexpr const char* kAnniversaryMark = "  \U0001F382";
inline constexpr const char* kNewMark = "   \U0001F195";

// The palette slot whose rule colours a satellite row (fields of `SatListRow`), trying kind 0,
// then 1, then 2, each in slot order; the last match wins. None when no rule matches.
std::optional<size_t> satelliteRuleSlot(const std::vector<std::string>& fields,
                                        const std::vector<ColorRule>& rules,
                                        const std::vector<std::string>& countryIDs,
                                        const std::vector<std::string>& purposeIDs);
// The slot for a group row (kind 0 origins, 1 categories) or a check-in row (kind 2).
std::optional<size_t> ruleSlotFor(int kind, const std::string& id,
                                  const std::vector<ColorRule>& rules);

// The header's count: "LOADING" while searching, else the count and " RESULT" or " RESULTS".
std::string headerCountText(bool fetching, int count);
// The header's number in a mode: the rows shown in the modes whose rows are local (1, 2, 3),
// else the count of the last search.
int headerCount(int listMode, int searchDataCount, size_t rowsShown);
// The search's total from a reply's "totalCount": a count below the rows received so far, or
// beyond what an Int holds, is unknown and the rows received are counted instead.
int searchTotal(const json::Reader& totalCount, size_t rowsReceived);
// What the footer row says, by mode.
struct FooterState {
  int listMode = 0;
  bool fetching = false;
  bool failed = false;
  int searchDataCount = 0;
  int rowCount = 0;
  std::string searchText;
};
std::string footerText(const FooterState& state);
inline constexpr const char* kSearchFailedText =
    "THE SEARCH DID NOT ANSWER.\n\nTAP HERE TO TRY AGAIN.";

// Points of a check-in `km` away: the whole part of ((km / -650) + 1) x 80 + 20.
int checkinPoints(double km);
// A UTC "yyyy-MM-dd HH:mm:ss" time in the device's zone as "MM-dd hh:mm:ss a"; "" when the text
// does not read.
std::string checkinLocalTime(const std::string& utcText);

// The rows that contain the text, letter case ignored (all rows for "").
std::vector<std::string> filterRows(const std::vector<std::string>& rows, const std::string& text);
// The id of a row: the text before a ">" among its first 11 characters, else none.
std::optional<std::string> rowId(const std::string& row);
// Favourites first, in the reverse of their previous order; the other rows keep theirs.
std::vector<std::string> favouritesFirst(const std::vector<std::string>& rows,
                                         const std::vector<std::string>& favourites);

}  // namespace satlist
