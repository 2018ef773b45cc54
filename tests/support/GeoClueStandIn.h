// A stand-in for the desktop's location service on a test bus: the GeoClue 2 manager, one client
// and the location objects it announces, served from a thread of its own. It records what the
// app asked of it.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/BusService.h"

namespace orbtest {

// Its handlers and announceOnThread run on the BusService thread, and record_ is the only state
// they share with the test thread, always under mutex_.
class GeoClueStandIn : public BusService {
 public:
  struct Record {
    int getClientCalls = 0;
    int startCalls = 0;
    int stopCalls = 0;
    std::string desktopId;
    guint32 accuracyLevel = 0;
  };

  // `refuseStart`: Start answers AccessDenied, as the service does for an app its agent refuses.
  // `fixOnStart`: the position announced right after a Start.
  GeoClueStandIn(const std::string& busAddress, bool refuseStart,
                 std::optional<std::pair<double, double>> fixOnStart)
      : refuseStart_(refuseStart), fixOnStart_(fixOnStart) {
    // Blocks until the objects are registered and the name request is answered, so the app can
    // reach the service as soon as construction returns.
    start(busAddress, "org.freedesktop.GeoClue2");
  }

  ~GeoClueStandIn() override {
    stop();
    if (node_) g_dbus_node_info_unref(node_);
  }

  Record record() {
    std::lock_guard<std::mutex> lock(mutex_);
    return record_;
  }

  // Announces a new position to the client, as the service does when the device moves.
  void announce(double latitude, double longitude) {
    invoke([this, latitude, longitude] { announceOnThread(latitude, longitude); });
  }

 private:
  // One announced position. Its address is the user data registered with its object and handed
  // back to onGet.
  struct LocationObject {
    double latitude;
    double longitude;
  };

  static constexpr const char* kXml =
      "<node>"
      " <interface name='org.freedesktop.GeoClue2.Manager'>"
      "  <method name='GetClient'><arg name='client' type='o' direction='out'/></method>"
      " </interface>"
      " <interface name='org.freedesktop.GeoClue2.Client'>"
      "  <method name='Start'/><method name='Stop'/>"
      "  <property name='DesktopId' type='s' access='readwrite'/>"
      "  <property name='RequestedAccuracyLevel' type='u' access='readwrite'/>"
      "  <property name='Active' type='b' access='read'/>"
      "  <signal name='LocationUpdated'><arg name='old' type='o'/><arg name='new' type='o'/>"
      "  </signal>"
      " </interface>"
      " <interface name='org.freedesktop.GeoClue2.Location'>"
      "  <property name='Latitude' type='d' access='read'/>"
      "  <property name='Longitude' type='d' access='read'/>"
      "  <property name='Accuracy' type='d' access='read'/>"
      " </interface>"
      "</node>";
  // The single client that every GetClient returns, whoever asks.
  static constexpr const char* kClientPath = "/org/freedesktop/GeoClue2/Client/1";

  void registerObjects() override {
    node_ = g_dbus_node_info_new_for_xml(kXml, nullptr);
    // Interfaces are indexed in kXml order: 0 Manager, 1 Client, 2 Location. This object is the
    // user data for both registrations, so the handlers tell them apart by method name or path.
    g_dbus_connection_register_object(connection_, "/org/freedesktop/GeoClue2/Manager",
                                      node_->interfaces[0], &vtable(), this, nullptr, nullptr);
    g_dbus_connection_register_object(connection_, kClientPath, node_->interfaces[1], &vtable(),
                                      this, nullptr, nullptr);
  }

  void announceOnThread(double latitude, double longitude) {
    // Held through unique_ptr so each pointer given to a registration stays valid when the vector
    // reallocates.
    locations_.push_back(std::make_unique<LocationObject>(LocationObject{latitude, longitude}));
    // Paths count from 1 by announcement: the third announce registers Location/3.
    const std::string path =
        "/org/freedesktop/GeoClue2/Location/" + std::to_string(locations_.size());
    g_dbus_connection_register_object(connection_, path.c_str(), node_->interfaces[2], &vtable(),
                                      locations_.back().get(), nullptr, nullptr);
    // The previous location's path, or "/" before any. On the third announce the signal carries
    // Location/2 as old and Location/3 as new.
    const std::string old = locations_.size() > 1 ? "/org/freedesktop/GeoClue2/Location/" +
                                                        std::to_string(locations_.size() - 1)
                                                  : "/";
    g_dbus_connection_emit_signal(connection_, nullptr, kClientPath,
                                  "org.freedesktop.GeoClue2.Client", "LocationUpdated",
                                  g_variant_new("(oo)", old.c_str(), path.c_str()), nullptr);
  }

