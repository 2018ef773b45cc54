// The text of a GLib error, for console lines: its message, with the D-Bus error's name in
// parentheses when it came from the other side of a bus.
#pragma once

#include <gio/gio.h>

#include <string>

namespace platform {

// Takes (frees) `error`; "unknown error" for none.
inline std::string takeErrorText(GError* error) {
  if (!error) return "unknown error";
  gchar* remote = g_dbus_error_get_remote_error(error);
  std::string text;
  if (remote) {
    g_dbus_error_strip_remote_error(error);
    text = std::string(error->message) + " (" + remote + ")";
    g_free(remote);
  } else {
    text = error->message;
  }
  g_error_free(error);
  return text;
}

}  // namespace platform
