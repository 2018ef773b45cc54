// GeoClue 2 over GDBus, on a thread with its own GLib main context.
#include "platform/location/GeoClueSource.h"

#include <gio/gio.h>

#include <cmath>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/system/GErrorText.h"
#include "platform/system/GLibThread.h"

namespace platform {

namespace {

// GeoClue's accuracy levels: 8 is "exact".
constexpr guint32 kExactAccuracy = 8;

std::mutex gFactoryMutex;
LocationSourceFactory gFactory;

class GeoClueSource : public LocationSource {
 public:
  GeoClueSource(std::string busAddress, std::string desktopId, double timeoutSeconds)
      : busAddress_(std::move(busAddress)),
        desktopId_(std::move(desktopId)),
        timeoutMs_(static_cast<int>(std::lround(timeoutSeconds * 1000))) {}
  // Shuts the worker down before the members it reads are destroyed.
  ~GeoClueSource() override { stop(); }

  void start(Handlers handlers) override {
    // Any earlier run is shut down first. Assigning a new thread to a still-joinable worker_ would
    // call std::terminate, and each run gets a fresh context, loop and cancellable.
    stop();
    handlers_ = std::move(handlers);
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    cancellable_ = g_cancellable_new();
    // All bus work happens on this worker, so start() returns without waiting for the connection
    // or the service.
    worker_ = std::thread([this] { run(); });
  }

  void stop() override {
    // A source that was never started, or is already stopped, has nothing to release, so stop()
    // may be called any number of times.
    if (!worker_.joinable()) return;
    quitAndJoin(context_, loop_, cancellable_, worker_);
    // run() uses the loop, context and cancellable until it returns, so they are released only
    // after quitAndJoin. Clearing handlers_ then drops whatever its functions captured.
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
    g_object_unref(cancellable_);
    loop_ = nullptr;
    context_ = nullptr;
    cancellable_ = nullptr;
    handlers_ = {};
  }

 private:
  // Blocking call on connection_ with the source's timeout; a cancel from stop() ends it early. On
  // success the caller owns the result and must unref it, and problem is left untouched. On
  // failure, problem gets the error text and nullptr comes back.
  GVariant* call(const std::string& destination, const std::string& path, const char* interface,
                 const char* method, GVariant* parameters, const GVariantType* reply,
                 std::string& problem) {
    GError* error = nullptr;
    GVariant* result = g_dbus_connection_call_sync(
        connection_, destination.c_str(), path.c_str(), interface, method, parameters, reply,
        G_DBUS_CALL_FLAGS_NONE, timeoutMs_, cancellable_, &error);
    if (!result) problem = takeErrorText(error);
    return result;
  }

  // No reply type is demanded, so any reply counts as success. The value is floating and is taken
  // by the tuple built here, so callers pass a new variant and keep no reference.
  bool setProperty(const char* name, GVariant* value, std::string& problem) {
    GVariant* reply =
        call(owner_, clientPath_, "org.freedesktop.DBus.Properties", "Set",
             g_variant_new("(ssv)", kGeoClueClientInterface, name, value), nullptr, problem);
    if (!reply) return false;
    g_variant_unref(reply);
    return true;
  }

  // Connects, makes and starts the client; the reason when something refuses.
  std::optional<std::string> connect() {
    GError* error = nullptr;
    // An empty busAddress_ means the system bus, looked up through GLib. A given address is
    // duplicated so that both branches leave one string for g_free.
    gchar* address = busAddress_.empty()
                         ? g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, cancellable_, &error)
                         : g_strdup(busAddress_.c_str());
    if (!address) return "no system bus: " + takeErrorText(error);
    // The connection is made by address rather than by bus type, so the flags ask GDBus to
    // authenticate and to register with the bus daemon. That registration is what gives the
    // connection a unique name to send and receive bus messages with.
    connection_ = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancellable_, &error);
    g_free(address);
    if (!connection_) return "no bus: " + takeErrorText(error);
    // Keeps a closing or lost connection from ending the whole process.
    g_dbus_connection_set_exit_on_close(connection_, FALSE);

    std::string problem;
    // The service's unique name, so signals from anyone else are never taken for fixes.
    GVariant* owner =
        call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
             "GetNameOwner", g_variant_new("(s)", kGeoClueService), G_VARIANT_TYPE("(s)"), problem);
    GVariant* client = nullptr;
    if (!owner) {
      // Not running: ask for the client by name, which starts the service where it can be.
      owner_ = kGeoClueService;
    } else {
      const gchar* name = nullptr;
      g_variant_get(owner, "(&s)", &name);
      owner_ = name;
      g_variant_unref(owner);
    }
    // Asked of owner_, which holds either the service's unique name or its well-known name. A
    // failure here (service absent and not startable, or refusing) becomes the reason handed to
    // the failure handler.
    client = call(owner_, kGeoClueManagerPath, kGeoClueManagerInterface, "GetClient", nullptr,
                  G_VARIANT_TYPE("(o)"), problem);
    if (!client) return problem;
    const gchar* path = nullptr;
    g_variant_get(client, "(&o)", &path);
    clientPath_ = path;
    g_variant_unref(client);
    // owner_ still holding the well-known name means the first lookup failed. The signal filter
    // below needs the unique name, because signals carry the sender's unique name, not the
    // well-known one.
    if (owner_ == kGeoClueService) {
      // Started by the call above: learn its unique name now.
      GVariant* started = call(
          "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
          g_variant_new("(s)", kGeoClueService), G_VARIANT_TYPE("(s)"), problem);
      if (!started) return problem;
      const gchar* name = nullptr;
      g_variant_get(started, "(&s)", &name);
      owner_ = name;
      g_variant_unref(started);
    }

