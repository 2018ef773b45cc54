// A one-time notification trigger made of local date fields (year, month, day, hour, minute,
// second) in the machine's time zone, as the phone's calendar trigger is, and its instant.
//
// Promises:
// - dateComponents(t) gives the local fields of a Unix time and the zone's offset then; the
//   trigger made of them falls due at t again, also in the repeated hour at the end of
//   daylight-saving time (the offset picks the occurrence).
// - Fields that name a time twice (the repeated hour) without a matching offset give the first
//   occurrence; fields that name no time (the hour skipped at the start of daylight-saving time)
//   give the instant the same distance past the skip (02:30 in a 02:00 -> 03:00 change is 03:30).
// - Fields out of range (month 13, day 0, ...) give no instant.
#pragma once

#include <optional>
#include <string>

#include "platform/notifications/NotificationCentre.h"

namespace platform {

struct DateComponents {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // The zone's offset from UTC, in seconds, that the fields were read with, when known.
  std::optional<long> utcOffsetSeconds;
  bool operator==(const DateComponents&) const = default;
};

// The local fields of a Unix time (whole seconds, the fraction dropped).
DateComponents dateComponents(double unixTime);

struct CalendarTrigger {
  DateComponents components;
  bool repeats = false;
  // The instant the fields name, in Unix seconds; none when they name none.
  std::optional<double> triggerTime() const;
};

// A request of identifier, content and calendar trigger, as the centre keeps it (at the instant
// the trigger names); none when the fields name no instant.
std::optional<NotificationRequest> calendarRequest(std::string identifier,
                                                   NotificationContent content,
                                                   const CalendarTrigger& trigger);

}  // namespace platform
