// The session bus's address, and no bus launched where there is none.
#include "platform/system/SessionBus.h"

#include <gio/gio.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace platform {

namespace {
constexpr const char* kVariable = "DBUS_SESSION_BUS_ADDRESS";
// Set once startNoSessionBus() put the stand-in into the environment.
std::atomic<bool> gStandInSet{false};

// The environment's own address, when it names a bus (not the stand-in for none).
std::string namedAddress() {
  const char* named = std::getenv(kVariable);
  if (!named || !*named || std::strcmp(named, kNoSessionBus) == 0) return "";
  return named;
}

std::string userBusAddress() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return "";
  const std::string socket = std::string(runtime) + "/bus";
  std::error_code error;
  if (!std::filesystem::exists(socket, error)) return "";
  gchar* escaped = g_dbus_address_escape_value(socket.c_str());
  std::string address = std::string("unix:path=") + escaped;
  g_free(escaped);
  return address;
}
}  // namespace

std::string sessionBusAddress() {
  if (std::string named = namedAddress(); !named.empty()) return named;
  return userBusAddress();
}

void startNoSessionBus() {
  const char* named = std::getenv(kVariable);
  if (named && *named) return;  // a bus named, or none already
  // libdbus finds the user's bus socket by itself.
  if (!userBusAddress().empty()) return;
  setenv(kVariable, kNoSessionBus, 1);
  gStandInSet = true;
}

std::vector<std::string> childEnvironment() {
  const std::string ours = std::string(kVariable) + "=" + kNoSessionBus;
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry)
    if (!gStandInSet || ours != *entry) entries.emplace_back(*entry);
  return entries;
}

}  // namespace platform
