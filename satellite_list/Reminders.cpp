// Pass reminders: the confirmation popup, the minutes before the pass, permission, and the one
// local notification per satellite (identified by its id) on a calendar trigger.
#include <cmath>

#include "common/ScreenActions.h"
#include "common/WeakSelf.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/notifications/CalendarTrigger.h"
#include "platform/system/Console.h"
#include "satellite_list/ListPasses.h"

namespace {

// Seconds for each fade of the popup and its dimming view, and the wait before the hidden popup
// and its dimming view are hidden after fading out.
constexpr double kReminderFade = 0.2;
// Seconds before the confirmation popup appears, and the interval at which awaitReminderScheduled
// checks again.
constexpr double kReminderLook = 0.25;
// Alpha the dimming view fades to behind the popup.
constexpr double kReminderDimmed = 0.5;

// Guards every index into the host's pass columns: a negative row, or one at or past the column's
// end, is refused.
bool rowIsValid(int row, const std::vector<std::string>& column) {
  return row >= 0 && static_cast<size_t>(row) < column.size();
}

}  // namespace

// A warning shows in system red, and anything else in white, so a later plain message also clears
// an earlier warning's colour.
void ListPasses::showReminderBody(const std::string& text, bool warning) {
  if (!NotificationConfirmBody) return;
  NotificationConfirmBody->setText(text);
  NotificationConfirmBody->setTextColor(warning ? ui::Color::systemRed() : ui::Color::white());
}

void ListPasses::confirmReminder() {
  // notifyHold becomes 1 only after a reminder was added, so the popup does not open again once
  // the pass holds its reminder.
  if (notifyHold == 1) return;
  if (!rowIsValid(host_.passRow(), host_.passSatIds()) ||
      !rowIsValid(host_.passRow(), host_.passSatNames()))
    return;
  const std::string when = passes::reminderTimeText(dateHold);
  showReminderBody(
      passes::reminderConfirmText(when, host_.passSatNames()[static_cast<size_t>(host_.passRow())]),
      false);
  // Delivered notifications are cleared before the pending ones are asked for.
  center->removeAllDeliveredNotifications();
  // 2 marks a pending-request check as open; applyPendingCheck only acts while it is 2, and
  // showReminderConfirmation resets it to 0.
  notifyHelperBool = 2;
  // Each opening gets a new number, so answers and timers from an earlier opening are ignored.
  const int number = ++reminderConfirmNumber;
  std::weak_ptr<ListPasses> weak = weakSelf();
  // The centre answers from its own queue; the result is moved to the main queue and dropped if
  // the screen is gone.
  center->getPendingNotificationRequests(
      [weak, number](std::vector<platform::NotificationRequest> pending) {
        platform::mainQueue().async(
            whileAlive(weak, [number, pending = std::move(pending)](ListPasses& self) {
              self.applyPendingCheck(number, pending);
            }));
      });
  // The popup appears after 0.25 s whether or not the centre has answered; an answer arriving
  // later cannot change the text.
  platform::mainQueue().asyncAfter(kReminderLook,
                                   whileAlive(weak, [number, when](ListPasses& self) {
                                     self.showReminderConfirmation(number, when);
                                   }));
}

void ListPasses::applyPendingCheck(int number,
                                   const std::vector<platform::NotificationRequest>& pending) {
  // An answer after the popup has been shown, or for an earlier opening, changes nothing.
  if (number != reminderConfirmNumber || notifyHelperBool != 2) return;
  if (!rowIsValid(host_.passRow(), host_.passSatIds())) return;
  const std::string& satId = host_.passSatIds()[static_cast<size_t>(host_.passRow())];
  // Requests are added under the satellite id, so a pending request with that identifier means
  // this satellite already has a reminder.
  for (const auto& request : pending)
    if (request.identifier == satId) notifyHelperBool = 1;
}

