// Local date fields to and from instants for the calendar trigger.
#include "platform/notifications/CalendarTrigger.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include "platform/dispatch/LocalTime.h"

namespace platform {

namespace {

// Builds a struct tm from the fields, with `isDst` as the daylight-saving guess that mktime uses
// to pick an offset, so that the flags 0 and 1 give the two readings of an ambiguous local time.
std::tm fieldsTm(const DateComponents& c, int isDst) {
  std::tm tm{};
  tm.tm_year = c.year - 1900;
  tm.tm_mon = c.month - 1;
  tm.tm_mday = c.day;
  tm.tm_hour = c.hour;
  tm.tm_min = c.minute;
  tm.tm_sec = c.second;
  tm.tm_isdst = isDst;
  return tm;
}

// Gregorian month lengths. `month` must be 1..12 because it indexes kDays directly. For example,
// 2000 is a leap year (divisible by 400) but 1900 is not (divisible by 100 only).
int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// mktime normalises fields that name no local time, so a round trip that changes any field means
// that reading did not name these fields.
bool sameFields(const std::tm& tm, const DateComponents& c) {
  return tm.tm_year == c.year - 1900 && tm.tm_mon == c.month - 1 && tm.tm_mday == c.day &&
         tm.tm_hour == c.hour && tm.tm_min == c.minute && tm.tm_sec == c.second;
}

}  // namespace

// Flooring keeps a negative fraction in the earlier second: -0.5 becomes -1, not 0.
DateComponents dateComponents(double unixTime) {
  const LocalTime t = localTime(std::floor(unixTime));
  return {t.year, t.month, t.day, t.hour, t.minute, t.second, t.utcOffsetSeconds};
}

std::optional<double> CalendarTrigger::triggerTime() const {
  const DateComponents& c = components;
  // The daysInMonth check rejects dates like 30 February. A second of 60 passes this range check
  // and is left to mktime.
  if (c.month < 1 || c.month > 12 || c.day < 1 || c.day > 31 || c.hour < 0 || c.hour > 23 ||
      c.minute < 0 || c.minute > 59 || c.second < 0 || c.second > 60 ||
      c.day > daysInMonth(c.year, c.month))
    return std::nullopt;
  // Every instant whose local fields are exactly these: none, one, or two in a repeated hour.
  std::vector<std::pair<std::time_t, long>> matches;
  // Outside a transition, a wrong flag either shifts the time (and sameFields rejects it) or gives
  // the same instant (and the duplicate check drops it). In a repeated hour, both readings
  // survive, one offset change apart.
  for (int isDst : {0, 1}) {
    std::tm tm = fieldsTm(c, isDst);
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) continue;
    std::tm back{};
    if (!localtime_r(&t, &back) || !sameFields(back, c)) continue;
    bool known = false;
    for (const auto& m : matches) known = known || m.first == t;
    // Keeps the offset that the instant reads back with, so it can be matched against a stored
    // utcOffsetSeconds below.
    if (!known) matches.emplace_back(t, back.tm_gmtoff);
  }
  // Neither reading round-trips, so the larger mktime result is taken. In a 02:00 to 03:00 change,
  // 02:30 read at the standard offset is the later instant, 03:30 local.
  if (matches.empty()) {
    // A skipped time: read with the offset before the change, which lands past it.
    std::time_t latest = static_cast<std::time_t>(-1);
    for (int isDst : {0, 1}) {
      std::tm tm = fieldsTm(c, isDst);
      const std::time_t t = std::mktime(&tm);
      if (t != static_cast<std::time_t>(-1)) latest = std::max(latest, t);
    }
    // Both mktime calls failed, for example for a year outside time_t's range.
    if (latest == static_cast<std::time_t>(-1)) return std::nullopt;
    return static_cast<double>(latest);
  }
  // A stored offset picks the occurrence it was read with, as the output of dateComponents does.
  // With no match, the code falls through to the earliest occurrence.
  if (c.utcOffsetSeconds)
    for (const auto& m : matches)
      if (m.second == *c.utcOffsetSeconds) return static_cast<double>(m.first);
  std::time_t first = matches.front().first;
  for (const auto& m : matches) first = std::min(first, m.first);
  return static_cast<double>(first);
}

std::optional<NotificationRequest> calendarRequest(std::string identifier,
                                                   NotificationContent content,
                                                   const CalendarTrigger& trigger) {
  const auto time = trigger.triggerTime();
  if (!time) return std::nullopt;
  return NotificationRequest{std::move(identifier), std::move(content), *time};
}

}  // namespace platform
