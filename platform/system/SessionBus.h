// The desktop's session bus: the one $DBUS_SESSION_BUS_ADDRESS names, else the user's bus socket
// ($XDG_RUNTIME_DIR/bus); never one started for the purpose.
//
// Promises:
// - sessionBusAddress() is that bus's address; empty when there is none.
// - Without a session bus, libdbus (which SDL's video start asks for the session bus) would
//   "autolaunch" one for the X display: a fork of this process, full of threads, then a
//   dbus-launch and a dbus-daemon that outlive the app. startNoSessionBus() rules that out for
//   the whole process: where there is no session bus it names one that nothing can reach
//   ("disabled:"), for which no library launches anything. sessionBusAddress() still says there
//   is none, and programs the app starts (childEnvironment()) get the environment without it.
// Limits: startNoSessionBus() may change the environment: call it before other threads start
// (a later call once it has run changes nothing).
#pragma once

#include <string>
#include <vector>

namespace platform {

// What $DBUS_SESSION_BUS_ADDRESS holds while no session bus may be launched.
inline constexpr const char* kNoSessionBus = "disabled:";

std::string sessionBusAddress();
void startNoSessionBus();
// The environment for a program the app starts ("NAME=value" entries): this process's own,
// without what startNoSessionBus() put there.
std::vector<std::string> childEnvironment();

}  // namespace platform
