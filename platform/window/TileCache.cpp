/*
 * Keeps decoded tiles in a map keyed by a packed source, zoom, column and row key, with an LRU
 * list of the same keys, most recent first. tile() finds or inserts an entry, and fetch() either
 * reads and decodes at once with the mutex released or queues a Job for work() on the worker
 * thread. Both paths end in settle(), which marks the entry Ready or Missing and makes it again if
 * it was dropped meanwhile. Remote requests from read() bump a shared atomic counter on the main
 * queue, and noteRemoteArrivals() compares it with remoteSeen_ to make missing remote tiles due
 * again. evict() runs after each tile() call and each worker job, and it keeps Pending entries.
 */
#include "platform/window/TileCache.h"

#include <chrono>

#include "platform/dispatch/Dispatch.h"
#include "platform/globe/RemoteTileFetch.h"
#include "platform/globe/RemoteTileSource.h"
#include "platform/ui/Image.h"
#include "platform/window/PixelBuffer.h"

namespace window {

double steadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::shared_ptr<const TilePixels> decodeTile(const std::string& bytes) {
  auto image = ui::Image::decode(bytes);
  // An undecodable or empty image gives null, which settle() records as Missing.
  if (!image || image->width() <= 0 || image->height() <= 0) return nullptr;
  auto out = std::make_shared<TilePixels>();
  out->pixels.resize(static_cast<size_t>(kTileSize) * kTileSize);
  const auto& rgba = image->rgba();
  const int w = image->width(), h = image->height();
  for (int y = 0; y < kTileSize; ++y) {
    // Nearest-neighbour resampling: for a 512-high image, y = 10 reads source row 20; for a
    // 128-high one, row 5.
    const int sy = y * h / kTileSize;
    for (int x = 0; x < kTileSize; ++x) {
      const int sx = x * w / kTileSize;
      const uint8_t* p = &rgba[(static_cast<size_t>(sy) * w + sx) * 4];
      out->pixels[static_cast<size_t>(y) * kTileSize + x] = premultiplied(p[0], p[1], p[2], p[3]);
    }
  }
  return out;
}

TileCache::~TileCache() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // stop_ is set under the lock so the worker's wait predicate sees it; the worker returns
    // without doing jobs still queued.
    stop_ = true;
  }
  jobsReady_.notify_all();
  // Joined here because work() uses this object's members.
  if (worker_.joinable()) worker_.join();
}

void TileCache::setAsync(bool async) {
  std::lock_guard<std::mutex> lock(mutex_);
  async_ = async;
  // The thread is started only once; turning async off later leaves it running, but fetch() stops
  // queuing jobs.
  if (async_ && !worker_.joinable()) worker_ = std::thread([this] { work(); });
}

void TileCache::setRemoteFetch(std::shared_ptr<globe::RemoteTileFetch> fetch) {
  std::lock_guard<std::mutex> lock(mutex_);
  remoteFetch_ = std::move(fetch);
}

std::optional<std::string> TileCache::read(
    const std::shared_ptr<const globe::TileSource>& source, int z, int x, int y,
    const std::shared_ptr<globe::RemoteTileFetch>& remote) const {
  if (auto bytes = source->tile(z, x, y)) return bytes;
  auto remoteSource = std::dynamic_pointer_cast<const globe::RemoteTileSource>(source);
  if (!remoteSource || !remote) return std::nullopt;
  // The fetcher's bytes are tried only after the source's own disk tile.
  if (auto bytes = remote->held(*remoteSource, z, x, y)) return bytes;
  // The fetcher runs on the main queue (its retry times follow the app's clock).
  std::weak_ptr<std::atomic<uint64_t>> arrivals = remoteArrivals_;
  platform::mainQueue().async([remote, remoteSource, z, x, y, arrivals] {
    remote->tile(remoteSource, z, x, y, [arrivals] {
      if (auto count = arrivals.lock()) count->fetch_add(1);
    });
  });
  // Returning nothing makes the tile Missing until an arrival bumps the counter.
  return std::nullopt;
}

bool TileCache::noteRemoteArrivals() {
  const uint64_t count = remoteArrivals_->load();
  if (count == remoteSeen_) return false;
  remoteSeen_ = count;
  for (auto& [key, e] : entries_)
    if (e.remote && e.state == State::Missing) e.checkedAt = -1e300;
  return true;
}

// The masked fields do not overlap, so XOR acts as OR: source 1, z 5, x 3, y 7 gives
// (1<<51)|(5<<46)|(3<<23)|7.
uint64_t TileCache::makeKey(uint64_t source, int z, int x, int y) {
  // 12 bits of source, 5 of zoom, 23 + 23 of column and row: enough for zoom 0..23.
  return (source << 51) ^ (static_cast<uint64_t>(z & 31) << 46) ^
         (static_cast<uint64_t>(x & 0x7FFFFF) << 23) ^ static_cast<uint64_t>(y & 0x7FFFFF);
}

uint64_t TileCache::sourceId(const std::shared_ptr<const globe::TileSource>& source) {
  auto it = sources_.find(source.get());
  // Comparing the locked weak pointer tells a live source from a dead one whose address was
  // reused.
  if (it != sources_.end() && it->second.source.lock() == source) return it->second.id;
  // A new source (or a new one at a dead one's address): a fresh id, so old tiles never match.
  const uint64_t id = nextSource_++ & 0xFFF;
  sources_[source.get()] = KnownSource{source, id};
  return id;
}

uint64_t TileCache::sourceIdIfKnown(const globe::TileSource* source) const {
  auto it = sources_.find(source);
  // 0 means unknown, since ids start at 1.
  return it == sources_.end() ? 0 : it->second.id;
}

