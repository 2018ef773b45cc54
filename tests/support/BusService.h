// The thread, GLib main context and bus connection a stand-in service on a test bus runs on: it
// connects to the bus, registers its objects, asks for its name and serves until it goes.
#pragma once

#include <gio/gio.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace orbtest {

class BusService {
 public:
  BusService() {
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
  }
  virtual ~BusService() { stop(); }
  BusService(const BusService&) = delete;
  BusService& operator=(const BusService&) = delete;

  // Whether it owns its name on the bus.
  bool serving() const { return serving_; }

 protected:
  // Connects to `address` on the service's thread, calls registerObjects() there, asks for
  // `name` and waits until that is done. Call from the derived constructor.
  void start(const std::string& address, const std::string& name) {
    std::unique_lock<std::mutex> lock(mutex_);
    thread_ = std::thread([this, address, name] { run(address, name); });
    ready_.wait(lock, [this] { return started_; });
  }
  // Stops serving and joins the thread. Call from the derived destructor.
  void stop() {
    if (!thread_.joinable()) return;
    invoke([this] { g_main_loop_quit(loop_); });
    thread_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
  }
  // On the service's thread, with the connection made.
  virtual void registerObjects() = 0;

  // Runs `task` on the service's thread and waits for it.
  void invoke(const std::function<void()>& task) {
    struct Call {
      explicit Call(const std::function<void()>* t) : task(t) {}
      const std::function<void()>* task;
      std::mutex mutex;
      std::condition_variable done;
      bool finished = false;
    } call(&task);
    g_main_context_invoke(
        context_,
        [](gpointer data) -> gboolean {
          auto* c = static_cast<Call*>(data);
          (*c->task)();
          std::lock_guard<std::mutex> lock(c->mutex);
          c->finished = true;
          c->done.notify_all();
          return G_SOURCE_REMOVE;
        },
        &call);
    std::unique_lock<std::mutex> lock(call.mutex);
    call.done.wait(lock, [&] { return call.finished; });
  }

  std::mutex mutex_;
  // Service thread only, once started:
  GDBusConnection* connection_ = nullptr;

 private:
  void run(const std::string& address, const std::string& name) {
    g_main_context_push_thread_default(context_);
    connection_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (connection_) {
      g_dbus_connection_set_exit_on_close(connection_, FALSE);
      registerObjects();
      GVariant* reply = g_dbus_connection_call_sync(
          connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
          "RequestName", g_variant_new("(su)", name.c_str(), 4u), G_VARIANT_TYPE("(u)"),
          G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
      if (reply) {
        guint32 answer = 0;
        g_variant_get(reply, "(u)", &answer);
        serving_ = answer == 1;
        g_variant_unref(reply);
      }
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      started_ = true;
    }
    ready_.notify_all();
    g_main_loop_run(loop_);
    if (connection_) {
      g_dbus_connection_close_sync(connection_, nullptr, nullptr);
      g_object_unref(connection_);
    }
    while (g_main_context_iteration(context_, FALSE)) {
    }
    g_main_context_pop_thread_default(context_);
  }

  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::thread thread_;
  std::condition_variable ready_;
  bool started_ = false;
  bool serving_ = false;
};

}  // namespace orbtest
