// The pass list's and the reminders' texts.
#include "satellite_list/PassTexts.h"

#include <cmath>
#include <cstdio>

#include "platform/dispatch/LocalTime.h"
#include "platform/json/NumberText.h"
#include "platform/system/Console.h"

namespace passes {

namespace {

constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

std::string hourMinuteText(const platform::LocalTime& t) {
  // Hour 0 reads as 12 AM, 12 as 12 PM and 21 as 9 PM, so 21:05 gives "9:05 PM".
  const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d:%02d %s", hour12, t.minute, t.hour < 12 ? "AM" : "PM");
  return buffer;
}

std::string monthText(const platform::LocalTime& t) {
  // A month outside 1..12 gives an empty month text rather than reading past the table.
  return t.month >= 1 && t.month <= 12 ? kMonths[t.month - 1] : "";
}

}  // namespace

std::string nearestWholeText(double value) {
  // std::round moves halves away from zero, so 2.5 gives "3" and -2.5 gives "-3".
  return std::to_string(static_cast<long long>(std::round(value)));
}

std::string passClockText(double time, double now) {
  const auto t = platform::localTime(time);
  const auto today = platform::localTime(now);
  // Same local year, month and day shows only the time; any other day adds the month and a
  // zero-padded day, as in "MAR 05 9:41 PM".
  if (t.year == today.year && t.month == today.month && t.day == today.day)
    return hourMinuteText(t);
  char day[8];
  std::snprintf(day, sizeof day, "%02d", t.day);
  return monthText(t) + " " + day + " " + hourMinuteText(t);
}

std::string reminderTimeText(double time) {
  const auto t = platform::localTime(time);
  // Unlike the pass list, the day is not padded: "MAR 5 9:41 PM".
  return monthText(t) + " " + std::to_string(t.day) + " " + hourMinuteText(t);
}

PassTexts passTexts(const PassSearchResult& result, double windowStart, double searchNow) {
  PassTexts texts;
  switch (result.outcome) {
    // Both a missing position and a stopped search read as the deorbited texts, with both holds
    // set to 1.
    case PassOutcome::noPosition:
    case PassOutcome::stopped:
      texts = {"THIS SATELLITE HAS BEEN DEORBITED", "POSITION DATA OUTDATED", 1, 1};
      return texts;
    case PassOutcome::noMorePasses:
      texts = {"NO MORE PASSES IN NEXT THREE DAYS", "TRY AGAIN LATER", 1, 1};
      return texts;
    case PassOutcome::pass:
      break;
  }
  const std::string atLeast = result.atLeast ? "AT LEAST " : "";
  // A cut-off pass ends the chain, because the next search would start at the window's last step.
  texts.nextPassHold = result.atLeast ? 1 : 0;
  const double start = windowStart + result.passStart * kStepSeconds;
  const double end = windowStart + result.endStep * kStepSeconds;
  const double secondsAway = start - searchNow;
  // Each step is a quarter minute: passStart 100 and endStep 140 give "10".
  const std::string duration = nearestWholeText((result.endStep - result.passStart) * 0.25);
  // A pass less than one step away counts as under way; it takes no reminder, and the minutes left
  // are counted to its end, so an end 600 s after searchNow reads "FOR THE NEXT 10 MIN".
  if (secondsAway < kStepSeconds) {
    texts.notifyHold = 1;
    texts.passString = "NOW";
    texts.passSubString =
        "FOR " + atLeast + "THE NEXT " + nearestWholeText((end - searchNow) / 60.0) + " MIN";
    return texts;
  }
  // Under 240 steps (one hour) away, the whole minutes are truncated: 359 s reads "IN 5 MIN";
  // further off, the clock time is shown.
  if (secondsAway < 240 * kStepSeconds)
    texts.passString = "IN " + std::to_string(static_cast<long long>(secondsAway / 60.0)) + " MIN";
  else
    texts.passString = passClockText(start, searchNow);
  texts.passSubString = "FOR " + atLeast + duration + " MIN";
  return texts;
}

std::string reminderTitle(const std::string& name, int minutesBefore) {
  // A zero or negative count reads as NOW; exactly one minute takes the singular.
  if (minutesBefore <= 0) return name + " OVERHEAD NOW!";
  return name + " OVERHEAD IN " + std::to_string(minutesBefore) + " MINUTE" +
         (minutesBefore == 1 ? "" : "S") + "!";
}

namespace {
std::string timeText(double time) {
  char buffer[40];
  // Three decimals keep the time to the millisecond in the stored text.
  std::snprintf(buffer, sizeof buffer, "%.3f", time);
  return buffer;
}

std::optional<double> timeFrom(const platform::NotificationUserInfo& info, const char* key) {
  const auto it = info.find(key);
  if (it == info.end()) return std::nullopt;
  // A key that is missing, unreadable, written with a leading plus, or zero or less counts as not
  // kept.
  const auto value = json::numberFromText<double>(it->second, json::PlusSign::Refused);
  if (!value || *value <= 0) return std::nullopt;
  return value;
}
}  // namespace

platform::NotificationUserInfo reminderUserInfo(const std::string& name, double passStart,
                                                double passEnd) {
  platform::NotificationUserInfo info{{kReminderNameKey, name},
                                      {kReminderPassStartKey, timeText(passStart)}};
  // An end of 0, or any end not after the start, is left out, and lateReminder then treats the
  // start as the end.
  if (passEnd > passStart) info[kReminderPassEndKey] = timeText(passEnd);
  return info;
}

std::optional<platform::NotificationContent> lateReminder(
    const platform::NotificationRequest& request, double now) {
  const auto& info = request.content.userInfo;
  const auto start = timeFrom(info, kReminderPassStartKey);
  const auto name = info.find(kReminderNameKey);
  // Reminders without a readable start or a name are delivered unchanged.
  if (!start || name == info.end()) return request.content;
  // Without its end, the pass counts as over once it has begun.
  const double end = timeFrom(info, kReminderPassEndKey).value_or(*start);
  // Delivered at or after the end, the reminder is dropped.
  if (now >= end) {
    platform::console("notification dropped: " + request.content.title + " (the pass is over)");
    return std::nullopt;
  }
  platform::NotificationContent content = request.content;
  // The small epsilon keeps an exact whole minute from rounding up: 300 s gives 5, 301 s gives 6;
  // a start already passed gives 0, which reads as NOW.
  const double minutes = std::ceil((*start - now) / 60.0 - 1e-9);
  content.title = reminderTitle(name->second, minutes > 0 ? static_cast<int>(minutes) : 0);
  return content;
}

std::string reminderConfirmText(const std::string& when, const std::string& name) {
  return "THIS WILL CREATE A REMINDER FOR " + when + ", WHEN THE " + name +
         " SATELLITE WILL BE OVER YOUR CURRENT LOCATION.";
}

std::string reminderOverwriteText(const std::string& when, const std::string& name) {
  return "THIS WILL OVERWRITE YOUR OTHER REMINDER FOR THE " + name +
         " SATELLITE, CREATING ONE AT " + when + ".";
}

std::string reminderFailedText(const std::string& error) {
  return "THE REMINDER COULD NOT BE SET: " + error;
}

}  // namespace passes
