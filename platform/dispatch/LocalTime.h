// Calendar fields of a Unix time, in the machine's time zone or in UTC.
#pragma once

namespace platform {

// Local time of a Unix time on this machine (localtime_r; no time-zone database needed).
struct LocalTime {
  int year, month, day, hour, minute, second, weekday;
  long utcOffsetSeconds;
};
LocalTime localTime(double unixTime);
LocalTime utcTime(double unixTime);

}  // namespace platform