void TileCache::touch(Entry& entry) {
  // splice moves the node without invalidating the iterator kept in the Entry.
  lru_.splice(lru_.begin(), lru_, entry.lru);
}

void TileCache::evict() {
  // Tiles on their way stay (the worker fills them in); the rest go least recent first.
  auto it = lru_.end();
  // Walks from the least recent end; if only Pending entries are left, it stops at the front still
  // over capacity.
  while (entries_.size() > capacity_ && it != lru_.begin()) {
    --it;
    auto entry = entries_.find(*it);
    if (entry != entries_.end() && entry->second.state == State::Pending) continue;
    if (entry != entries_.end()) entries_.erase(entry);
    it = lru_.erase(it);
  }
}

TileCache::Entry& TileCache::insert(uint64_t key) {
  lru_.push_front(key);
  Entry e;
  e.key = key;
  e.lru = lru_.begin();
  return entries_.emplace(key, std::move(e)).first->second;
}

void TileCache::fetch(Entry& entry, const std::shared_ptr<const globe::TileSource>& source, int z,
                      int x, int y, double now, std::unique_lock<std::mutex>& lock) {
  // Set first, so a Missing outcome waits a full recheck_ before the next read.
  entry.checkedAt = now;
  entry.remote = dynamic_cast<const globe::RemoteTileSource*>(source.get()) != nullptr;
  if (z < source->minZoom() || z > source->maxZoom()) {
    entry.state = State::Missing;
    return;
  }
  // Coarse zooms skip the queue and are decoded at once, even in async mode.
  if (async_ && z >= kSyncBelowZoom) {
    entry.state = State::Pending;
    jobs_.push_back(Job{entry.key, source, z, x, y});
    jobsReady_.notify_one();
    return;
  }
  // The key and fetcher are copied before unlocking: while unlocked, the worker's evict() may
  // erase this entry, so settle() finds it again by key.
  const uint64_t key = entry.key;
  auto remote = remoteFetch_;
  lock.unlock();
  std::shared_ptr<const TilePixels> pixels;
  if (auto bytes = read(source, z, x, y, remote)) pixels = decodeTile(*bytes);
  lock.lock();
  settle(key, std::move(pixels));
}

TileCache::Entry& TileCache::settle(uint64_t key, std::shared_ptr<const TilePixels> pixels) {
  auto it = entries_.find(key);
  Entry& e = it != entries_.end() ? it->second : insert(key);
  e.state = pixels ? State::Ready : State::Missing;
  if (pixels) ++decoded_;
  e.pixels = std::move(pixels);
  return e;
}

std::shared_ptr<const TilePixels> TileCache::tile(
    const std::shared_ptr<const globe::TileSource>& source, int z, int x, int y, double now) {
  // z > 23 is refused because makeKey keeps only 23 bits each of x and y.
  if (!source || !globe::validTile(z, x, y) || z > 23) return nullptr;
  std::unique_lock<std::mutex> lock(mutex_);
  noteRemoteArrivals();
  const uint64_t key = makeKey(sourceId(source), z, x, y);
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    Entry& e = it->second;
    touch(e);
    if (e.state == State::Ready) return e.pixels;
    // A tile on its way, or missing and checked less than recheck_ ago, gives null without
    // reading.
    if (e.state == State::Pending || now - e.checkedAt < recheck_) return nullptr;
    fetch(e, source, z, x, y, now, lock);
  } else {
    fetch(insert(key), source, z, x, y, now, lock);
  }
  // Looked up again because fetch() may have unlocked; a queued tile gives null here.
  it = entries_.find(key);
  auto pixels = it != entries_.end() ? it->second.pixels : nullptr;
  evict();
  return pixels;
}

void TileCache::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    jobsReady_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
    if (stop_) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    // working_ keeps idle() false while the job is read, even though jobs_ is already empty.
    working_ = true;
    auto remote = remoteFetch_;
    lock.unlock();
    std::shared_ptr<const TilePixels> pixels;
    if (auto bytes = read(job.source, job.z, job.x, job.y, remote)) pixels = decodeTile(*bytes);
    lock.lock();
    working_ = false;
    if (pixels) ++arrivals_;
    // The worker has no caller's now, so it stamps its own steady time.
    settle(job.key, std::move(pixels)).checkedAt = steadySeconds();
    evict();
  }
}

size_t TileCache::takeArrivals() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Any number of remote arrivals adds just one: 3 worker arrivals plus a changed remote counter
  // give 4.
  const size_t n = arrivals_ + (noteRemoteArrivals() ? 1 : 0);
  arrivals_ = 0;
  return n;
}

bool TileCache::hasArrivals() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return arrivals_ > 0 || remoteArrivals_->load() != remoteSeen_;
}

bool TileCache::idle() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return jobs_.empty() && !working_;
}

bool TileCache::missingDue(const std::shared_ptr<const globe::TileSource>& source, int z, int x,
                           int y, double now) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const uint64_t id = sourceIdIfKnown(source.get());
  // A source or tile never seen has never been asked for, so it is due.
  if (id == 0) return true;
  auto it = entries_.find(makeKey(id, z, x, y));
  if (it == entries_.end()) return true;
  const Entry& e = it->second;
  // Ready and Pending tiles are never due.
  if (e.state != State::Missing) return false;
  return now - e.checkedAt >= recheck_ || (e.remote && remoteArrivals_->load() != remoteSeen_);
}

size_t TileCache::decodedCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return decoded_;
}

size_t TileCache::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_.size();
}

size_t TileCache::memoryBytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t bytes = 0;
  for (const auto& [key, e] : entries_)
    if (e.pixels) bytes += e.pixels->pixels.size() * sizeof(uint32_t);
  return bytes;
}

}  // namespace window
