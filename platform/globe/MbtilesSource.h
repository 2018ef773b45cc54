// Tiles from an MBTiles file (SQLite: tables metadata(name, value) and tiles(zoom_level,
// tile_column, tile_row, tile_data)), the shipped base imagery.
//
// Promises: the file is opened read-only and never created or changed; every query binds its
// values as parameters; MBTiles counts rows from the bottom (south), and tile() flips them so its
// y counts from the top like every TileSource. A missing, unreadable or foreign file gives no
// source (open() returns null and writes a console line), never a crash. Thread-safe: one mutex
// guards the connection.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/globe/TileSource.h"

struct sqlite3;
struct sqlite3_stmt;

namespace globe {

class MbtilesSource final : public TileSource {
 public:
  // Opens the file; null on failure, with the reason in `error` (when given) and on the console.
  static std::shared_ptr<MbtilesSource> open(const std::string& path, std::string* error = nullptr);
  ~MbtilesSource() override;
  MbtilesSource(const MbtilesSource&) = delete;
  MbtilesSource& operator=(const MbtilesSource&) = delete;

  std::optional<std::string> tile(int z, int x, int y) const override;
  int minZoom() const override { return minZoom_; }
  int maxZoom() const override { return maxZoom_; }
  std::string describe() const override { return path_; }

  // One metadata value by name; nullopt when absent.
  std::optional<std::string> metadataValue(const std::string& name) const;
  // Every metadata row.
  std::map<std::string, std::string> metadata() const;
  const std::string& path() const { return path_; }

 private:
  explicit MbtilesSource(std::string path) : path_(std::move(path)) {}
  bool load(std::string& error);

  std::string path_;
  mutable std::mutex mutex_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* tileQuery_ = nullptr;
  int minZoom_ = 0;
  int maxZoom_ = 0;
};

}  // namespace globe
