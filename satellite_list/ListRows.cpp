// The texts and colours of the satellite list's rows (see ListRows.h).
#include "satellite_list/ListRows.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

#include "common/LaunchAnniversary.h"
#include "common/TextFold.h"
#include "common/TextSplit.h"
#include "platform/json/Json.h"

namespace satlist {

namespace {

// Seconds in a day, the unit launchText divides by to count whole days.
constexpr double kDay = 86400;

// A "MM/dd/yyyy" text as local midnight of that day; none when it does not read.
std::optional<double> localDay(const std::string& text) {
  // The trailing %c makes a text with anything after the year give four conversions, and so no
  // result; the moment returned is local noon of the day.
  int month = 0, day = 0, year = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%d/%d/%d%c", &month, &day, &year, &tail) != 3) return {};
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1) return {};
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = 12;  // noon: the day stays the day across a daylight-saving change
  parts.tm_isdst = -1;
  const std::time_t t = std::mktime(&parts);
  // mktime carries an out-of-range day into the next month, so day 31 of a 30-day month comes back
  // as the 1st; the changed day of month rejects it, as does a time mktime cannot give.
  if (t == -1 || parts.tm_mday != day) return {};
  return static_cast<double>(t);
}

// Local noon of the day holding the moment.
double localNoon(double unixTime) {
  // Fractional seconds are dropped before the local day is found, and mktime works out daylight
  // saving for that day's noon.
  const std::time_t t = static_cast<std::time_t>(std::floor(unixTime));
  std::tm parts{};
  localtime_r(&t, &parts);
  parts.tm_hour = 12;
  parts.tm_min = 0;
  parts.tm_sec = 0;
  parts.tm_isdst = -1;
  return static_cast<double>(std::mktime(&parts));
}

// True only when the text reads as an integer equal to id; a text that does not read matches no
// id.
bool sameIdAsInteger(const std::string& text, int id) {
  const std::optional<int64_t> value = json::parseInteger(text);
  return value && *value == id;
}

}  // namespace

std::string rowField(const std::string& row, size_t index) {
  const std::vector<std::string> fields = splitFields(row);
  return index < fields.size() ? fields[index] : "";
}

std::string firstPurposeId(const std::string& purposeField) {
  const std::vector<std::string> ids = splitOn(purposeField, ';');
  return ids.empty() ? "" : ids.front();
}

