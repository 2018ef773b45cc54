// The texts of the pass list and of pass reminders: what a search outcome reads as, the clock
// times in the user's zone, the reminder's title and the confirmation's body.
//
// Promises:
// - Times are read in the machine's time zone (TZ) with English month names, upper-cased, as the
//   screen shows them: "9:41 PM", "MAR 05 9:41 PM", "MAR 5 9:41 PM".
// - Whole minutes round halves away from zero (6.5 -> 7); "IN n MIN" drops the fraction.
#pragma once

#include <optional>
#include <string>

#include "platform/notifications/NotificationCentre.h"
#include "satellite_list/PassSearch.h"

namespace passes {

// One row of the pass list: its texts, the pass start and the notify flag (1: no reminder), and
// the pass end (0: not known).
struct PassEntry {
  std::string passString;
  std::string passSubString;
  double dateHold = 0;
  int notifyHold = 0;
  double passEnd = 0;
};

// One listed pass: the two texts and the flags the screen keeps with it.
struct PassTexts {
  std::string passString;
  std::string passSubString;
  int notifyHold = 0;    // 1: no reminder can be made for it
  int nextPassHold = 0;  // 1: no further search is possible
};

// The texts of a search outcome over the window starting at `windowStart`, for a search that
// started at `searchNow` (both Unix seconds).
PassTexts passTexts(const PassSearchResult& result, double windowStart, double searchNow);

// The nearest whole number, halves away from zero, as decimal text.
std::string nearestWholeText(double value);
// "h:mm a" when `time` falls on the same local day as `now`, else "MMM dd h:mm a"; upper case.
std::string passClockText(double time, double now);
// "MMM d h:mm a", upper case (the confirmation's time).
std::string reminderTimeText(double time);

// The reminder's title: name + " OVERHEAD IN n MINUTE(S)!" or name + " OVERHEAD NOW!".
std::string reminderTitle(const std::string& name, int minutesBefore);
inline constexpr const char* kReminderBody = "Start up augmented reality to spot it in the sky!";
// What a reminder keeps of its pass (Unix seconds; an end of 0 is not kept), so that one delivered
// late can be told as it then stands.
inline constexpr const char* kReminderNameKey = "name";
inline constexpr const char* kReminderPassStartKey = "passStart";
inline constexpr const char* kReminderPassEndKey = "passEnd";
platform::NotificationUserInfo reminderUserInfo(const std::string& name, double passStart,
                                                double passEnd);
// A reminder delivered late, at `now`: the title with the whole minutes still to wait (rounded
// up; "NOW" once the pass has begun), or nothing, with one console line, once its pass has ended.
// A reminder that does not keep its pass is delivered as it is.
std::optional<platform::NotificationContent> lateReminder(
    const platform::NotificationRequest& request, double now);
std::string reminderConfirmText(const std::string& when, const std::string& name);
std::string reminderOverwriteText(const std::string& when, const std::string& name);
inline constexpr const char* kNotificationsDisabledText =
    "NOTIFICAITONS DISABLED, CHANGE THIS IN YOUR SETTINGS FOR UPDATES!";
inline constexpr const char* kReminderInPastText =
    "THAT REMINDER WOULD BE IN THE PAST - CHOOSE FEWER MINUTES BEFORE THE PASS.";
std::string reminderFailedText(const std::string& error);

}  // namespace passes
