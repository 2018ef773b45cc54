// Small texts kept one per file in the data directory's Documents and Caches.
#include "common/Storage.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/files/Files.h"
#include "platform/system/Console.h"

namespace {

std::optional<std::string> pathOf(const std::string& fileName, StorageDirectory directory) {
  auto dir = Storage::directoryUrl(directory);
  if (!dir) return std::nullopt;
  return (std::filesystem::path(*dir) / fileName).string();
}

}  // namespace

std::optional<std::string> Storage::directoryUrl(StorageDirectory directory) {
  const std::string dir = directory == StorageDirectory::caches
                              ? platform::files::cachesDirectory()
                              : platform::files::documentsDirectory();
  if (const auto problem = platform::files::directoryProblem(dir)) {
    platform::console("Could not create URL for specified directory!");
    // The data directory itself when that is what cannot be had, so Documents and Caches give
    // the same line (shown once).
    const std::string data = platform::files::dataDirectory();
    if (const auto dataProblem = platform::files::directoryProblem(data))
      platform::consoleError(data + ": " + *dataProblem);
    else
      platform::consoleError(dir + ": " + *problem);
    return std::nullopt;
  }
  return dir;
}

bool Storage::exists(const std::string& fileName, StorageDirectory directory) {
  auto path = pathOf(fileName, directory);
  return path && platform::files::fileExists(*path);
}

std::optional<std::string> Storage::load(const std::string& fileName, StorageDirectory directory) {
  auto path = pathOf(fileName, directory);
  if (!path) return std::nullopt;
  if (!platform::files::fileExists(*path)) {
    platform::console("File at path " + *path + " does not exist!");
    return std::nullopt;
  }
  std::string error;
  auto bytes = platform::files::readFile(*path, &error);
  if (!bytes) {
    platform::consoleError(platform::files::displayPath(*path) + ": " + error);
    return std::nullopt;
  }
  if (bytes->empty()) {
    platform::console("No data at " + *path + "!");
    return std::nullopt;
  }
  // A damaged file is named with its first offending offset; its bytes are never shown.
  const std::string name = platform::files::displayPath(*path);
  try {
    const auto value = nlohmann::json::parse(*bytes);
    if (!value.is_string()) {
      platform::consoleError(name + ": not a stored text (at byte 0)");
      return std::nullopt;
    }
    return value.get<std::string>();
  } catch (const nlohmann::json::parse_error& e) {
    // nlohmann counts from 1 and points one past the offending byte.
    platform::consoleError(name + ": damaged at byte " +
                           std::to_string(e.byte > 0 ? e.byte - 1 : 0));
    return std::nullopt;
  } catch (const nlohmann::json::exception&) {
    platform::consoleError(name + ": damaged");
    return std::nullopt;
  }
}

bool Storage::save(const std::string& text, const std::string& fileName,
                   StorageDirectory directory) {
  auto path = pathOf(fileName, directory);
  if (!path) return false;
  std::string encoded;
  try {
    encoded = nlohmann::json(text).dump();
  } catch (const nlohmann::json::exception&) {
    platform::consoleError(platform::files::displayPath(*path) +
                           ": not saved, the text is not valid UTF-8");
    return false;
  }
  if (auto error = platform::files::writeFileAtomically(*path, encoded)) {
    platform::consoleError(platform::files::displayPath(*path) + ": " + *error);
    return false;
  }
  return true;
}