void ListPasses::showReminderConfirmation(int number, const std::string& when) {
  // A timer left from an earlier opening does nothing.
  if (number != reminderConfirmNumber) return;
  // With a reminder already pending, the text warns that the new one overwrites it.
  if (notifyHelperBool == 1 && rowIsValid(host_.passRow(), host_.passSatNames()))
    showReminderBody(passes::reminderOverwriteText(
                         when, host_.passSatNames()[static_cast<size_t>(host_.passRow())]),
                     false);
  // Closes the check, so a late pending-request answer is ignored.
  notifyHelperBool = 0;
  if (!NotificationConfirmPopup || !ViewBlockThree) return;
  NotificationConfirmPopup->setHidden(false);
  ViewBlockThree->setHidden(false);
  auto popup = NotificationConfirmPopup;
  auto block = ViewBlockThree;
  // The popup fades in to full opacity while the view behind dims to half.
  ui::animate(kReminderFade, [popup, block] {
    block->setAlpha(kReminderDimmed);
    popup->setAlpha(1);
  });
}

// Stores the lead time and fills the matching circle; for example 5 gives "5.circle.fill" on
// MinBefore5 and plain "n.circle" on the other four buttons, and a value outside 0, 1, 5, 10 and
// 15 fills none.
void ListPasses::scheduleMinutesBefore(int minutes) {
  notificationMinBefore = minutes;
  const std::pair<std::shared_ptr<ui::Button>, int> buttons[] = {
      {MinBefore0, 0}, {MinBefore1, 1}, {MinBefore5, 5}, {MinBefore10, 10}, {MinBefore15, 15}};
  for (const auto& [button, n] : buttons) {
    if (!button) continue;
    const std::string image = std::to_string(n) + ".circle";
    button->setImageName(n == minutes ? image + ".fill" : image);
  }
}

void ListPasses::NotificationConfirmYesAction() {
  // Clears the red of an earlier warning before a new attempt.
  if (NotificationConfirmBody) NotificationConfirmBody->setTextColor(ui::Color::white());
  if (!rowIsValid(host_.passRow(), host_.passSatIds()) ||
      !rowIsValid(host_.passRow(), host_.passSatNames()))
    return;
  // The reminder is the one chosen now, whatever changes before the centre answers.
  const ReminderChoice choice{host_.passSatIds()[static_cast<size_t>(host_.passRow())],
                              host_.passSatNames()[static_cast<size_t>(host_.passRow())], dateHold,
                              notificationMinBefore, passEndHold};
  std::weak_ptr<ListPasses> weak = weakSelf();
  // The permission state is read first; scheduling continues on the main queue.
  center->getNotificationSettings([weak, choice](platform::NotificationAuthorization status) {
    platform::mainQueue().async(whileAlive(
        weak, [choice, status](ListPasses& self) { self.schedulePassReminder(status, choice); }));
  });
}

void ListPasses::schedulePassReminder(platform::NotificationAuthorization status,
                                      const ReminderChoice& choice) {
  std::weak_ptr<ListPasses> weak = weakSelf();
  // Any state other than authorized asks for permission, including a state where permission was
  // already refused.
  if (status != platform::NotificationAuthorization::authorized) {
    center->requestAuthorization([weak, choice](bool granted) {
      if (granted) {
        // The person has already said yes to this reminder: set it without a second Yes.
        platform::mainQueue().async(whileAlive(weak, [choice](ListPasses& self) {
          self.schedulePassReminder(platform::NotificationAuthorization::authorized, choice);
        }));
        return;
      }
      // When permission is refused, the popup stays open and shows the warning in red.
      platform::console("User has declined notifications");
      platform::mainQueue().async(whileAlive(weak, [](ListPasses& self) {
        self.showReminderBody(passes::kNotificationsDisabledText, true);
      }));
    });
    return;
  }
  // The trigger time is the pass start less the lead time in seconds; a 10-minute lead fires 600
  // seconds before the pass starts.
  const platform::CalendarTrigger trigger{
      platform::dateComponents(choice.passStart - choice.minutesBefore * 60.0), false};
  auto request = platform::calendarRequest(
      choice.satId,
      {passes::reminderTitle(choice.name, choice.minutesBefore), passes::kReminderBody,
       passes::reminderUserInfo(choice.name, choice.passStart, choice.passEnd)},
      trigger);
  // A calendar trigger in the past would never fire: refuse it rather than report it as set.
  if (!request || request->triggerTime < std::floor(platform::now())) {
    platform::console("reminder refused: its time has already passed");
    showReminderBody(passes::kReminderInPastText, true);
    return;
  }
  // A new attempt number stops the waiter of any earlier attempt.
  const int attempt = ++reminderAttemptNumber;
  // The waiter starts before the add, and watches for applyReminderAdded to set
  // notificationHelperBool to 1.
  awaitReminderScheduled(attempt);
  center->add(std::move(*request), [weak, attempt](std::optional<std::string> error) {
    platform::mainQueue().async(whileAlive(
        weak, [attempt, error](ListPasses& self) { self.applyReminderAdded(attempt, error); }));
  });
}

