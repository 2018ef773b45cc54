// The local notification centre, in place of the phone's UserNotifications: permission, one-time
// requests at a Unix time, the pending and delivered lists, and the response when the user opens
// a delivered notification.
//
// Promises:
// - Requests are kept in "notifications.json" in the data directory (written atomically after
//   every change), so pending and delivered notifications survive a restart. A damaged file is
//   moved aside with a console line.
// - A request whose identifier is already pending replaces it.
// - While the app runs, a request falls due on the main queue at its trigger time (on the app's
//   clock, so tests move it with advance()); one already due, when added or when the centre
//   loads, is delivered on the next run of the main queue. Delivery moves it to the delivered
//   list, writes "notification: <title> — <body>" on the console and calls the delivered handler
//   (the desktop's notifications, else the window's banner).
// - A request delivered kLateSeconds or more after its trigger (it fell due while the app was
//   closed, or the machine slept) goes through the late rule first, when one is set: the rule
//   gives the content as it now stands, or nothing to drop the request (the rule says why on the
//   console).
// - open(identifier) is the user opening a delivered notification: the delegate gets the
//   response on the main queue; a response that finds no delegate is kept until one is set.
// - Completions never run inside the call: they come later on the main queue. (The phone runs
//   them on the centre's own queue; callers that hop to the main queue stay correct.)
// - Permission: the settings key kNotificationPermissionKey holds "granted" or "refused"; any
//   other value, or none, is "not determined". Asking while not determined grants and stores
//   "granted"; a person (or a test) writes "refused" beforehand to refuse.
// - Adding a request without permission fails with an error text, as on the phone.
// - Safe from any thread.
//
// Limits:
// - One-time triggers only; no sounds, badges, categories or repeating triggers.
// - The centre belongs to the data directory in use: when that changes (a test's fresh
//   directory), it reloads from there and forgets its delegate and delivered handler.
// - The delegate is a plain pointer: its owner clears it (setDelegate(nullptr)) before it goes.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

inline constexpr const char* kNotificationPermissionKey = "OrbeluneNotificationPermission";

enum class NotificationAuthorization { notDetermined, denied, authorized };

using NotificationUserInfo = std::map<std::string, std::string>;

struct NotificationContent {
  std::string title;
  std::string body;
  NotificationUserInfo userInfo;
};

struct NotificationRequest {
  std::string identifier;
  NotificationContent content;
  // When it falls due, in Unix seconds.
  double triggerTime = 0.0;
};

// What a request delivered late becomes at `now` (Unix seconds): its content as it now stands, or
// nothing to drop it.
using LateDeliveryRule =
    std::function<std::optional<NotificationContent>(const NotificationRequest&, double now)>;
inline constexpr double kLateSeconds = 1.0;

struct DeliveredNotification {
  NotificationRequest request;
  double deliveredAt = 0.0;
};

class NotificationCenterDelegate {
 public:
  virtual ~NotificationCenterDelegate() = default;
  // The user opened the delivered notification of request `identifier`.
  virtual void didReceiveResponse(const std::string& identifier,
                                  const NotificationUserInfo& userInfo) = 0;
};

class NotificationCentre {
 public:
  static NotificationCentre& shared();

  // Asks for permission (alert, sound, badge); the completion gets whether it was granted.
  void requestAuthorization(std::function<void(bool granted)> completion);
  // The permission state, for the completion.
  void getNotificationSettings(std::function<void(NotificationAuthorization)> completion);
  NotificationAuthorization authorizationStatus();

  // Schedules a request; the completion gets an error text or nothing.
  void add(NotificationRequest request,
           std::function<void(std::optional<std::string> error)> completion = {});
  void getPendingNotificationRequests(
      std::function<void(std::vector<NotificationRequest>)> completion);
  std::vector<NotificationRequest> pendingRequests();
  std::vector<DeliveredNotification> deliveredNotifications();
  void removePendingNotificationRequests(const std::vector<std::string>& identifiers);
  void removeAllPendingNotificationRequests();
  void removeAllDeliveredNotifications();

  // The user opens the delivered notification `identifier`; false when none is delivered.
  bool open(const std::string& identifier);

  void setDelegate(NotificationCenterDelegate* delegate);
  // Called on the main thread for each notification delivered (the window's banner).
  void setDeliveredHandler(std::function<void(const NotificationRequest&)> handler);

  // The rule for late deliveries (kept across data directories; empty: delivered as they are).
  void setLateDeliveryRule(LateDeliveryRule rule);

  // Reads the file again from the current data directory; delegate and handler stay.
  void reload();
  // Reloads and forgets the delegate, the handler and any kept response (tests).
  void resetForTests();

 private:
  NotificationCentre() = default;
  struct Response {
    std::string identifier;
    NotificationUserInfo userInfo;
  };

  void bindLocked();
  void loadLocked();
  void forgetHooksLocked();
  void saveLocked();
  // Makes sure a main-queue check runs by the earliest pending trigger.
  void armLocked();
  void checkDue(const std::shared_ptr<char>& token);
  void respond(Response response, uint64_t generation);

  std::mutex mutex_;
  std::string directory_;
  std::string path_;
  bool safeToSave_ = true;
  std::vector<NotificationRequest> pending_;
  std::vector<DeliveredNotification> delivered_;
  NotificationCenterDelegate* delegate_ = nullptr;
  std::function<void(const NotificationRequest&)> deliveredHandler_;
  LateDeliveryRule lateRule_;
  std::vector<Response> heldResponses_;
  // Moves on at every load, so work queued for an earlier state does nothing.
  uint64_t generation_ = 0;
  // The armed check: alive while its task waits in the main queue.
  std::weak_ptr<char> armedToken_;
  double armedFor_ = 0.0;
};

}  // namespace platform
