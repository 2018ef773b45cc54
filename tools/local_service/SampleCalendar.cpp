/*
 * Converts between Unix seconds and UTC calendar days for the sample catalogue. Every conversion
 * goes through a whole-day count from 1970-01-01, which the shared civil-calendar helpers turn
 * into year, month and day and back.
 */
#include "tools/local_service/SampleCalendar.h"

#include <cmath>

#include "tools/local_service/SampleText.h"

namespace localservice::sample {

using calendar::CivilDate;
using calendar::civilFromDays;
using calendar::daysFromCivil;

// Floor rather than truncation keeps times before 1970 on the earlier day: -1 s gives day -1, not
// day 0.
long dayIndexOf(double unix) {
  return static_cast<long>(std::floor(unix / kDay));
}

std::string usDate(double unix) {  // MM/dd/yyyy
  const CivilDate c = civilFromDays(dayIndexOf(unix));
  return format("%02d/%02d/%04d", c.month, c.day, c.year);
}

std::string isoDate(double unix) {  // yyyy-MM-dd
  const CivilDate c = civilFromDays(dayIndexOf(unix));
  return format("%04d-%02d-%02d", c.year, c.month, c.day);
}

double unixOf(int y, int m, int d) {
  return static_cast<double>(daysFromCivil(y, m, d)) * kDay;
}

}  // namespace localservice::sample
