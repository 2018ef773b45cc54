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

}  // namespace window
