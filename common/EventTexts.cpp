// The event card's texts: probability, countdown, report time and the shown report version.
#include "common/EventTexts.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "platform/json/Json.h"

namespace {

constexpr const char* kNoRatio = "≈ 0 %";

}  // namespace

std::optional<int64_t> decimalInteger(const std::string& text) {
  return json::parseInteger(text);
}

std::string cdmProbabilityText(const std::string& probability) {
  // The exact text "0" is answered before any parsing.
  if (probability == "0") return kNoRatio;
  const std::optional<double> p = json::parseNumber(probability);
  // A text that does not parse is shown as a one-in-one chance.
  if (!p) return "1 / 1";
  if (*p <= 0) return kNoRatio;
  // The nudge keeps 1 / 0.00001 (99999.99999999999 in binary) at 100000.
  const double reciprocal = (1.0 / *p) * (1.0 + 1e-9);
  // A very small probability, such as 1e-20 giving a reciprocal of 1e20, or a subnormal one whose
  // reciprocal is infinite, would overflow the int64 conversion. It is shown as "≈ 0 %" instead.
  if (!std::isfinite(reciprocal) ||
      reciprocal >= static_cast<double>(std::numeric_limits<int64_t>::max()))
    return kNoRatio;
  // The nudge never lifts a true fraction over the next whole number. For example, 1 / 0.00015 =
  // 6666.67, the nudge adds about 0.0000067, and the result is still cut to 6666.
  return "1 / " + std::to_string(static_cast<int64_t>(std::trunc(reciprocal)));
}

std::string cdmCountdownText(int64_t d) {
  if (d == 0) return "NOW";
  std::string text = d < 0 ? "T -" : "T +";
  // The magnitude of the most negative number does not fit: such a time is no event's anyway.
  const uint64_t s = d < 0 ? 0 - static_cast<uint64_t>(d) : static_cast<uint64_t>(d);
  // Worked example: d = -90061 gives s = 86400 + 3600 + 60 + 1, which shows "T - 1 DAY 1 HR 1
  // MIN". The seconds are dropped because s is at least 3600.
  const uint64_t days = s / 86400, hours = (s % 86400) / 3600, minutes = (s % 3600) / 60;
  const uint64_t seconds = s % 60;
  // Each unit appears only when it is nonzero. For example, s = 86405 shows just "T + 1 DAY": it
  // has no hours or minutes, and seconds only count below one hour.
  if (s >= 86400) text += " " + std::to_string(days) + (days >= 2 ? " DAYS" : " DAY");
  if (s % 86400 >= 3600) text += " " + std::to_string(hours) + (hours >= 2 ? " HRS" : " HR");
  if (s % 3600 >= 60) text += " " + std::to_string(minutes) + " MIN";
  if (s < 3600 && seconds > 0) text += " " + std::to_string(seconds) + " SEC";
  return text;
}

std::string cdmReportTimeText(const std::string& unixSecondsText) {
  const std::optional<double> seconds = json::parseNumber(unixSecondsText);
  // The 1e15 bound keeps the floor of the value well inside the range of `time_t`.
  if (!seconds || std::fabs(*seconds) > 1e15) return "";
  static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  // `floor` moves a negative fraction to the earlier second, for example -0.5 becomes -1 instead
  // of 0.
  const std::time_t t = static_cast<std::time_t>(std::floor(*seconds));
  std::tm local{};
  // If the platform cannot convert the time, the function returns an empty text.
  if (!localtime_r(&t, &local)) return "";
  // Midnight, hour 0, shows as 12 AM. Hour 13 shows as 1 PM.
  const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  char text[64];
  // `tm_mon` runs from 0 to 11 and indexes `kMonths` directly. `tm_year` counts from 1900.
  std::snprintf(text, sizeof text, "%s %02d %04d %02d:%02d %s", kMonths[local.tm_mon],
                local.tm_mday, local.tm_year + 1900, hour12, local.tm_min,
                local.tm_hour < 12 ? "AM" : "PM");
  return text;
}

int64_t precedenceButtonLevel(int64_t level) {
  return level == 2 || level == 3 || level == 4 ? level : 1;
}

std::optional<EventVersion> shownEventVersion(const CdmEvent& event) {
  // A "typeid" of "0" marks a conjunction, which carries its own times and has no precedence list.
  if (eventText(event, "typeid") == "0")
    return EventVersion{eventText(event, "Datetime"), eventText(event, "created"), 0};
  const json::Reader reader(event);
  const int64_t main = reader["MainPrecedence"].integer();
  std::optional<EventVersion> shown;
  for (const json::Reader& entry : reader["Precedence"].array()) {
    const int64_t level = entry["precedence"].integer();
    // Later matching entries overwrite earlier ones, so the last entry at the main level wins.
    if (level == main)
      shown = EventVersion{entry["Datetime"].text(), entry["created"].text(), level};
  }
  return shown;
}

std::string eventText(const CdmEvent& event, const char* key) {
  // A missing member, or an event that is not a JSON object, reads as an empty text.
  if (!event.is_object()) return "";
  auto found = event.find(key);
  if (found == event.end()) return "";
  if (found->is_string()) return found->get<std::string>();
  if (found->is_number()) return json::numberText(*found);
  if (found->is_boolean()) return found->get<bool>() ? "true" : "false";
  return "";
}
