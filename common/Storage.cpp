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
  std::error_code ec;
  if (dir.empty() || !std::filesystem::is_directory(dir, ec)) {
    platform::console("Could not create URL for specified directory!");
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
  auto bytes = platform::files::readFile(*path);
  if (!bytes || bytes->empty()) {
    platform::console("No data at " + *path + "!");
    return std::nullopt;
  }
  try {
    return nlohmann::json::parse(*bytes).get<std::string>();
  } catch (const nlohmann::json::exception& e) {
    platform::console(e.what());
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
  } catch (const nlohmann::json::exception& e) {
    platform::console(e.what());
    return false;
  }
  if (auto error = platform::files::writeFileAtomically(*path, encoded)) {
    platform::console(*error);
    return false;
  }
  return true;
}
