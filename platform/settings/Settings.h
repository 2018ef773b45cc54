// The user-defaults store: small typed values under text keys, kept in "settings.json" in the
// app's data directory.
//
// Promises:
// - Registered defaults answer reads of keys that were never written; they are not stored.
// - Every write is saved at once, atomically (a failed save leaves the old file whole, says so on
//   the console and is tried again by the next write or synchronize()).
// - Each save keeps the file it replaces as "settings.json.previous". A damaged settings file is
//   moved aside ("settings.json.damaged-<time>") and the previous copy is used when it reads
//   whole, else the defaults, with one console line (JsonFile.h).
// - Safe from any thread (replies on network threads may save).
// - Reads of a value written with another type convert as the phone's user defaults do:
//     boolean(): a number is true unless 0; a text is true for "true", "yes", "t", "y" or "1"
//       (any case);
//     integer(): a double is cut toward zero, a Boolean is 1 or 0, a text gives its number when
//       the whole text is one integer ("12"), otherwise 0;
//     number(): an integer or Boolean as a double, a text its decimal value or 0;
//     string(): a text itself, a number its decimal form (60 -> "60", 61.25 -> "61.25"), a
//       Boolean "1" or "0"; arrays and objects (and missing keys) give nothing.
//
// Limits:
// - The store belongs to the data directory in use: when that changes (each test points the app
//   at a fresh one), the store reloads from the new directory and forgets registered defaults.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "platform/json/Json.h"

namespace platform {

class Settings {
 public:
  static Settings& shared();

  // Registers the members of `defaults` (an object of key -> value), replacing earlier ones.
  void registerDefaults(const json::Document& defaults);

  bool boolean(const std::string& key);
  int64_t integer(const std::string& key);
  double number(const std::string& key);
  std::optional<std::string> string(const std::string& key);
  // The value as it was written or registered, or nothing.
  std::optional<json::Document> object(const std::string& key);
  // True when the key was written or has a registered default.
  bool isSet(const std::string& key);

  void setBool(const std::string& key, bool value);
  void setInteger(const std::string& key, int64_t value);
  void setDouble(const std::string& key, double value);
  void setString(const std::string& key, const std::string& value);
  // Any JSON value (arrays and dictionaries of the phone's property lists).
  void setObject(const std::string& key, const json::Document& value);
  void remove(const std::string& key);
  // Saves now if an earlier save failed; true when everything written is on disk.
  bool synchronize();

  // Reads the file again from the current data directory; registered defaults stay.
  void reload();
  // Forgets registered defaults and reloads (tests).
  void resetForTests();
  // Where the values are stored.
  std::string filePath();

 private:
  Settings() = default;
  // Loads the current data directory's file when it is not the one loaded.
  void bindLocked();
  void loadLocked(const std::string& directory);
  void write(const std::string& key, json::Document value);
  void saveLocked();
  const json::Document* findLocked(const std::string& key) const;

  std::mutex mutex_;
  std::string directory_;
  std::string path_;
  json::Document values_ = json::Document::object();
  json::Document registered_ = json::Document::object();
  bool dirty_ = false;
  bool safeToSave_ = true;
};

}  // namespace platform
