// Decoded map tiles for the globe renderer: 256 x 256 premultiplied ARGB32 pixels per tile, kept
// by source and tile address, the least recently used dropped beyond a capacity.
//
// Promises:
// - A source is known by its object (held weakly), so a replaced source never serves the old
//   source's tiles, even when the new one reuses its address.
// - A tile the source lacks, or whose bytes do not decode (PNG or JPEG), is remembered as missing
//   and asked for again only after kMissingRecheckSeconds (remote tiles arrive later; settable).
// - Tiles of another size are resampled to 256 x 256.
// - Tiles handed out stay valid while the caller holds them, even when the cache drops them.
// Limits: one thread at a time (the renderer's own).
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/globe/TileSource.h"

namespace window {

inline constexpr int kTileSize = 256;
inline constexpr double kMissingRecheckSeconds = 5.0;

struct TilePixels {
  std::vector<uint32_t> pixels;  // kTileSize * kTileSize, rows top to bottom
};

class TileCache {
 public:
  explicit TileCache(size_t capacity = 320) : capacity_(capacity) {}

  // How long a missing tile is remembered before it is asked for again.
  void setMissingRecheckSeconds(double seconds) { recheck_ = seconds; }
  double missingRecheckSeconds() const { return recheck_; }

  // The tile, decoded; null when the source has none (or it is broken). `now`: monotonic seconds.
  std::shared_ptr<const TilePixels> tile(const std::shared_ptr<const globe::TileSource>& source,
                                         int z, int x, int y, double now);
  // True when a tile remembered as missing is due to be asked for again.
  bool missingDue(const std::shared_ptr<const globe::TileSource>& source, int z, int x, int y,
                  double now) const;

  size_t size() const { return entries_.size(); }
  size_t decodedCount() const { return decoded_; }
  size_t capacity() const { return capacity_; }
  // Bytes held by decoded tiles.
  size_t memoryBytes() const;

 private:
  struct Entry {
    uint64_t key = 0;
    std::shared_ptr<const TilePixels> pixels;  // null: missing
    double checkedAt = 0;
    std::list<uint64_t>::iterator lru;
  };
  uint64_t sourceId(const std::shared_ptr<const globe::TileSource>& source);
  uint64_t sourceIdIfKnown(const globe::TileSource* source) const;
  static uint64_t makeKey(uint64_t source, int z, int x, int y);
  void touch(Entry& entry);
  void evict();

  size_t capacity_;
  double recheck_ = kMissingRecheckSeconds;
  struct KnownSource {
    std::weak_ptr<const globe::TileSource> source;
    uint64_t id = 0;
  };
  std::unordered_map<const globe::TileSource*, KnownSource> sources_;
  uint64_t nextSource_ = 1;
  std::unordered_map<uint64_t, Entry> entries_;
  std::list<uint64_t> lru_;  // front: most recent
  size_t decoded_ = 0;
};

// Decodes PNG or JPEG tile bytes into kTileSize x kTileSize premultiplied pixels; null when the
// bytes are not an image.
std::shared_ptr<const TilePixels> decodeTile(const std::string& bytes);

}  // namespace window
