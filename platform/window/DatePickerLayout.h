// Where a date picker's three fields (month, day, year) sit, and how a field steps: shared by the
// renderer that draws them and the input router that takes clicks, the wheel and the keys.
//
// Promises:
// - The fields sit in a rounded box at the right of the picker, centred on its height, at fixed
//   widths, so a click finds the field drawn under it without measuring text.
// - stepDate moves one field by whole steps in the machine's local calendar and keeps the local
//   time of day (also across a daylight-saving change); a day past the end of the new month
//   becomes its last day (31 January plus one month is 28 or 29 February).
#pragma once

#include <optional>
#include <string>

#include "platform/ui/Geometry.h"

namespace window {

enum class DateField { Month = 0, Day = 1, Year = 2 };

struct DatePickerLayout {
  ui::Rect box;        // the rounded box
  ui::Rect fields[3];  // month, day, year
};

// In the picker's own coordinates, for its bounds.
DatePickerLayout datePickerLayout(ui::Rect bounds);
// The field at a point of the picker's own coordinates, or none.
std::optional<DateField> dateFieldAt(ui::Rect bounds, ui::Point p);
// The Unix time moved by `steps` of the field.
double stepDate(double unixTime, DateField field, int steps);
// The Unix time with the field set to `value` (a month 1 to 12, a day 1 to 31, a year 1 to
// 9999), keeping the local time of day; a day past the end of the month becomes its last day.
// Nothing for a value the field cannot take.
std::optional<double> setDateField(double unixTime, DateField field, int value);

// Digits typed into a picker's selected field, as a desktop date field takes them: each digit
// joins the ones before while the number still fits the field (two digits for the month and the
// day, four for the year), else starts a new number. `type` gives the value to set, once the
// digits make one: the month or day at once, the year when its four digits are in.
class DateDigits {
 public:
  std::optional<int> type(DateField field, char digit);
  // True while the number typed so far may still take another digit (a day's "1" or "3", a
  // month's "1"): the value `type` gave is not the whole number yet.
  bool mayGrow(DateField field) const;
  // Another field, a step or a click: the next digit starts a new number.
  void clear() { typed_.clear(); }

 private:
  std::string typed_;
};

}  // namespace window
