// The desktop's notifications over GDBus, on a thread with its own GLib main context.
#include "platform/notifications/DesktopNotifications.h"

#include <gio/gio.h>

#include <cmath>
#include <map>
#include <optional>
#include <thread>

#include "platform/dispatch/Dispatch.h"
#include "platform/system/ConsoleWarning.h"
#include "platform/system/GErrorText.h"
#include "platform/system/GLibThread.h"
#include "platform/system/SessionBus.h"

namespace platform {

// Owns a GLib main context that its own thread runs. The connection, the owner and the shown ids
// are touched only on that thread, and other threads reach the worker only through post().
struct DesktopNotifications::Worker {
  // The thread starts last, once the context, loop and cancellable it uses exist.
  Worker(std::string address, std::weak_ptr<Handlers> handlers, int timeoutMs)
      : address_(std::move(address)), handlers_(std::move(handlers)), timeoutMs_(timeoutMs) {
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    cancellable_ = g_cancellable_new();
    thread_ = std::thread([this] { run(); });
  }

  // The loop, context and cancellable are released only after quitAndJoin, because run() on the
  // worker thread uses all three.
  ~Worker() {
    quitAndJoin(context_, loop_, cancellable_, thread_);
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
    g_object_unref(cancellable_);
  }

  // Hands `request` to the worker (any thread).
  void post(NotificationRequest request) {
    // Task carries the request across threads. The destroy notify deletes it once the source is
    // done, which frees the moved-from request as well.
    struct Task {
      Worker* worker;
      NotificationRequest request;
    };
    g_main_context_invoke_full(
        context_, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          auto* task = static_cast<Task*>(data);
          task->worker->send(std::move(task->request));
          return G_SOURCE_REMOVE;
        },
        new Task{this, std::move(request)}, [](gpointer data) { delete static_cast<Task*>(data); });
  }

 private:
  // --- Worker thread only ---

  void run() {
    // With the context as this thread's default, the replies to async calls and the signal
    // callbacks of the subscription are dispatched here.
    g_main_context_push_thread_default(context_);
    g_main_loop_run(loop_);
    // The connection is torn down on the worker thread after the loop quits, so it is never
    // touched from another thread.
    disconnect();
    // Let cancelled calls finish and drop what is left (the quit task, signals) before it goes.
    while (g_main_context_iteration(context_, FALSE)) {
    }
    g_main_context_pop_thread_default(context_);
  }