// Only a whole id matches: with ids 12 and 3, the id 1 is not held.
bool purposeFieldHolds(const std::string& purposeField, const std::string& id) {
  const std::vector<std::string> ids = splitOn(purposeField, ';');
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::string launchText(const std::string& launchDate, const std::string& todaysDate, double today) {
  std::string text = "LAUNCHED " + launchDate;
  if (launchdate::isLaunchAnniversary(launchDate, todaysDate)) text += kAnniversaryMark;
  if (const std::optional<double> launched = localDay(launchDate)) {
    // Both sides are local noons, so the difference is whole days give or take a daylight-saving
    // hour, and adding 0.5 before floor rounds that hour away: a launch seven days back gives 7
    // and the mark, eight days back gives 8 and none. A launch after today gives a negative count,
    // which also takes the mark.
    const double days = std::floor((localNoon(today) - *launched) / kDay + 0.5);
    if (days < 8) text += kNewMark;
  }
  return text;
}

std::optional<size_t> satelliteRuleSlot(const std::vector<std::string>& fields,
                                        const std::vector<ColorRule>& rules,
                                        const std::vector<std::string>& countryIDs,
                                        const std::vector<std::string>& purposeIDs) {
  const auto field = [&](size_t i) { return i < fields.size() ? fields[i] : std::string(); };
  // An entry counts only when it equals the row's value and also reads as the rule's integer id.
  const auto listed = [](const std::vector<std::string>& ids, const std::string& value, int id) {
    for (const std::string& entry : ids)
      if (entry == value && sameIdAsInteger(entry, id)) return true;
    return false;
  };
  std::optional<size_t> slot;
  // The kinds run origin (field 2), category (first id of field 3), then satellite id (field 0),
  // and each match overwrites slot. A later kind therefore outranks an earlier one, and within a
  // kind a later slot wins. With slot 0 a matching category rule and slot 1 a matching origin
  // rule, the origin pass sets 1, the category pass then sets 0, and 0 is returned.
  for (int kind = 0; kind <= 2; ++kind) {
    for (size_t i = 0; i < rules.size(); ++i) {
      const ColorRule& rule = rules[i];
      if (rule.kind != kind) continue;
      bool match = false;
      if (kind == 0) match = listed(countryIDs, field(2), rule.id);
      if (kind == 1) match = listed(purposeIDs, firstPurposeId(field(3)), rule.id);
      if (kind == 2) match = sameIdAsInteger(field(0), rule.id);
      if (match) slot = i;
    }
  }
  return slot;
}

std::optional<size_t> ruleSlotFor(int kind, const std::string& id,
                                  const std::vector<ColorRule>& rules) {
  std::optional<size_t> slot;
  for (size_t i = 0; i < rules.size(); ++i)
    if (rules[i].kind == kind && sameIdAsInteger(id, rules[i].id)) slot = i;
  return slot;
}

std::string headerCountText(bool fetching, int count) {
  if (fetching) return "LOADING";
  // A count of 1 reads "1 RESULT"; 0 and every other count take the plural.
  return std::to_string(count) + " RESULT" + (count == 1 ? "" : "S");
}

int headerCount(int listMode, int searchDataCount, size_t rowsShown) {
  if (listMode >= 1 && listMode <= 3) return static_cast<int>(rowsShown);
  return searchDataCount;
}

int searchTotal(const json::Reader& totalCount, size_t rowsReceived) {
  const int64_t received = static_cast<int64_t>(rowsReceived);
  const int64_t count = totalCount.integer();
  // A reported 40 with 50 rows received gives 50, and a count too big for int also falls back to
  // the rows received.
  if (count < received || count > std::numeric_limits<int>::max())
    return static_cast<int>(received);
  return static_cast<int>(count);
}

std::string footerText(const FooterState& s) {
  if (s.fetching) return "LOADING";
  const std::string notFound = "DIDN'T FIND THE SATELLITE YOU WERE LOOKING FOR?\n\n";
  switch (s.listMode) {
    case 0:
    case 6: {
      if (s.failed) return kSearchFailedText;
      if (s.searchDataCount == s.rowCount)
        return notFound +
               (s.listMode == 0 ? "REQUEST A SATELLITE." : "DISABLE YOUR SEARCH FILTER.");
      // g_utf8_strlen counts characters, not bytes. With a total of 120 and 50 rows shown, the
      // text ends "LOAD THE REMAINING 70".
      if (g_utf8_strlen(s.searchText.c_str(), -1) >= 3)
        return notFound + "LOAD THE REMAINING " + std::to_string(s.searchDataCount - s.rowCount);
      return notFound + "TRY NARROWING YOUR SEARCH";
    }
    case 1:
      return "DIDN'T FIND THE ORIGIN YOU WERE LOOKING FOR?\n\nREQUEST AN ORIGIN.";
    case 2:
      return "DIDN'T FIND THE CATEGORY YOU WERE LOOKING FOR?\n\nREQUEST A TYPE.";
    case 3:
      return "YOU'RE CURRENTLY ON THE CHECK-IN PAGE!\n\nTAP HERE TO GO TO THE SATLIST.";
    case 4:
      return "YOU'RE CURRENTLY ON THE LOCAL SEARCH PAGE!\n\nTAP HERE TO GO TO THE SATLIST.";
    case 5:
      return "YOU'RE VIEWING SATS FROM A SPECIFIC LAUNCH!\n\nTAP HERE TO GO TO THE SATLIST.";
    default:
      return "";
  }
}

int checkinPoints(double km) {
  // At 0 km this gives 100, at 325 km 60 and at 650 km 20. Past 812.5 km the result turns
  // negative. trunc cuts toward zero, so 61.9 gives 61.
  return static_cast<int>(std::trunc(((km / -650.0) + 1.0) * 80.0 + 20.0));
}

std::string checkinLocalTime(const std::string& utcText) {
  std::tm parts{};
  char tail = 0;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (std::sscanf(utcText.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
    return "";
  parts.tm_year = y - 1900;
  parts.tm_mon = mo - 1;
  parts.tm_mday = d;
  parts.tm_hour = h;
  parts.tm_min = mi;
  parts.tm_sec = s;
  const std::time_t t = timegm(&parts);
  std::tm local{};
  localtime_r(&t, &local);
  char out[40];
  std::strftime(out, sizeof out, "%m-%d %I:%M:%S ", &local);
  // AM or PM comes from the hour itself rather than from strftime's %p. Hour 13 prints as "01"
  // with PM, and hour 0 as "12" with AM.
  return std::string(out) + (local.tm_hour < 12 ? "AM" : "PM");
}

std::vector<std::string> filterRows(const std::vector<std::string>& rows, const std::string& text) {
  if (text.empty()) return rows;
  const CaselessNeedle needle(text);
  std::vector<std::string> kept;
  for (const std::string& row : rows)
    if (needle.foundIn(row)) kept.push_back(row);
  return kept;
}

std::optional<std::string> rowId(const std::string& row) {
  const size_t mark = row.find('>');
  // The ">" must sit within the first 11 characters, so an id holds at most 10 characters. A row
  // that starts with ">" gives an empty id.
  if (mark == std::string::npos || mark > 10) return {};
  return row.substr(0, mark);
}

std::vector<std::string> favouritesFirst(const std::vector<std::string>& rows,
                                         const std::vector<std::string>& favourites) {
  // Each favourite row in turn is put in front: the last one walked ends up first.
  std::vector<std::string> front, rest;
  for (const std::string& row : rows) {
    const std::optional<std::string> id = rowId(row);
    const bool favourite = id && !id->empty() &&
                           std::find(favourites.begin(), favourites.end(), *id) != favourites.end();
    (favourite ? front : rest).push_back(row);
  }
  // Rows A (favourite), B and C (favourite) collect front as A, C and rest as B; the reversal and
  // the append give C, A, B.
  std::reverse(front.begin(), front.end());
  front.insert(front.end(), rest.begin(), rest.end());
  return front;
}

}  // namespace satlist
