// The user-defaults store over one JSON file.
#include "platform/settings/Settings.h"

#include <filesystem>

#include "platform/files/Files.h"
#include "platform/json/JsonFile.h"
#include "platform/system/Console.h"

namespace platform {

namespace {
constexpr const char* kFileName = "settings.json";
}  // namespace

Settings& Settings::shared() {
  static Settings settings;
  return settings;
}

// Every public call passes through here. When the data directory differs from the one loaded (a
// test's fresh directory), the next call loads that directory's file. Registered defaults are
// dropped only on such a switch, not by reload().
void Settings::bindLocked() {
  const std::string directory = files::dataDirectory();
  if (directory == directory_) return;
  registered_ = json::Document::object();
  loadLocked(directory);
}

// When the loader reports safeToSave false, saveLocked writes nothing, so the file on disk stays
// as the loader left it; dirty_ starts false because nothing has been written since loading.
void Settings::loadLocked(const std::string& directory) {
  directory_ = directory;
  path_ = (std::filesystem::path(directory) / kFileName).string();
  auto loaded = json::loadObjectFile(path_, "settings");
  values_ = std::move(loaded.object);
  safeToSave_ = loaded.safeToSave;
  dirty_ = false;
}

void Settings::reload() {
  std::lock_guard<std::mutex> lock(mutex_);
  loadLocked(files::dataDirectory());
}

void Settings::resetForTests() {
  std::lock_guard<std::mutex> lock(mutex_);
  registered_ = json::Document::object();
  loadLocked(files::dataDirectory());
}

std::string Settings::filePath() {
  std::lock_guard<std::mutex> lock(mutex_);
  bindLocked();
  return path_;
}

void Settings::registerDefaults(const json::Document& defaults) {
  std::lock_guard<std::mutex> lock(mutex_);
  bindLocked();
  if (!defaults.is_object()) return;
  // Merges member by member: a key given again replaces its earlier default, and keys absent from
  // `defaults` keep theirs. A non-object argument is ignored.
  for (auto it = defaults.begin(); it != defaults.end(); ++it) registered_[it.key()] = it.value();
}

// Written values win over registered defaults, so removing a written key makes reads fall back to
// its default again.
const json::Document* Settings::findLocked(const std::string& key) const {
  if (auto it = values_.find(key); it != values_.end()) return &*it;
  if (auto it = registered_.find(key); it != registered_.end()) return &*it;
  return nullptr;
}

bool Settings::boolean(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  bindLocked();
  const auto* value = findLocked(key);
  // A missing key reads as false here, 0 in integer() and 0.0 in number(); conversion of the other
  // types is left to json::Reader.
  return value && json::Reader(*value).boolean();
}

int64_t Settings::integer(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  bindLocked();
  const auto* value = findLocked(key);
  return value ? json::Reader(*value).integer() : 0;
}

double Settings::number(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  bindLocked();
  const auto* value = findLocked(key);
  return value ? json::Reader(*value).number() : 0.0;
}

std::optional<std::string> Settings::string(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  bindLocked();
  const auto* value = findLocked(key);
  if (!value) return std::nullopt;
  if (value->is_string()) return value->get<std::string>();
  if (value->is_boolean()) return value->get<bool>() ? "1" : "0";
  if (value->is_number()) return json::numberText(*value);
  // Arrays and objects give nothing here, although object() returns them.
  return std::nullopt;
}

std::optional<json::Document> Settings::object(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  bindLocked();
  const auto* value = findLocked(key);
  if (!value) return std::nullopt;
  return *value;
}

bool Settings::isSet(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  bindLocked();
  return findLocked(key) != nullptr;
}

void Settings::setBool(const std::string& key, bool value) {
  write(key, value);
}
void Settings::setInteger(const std::string& key, int64_t value) {
  write(key, value);
}
void Settings::setDouble(const std::string& key, double value) {
  write(key, value);
}
void Settings::setString(const std::string& key, const std::string& value) {
  write(key, value);
}
void Settings::setObject(const std::string& key, const json::Document& value) {
  write(key, value);
}

// Every setter funnels here, so each write binds, stores, marks dirty and saves under one lock.
// When the save fails, dirty_ stays true and the next write or synchronize() tries again.
void Settings::write(const std::string& key, json::Document value) {
  std::lock_guard<std::mutex> lock(mutex_);
  bindLocked();
  values_[key] = std::move(value);
  dirty_ = true;
  saveLocked();
}

void Settings::remove(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  bindLocked();
  // Removing a key that was never written changes nothing and skips the save.
  if (values_.erase(key) == 0) return;
  dirty_ = true;
  saveLocked();
}

bool Settings::synchronize() {
  std::lock_guard<std::mutex> lock(mutex_);
  bindLocked();
  if (dirty_) saveLocked();
  // When safeToSave_ is false, saveLocked returns without clearing dirty_, so after any write this
  // keeps returning false.
  return !dirty_;
}

void Settings::saveLocked() {
  if (!safeToSave_) return;
  if (auto error = json::saveFile(path_, values_)) {
    consoleError(files::displayPath(path_) + ": " + *error +
                 " (the settings were not saved; the next change tries again)");
    return;
  }
  dirty_ = false;
}

}  // namespace platform