  // A connection to the bus with the service's signals subscribed; the reason when there is none.
  std::optional<std::string> connect() {
    // A live connection is reused. A closed one is torn down and replaced, which also empties
    // shown_ and owner_.
    if (connection_ && !g_dbus_connection_is_closed(connection_)) return std::nullopt;
    disconnect();
    const std::string address = address_.empty() ? sessionBusAddress() : address_;
    if (address.empty()) return std::string("no session bus");
    GError* error = nullptr;
    // A blocking call on the worker thread. The message-bus flag makes it register with the bus,
    // and the cancellable lets destruction abort a pending connect.
    connection_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancellable_, &error);
    if (!connection_) return "no session bus: " + takeErrorText(error);
    // Keeps a bus that closes from ending the process; the next send reconnects instead.
    g_dbus_connection_set_exit_on_close(connection_, FALSE);
    // Any sender here: onSignal keeps only the service's current owner of the name.
    subscription_ = g_dbus_connection_signal_subscribe(
        connection_, nullptr, kDesktopNotificationsInterface, nullptr, kDesktopNotificationsPath,
        nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &Worker::onSignal, this, nullptr);
    return std::nullopt;
  }

  void disconnect() {
    if (!connection_) return;
    if (subscription_) g_dbus_connection_signal_unsubscribe(connection_, subscription_);
    subscription_ = 0;
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
    connection_ = nullptr;
    // The ids and the owner go with the connection, so a new connection starts with nothing to
    // replace and no sender to accept.
    shown_.clear();
    owner_.clear();
  }

  void send(NotificationRequest request) {
    // Once destruction has cancelled, nothing new goes out, and the request is not sent to the
    // fallback either.
    if (g_cancellable_is_cancelled(cancellable_)) return;
    if (auto problem = connect()) {
      fail(request, *problem);
      return;
    }
    // A replaces id of 0 asks for a new notification. An identifier still in shown_ reuses its id,
    // so the service replaces that notification.
    guint32 replaces = 0;
    for (const auto& [id, identifier] : shown_)
      if (identifier == request.identifier) replaces = id;
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&actions, "s", "default");
    g_variant_builder_add(&actions, "s", "Open");
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(kDesktopEntryName));
    g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(1));
    // The Notify arguments are, in order: the app name, the replaces id, an empty icon, the
    // summary, the body, the actions as key/label pairs, the hints, and -1 for the server's
    // default expiry.
    GVariant* parameters = g_variant_new(
        "(susssasa{sv}i)", kDesktopAppName, replaces, "", request.content.title.c_str(),
        request.content.body.c_str(), &actions, &hints, static_cast<gint32>(-1));
    // The reply callback takes ownership of this Call.
    auto* call = new Call{this, std::move(request)};
    g_dbus_connection_call(connection_, kDesktopNotificationsService, kDesktopNotificationsPath,
                           kDesktopNotificationsInterface, "Notify", parameters,
                           G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, timeoutMs_, cancellable_,
                           &Worker::onNotifyReply, call);
  }

  struct Call {
    Worker* worker;
    NotificationRequest request;
  };

  static void onNotifyReply(GObject* source, GAsyncResult* result, gpointer data) {
    // The unique_ptr frees the Call on every return path.
    std::unique_ptr<Call> call(static_cast<Call*>(data));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    Worker& self = *call->worker;
    if (!reply) {
      // Cancellation only comes from destruction, which skips the fallback and its warning.
      const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
      const std::string why = takeErrorText(error);
      if (!cancelled) self.fail(call->request, why);
      return;
    }
    guint32 id = 0;
    g_variant_get(reply, "(u)", &id);
    g_variant_unref(reply);
    // Drops any other id held for this identifier, so each identifier appears under one id only.
    std::erase_if(self.shown_,
                  [&](const auto& entry) { return entry.second == call->request.identifier; });
    self.shown_[id] = call->request.identifier;
    // A blocking lookup after each shown notification. If it fails, owner_ keeps its previous
    // value.
    self.learnOwner();
  }

  // The unique name that owns the service now: the only sender whose signals count.
  void learnOwner() {
    GVariant* owner = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetNameOwner", g_variant_new("(s)", kDesktopNotificationsService), G_VARIANT_TYPE("(s)"),
        G_DBUS_CALL_FLAGS_NONE, timeoutMs_, cancellable_, nullptr);
    if (!owner) return;
    const gchar* name = nullptr;
    g_variant_get(owner, "(&s)", &name);
    owner_ = name;
    g_variant_unref(owner);
  }

  static void onSignal(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                       const gchar* signal, GVariant* parameters, gpointer data) {
    auto& self = *static_cast<Worker*>(data);
    // Until a Notify reply has set owner_, every signal is ignored.
    if (!sender || self.owner_.empty() || self.owner_ != sender) return;
    const std::string name = signal;
    if (name == "ActionInvoked" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
      guint32 id = 0;
      const gchar* action = nullptr;
      g_variant_get(parameters, "(u&s)", &id, &action);
      const auto it = self.shown_.find(id);
      // Ids that are not in shown_ belong to other senders or have already closed. Actions other
      // than "default" do not open anything.
      if (it == self.shown_.end() || std::string(action) != "default") return;
      self.opened(it->second);
    } else if (name == "NotificationClosed" &&
               g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
      guint32 id = 0;
      // Passing nullptr skips the close reason.
      g_variant_get(parameters, "(uu)", &id, nullptr);
      self.shown_.erase(id);
    }
  }

  void opened(const std::string& identifier) {
    // The task holds a weak pointer. After the DesktopNotifications destructor resets handlers_,
    // lock() fails and the task does nothing.
    mainQueue().async([handlers = handlers_, identifier] {
      const auto alive = handlers.lock();
      if (!alive) return;
      if (alive->raise) alive->raise();
      NotificationCentre::shared().open(identifier);
    });
  }

  void fail(const NotificationRequest& request, const std::string& why) {
    // The request is copied into the task, because the Call that holds it is freed when the reply
    // callback returns.
    mainQueue().async([handlers = handlers_, request, why] {
      const auto alive = handlers.lock();
      if (!alive) return;
      consoleWarning("notification: the desktop's notification service did not answer (" + why +
                     "); reminders show in the window instead");
      if (alive->fallback) alive->fallback(request);
    });
  }

  // When empty, the session bus address is looked up again on each connect.
  const std::string address_;
  const std::weak_ptr<Handlers> handlers_;
  const int timeoutMs_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GCancellable* cancellable_ = nullptr;
  std::thread thread_;
  // Worker thread only:
  GDBusConnection* connection_ = nullptr;
  guint subscription_ = 0;
  std::string owner_;
  // The notifications shown, by the service's id.
  std::map<guint32, std::string> shown_;
};

// Converts seconds to whole milliseconds by rounding: 5.0 becomes 5000, and 0.0004 becomes 0.
DesktopNotifications::DesktopNotifications(std::string busAddress, Handlers handlers,
                                           double callTimeoutSeconds)
    : handlers_(std::make_shared<Handlers>(std::move(handlers))),
      worker_(std::make_unique<Worker>(std::move(busAddress), handlers_,
                                       static_cast<int>(std::lround(callTimeoutSeconds * 1000)))) {}

// The order matters. Clearing the handler stops new shows. Resetting handlers_ before the worker
// makes queued main-queue tasks find nothing. Destroying the worker last closes the connection and
// joins the thread.
DesktopNotifications::~DesktopNotifications() {
  if (attached_) NotificationCentre::shared().setDeliveredHandler({});
  // What the worker queued on the main queue finds no handlers from here on.
  handlers_.reset();
  worker_.reset();
}

void DesktopNotifications::attach() {
  attached_ = true;
  // Captures `this`, which stays valid because the destructor clears the handler first.
  NotificationCentre::shared().setDeliveredHandler(
      [this](const NotificationRequest& request) { show(request); });
}

void DesktopNotifications::show(const NotificationRequest& request) {
  // Returns at once, because post() only queues the request on the worker's context.
  worker_->post(request);
}

}  // namespace platform
