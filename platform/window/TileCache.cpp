#include "platform/window/TileCache.h"

#include "platform/ui/Image.h"
#include "platform/window/PixelBuffer.h"

namespace window {

std::shared_ptr<const TilePixels> decodeTile(const std::string& bytes) {
  auto image = ui::Image::decode(bytes);
  if (!image || image->width() <= 0 || image->height() <= 0) return nullptr;
  auto out = std::make_shared<TilePixels>();
  out->pixels.resize(static_cast<size_t>(kTileSize) * kTileSize);
  const auto& rgba = image->rgba();
  const int w = image->width(), h = image->height();
  for (int y = 0; y < kTileSize; ++y) {
    const int sy = y * h / kTileSize;
    for (int x = 0; x < kTileSize; ++x) {
      const int sx = x * w / kTileSize;
      const uint8_t* p = &rgba[(static_cast<size_t>(sy) * w + sx) * 4];
      out->pixels[static_cast<size_t>(y) * kTileSize + x] = premultiplied(p[0], p[1], p[2], p[3]);
    }
  }
  return out;
}

uint64_t TileCache::makeKey(uint64_t source, int z, int x, int y) {
  // 12 bits of source, 5 of zoom, 23 + 23 of column and row: enough for zoom 0..23.
  return (source << 51) ^ (static_cast<uint64_t>(z & 31) << 46) ^
         (static_cast<uint64_t>(x & 0x7FFFFF) << 23) ^ static_cast<uint64_t>(y & 0x7FFFFF);
}

uint64_t TileCache::sourceId(const std::shared_ptr<const globe::TileSource>& source) {
  auto it = sources_.find(source.get());
  if (it != sources_.end() && it->second.source.lock() == source) return it->second.id;
  // A new source (or a new one at a dead one's address): a fresh id, so old tiles never match.
  const uint64_t id = nextSource_++ & 0xFFF;
  sources_[source.get()] = KnownSource{source, id};
  return id;
}

uint64_t TileCache::sourceIdIfKnown(const globe::TileSource* source) const {
  auto it = sources_.find(source);
  return it == sources_.end() ? 0 : it->second.id;
}

void TileCache::touch(Entry& entry) {
  lru_.splice(lru_.begin(), lru_, entry.lru);
}

void TileCache::evict() {
  while (entries_.size() > capacity_ && !lru_.empty()) {
    const uint64_t key = lru_.back();
    lru_.pop_back();
    entries_.erase(key);
  }
}

std::shared_ptr<const TilePixels> TileCache::tile(
    const std::shared_ptr<const globe::TileSource>& source, int z, int x, int y, double now) {
  if (!source || !globe::validTile(z, x, y) || z > 23) return nullptr;
  const uint64_t key = makeKey(sourceId(source), z, x, y);
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    Entry& e = it->second;
    touch(e);
    if (e.pixels || now - e.checkedAt < recheck_) return e.pixels;
    e.checkedAt = now;
    if (auto bytes = source->tile(z, x, y)) {
      e.pixels = decodeTile(*bytes);
      if (e.pixels) ++decoded_;
    }
    return e.pixels;
  }
  Entry e;
  e.key = key;
  e.checkedAt = now;
  if (z >= source->minZoom() && z <= source->maxZoom()) {
    if (auto bytes = source->tile(z, x, y)) {
      e.pixels = decodeTile(*bytes);
      if (e.pixels) ++decoded_;
    }
  }
  lru_.push_front(key);
  e.lru = lru_.begin();
  auto pixels = e.pixels;
  entries_.emplace(key, std::move(e));
  evict();
  return pixels;
}

bool TileCache::missingDue(const std::shared_ptr<const globe::TileSource>& source, int z, int x,
                           int y, double now) const {
  const uint64_t id = sourceIdIfKnown(source.get());
  if (id == 0) return true;
  auto it = entries_.find(makeKey(id, z, x, y));
  if (it == entries_.end()) return true;
  return !it->second.pixels && now - it->second.checkedAt >= recheck_;
}

size_t TileCache::memoryBytes() const {
  size_t bytes = 0;
  for (const auto& [key, e] : entries_)
    if (e.pixels) bytes += e.pixels->pixels.size() * sizeof(uint32_t);
  return bytes;
}

}  // namespace window