  static const GDBusInterfaceVTable& vtable() {
    // One table serves all three interfaces.
    static const GDBusInterfaceVTable table = {
        &GeoClueStandIn::onMethod, &GeoClueStandIn::onGet, &GeoClueStandIn::onSet, {}};
    return table;
  }

  static void onMethod(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                       const gchar* method, GVariant*, GDBusMethodInvocation* invocation,
                       gpointer data) {
    auto* self = static_cast<GeoClueStandIn*>(data);
    const std::string name = method;
    if (name == "GetClient") {
      {
        std::lock_guard<std::mutex> lock(self->mutex_);
        ++self->record_.getClientCalls;
      }
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", kClientPath));
    } else if (name == "Start") {
      {
        std::lock_guard<std::mutex> lock(self->mutex_);
        ++self->record_.startCalls;
      }
      // The Start is counted before the refusal is decided, and no location is announced for it.
      if (self->refuseStart_) {
        g_dbus_method_invocation_return_dbus_error(invocation,
                                                   "org.freedesktop.DBus.Error.AccessDenied",
                                                   "'orbelune' disallowed, no agent for UID 0");
        return;
      }
      // The reply goes out before the location is announced, so on this connection the app gets
      // Start's return ahead of LocationUpdated.
      g_dbus_method_invocation_return_value(invocation, nullptr);
      if (self->fixOnStart_)
        self->announceOnThread(self->fixOnStart_->first, self->fixOnStart_->second);
    } else if (name == "Stop") {
      {
        std::lock_guard<std::mutex> lock(self->mutex_);
        ++self->record_.stopCalls;
      }
      g_dbus_method_invocation_return_value(invocation, nullptr);
    } else {
      g_dbus_method_invocation_return_dbus_error(
          invocation, "org.freedesktop.DBus.Error.UnknownMethod", "unknown method");
    }
  }

  static GVariant* onGet(GDBusConnection*, const gchar*, const gchar* path, const gchar*,
                         const gchar* property, GError**, gpointer data) {
    const std::string name = property;
    // Only location objects reach this branch: they are registered with their LocationObject as
    // user data, and the Manager declares no properties.
    if (std::string(path) != kClientPath) {
      auto* location = static_cast<LocationObject*>(data);
      if (name == "Latitude") return g_variant_new_double(location->latitude);
      if (name == "Longitude") return g_variant_new_double(location->longitude);
      // Accuracy, the one other Location property, is a fixed value.
      return g_variant_new_double(10.0);
    }
    auto* self = static_cast<GeoClueStandIn*>(data);
    std::lock_guard<std::mutex> lock(self->mutex_);
    if (name == "DesktopId") return g_variant_new_string(self->record_.desktopId.c_str());
    if (name == "RequestedAccuracyLevel") return g_variant_new_uint32(self->record_.accuracyLevel);
    // Active: true while Starts outnumber Stops. With two Starts and one Stop it reads true.
    return g_variant_new_boolean(self->record_.startCalls > self->record_.stopCalls);
  }

  static gboolean onSet(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                        const gchar* property, GVariant* value, GError**, gpointer data) {
    auto* self = static_cast<GeoClueStandIn*>(data);
    std::lock_guard<std::mutex> lock(self->mutex_);
    const std::string name = property;
    if (name == "DesktopId") self->record_.desktopId = g_variant_get_string(value, nullptr);
    if (name == "RequestedAccuracyLevel") self->record_.accuracyLevel = g_variant_get_uint32(value);
    return TRUE;
  }

  const bool refuseStart_;
  const std::optional<std::pair<double, double>> fixOnStart_;
  Record record_;
  // Stand-in thread only:
  GDBusNodeInfo* node_ = nullptr;
  std::vector<std::unique_ptr<LocationObject>> locations_;
};

}  // namespace orbtest
