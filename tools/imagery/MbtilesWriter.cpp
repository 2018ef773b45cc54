// MBTiles writing with SQLite, every value bound as a parameter.
#include "tools/imagery/MbtilesWriter.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace imagery {

MbtilesWriter::~MbtilesWriter() {
  // Removes the temporary file unless commit() has renamed it, so a failed or abandoned writer
  // leaves nothing behind.
  closeAndDiscard();
}

void MbtilesWriter::closeAndDiscard() {
  // Statements are finalized before the connection is closed, since sqlite3_close refuses to close
  // while any remain.
  if (insert_) sqlite3_finalize(insert_);
  insert_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  if (!temporary_.empty()) {
    std::error_code ec;
    std::filesystem::remove(temporary_, ec);
    temporary_.clear();
  }
}

bool MbtilesWriter::fail(const std::string& what) {
  error_ = what;
  // Adds SQLite's last error text whenever a connection handle exists.
  if (db_) error_ += ": " + std::string(sqlite3_errmsg(db_));
  return false;
}

bool MbtilesWriter::exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  // sqlite3_exec allocates message, which must be released with sqlite3_free.
  error_ = message ? message : "unknown SQLite error";
  sqlite3_free(message);
  return false;
}

bool MbtilesWriter::open(const std::string& path) {
  closeAndDiscard();
  path_ = path;
  // For path "out.mbtiles" and process 1234 this is "out.mbtiles.tmp1234"; a stale file of that
  // name is removed first.
  temporary_ = path + ".tmp" + std::to_string(::getpid());
  std::error_code ec;
  std::filesystem::remove(temporary_, ec);
  if (sqlite3_open_v2(temporary_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                      nullptr) != SQLITE_OK)
    return fail("cannot create " + temporary_);
  // There is no journal and no syncing, because the file is discarded unless commit() succeeds.
  // BEGIN opens one transaction that holds every insert until commit().
  if (!exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
            "CREATE TABLE metadata (name TEXT, value TEXT);"
            "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER,"
            " tile_data BLOB);"
            "BEGIN;"))
    return false;
  if (sqlite3_prepare_v2(db_,
                         "INSERT INTO tiles (zoom_level, tile_column, tile_row, tile_data)"
                         " VALUES (?, ?, ?, ?)",
                         -1, &insert_, nullptr) != SQLITE_OK)
    return fail("cannot prepare the tile insert");
  return true;
}

// Each call prepares its own statement. SQLITE_TRANSIENT makes SQLite copy each name and value,
// and the reset lets the statement run again for the next pair.
bool MbtilesWriter::putMetadata(const std::map<std::string, std::string>& values) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, "INSERT INTO metadata (name, value) VALUES (?, ?)", -1, &statement,
                         nullptr) != SQLITE_OK)
    return fail("cannot prepare the metadata insert");
  for (const auto& [name, value] : values) {
    sqlite3_bind_text(statement, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, value.c_str(), static_cast<int>(value.size()),
                      SQLITE_TRANSIENT);
    if (sqlite3_step(statement) != SQLITE_DONE) {
      sqlite3_finalize(statement);
      return fail("cannot write metadata " + name);
    }
    sqlite3_reset(statement);
  }
  sqlite3_finalize(statement);
  return true;
}

bool MbtilesWriter::putTile(int z, int x, int yFromTop, const std::string& bytes) {
  // Flips the row: at z = 2, yFromTop 0 becomes row 3 and yFromTop 3 becomes row 0.
  const int row = (1 << z) - 1 - yFromTop;
  sqlite3_bind_int(insert_, 1, z);
  sqlite3_bind_int(insert_, 2, x);
  sqlite3_bind_int(insert_, 3, row);
  // SQLITE_STATIC binds bytes without copying, so it must stay alive until the step; clearing the
  // bindings afterwards drops that pointer.
  sqlite3_bind_blob(insert_, 4, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
  const int rc = sqlite3_step(insert_);
  // The reset runs before rc is checked, so the statement is ready for the next tile even after a
  // failure.
  sqlite3_reset(insert_);
  sqlite3_clear_bindings(insert_);
  if (rc != SQLITE_DONE) return fail("cannot write a tile");
  return true;
}

bool MbtilesWriter::commit() {
  // The indexes are built after the bulk inserts are committed. A duplicate tile position or
  // metadata name makes a unique index fail and commit() return false.
  if (!exec("COMMIT;"
            "CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row);"
            "CREATE UNIQUE INDEX name ON metadata (name);"))
    return false;
  sqlite3_finalize(insert_);
  insert_ = nullptr;
  if (sqlite3_close(db_) != SQLITE_OK) return fail("cannot close the database");
  db_ = nullptr;
  std::error_code ec;
  std::filesystem::rename(temporary_, path_, ec);
  // temporary_ is kept after a failed rename so the destructor still deletes the file.
  if (ec) {
    error_ = "cannot rename " + temporary_ + " to " + path_ + ": " + ec.message();
    return false;
  }
  temporary_.clear();
  return true;
}

}  // namespace imagery
