// A desktop notification server on a test bus (org.freedesktop.Notifications): it takes Notify
// calls as a desktop's server does, records each one, and plays the user opening a notification
// (ActionInvoked, then NotificationClosed).
#pragma once

#include <gio/gio.h>

#include <mutex>
#include <string>
#include <vector>

#include "support/BusService.h"

namespace orbtest {

// Its handler runs on the BusService thread. shown_ and lastId_ are the only state it shares with
// the test thread, both under mutex_.
class NotificationServerStandIn : public BusService {
 public:
  struct Shown {
    guint32 id = 0;
    std::string appName;
    guint32 replacesId = 0;
    std::string summary;
    std::string body;
    std::vector<std::string> actions;
    std::string desktopEntry;
  };

  explicit NotificationServerStandIn(const std::string& busAddress) {
    // Returns once the object is registered and the name request is answered.
    start(busAddress, "org.freedesktop.Notifications");
  }
  ~NotificationServerStandIn() override {
    // Joining the thread first means no handler is left using node_ when it is freed.
    stop();
    if (node_) g_dbus_node_info_unref(node_);
  }

  // A copy taken under mutex_, in the order the calls arrived.
  std::vector<Shown> shown() {
    std::lock_guard<std::mutex> lock(mutex_);
    return shown_;
  }

  // The user opens notification `id` with `action` ("default": a click on it); `closes`: the
  // server then closes it, as servers do after an action.
  void invokeAction(guint32 id, const std::string& action, bool closes = true) {
    invoke([this, id, action, closes] {
      g_dbus_connection_emit_signal(connection_, nullptr, "/org/freedesktop/Notifications",
                                    "org.freedesktop.Notifications", "ActionInvoked",
                                    g_variant_new("(us)", id, action.c_str()), nullptr);
      // Reason 2: dismissed by the user.
      if (closes)
        g_dbus_connection_emit_signal(connection_, nullptr, "/org/freedesktop/Notifications",
                                      "org.freedesktop.Notifications", "NotificationClosed",
                                      g_variant_new("(uu)", id, 2u), nullptr);
      // A round trip to the bus: once it answers, the bus has passed both signals on, so what
      // anyone sends after this reaches the listeners after them.
      GVariant* reply = g_dbus_connection_call_sync(
          connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
          "GetId", nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
      if (reply) g_variant_unref(reply);
    });
  }

 private:
  static constexpr const char* kXml =
      "<node>"
      " <interface name='org.freedesktop.Notifications'>"
      "  <method name='Notify'>"
      "   <arg type='s' direction='in'/><arg type='u' direction='in'/>"
      "   <arg type='s' direction='in'/><arg type='s' direction='in'/>"
      "   <arg type='s' direction='in'/><arg type='as' direction='in'/>"
      "   <arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
      "   <arg type='u' direction='out'/>"
      "  </method>"
      "  <method name='CloseNotification'><arg type='u' direction='in'/></method>"
      "  <method name='GetCapabilities'><arg type='as' direction='out'/></method>"
      "  <method name='GetServerInformation'>"
      "   <arg type='s' direction='out'/><arg type='s' direction='out'/>"
      "   <arg type='s' direction='out'/><arg type='s' direction='out'/>"
      "  </method>"
      "  <signal name='ActionInvoked'><arg type='u'/><arg type='s'/></signal>"
      "  <signal name='NotificationClosed'><arg type='u'/><arg type='u'/></signal>"
      " </interface>"
      "</node>";

  void registerObjects() override {
    node_ = g_dbus_node_info_new_for_xml(kXml, nullptr);
    // No getter or setter, since the interface declares no properties.
    static const GDBusInterfaceVTable table = {
        &NotificationServerStandIn::onMethod, nullptr, nullptr, {}};
    g_dbus_connection_register_object(connection_, "/org/freedesktop/Notifications",
                                      node_->interfaces[0], &table, this, nullptr, nullptr);
  }

  static void onMethod(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                       const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                       gpointer data) {
    auto* self = static_cast<NotificationServerStandIn*>(data);
    const std::string name = method;
    if (name == "Notify") {
      Shown shown;
      const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
      GVariantIter* actions = nullptr;
      GVariant* hints = nullptr;
      gint32 timeout = 0;
      // The &s forms borrow strings from parameters, and @a{sv} hands back a new reference to
      // hints. The strings are copied into Shown below, and the iterator and hints are released
      // right after use.
      g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &app, &shown.replacesId, &icon, &summary,
                    &body, &actions, &hints, &timeout);
      shown.appName = app;
      shown.summary = summary;
      shown.body = body;
      const gchar* action = nullptr;
      while (g_variant_iter_next(actions, "&s", &action)) shown.actions.push_back(action);
      g_variant_iter_free(actions);
      const gchar* entry = nullptr;
      if (g_variant_lookup(hints, "desktop-entry", "&s", &entry)) shown.desktopEntry = entry;
      g_variant_unref(hints);
      {
        std::lock_guard<std::mutex> lock(self->mutex_);
        // A nonzero replacesId keeps that id; otherwise ids count up from 1. Two fresh calls get 1
        // and 2, and a third with replacesId 2 answers 2 and adds a third entry without changing
        // the second.
        shown.id = shown.replacesId ? shown.replacesId : ++self->lastId_;
        self->shown_.push_back(shown);
      }
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", shown.id));
    } else if (name == "GetCapabilities") {
      // The null pointer ends the array that the ^as format reads.
      const gchar* capabilities[] = {"actions", "body", nullptr};
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
    } else if (name == "GetServerInformation") {
      g_dbus_method_invocation_return_value(
          invocation, g_variant_new("(ssss)", "stand-in", "orbelune tests", "1", "1.2"));
    } else {
      // CloseNotification and any other method get an empty reply, and nothing is recorded.
      g_dbus_method_invocation_return_value(invocation, nullptr);
    }
  }

  // Stand-in thread only:
  GDBusNodeInfo* node_ = nullptr;
  // Under mutex_:
  std::vector<Shown> shown_;
  // The last id handed out, 0 before the first fresh Notify.
  guint32 lastId_ = 0;
};

}  // namespace orbtest
