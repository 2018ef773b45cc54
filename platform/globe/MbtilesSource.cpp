// Read-only MBTiles access with bound parameters.
#include "platform/globe/MbtilesSource.h"

#include <sqlite3.h>

#include "platform/json/NumberText.h"
#include "platform/system/Console.h"

namespace globe {

namespace {

// Accepts only text that json::numberFromText reads as an int in 0..30, with a plus sign refused;
// absent text, "abc" or "31" give nullopt, so load() falls back to the tiles table.
std::optional<int> parseZoom(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const auto value = json::numberFromText<int>(*text, json::PlusSign::Refused);
  if (!value || *value < 0 || *value > 30) return std::nullopt;
  return value;
}

}  // namespace

// The constructor is private, so the source is made with new here rather than make_shared; on
// failure it is dropped at once, and its destructor finalizes and closes whatever load() opened.
std::shared_ptr<MbtilesSource> MbtilesSource::open(const std::string& path, std::string* error) {
  std::shared_ptr<MbtilesSource> source(new MbtilesSource(path));
  std::string reason;
  if (!source->load(reason)) {
    platform::consoleError("imagery file " + path + " cannot be used: " + reason);
    if (error) *error = reason;
    return nullptr;
  }
  return source;
}

// Runs after a failed load too: sqlite3_open_v2 can leave a handle even when it fails, and that
// handle still has to be closed.
MbtilesSource::~MbtilesSource() {
  if (tileQuery_) sqlite3_finalize(tileQuery_);
  if (db_) sqlite3_close(db_);
}

bool MbtilesSource::load(std::string& error) {
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // A failed open still gives a handle that carries the message; only a null handle means SQLite
    // could not allocate one.
    error = db_ ? sqlite3_errmsg(db_) : "out of memory";
    return false;
  }
  // Preparing reads the schema: a file that is not a database, or has no tiles table, fails here.
  if (sqlite3_prepare_v2(db_,
                         "SELECT tile_data FROM tiles WHERE zoom_level = ? AND tile_column = ? AND "
                         "tile_row = ?",
                         -1, &tileQuery_, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  auto minZoom = parseZoom(metadataValue("minzoom"));
  auto maxZoom = parseZoom(metadataValue("maxzoom"));
  // If either metadata value is missing or out of range, both come from the tiles table instead.
  // An empty table gives NULL for MIN, which the column type check rejects, so both stay unset and
  // load fails.
  if (!minZoom || !maxZoom) {
    sqlite3_stmt* range = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT MIN(zoom_level), MAX(zoom_level) FROM tiles", -1, &range,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(range) == SQLITE_ROW && sqlite3_column_type(range, 0) == SQLITE_INTEGER) {
      minZoom = sqlite3_column_int(range, 0);
      maxZoom = sqlite3_column_int(range, 1);
    }
    // sqlite3_finalize accepts a null statement, so this runs even when prepare failed.
    sqlite3_finalize(range);
  }
  // Metadata with minzoom 5 and maxzoom 3 is taken as is, with no fallback, and is rejected here
  // as "no tiles".
  if (!minZoom || !maxZoom || *minZoom > *maxZoom) {
    error = "no tiles";
    return false;
  }
  minZoom_ = *minZoom;
  maxZoom_ = *maxZoom;
  return true;
}

std::optional<std::string> MbtilesSource::tile(int z, int x, int y) const {
  if (!validTile(z, x, y)) return std::nullopt;
  // MBTiles rows count from the south: at z 2 there are 4 rows, so y 0 (the top) reads row 3 and y
  // 3 reads row 0.
  const int row = (1 << z) - 1 - y;
  std::lock_guard<std::mutex> lock(mutex_);
  // Every caller shares the one statement, so it is reset and rebound under the mutex each time.
  sqlite3_reset(tileQuery_);
  sqlite3_bind_int(tileQuery_, 1, z);
  sqlite3_bind_int(tileQuery_, 2, x);
  sqlite3_bind_int(tileQuery_, 3, row);
  std::optional<std::string> result;
  if (sqlite3_step(tileQuery_) == SQLITE_ROW) {
    const void* blob = sqlite3_column_blob(tileQuery_, 0);
    const int size = sqlite3_column_bytes(tileQuery_, 0);
    // The blob pointer is valid only until the statement is reset, so the bytes are copied into
    // result before the reset below. An empty or NULL tile_data counts as no tile.
    if (blob && size > 0) result.emplace(static_cast<const char*>(blob), static_cast<size_t>(size));
  }
  // Reset again so the statement is not left active between calls.
  sqlite3_reset(tileQuery_);
  return result;
}

// Prepared on each call, under the same mutex as tile() because they share the connection. A file
// without a metadata table gives nullopt. LIMIT 1 takes a single row when a name repeats, and a
// NULL value gives the empty string.
std::optional<std::string> MbtilesSource::metadataValue(const std::string& name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  sqlite3_stmt* query = nullptr;
  std::optional<std::string> result;
  if (sqlite3_prepare_v2(db_, "SELECT value FROM metadata WHERE name = ? LIMIT 1", -1, &query,
                         nullptr) != SQLITE_OK)
    return result;
  sqlite3_bind_text(query, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(query) == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(query, 0);
    result.emplace(text ? reinterpret_cast<const char*>(text) : "",
                   static_cast<size_t>(sqlite3_column_bytes(query, 0)));
  }
  sqlite3_finalize(query);
  return result;
}

// Rows with a NULL name are skipped, a NULL value becomes the empty string, and a name that
// repeats keeps the last row read. A file without a metadata table gives an empty map.
std::map<std::string, std::string> MbtilesSource::metadata() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::map<std::string, std::string> values;
  sqlite3_stmt* query = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT name, value FROM metadata", -1, &query, nullptr) != SQLITE_OK)
    return values;
  while (sqlite3_step(query) == SQLITE_ROW) {
    const auto* name = sqlite3_column_text(query, 0);
    const auto* value = sqlite3_column_text(query, 1);
    if (name)
      values[reinterpret_cast<const char*>(name)] =
          value ? reinterpret_cast<const char*>(value) : "";
  }
  sqlite3_finalize(query);
  return values;
}

}  // namespace globe
