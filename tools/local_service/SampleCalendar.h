// The sample catalogue's dates: Unix seconds to UTC days and the service's date texts.
#pragma once

#include <string>

#include "common/CivilCalendar.h"

namespace localservice::sample {

inline constexpr double kDay = 86400.0;

// The UTC day of a Unix time, counted from 1970-01-01.
long dayIndexOf(double unix);
// "MM/dd/yyyy" of the UTC day.
std::string usDate(double unix);
// "yyyy-MM-dd" of the UTC day.
std::string isoDate(double unix);
// 00:00 UTC of a date, Unix seconds.
double unixOf(int y, int m, int d);

}  // namespace localservice::sample
