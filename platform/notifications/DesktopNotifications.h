// The desktop's notification service (org.freedesktop.Notifications on the session bus) as the
// way delivered notifications reach the user, whatever the window is doing.
//
// Promises:
// - attach() makes it the notification centre's delivered handler. Each delivered notification
//   goes to the service from a worker thread of its own (the title as the summary, the body, the
//   app's name and desktop entry, a "default" action); show() returns at once. A notification
//   whose identifier is still shown replaces it.
// - When the service does not answer (no session bus, no service, an error, or no reply within
//   the call's time limit) the notification goes to the fallback on the main queue, with a
//   console warning that says why (shown once a run, like every warning).
// - The user opening a shown notification (the service's ActionInvoked with "default") raises
//   the window and opens the notification (NotificationCentre::open) on the main queue, as a click
//   on the window's banner does. Signals count only from the service's current owner of the name,
//   and only for notifications this object sent.
// - The destructor gives the delivered handler back, closes the connection and joins the thread;
//   work it had queued on the main queue then does nothing.
// Limits: notifications already shown stay on the desktop after it goes. Main thread only,
// except for what runs on its worker.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/notifications/NotificationCentre.h"

namespace platform {

inline constexpr const char* kDesktopNotificationsService = "org.freedesktop.Notifications";
inline constexpr const char* kDesktopNotificationsPath = "/org/freedesktop/Notifications";
inline constexpr const char* kDesktopNotificationsInterface = "org.freedesktop.Notifications";
inline constexpr const char* kDesktopAppName = "Orbelune";
inline constexpr const char* kDesktopEntryName = "orbelune";

class DesktopNotifications {
 public:
  struct Handlers {
    // A notification the service did not take (main queue).
    std::function<void(const NotificationRequest&)> fallback;
    // The user opened a notification: bring the window to the front (main queue).
    std::function<void()> raise;
  };

  // `busAddress`: a D-Bus address; empty for the session bus ($DBUS_SESSION_BUS_ADDRESS, else
  // $XDG_RUNTIME_DIR/bus; never one launched for the purpose).
  DesktopNotifications(std::string busAddress, Handlers handlers, double callTimeoutSeconds = 5.0);
  ~DesktopNotifications();
  DesktopNotifications(const DesktopNotifications&) = delete;
  DesktopNotifications& operator=(const DesktopNotifications&) = delete;

  // Takes the notification centre's delivered notifications.
  void attach();
  // Sends `request` to the service.
  void show(const NotificationRequest& request);

 private:
  struct Worker;
  std::shared_ptr<Handlers> handlers_;
  std::unique_ptr<Worker> worker_;
  bool attached_ = false;
};

}  // namespace platform