void ListPasses::applyReminderAdded(int attempt, const std::optional<std::string>& error) {
  // Answers for a superseded attempt are ignored.
  if (attempt != reminderAttemptNumber) return;
  if (error) {
    platform::console("Error " + *error);
    // This attempt's waiter stops; the popup stays open for another try.
    ++reminderAttemptNumber;
    showReminderBody(passes::reminderFailedText(*error), true);
    return;
  }
  // notifyHold at 1 keeps confirmReminder from opening the popup again; notificationHelperBool at
  // 1 releases the waiter.
  notifyHold = 1;
  notificationHelperBool = 1;
  // The listed pass now shows that it holds the satellite's reminder.
  if (NextPassTable) NextPassTable->reloadData();
}

// Re-arms itself every 0.25 s until the reminder is added or the attempt is superseded, then fades
// the popup out and dims NotifyMe to half.
void ListPasses::awaitReminderScheduled(int attempt) {
  platform::mainQueue().asyncAfter(
      kReminderLook, whileAlive(weakSelf(), [attempt](ListPasses& self) {
        if (attempt != self.reminderAttemptNumber) return;
        if (self.notificationHelperBool != 1) {
          self.awaitReminderScheduled(attempt);
          return;
        }
        // Reset, so the next attempt waits afresh.
        self.notificationHelperBool = 0;
        auto notify = self.NotifyMe;
        auto popup = self.NotificationConfirmPopup;
        auto block = self.ViewBlockThree;
        ui::animate(kReminderFade, [notify, popup, block] {
          if (notify) notify->setAlpha(0.5);
          if (popup) popup->setAlpha(0);
          if (block) block->setAlpha(0);
        });
        platform::mainQueue().asyncAfter(
            kReminderFade, whileAlive(self.weakSelf(), [](ListPasses& again) {
              // Hidden only if still transparent; a popup opened again during the fade stays
              // visible.
              if (again.NotificationConfirmPopup && again.NotificationConfirmPopup->alpha() == 0)
                again.NotificationConfirmPopup->setHidden(true);
              if (again.ViewBlockThree && again.ViewBlockThree->alpha() == 0)
                again.ViewBlockThree->setHidden(true);
              // The lead time goes back to 0 minutes for the next reminder.
              again.scheduleMinutesBefore(0);
            }));
      }));
}

// Closing without a reminder fades the popup out, resets the lead time to 0 once the fade ends,
// and hides the views only if nothing has shown them meanwhile.
void ListPasses::NotificationConfirmNoAction() {
  auto popup = NotificationConfirmPopup;
  auto block = ViewBlockThree;
  ui::animate(kReminderFade, [popup, block] {
    if (popup) popup->setAlpha(0);
    if (block) block->setAlpha(0);
  });
  platform::mainQueue().asyncAfter(
      kReminderFade, whileAlive(weakSelf(), [](ListPasses& self) {
        self.scheduleMinutesBefore(0);
        if (self.NotificationConfirmPopup && self.NotificationConfirmPopup->alpha() == 0)
          self.NotificationConfirmPopup->setHidden(true);
        if (self.ViewBlockThree && self.ViewBlockThree->alpha() == 0)
          self.ViewBlockThree->setHidden(true);
      }));
}

// A tap on the dimming view dismisses the popup like No, but only while the popup is shown.
void ListPasses::tapViewBlockThree() {
  if (NotificationConfirmPopup && !NotificationConfirmPopup->isHidden())
    NotificationConfirmNoAction();
}
