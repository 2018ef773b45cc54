// Writes an MBTiles file: an SQLite database with the tables metadata(name, value) and
// tiles(zoom_level, tile_column, tile_row, tile_data), tile rows counted from the bottom (south)
// as MBTiles requires. The file is built under a temporary name and renamed into place on
// commit(), so a failed run never leaves a half-written file under the target name.
#pragma once

#include <map>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace imagery {

class MbtilesWriter {
 public:
  MbtilesWriter() = default;
  ~MbtilesWriter();
  MbtilesWriter(const MbtilesWriter&) = delete;
  MbtilesWriter& operator=(const MbtilesWriter&) = delete;

  // Creates the temporary database next to `path`; false with error() set on failure.
  bool open(const std::string& path);
  bool putMetadata(const std::map<std::string, std::string>& values);
  // Stores a tile given with its row counted from the top; the row is flipped here.
  bool putTile(int z, int x, int yFromTop, const std::string& bytes);
  // Ends the transaction, closes the database and renames it to the target path.
  bool commit();
  const std::string& error() const { return error_; }

 private:
  bool exec(const char* sql);
  bool fail(const std::string& what);
  void closeAndDiscard();

  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  std::string path_;
  std::string temporary_;
  std::string error_;
};

}  // namespace imagery
