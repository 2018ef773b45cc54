// Whole-file JSON objects: load with damaged files moved aside, atomic saves.
#include "platform/json/JsonFile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/dispatch/Dispatch.h"
#include "platform/files/Files.h"
#include "platform/system/Console.h"

namespace json {

namespace {
// Renames a damaged file to a free "<path>.damaged-<time>[-n]" name; the new path, or nothing.
std::optional<std::string> moveAside(const std::string& path) {
  const std::string base =
      path + ".damaged-" + std::to_string(static_cast<long long>(std::floor(platform::now())));
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string target = attempt == 0 ? base : base + "-" + std::to_string(attempt);
    if (platform::files::fileExists(target)) continue;
    if (std::rename(path.c_str(), target.c_str()) == 0) return target;
    return std::nullopt;
  }
  return std::nullopt;
}
}  // namespace

LoadedObject loadObjectFile(const std::string& path, const std::string& what) {
  if (!platform::files::fileExists(path)) return {};
  const auto bytes = platform::files::readFile(path);
  if (bytes) {
    Document parsed = Document::parse(*bytes, nullptr, false);
    if (!parsed.is_discarded() && parsed.is_object()) return {std::move(parsed), true};
  }
  if (auto aside = moveAside(path)) {
    platform::consoleError("the " + what + " file was damaged; moved it to " + *aside +
                           " and started from the defaults");
    return {};
  }
  const std::string reason = std::strerror(errno);
  platform::consoleError("the " + what + " file at " + path +
                         " is damaged and could not be moved aside (" + reason +
                         "); started from the defaults and will not save over it");
  return {Document::object(), false};
}

std::optional<std::string> saveFile(const std::string& path, const Document& document) {
  return platform::files::writeFileAtomically(
      path, document.dump(2, ' ', false, Document::error_handler_t::replace) + "\n");
}

}  // namespace json
