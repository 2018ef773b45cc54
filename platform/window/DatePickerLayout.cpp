// The date picker's field boxes and calendar steps.
#include "platform/window/DatePickerLayout.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace window {

namespace {

constexpr double kBoxHeight = 34;
constexpr double kPadding = 8;
constexpr double kWidths[3] = {44, 32, 50};  // "Sep", "30,", "2026" at the system font's 15

int daysInMonth(int year, int month0) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month0 == 1 && leap ? 29 : days[month0];
}

}  // namespace

DatePickerLayout datePickerLayout(ui::Rect bounds) {
  DatePickerLayout layout;
  // Natural width: 8 + 44 + 32 + 50 + 8 = 142 points.
  const double natural = kPadding * 2 + kWidths[0] + kWidths[1] + kWidths[2];
  const double width = std::min(bounds.width, natural);
  // Bounds 71 wide give k = 0.5, so the padding and each field are halved; wider bounds leave k at
  // 1.
  const double k = natural > 0 ? width / natural : 0;  // narrower pickers squeeze every part
  const double height = std::min(bounds.height, kBoxHeight);
  // The box sits at the right edge, centred vertically.
  layout.box = {bounds.maxX() - width, bounds.y + (bounds.height - height) / 2, width, height};
  double x = layout.box.x + kPadding * k;
  for (int i = 0; i < 3; ++i) {
    layout.fields[i] = {x, layout.box.y, kWidths[i] * k, height};
    x += kWidths[i] * k;
  }
  return layout;
}

std::optional<DateField> dateFieldAt(ui::Rect bounds, ui::Point p) {
  const DatePickerLayout layout = datePickerLayout(bounds);
  if (!layout.box.contains(p)) return std::nullopt;
  // The padding belongs to the field beside it.
  if (p.x < layout.fields[1].x) return DateField::Month;
  if (p.x < layout.fields[2].x) return DateField::Day;
  return DateField::Year;
}

double stepDate(double unixTime, DateField field, int steps) {
  // Non-finite times and zero steps come back unchanged.
  if (!std::isfinite(unixTime) || steps == 0) return unixTime;
  // The fraction of a second is set aside and added back after mktime.
  const double whole = std::floor(unixTime);
  const std::time_t t = static_cast<std::time_t>(whole);
  std::tm local{};
  if (!localtime_r(&t, &local)) return unixTime;
  switch (field) {
    case DateField::Day:
      // mktime normalises a day past the month's end into the next month, so Jan 31 plus one day
      // becomes Feb 1.
      local.tm_mday += steps;
      break;
    case DateField::Month: {
      // Counting in months keeps negative steps right: tm_year 126, tm_mon 0 and one step back
      // give 1511 months, so tm_year 125 and tm_mon 11.
      const int months = local.tm_year * 12 + local.tm_mon + steps;
      local.tm_year = static_cast<int>(std::floor(months / 12.0));
      local.tm_mon = months - local.tm_year * 12;
      // Clamps the day so Jan 31 plus a month lands on Feb 28 or 29, not in March.
      local.tm_mday = std::min(local.tm_mday, daysInMonth(local.tm_year + 1900, local.tm_mon));
      break;
    }
    case DateField::Year:
      local.tm_year += steps;
      local.tm_mday = std::min(local.tm_mday, daysInMonth(local.tm_year + 1900, local.tm_mon));
      break;
  }
  local.tm_isdst = -1;  // the zone's rule on the new day, keeping the wall-clock time
  const std::time_t moved = std::mktime(&local);
  // If mktime cannot represent the result, the original time is returned.
  if (moved == static_cast<std::time_t>(-1)) return unixTime;
  return static_cast<double>(moved) + (unixTime - whole);
}

std::optional<double> setDateField(double unixTime, DateField field, int value) {
  if (!std::isfinite(unixTime)) return std::nullopt;
  // Day accepts up to 31 in any month; the clamp below trims it to the month's length.
  const bool fits = field == DateField::Month ? value >= 1 && value <= 12
                    : field == DateField::Day ? value >= 1 && value <= 31
                                              : value >= 1 && value <= 9999;
  if (!fits) return std::nullopt;
  const double whole = std::floor(unixTime);
  const std::time_t t = static_cast<std::time_t>(whole);
  std::tm local{};
  if (!localtime_r(&t, &local)) return std::nullopt;
  switch (field) {
    case DateField::Month:
      local.tm_mon = value - 1;
      break;
    case DateField::Day:
      local.tm_mday = value;
      break;
    case DateField::Year:
      local.tm_year = value - 1900;
      break;
  }
  // Setting month 2 on the 31st, or year 2027 on Feb 29, clamps to the month's last day.
  local.tm_mday = std::min(local.tm_mday, daysInMonth(local.tm_year + 1900, local.tm_mon));
  local.tm_isdst = -1;  // the zone's rule on the new day, keeping the wall-clock time
  const std::time_t moved = std::mktime(&local);
  if (moved == static_cast<std::time_t>(-1)) return std::nullopt;
  return static_cast<double>(moved) + (unixTime - whole);
}

namespace {

// The most digits a field's number takes, and its largest value.
size_t longestNumber(DateField field) {
  return field == DateField::Year ? 4 : 2;
}
int largestNumber(DateField field) {
  return field == DateField::Month ? 12 : field == DateField::Day ? 31 : 9999;
}

}  // namespace

bool DateDigits::mayGrow(DateField field) const {
  // Another digit might still fit: a month typed as 1 may grow (10 is at most 12), one typed as 2
  // may not (20 is over 12).
  return !typed_.empty() && typed_.size() < longestNumber(field) &&
         std::stoi(typed_ + "0") <= largestNumber(field);
}

std::optional<int> DateDigits::type(DateField field, char digit) {
  if (digit < '0' || digit > '9') return std::nullopt;
  const size_t longest = longestNumber(field);
  const int largest = largestNumber(field);
  std::string joined = typed_ + digit;
  // An over-long or too-large number restarts with this digit: month 1 then 5 gives 15, over 12,
  // so 5.
  if (joined.size() > longest || std::stoi(joined) > largest) joined = std::string(1, digit);
  typed_ = joined;
  const int value = std::stoi(typed_);
  if (field == DateField::Year) {
    // A year is returned only at four digits and above 0.
    if (typed_.size() < longest || value < 1) return std::nullopt;
    typed_.clear();  // a fifth digit starts the next year
    return value;
  }
  // Month and day return a value at each nonzero digit, so typing 1 returns 1 and may still grow
  // to 12.
  if (value < 1) return std::nullopt;  // a leading 0 waits for its second digit
  return value;
}

}  // namespace window
