// Small JSON object files in the data directory (settings, the notification list): read whole,
// written whole and atomically.
//
// Promises:
// - A missing file reads as the empty object.
// - A damaged file (not JSON, or JSON that is not an object, or unreadable) is never overwritten:
//   it is renamed to "<name>.damaged-<unix seconds>" beside itself, a console line says so, and
//   the caller starts from the empty object. When even the rename fails, the load says the file
//   must not be saved over, so the damaged bytes stay for a person to look at.
// - A save writes a temporary file and renames it over the old one, so a failed save leaves the
//   old file whole; the error text comes back to the caller.
#pragma once

#include <optional>
#include <string>

#include "platform/json/Json.h"

namespace json {

struct LoadedObject {
  Document object = Document::object();
  // False when a damaged file is still in place: saving would overwrite it.
  bool safeToSave = true;
};

// Reads the object stored at `path`; `what` names the file in console lines ("settings").
LoadedObject loadObjectFile(const std::string& path, const std::string& what);
// Writes `document` to `path` atomically; the error text on failure.
std::optional<std::string> saveFile(const std::string& path, const Document& document);

}  // namespace json