    // The desktop id and the accuracy level are set before Start; a refusal of either ends
    // connect() with that reason.
    if (!setProperty("DesktopId", g_variant_new_string(desktopId_.c_str()), problem))
      return problem;
    if (!setProperty("RequestedAccuracyLevel", g_variant_new_uint32(kExactAccuracy), problem))
      return problem;

    // Subscribed before Start, so a LocationUpdated sent right after Start is not missed.
    // Deliveries run on the context that run() made thread-default, that is on this worker. The
    // returned id lets disconnect() remove the subscription.
    subscription_ = g_dbus_connection_signal_subscribe(
        connection_, owner_.c_str(), kGeoClueClientInterface, "LocationUpdated",
        clientPath_.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &GeoClueSource::onLocationUpdated,
        this, nullptr);
    GVariant* started =
        call(owner_, clientPath_, kGeoClueClientInterface, "Start", nullptr, nullptr, problem);
    if (!started) return problem;
    g_variant_unref(started);
    // Set only after Start succeeds, so disconnect() asks the service to stop only a client that
    // was started.
    clientStarted_ = true;
    return std::nullopt;
  }

  static void onLocationUpdated(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                const gchar*, GVariant* parameters, gpointer self) {
    // The signal carries the old and the new Location path. Any other payload shape is dropped,
    // because g_variant_get needs the exact type; only the new path is read.
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(oo)"))) return;
    const gchar* newPath = nullptr;
    g_variant_get(parameters, "(&o&o)", nullptr, &newPath);
    static_cast<GeoClueSource*>(self)->readLocation(newPath);
  }

  // One GetAll call fetches every property of the announced Location object. A failed call is
  // silent and gives no failure call, so one bad Location does not end the source.
  void readLocation(const std::string& path) {
    std::string problem;
    GVariant* all =
        call(owner_, path, "org.freedesktop.DBus.Properties", "GetAll",
             g_variant_new("(s)", kGeoClueLocationInterface), G_VARIANT_TYPE("(a{sv})"), problem);
    if (!all) return;
    GVariant* properties = g_variant_get_child_value(all, 0);
    double latitude = NAN;
    double longitude = NAN;
    g_variant_lookup(properties, "Latitude", "d", &latitude);
    g_variant_lookup(properties, "Longitude", "d", &longitude);
    g_variant_unref(properties);
    g_variant_unref(all);
    // A missing or non-double Latitude or Longitude stays NaN and is dropped, as are values out of
    // range: a latitude of 91 or a longitude of -180.5 gives no fix.
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::fabs(latitude) > 90 ||
        std::fabs(longitude) > 180)
      return;
    if (handlers_.fix) handlers_.fix(latitude, longitude);
  }

  // Runs on the worker after the loop ends or after connect() fails, so it also tidies a half-made
  // connection. A null connection_ means nothing was connected.
  void disconnect() {
    if (!connection_) return;
    if (subscription_) g_dbus_connection_signal_unsubscribe(connection_, subscription_);
    subscription_ = 0;
    if (clientStarted_) {
      // Best effort, with a fresh short wait: the source's own calls are cancelled by now.
      GVariant* reply = g_dbus_connection_call_sync(
          connection_, owner_.c_str(), clientPath_.c_str(), kGeoClueClientInterface, "Stop",
          nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
      if (reply) g_variant_unref(reply);
      clientStarted_ = false;
    }
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
    connection_ = nullptr;
  }

  void run() {
    // Made thread-default before connect(), so the signal subscription delivers to this thread's
    // loop.
    g_main_context_push_thread_default(context_);
    if (auto problem = connect()) {
      // A failure after stop() has cancelled comes from the cancel itself, so it is not reported.
      if (!g_cancellable_is_cancelled(cancellable_) && handlers_.failure)
        handlers_.failure(*problem);
    } else {
      g_main_loop_run(loop_);
    }
    // Runs after both branches, so a failed connect() still releases what it made.
    disconnect();
    // Drop what is left on the context (the quit task, signal deliveries) before it goes.
    while (g_main_context_iteration(context_, FALSE)) {
    }
    g_main_context_pop_thread_default(context_);
  }

  const std::string busAddress_;
  const std::string desktopId_;
  const int timeoutMs_;
  // Set by start() before the worker exists and cleared by stop() after it ends, so the worker
  // reads it without a lock.
  Handlers handlers_;
  std::thread worker_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GCancellable* cancellable_ = nullptr;
  // Worker thread only:
  GDBusConnection* connection_ = nullptr;
  std::string owner_;
  std::string clientPath_;
  guint subscription_ = 0;
  bool clientStarted_ = false;
};

}  // namespace

// Replaces any earlier factory; sources it already made keep running.
void setLocationSourceFactory(LocationSourceFactory factory) {
  std::lock_guard<std::mutex> lock(gFactoryMutex);
  gFactory = std::move(factory);
}

// Returns a copy, so callers run the factory without holding gFactoryMutex.
LocationSourceFactory locationSourceFactory() {
  std::lock_guard<std::mutex> lock(gFactoryMutex);
  return gFactory;
}

std::unique_ptr<LocationSource> makeGeoClueSource(std::string busAddress, std::string desktopId,
                                                  double callTimeoutSeconds) {
  return std::make_unique<GeoClueSource>(std::move(busAddress), std::move(desktopId),
                                         callTimeoutSeconds);
}

void useDesktopLocationService(const std::string& desktopId) {
  // An empty bus address selects the system bus. desktopId is captured by copy, so the factory
  // outlives the caller's string.
  setLocationSourceFactory([desktopId] { return makeGeoClueSource("", desktopId); });
}

}  // namespace platform
