// Small JSON object files in the data directory (settings, the notification list): read whole,
// written whole and atomically, with the previous good copy kept beside them.
//
// Promises:
// - A missing file reads as the empty object.
// - Each save first keeps the file it replaces as "<name>.previous" (that file was read or
//   written whole by this code, so it is a good copy), then writes a temporary file and renames
//   it over the old one: a failed save leaves the old file whole; the error text comes back.
//   What blocks the previous copy's place (a directory) is moved aside as a damaged file is (else
//   that save keeps no copy), with one console line naming it; the save itself goes on.
// - A damaged file (not JSON, JSON that is not an object or nests deeper than kMaxNesting, not a
//   regular file, larger than kMaxObjectFileBytes, or unreadable) is never overwritten:
//   it is renamed to "<name>.damaged-<unix seconds>" beside itself and the load goes back to the
//   previous copy when that one reads whole (and writes it back in the file's place), else to the
//   empty object; one console line names the file, the first offending byte offset (never the
//   bytes) or the reason, and what was used instead. When even the rename fails, the load says the
//   file must not be saved over, so the damaged bytes stay for a person to look at.
#pragma once

#include <optional>
#include <string>

#include "platform/json/Json.h"

namespace json {

// The largest object file read. The app's own are far smaller: settings.json holds a few flags,
// texts and lists (a favourites list of every object of a 100,000-object catalogue is under
// 1 MB), notifications.json its pending reminders.
inline constexpr size_t kMaxObjectFileBytes = 16u << 20;

struct LoadedObject {
  Document object = Document::object();
  // False when a damaged file is still in place: saving would overwrite it.
  bool safeToSave = true;
  // True when the values came from the previous copy.
  bool fromPreviousCopy = false;
};

// Reads the object stored at `path`; `what` names the file in console lines ("settings").
LoadedObject loadObjectFile(const std::string& path, const std::string& what);
// Writes `document` to `path` atomically, keeping the replaced file as the previous copy; the
// error text on failure.
std::optional<std::string> saveFile(const std::string& path, const Document& document);
// Where the previous good copy of `path` is kept.
std::string previousCopyPath(const std::string& path);

}  // namespace json
