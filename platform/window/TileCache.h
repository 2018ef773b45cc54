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
// - Synchronous by default: tile() reads and decodes before it returns. With setAsync(true),
//   tiles of zoom kSyncBelowZoom and finer are read and decoded on the cache's own worker thread:
//   tile() gives null while one is on its way (the caller draws a coarser one meanwhile) and
//   takeArrivals() counts the tiles that have arrived since, so the caller knows to draw again.
// - Remote sources (globe::RemoteTileSource): a tile neither on disk nor held by the fetcher
//   given with setRemoteFetch() is asked of that fetcher on the main queue and counts as missing
//   meanwhile; when any remote tile arrives, every missing remote tile is due again at once and
//   hasArrivals() turns true, so the caller draws again.
// Limits: tile() and missingDue() from one thread at a time (the renderer's); the worker is the
// cache's own.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/globe/TileSource.h"

namespace globe {
class RemoteTileFetch;
}

namespace window {

inline constexpr int kTileSize = 256;
inline constexpr double kMissingRecheckSeconds = 5.0;
// Coarser zooms (few tiles) are always decoded at once, so there is always something to draw.
inline constexpr int kSyncBelowZoom = 3;

struct TilePixels {
  std::vector<uint32_t> pixels;  // kTileSize * kTileSize, rows top to bottom
};

class TileCache {
 public:
  explicit TileCache(size_t capacity = 320) : capacity_(capacity) {}
  ~TileCache();
  TileCache(const TileCache&) = delete;
  TileCache& operator=(const TileCache&) = delete;

  // How long a missing tile is remembered before it is asked for again.
  void setMissingRecheckSeconds(double seconds) { recheck_ = seconds; }
  double missingRecheckSeconds() const { return recheck_; }
  // Decode finer tiles on the worker thread (see above).
  void setAsync(bool async);
  // The fetcher of remote sources' tiles (null: remote sources give only their disk cache).
  void setRemoteFetch(std::shared_ptr<globe::RemoteTileFetch> fetch);

  // The tile, decoded; null when the source has none (or it is broken), or, asynchronously, while
  // it is being decoded. `now`: steady seconds.
  std::shared_ptr<const TilePixels> tile(const std::shared_ptr<const globe::TileSource>& source,
                                         int z, int x, int y, double now);
  // True when a tile remembered as missing is due to be asked for again.
  bool missingDue(const std::shared_ptr<const globe::TileSource>& source, int z, int x, int y,
                  double now) const;
  // Tiles decoded on the worker since the last call.
  size_t takeArrivals();
  bool hasArrivals() const;
  // True when the worker has nothing left to decode (tests).
  bool idle() const;

  size_t size() const;
  size_t decodedCount() const;
  size_t capacity() const { return capacity_; }
  // Bytes held by decoded tiles.
  size_t memoryBytes() const;

 private:
  enum class State { Ready, Missing, Pending };
  struct Entry {
    uint64_t key = 0;
    std::shared_ptr<const TilePixels> pixels;
    State state = State::Missing;
    bool remote = false;  // of a remote source
    double checkedAt = 0;
    std::list<uint64_t>::iterator lru;
  };
  struct Job {
    uint64_t key;
    std::shared_ptr<const globe::TileSource> source;
    int z, x, y;
  };
  uint64_t sourceId(const std::shared_ptr<const globe::TileSource>& source);
  uint64_t sourceIdIfKnown(const globe::TileSource* source) const;
  static uint64_t makeKey(uint64_t source, int z, int x, int y);
  Entry& insert(uint64_t key);
  void touch(Entry& entry);
  void evict();
  // Reads and decodes now, or hands the tile to the worker. Called with the lock held.
  void fetch(Entry& entry, const std::shared_ptr<const globe::TileSource>& source, int z, int x,
             int y, double now, std::unique_lock<std::mutex>& lock);
  void work();
  // The tile's bytes: the source's own, else (remote sources) the fetcher's, asking for them.
  std::optional<std::string> read(const std::shared_ptr<const globe::TileSource>& source, int z,
                                  int x, int y,
                                  const std::shared_ptr<globe::RemoteTileFetch>& remote) const;
  // Puts a read's outcome (null: missing) in the tile's entry, made again if it was dropped
  // meanwhile. Called with the lock held.
  Entry& settle(uint64_t key, std::shared_ptr<const TilePixels> pixels);
  // Makes missing remote tiles due when remote tiles have arrived. Called with the lock held.
  bool noteRemoteArrivals();

  size_t capacity_;
  double recheck_ = kMissingRecheckSeconds;
  struct KnownSource {
    std::weak_ptr<const globe::TileSource> source;
    uint64_t id = 0;
  };
  std::unordered_map<const globe::TileSource*, KnownSource> sources_;
  uint64_t nextSource_ = 1;

  mutable std::mutex mutex_;
  std::condition_variable jobsReady_;
  std::unordered_map<uint64_t, Entry> entries_;
  std::list<uint64_t> lru_;  // front: most recent
  size_t decoded_ = 0;
  bool async_ = false;
  bool stop_ = false;
  bool working_ = false;
  std::deque<Job> jobs_;
  size_t arrivals_ = 0;
  std::shared_ptr<globe::RemoteTileFetch> remoteFetch_;
  // Bumped on the main queue by each remote tile that arrives; the last count looked at.
  std::shared_ptr<std::atomic<uint64_t>> remoteArrivals_ =
      std::make_shared<std::atomic<uint64_t>>(0);
  uint64_t remoteSeen_ = 0;
  std::thread worker_;
};

// Seconds on a steady clock (tile re-checks; not the app clock, which tests hold still).
double steadySeconds();

// Decodes PNG or JPEG tile bytes into kTileSize x kTileSize premultiplied pixels; null when the
// bytes are not an image.
std::shared_ptr<const TilePixels> decodeTile(const std::string& bytes);

}  // namespace window
