#include "platform/window/GlobeRenderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numbers>
#include <optional>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/ui/Image.h"
#include "platform/window/DiscRasteriser.h"
#include "platform/window/MissingImages.h"
#include "platform/window/PixelCanvas.h"

namespace window {

namespace {

constexpr double kPi = std::numbers::pi;
// sin(85.0511°): the web-mercator edge.
constexpr double kMercatorEdge = 0.9962720762;
// The Earth drawn where no imagery is: ocean blue.
constexpr uint32_t kOceanR = 28, kOceanG = 64, kOceanB = 120;
// Most tiles one Earth may use; beyond that a coarser zoom is taken.
constexpr size_t kMaxTilesPerEarth = 240;

// One tile of the wanted zoom, possibly served from a coarser tile.
struct ResolvedTile {
  std::shared_ptr<const TilePixels> tile;  // null: no imagery here
  int shift = 0;                           // zoom levels coarser than wanted
  int offX = 0, offY = 0;                  // texel offset inside the coarser tile, wanted scale
};

std::shared_ptr<PixelBuffer> bufferFromRgba(int w, int h, const std::vector<uint8_t>& rgba) {
  if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * h * 4) return nullptr;
  auto out = std::make_shared<PixelBuffer>(w, h);
  for (size_t i = 0; i < out->pixels.size(); ++i)
    out->pixels[i] = premultiplied(rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]);
  return out;
}

// Pixel colour (premultiplied, opaque) times `shade`, at coverage `coverage`.
inline uint32_t shadeWord(uint32_t p, float shade, float coverage) {
  const float s = shade * coverage;
  const uint32_t a = static_cast<uint32_t>(coverage * 255.0f + 0.5f);
  const uint32_t r = std::min(a, static_cast<uint32_t>(((p >> 16) & 255u) * s + 0.5f));
  const uint32_t g = std::min(a, static_cast<uint32_t>(((p >> 8) & 255u) * s + 0.5f));
  const uint32_t b = std::min(a, static_cast<uint32_t>((p & 255u) * s + 0.5f));
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Bilinear step on premultiplied words, two channels at a time; w in 0..256.
[[gnu::always_inline]] inline uint32_t lerpWord(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t v = 256 - w;
  const uint32_t rb = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
  const uint32_t ag = (((a >> 8) & 0xFF00FFu) * v + ((b >> 8) & 0xFF00FFu) * w) & 0xFF00FF00u;
  return rb | ag;
}

// lerpWord over a run of words: out[i] = lerpWord(a[i], b[i], w[i]), or with one weight for all
// (w null). Each 8-bit channel, times a weight of at most 256, fits a 16-bit lane, so four words
// go at a time where the machine has SSE2, to the same values.
void lerpWords(const uint32_t* a, const uint32_t* b, const uint32_t* w, uint32_t weight,
               uint32_t* out, int count) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i low = _mm_set1_epi32(0x00FF00FF);
  const __m128i full = _mm_set1_epi16(256);
  for (; i + 4 <= count; i += 4) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    __m128i wy = _mm_set1_epi16(static_cast<short>(weight));
    if (w) {
      const __m128i ws = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + i));
      wy = _mm_or_si128(ws, _mm_slli_epi32(ws, 16));  // each word's weight in both its lanes
    }
    const __m128i wx = _mm_sub_epi16(full, wy);
    const __m128i rb = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(x, low), wx),
                                                    _mm_mullo_epi16(_mm_and_si128(y, low), wy)),
                                      8);
    const __m128i ag =
        _mm_andnot_si128(low, _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(x, 8), wx),
                                            _mm_mullo_epi16(_mm_srli_epi16(y, 8), wy)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(rb, ag));
  }
#endif
  for (; i < count; ++i) out[i] = lerpWord(a[i], b[i], w ? w[i] : weight);
}

inline uint32_t mixWord(uint32_t a, uint32_t b, float t) {
  auto ch = [&](int shift) {
    const float x = static_cast<float>((a >> shift) & 255u);
    const float y = static_cast<float>((b >> shift) & 255u);
    return static_cast<uint32_t>(x + (y - x) * t + 0.5f) << shift;
  };
  return ch(24) | ch(16) | ch(8) | ch(0);
}

}  // namespace

// The imagery of one Earth drawing: which tile serves each tile address of the wanted zoom.
struct GlobeRenderer::Imagery {
  explicit Imagery(TileCache& c) : cache(c) {}
  TileCache& cache;
  std::vector<std::shared_ptr<const globe::TileSource>> sources;  // top first
  int zoom = 0;
  double now = 0;
  std::unordered_map<uint64_t, ResolvedTile> resolved;
  struct Missing {
    std::shared_ptr<const globe::TileSource> source;
    int z, x, y;
  };
  std::vector<Missing> missing;
  // Guards `resolved`, `missing` and the cache while bands of rows look tiles up side by side.
  std::mutex mutex;

  ResolvedTile resolve(int z, int tx, int ty) {
    for (const auto& source : sources) {
      const int finest = std::min(z, source->maxZoom());
      bool first = true;
      for (int zt = finest; zt >= std::max(0, source->minZoom()); --zt) {
        const int k = z - zt;
        auto tile = cache.tile(source, zt, tx >> k, ty >> k, now);
        if (tile) {
          const int mask = (1 << k) - 1;
          return ResolvedTile{tile, k, (tx & mask) * kTileSize, (ty & mask) * kTileSize};
        }
        if (first && missing.size() < 256) missing.push_back({source, zt, tx >> k, ty >> k});
        first = false;
      }
    }
    return {};
  }

  // The tile at an address of the wanted zoom, resolved once per drawing (an entry stays where
  // it is while the map grows).
  const ResolvedTile& shared(uint64_t key, int tx, int ty) {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = resolved.find(key);
    if (it == resolved.end()) it = resolved.emplace(key, resolve(zoom, tx, ty)).first;
    return it->second;
  }
};

namespace {

// One band's way to the imagery: the tile of the last texel looked up is kept, so that a row
// goes to the shared table only where it crosses into another tile.
struct TileLookup {
  template <class Shared>
  const ResolvedTile& at(Shared& imagery, int tx, int ty) {
    const uint64_t key = (static_cast<uint64_t>(tx) << 32) | static_cast<uint32_t>(ty);
    if (key != lastKey) {
      last = &imagery.shared(key, tx, ty);
      lastKey = key;
    }
    return *last;
  }
  uint64_t lastKey = ~0ull;
  const ResolvedTile* last = nullptr;
};

}  // namespace

struct GlobeRenderer::Earth {
  PixelBuffer pixels;
  PixelBuffer other;  // the other resolution's buffer, kept to be drawn into again
  double earthScale = 1;
  double scale = 1;
  bool reduced = false;
  globe::CameraState camera;
  double width = 0, height = 0;
  uint64_t layersGeneration = 0;
  int zoom = 0;
  std::vector<Imagery::Missing> missing;
  double nextRecheck = 0;
};

GlobeRenderer::GlobeRenderer(size_t tileCapacity) : tiles_(tileCapacity) {}
GlobeRenderer::~GlobeRenderer() = default;

void GlobeRenderer::setBands(int threads) {
  const int helpers = std::clamp(threads, 1, 16) - 1;
  if (helpers == (workers_ ? workers_->helpers() : 0)) return;
  workers_ = helpers > 0 ? std::make_unique<BandWorkers>(helpers) : nullptr;
}

void GlobeRenderer::inPieces(size_t count, const std::function<void(size_t, size_t)>& job) {
  // Small jobs are not worth waking anyone for.
  constexpr size_t kSmallest = 4096;
  const size_t pieces =
      workers_
          ? std::min<size_t>(static_cast<size_t>(workers_->helpers() + 1) * 2, count / kSmallest)
          : 1;
  if (pieces <= 1) {
    job(0, count);
    return;
  }
  workers_->run(static_cast<int>(pieces),
                [&](int piece) { job(count * piece / pieces, count * (piece + 1) / pieces); });
}

size_t GlobeRenderer::memoryBytes() const {
  size_t bytes = tiles_.memoryBytes();
  if (earth_)
    bytes += (earth_->pixels.pixels.size() + earth_->other.pixels.size()) * sizeof(uint32_t);
  bytes += background_.pixels.size() * sizeof(uint32_t);
  if (lastFrame_) bytes += lastFrame_->pixels.pixels.size() * sizeof(uint32_t);
  for (const auto& [name, image] : namedImages_)
    if (image) bytes += image->pixels.size() * sizeof(uint32_t);
  return bytes;
}

double GlobeRenderer::nextMissingRecheck() const {
  return earth_ && !earth_->missing.empty() ? earth_->nextRecheck
                                            : std::numeric_limits<double>::infinity();
}

bool GlobeRenderer::missingTileDue(double now) const {
  return earth_ && !earth_->missing.empty() && now >= earth_->nextRecheck;
}

bool GlobeRenderer::isCurrent(const globe::Snapshot& snapshot, double scale) const {
  if (!haveLast_ || !earth_) return false;
  if (earth_->reduced || tiles_.hasArrivals()) return false;
  if (snapshot.camera != lastCamera_ || snapshot.shapesGeneration != lastShapes_ ||
      snapshot.layersGeneration != lastLayers_ || scale != lastScale_ ||
      snapshot.width != lastWidth_ || snapshot.height != lastHeight_)
    return false;
  return !missingTileDue(steadySeconds());
}

void GlobeRenderer::drawEarth(const globe::Snapshot& snapshot, double earthScale, bool smooth) {
  const globe::Projection projection = snapshot.projection();
  const int width = std::max(1, static_cast<int>(std::ceil(snapshot.width * earthScale)));
  const int height = std::max(1, static_cast<int>(std::ceil(snapshot.height * earthScale)));
  if (!earth_) earth_ = std::make_unique<Earth>();
  Earth& earth = *earth_;
  if (earth.pixels.width != width || earth.pixels.height != height) {
    // Moving and still Earths alternate between two sizes: keep both buffers.
    std::swap(earth.pixels, earth.other);
    if (earth.pixels.width != width || earth.pixels.height != height)
      earth.pixels = PixelBuffer(width, height, /*clear=*/false);  // every pixel is written below
  }

  Imagery imagery(tiles_);
  imagery.now = steadySeconds();
  for (auto it = snapshot.layers.rbegin(); it != snapshot.layers.rend(); ++it)
    if (it->source) imagery.sources.push_back(it->source);
  int maxZoom = 0;
  for (const auto& s : imagery.sources) maxZoom = std::max(maxZoom, s->maxZoom());
  if (earth.layersGeneration != snapshot.layersGeneration) {
    // New layers: their coarse tiles (zoom 0 to 2, 21 tiles) are read up front, so a later
    // change of zoom never waits for them.
    for (const auto& source : imagery.sources)
      for (int z = std::max(0, source->minZoom()); z < kSyncBelowZoom; ++z)
        for (int x = 0; x < (1 << z); ++x)
          for (int y = 0; y < (1 << z); ++y) tiles_.tile(source, z, x, y, imagery.now);
  }

  // The zoom whose texels are about one pixel at the ground point nearest the eye.
  const double f = projection.focalLength();
  const double nearest = std::max(snapshot.camera.height, globe::kMinHeight);
  const double wanted = 2.0 * kPi * f * earthScale / (kTileSize * nearest);
  int zoom = std::clamp(static_cast<int>(std::ceil(std::log2(std::max(wanted, 1.0)) - 0.25)), 0,
                        std::min(maxZoom, 22));
  // A view that shows very many tiles of that zoom (a tilted view toward the horizon) takes a
  // coarser one: count the tiles under a coarse grid of the view.
  while (zoom > 0) {
    std::unordered_map<uint64_t, bool> seen;
    const double n = std::ldexp(1.0, zoom);
    for (double y = 4; y < snapshot.height; y += 16)
      for (double x = 4; x < snapshot.width; x += 16) {
        auto g = projection.groundPoint(x, y);
        if (!g) continue;
        const double s = std::clamp(std::sin(g->latitude), -kMercatorEdge, kMercatorEdge);
        const auto tx = static_cast<uint64_t>((g->longitude / (2 * kPi) + 0.5) * n);
        const auto ty = static_cast<uint64_t>((0.5 - std::atanh(s) / (2 * kPi)) * n);
        seen[(tx << 32) | ty] = true;
      }
    if (seen.size() <= kMaxTilesPerEarth) break;
    --zoom;
  }
  imagery.zoom = zoom;
  const int worldTexels = kTileSize << zoom;
  const int tilesAcross = 1 << zoom;

  // Polar caps: the average colour of the imagery's top and bottom texel rows.
  uint32_t capNorth = premultiplied(235, 240, 245, 255);
  uint32_t capSouth = capNorth;
  {
    const ResolvedTile top = imagery.resolve(0, 0, 0);
    if (top.tile) {
      auto average = [&](int row) {
        uint64_t r = 0, g = 0, b = 0;
        for (int x = 0; x < kTileSize; ++x) {
          const uint32_t p = top.tile->pixels[static_cast<size_t>(row) * kTileSize + x];
          r += (p >> 16) & 255u;
          g += (p >> 8) & 255u;
          b += p & 255u;
        }
        return 0xFF000000u | static_cast<uint32_t>(r / kTileSize) << 16 |
               static_cast<uint32_t>(g / kTileSize) << 8 | static_cast<uint32_t>(b / kTileSize);
      };
      capNorth = average(0);
      capSouth = average(kTileSize - 1);
    }
  }
  const uint32_t ocean = 0xFF000000u | kOceanR << 16 | kOceanG << 8 | kOceanB;

  const globe::Vec3 e = projection.eye();
  const globe::Vec3 F = projection.forward(), R = projection.right(), U = projection.up();
  const double ee = e.dot(e);
  const double c = ee - 1.0;
  const double invF = 1.0 / f;
  const double pixelAngle = 1.0 / (f * earthScale);
  const double halfW = snapshot.width / 2.0, halfH = snapshot.height / 2.0;
  const double texelsPerRadian = worldTexels / (2.0 * kPi);
  // Latitudes where the imagery fades into the cap colour (from 84° to the mercator edge).
  const double fadeStart = 0.99452189536;

  // One pixel's ground point, as texel coordinates at the chosen zoom.
  struct Sample {
    bool hit = false;       // on the Earth (some coverage)
    bool interior = false;  // fully covered and away from the limb: safe to interpolate
    float coverage = 0;
    double uf = 0, vf = 0, sinLat = 0;
    float shade = 1;
  };
  auto sampleAt = [&](const globe::Vec3& rowBase, int i) {
    Sample s;
    const double x = (i + 0.5) / earthScale;
    const globe::Vec3 d = rowBase + R * ((x - halfW) * invF);
    const double a = d.dot(d);
    const double b = e.dot(d);  // half of the quadratic's b
    const double tStar = -b / a;
    if (tStar <= 0.0) return s;
    const double dist2 = ee - b * b / a;
    const double pixelWorld = tStar * pixelAngle;
    const double dist = std::sqrt(std::max(dist2, 0.0));
    if (dist > 1.0 + 0.5 * pixelWorld) return s;
    s.hit = true;
    s.coverage = static_cast<float>(std::clamp(0.5 + (1.0 - dist) / pixelWorld, 0.0, 1.0));
    globe::Vec3 p;
    const double disc = b * b - a * c;
    if (disc >= 0.0) {
      p = e + d * ((-b - std::sqrt(disc)) / a);
    } else {
      p = (e + d * tStar) * (1.0 / dist);
    }
    const double lon = std::atan2(p.y, p.x);
    s.sinLat = std::clamp(p.z, -1.0, 1.0);
    const double merc = std::atanh(std::clamp(s.sinLat, -kMercatorEdge, kMercatorEdge));
    s.uf = (lon + kPi) * texelsPerRadian;
    s.vf = (0.5 - merc / (2.0 * kPi)) * worldTexels;
    // A light shading toward the limb gives the sphere its depth.
    const double nDotV = std::max(0.0, -(p.dot(d)) / std::sqrt(a));
    s.shade = static_cast<float>(0.78 + 0.22 * nDotV);
    s.interior = s.coverage >= 1.0f && nDotV > 0.35;
    return s;
  };
  auto colourOf = [&](const Sample& s, TileLookup& lookup) {
    const int u = std::clamp(static_cast<int>(s.uf), 0, worldTexels - 1);
    const int v = std::clamp(static_cast<int>(s.vf), 0, worldTexels - 1);
    const ResolvedTile& tile =
        lookup.at(imagery, std::min(u >> 8, tilesAcross - 1), std::min(v >> 8, tilesAcross - 1));
    uint32_t colour = ocean;
    if (tile.tile && !smooth) {
      const int tu = (tile.offX + (u & 255)) >> tile.shift;
      const int tv = (tile.offY + (v & 255)) >> tile.shift;
      colour = tile.tile->pixels[static_cast<size_t>(tv) * kTileSize + tu] | 0xFF000000u;
    } else if (tile.tile) {
      // Bilinear within the tile (its edge texels held at the border).
      const double k = 1.0 / (1 << tile.shift);
      const double tu = (tile.offX + s.uf - (u - (u & 255))) * k - 0.5;
      const double tv = (tile.offY + s.vf - (v - (v & 255))) * k - 0.5;
      const int x0 = std::clamp(static_cast<int>(std::floor(tu)), 0, kTileSize - 1);
      const int y0 = std::clamp(static_cast<int>(std::floor(tv)), 0, kTileSize - 1);
      const int x1 = std::min(x0 + 1, kTileSize - 1), y1 = std::min(y0 + 1, kTileSize - 1);
      const auto wx = static_cast<uint32_t>(std::clamp(tu - x0, 0.0, 1.0) * 256.0);
      const auto wy = static_cast<uint32_t>(std::clamp(tv - y0, 0.0, 1.0) * 256.0);
      const uint32_t* px = tile.tile->pixels.data();
      const uint32_t top = lerpWord(px[y0 * kTileSize + x0], px[y0 * kTileSize + x1], wx);
      const uint32_t bottom = lerpWord(px[y1 * kTileSize + x0], px[y1 * kTileSize + x1], wx);
      colour = lerpWord(top, bottom, wy) | 0xFF000000u;
    }
    const double absLat = std::abs(s.sinLat);
    if (absLat > fadeStart) {
      const float t =
          static_cast<float>(std::min(1.0, (absLat - fadeStart) / (kMercatorEdge - fadeStart)));
      colour = mixWord(colour, s.sinLat > 0 ? capNorth : capSouth, t);
    }
    return shadeWord(colour, s.shade, s.coverage);
  };

  // The ground point is worked out exactly every kSpan pixels; in between, away from the limb and
  // the date line, it is interpolated (the mapping is smooth there), which saves most of the
  // trigonometry.
  constexpr int kSpan = 8;
  const auto rows = [&](int firstRow, int lastRow) {
    TileLookup lookup;
    for (int j = firstRow; j < lastRow; ++j) {
      uint32_t* row = earth.pixels.row(j);
      const double y = (j + 0.5) / earthScale;
      const globe::Vec3 rowBase = F + U * ((halfH - y) * invF);
      Sample left = sampleAt(rowBase, 0);
      for (int i0 = 0; i0 < width; i0 += kSpan) {
        const bool last = i0 + kSpan >= width;
        const int i1 = last ? width - 1 : i0 + kSpan;  // where the next exact sample is
        const int end = last ? width : i0 + kSpan;     // this span's pixels: [i0, end)
        const Sample right = i1 == i0 ? left : sampleAt(rowBase, i1);
        const bool smoothSpan =
            left.interior && right.interior && std::abs(right.uf - left.uf) < worldTexels / 2.0;
        for (int i = i0; i < end; ++i) {
          Sample s;
          if (i == i0) {
            s = left;
          } else if (i == i1) {
            s = right;
          } else if (smoothSpan) {
            const double t = static_cast<double>(i - i0) / (i1 - i0);
            s = left;
            s.uf = left.uf + (right.uf - left.uf) * t;
            s.vf = left.vf + (right.vf - left.vf) * t;
            s.sinLat = left.sinLat + (right.sinLat - left.sinLat) * t;
            s.shade = static_cast<float>(left.shade + (right.shade - left.shade) * t);
          } else {
            s = sampleAt(rowBase, i);
          }
          row[i] = s.hit ? colourOf(s, lookup) : 0;
        }
        left = right;
      }
    }
  };
  // Bands of rows side by side, more than threads (rows across the Earth cost more than those
  // beside it): each pixel is worked out alone, so the picture is the one of a single pass.
  if (!workers_) {
    rows(0, height);
  } else {
    const int pieces = std::min(height, (workers_->helpers() + 1) * 4);
    workers_->run(pieces,
                  [&](int piece) { rows(height * piece / pieces, height * (piece + 1) / pieces); });
  }

  earth.earthScale = earthScale;
  earth.camera = snapshot.camera;
  earth.width = snapshot.width;
  earth.height = snapshot.height;
  earth.layersGeneration = snapshot.layersGeneration;
  earth.zoom = zoom;
  earth.missing = std::move(imagery.missing);
  earth.nextRecheck = imagery.now + tiles_.missingRecheckSeconds();
}

void GlobeRenderer::composeEarth(PixelBuffer& target) {
  const PixelBuffer& src = earth_->pixels;
  if (src.width == target.width && src.height == target.height) {
    std::memcpy(target.pixels.data(), src.pixels.data(), src.pixels.size() * sizeof(uint32_t));
    return;
  }
  // Bilinear, 8-bit fixed point, two channels at a time.
  const double sx = static_cast<double>(src.width) / target.width;
  const double sy = static_cast<double>(src.height) / target.height;
  std::vector<int> x0s(target.width), x1s(target.width);
  std::vector<uint32_t> wxs(target.width);
  for (int x = 0; x < target.width; ++x) {
    const double fx = std::max(0.0, (x + 0.5) * sx - 0.5);
    x0s[x] = std::min(static_cast<int>(fx), src.width - 1);
    x1s[x] = std::min(x0s[x] + 1, src.width - 1);
    wxs[x] = static_cast<uint32_t>((fx - x0s[x]) * 256.0);
  }
  // Each source row is scaled across once and kept while the next target rows read it too (a
  // target row blends two scaled rows).
  const auto rows = [&](int firstRow, int lastRow) {
    std::vector<uint32_t> across[2] = {std::vector<uint32_t>(target.width),
                                       std::vector<uint32_t>(target.width)};
    int held[2] = {-1, -1};
    std::vector<uint32_t> left(target.width), right(target.width);
    const auto scaled = [&](int sourceRow, int spare) {
      for (int k = 0; k < 2; ++k)
        if (held[k] == sourceRow) return k;
      const uint32_t* r = src.row(sourceRow);
      for (int x = 0; x < target.width; ++x) {
        left[x] = r[x0s[x]];
        right[x] = r[x1s[x]];
      }
      lerpWords(left.data(), right.data(), wxs.data(), 0, across[spare].data(), target.width);
      held[spare] = sourceRow;
      return spare;
    };
    for (int y = firstRow; y < lastRow; ++y) {
      const double fy = std::max(0.0, (y + 0.5) * sy - 0.5);
      const int y0 = std::min(static_cast<int>(fy), src.height - 1);
      const int y1 = std::min(y0 + 1, src.height - 1);
      const uint32_t wy = static_cast<uint32_t>((fy - y0) * 256.0);
      // The upper row's slot is not taken for the lower one.
      const int upper = scaled(y0, held[1] == y1 ? 0 : 1);
      const int lower = scaled(y1, 1 - upper);
      const uint32_t* a = across[upper].data();
      const uint32_t* b = across[lower].data();
      lerpWords(a, b, nullptr, wy, target.row(y), target.width);
    }
  };
  if (!workers_) {
    rows(0, target.height);
    return;
  }
  const int pieces = (workers_->helpers() + 1) * 2;
  workers_->run(pieces, [&](int piece) {
    rows(target.height * piece / pieces, target.height * (piece + 1) / pieces);
  });
}

void GlobeRenderer::drawStickers(const std::vector<const globe::Batch*>& batches,
                                 const globe::Projection& projection, PixelBuffer& target,
                                 double scale) {
  std::optional<PixelCanvas> canvas;  // made when the first sticker is drawn
  for (const globe::Batch* batch : batches) {
    for (const auto& shape : batch->shapes) {
      const auto* sticker = std::get_if<globe::Sticker>(&shape);
      if (!sticker) continue;
      const double west = sticker->lowerLeftLongitude, east = sticker->upperRightLongitude;
      const double south = sticker->lowerLeftLatitude, north = sticker->upperRightLatitude;
      const double h = sticker->height;
      if (!projection.project((west + east) / 2, (south + north) / 2, h)) continue;
      const auto ul = projection.project(west, north, h);
      const auto ur = projection.project(east, north, h);
      const auto ll = projection.project(west, south, h);
      if (!ul || !ur || !ll) continue;
      std::shared_ptr<const PixelBuffer> image;
      if (sticker->pixels) {
        image =
            bufferFromRgba(sticker->pixels->width, sticker->pixels->height, sticker->pixels->rgba);
      } else if (!sticker->image.empty()) {
        auto it = namedImages_.find(sticker->image);
        if (it == namedImages_.end()) {
          auto named = ui::Image::named(sticker->image);
          std::shared_ptr<const PixelBuffer> decoded;
          if (named)
            decoded = bufferFromRgba(named->width(), named->height(), named->rgba());
          else
            reportMissingImage(sticker->image);
          it = namedImages_.emplace(sticker->image, decoded).first;
        }
        image = it->second;
      }
      if (!image) continue;
      if (!canvas) canvas.emplace(target);
      cairo_t* cr = canvas->cr();
      cairo_surface_t* source = surfaceOver(*image);
      // Image (0,0) -> upper left, (w,0) -> upper right, (0,h) -> lower left.
      const double w = image->width, hh = image->height;
      cairo_matrix_t m;
      cairo_matrix_init(&m, (ur->x - ul->x) * scale / w, (ur->y - ul->y) * scale / w,
                        (ll->x - ul->x) * scale / hh, (ll->y - ul->y) * scale / hh, ul->x * scale,
                        ul->y * scale);
      cairo_save(cr);
      cairo_transform(cr, &m);
      cairo_set_source_surface(cr, source, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_rectangle(cr, 0, 0, w, hh);
      cairo_fill(cr);
      cairo_restore(cr);
      cairo_surface_destroy(source);
    }
  }
}

void GlobeRenderer::drawPolylines(const std::vector<const globe::Batch*>& batches,
                                  const globe::Projection& projection, PixelBuffer& target,
                                  double scale) {
  std::optional<PixelCanvas> canvas;  // made when the first line is drawn
  for (const globe::Batch* batch : batches) {
    for (const auto& shape : batch->shapes) {
      const auto* line = std::get_if<globe::Polyline>(&shape);
      if (!line || line->points.size() < 2 || !(line->color.a > 0.0f)) continue;
      if (!canvas) {
        canvas.emplace(target);
        cairo_set_line_cap(canvas->cr(), CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(canvas->cr(), CAIRO_LINE_JOIN_ROUND);
      }
      cairo_t* cr = canvas->cr();
      bool drawing = false;
      bool any = false;
      for (const auto& point : line->points) {
        const auto p = projection.project(point.longitude, point.latitude, point.height);
        if (!p) {
          drawing = false;
          continue;
        }
        if (drawing) {
          cairo_line_to(cr, p->x * scale, p->y * scale);
          any = true;
        } else {
          cairo_move_to(cr, p->x * scale, p->y * scale);
        }
        drawing = true;
      }
      if (!any) {
        cairo_new_path(cr);
        continue;
      }
      cairo_set_source_rgba(cr, line->color.r, line->color.g, line->color.b, line->color.a);
      cairo_set_line_width(cr, std::max(0.5, std::abs(line->width)) * scale);
      cairo_stroke(cr);
    }
  }
}

bool GlobeRenderer::updateDiscs(const globe::Snapshot& snapshot, double scale) {
  const bool sameView = haveDiscs_ && snapshot.camera == discCamera_ &&
                        snapshot.width == discWidth_ && snapshot.height == discHeight_ &&
                        scale == discScale_;
  const globe::ShapeList empty;
  const globe::ShapeList& list = snapshot.batches ? *snapshot.batches : empty;
  bool changed = !sameView || list.size() != batches_.size();
  const globe::Projection projection = snapshot.projection();
  const double f = projection.focalLength();
  const double w = snapshot.width * scale, h = snapshot.height * scale;
  // Cells are marked only while the view holds still: otherwise the whole picture is drawn.
  const bool marking = sameView && lastFrame_;
  if (marking) {
    cellsX_ = (static_cast<int>(std::ceil(w)) + kCellSize - 1) / kCellSize;
    cellsY_ = (static_cast<int>(std::ceil(h)) + kCellSize - 1) / kCellSize;
    cells_.assign(static_cast<size_t>(cellsX_) * cellsY_, 0);
    cellsMarked_ = 0;
  }
  // Every disc of an old batch entry, where it was drawn.
  const auto markEntry = [&](const BatchDiscs& entry) {
    if (!marking) return;
    for (size_t k = 0; k < entry.count; ++k) markCells(discs_[entry.first + k]);
  };
  // The disc of a sphere seen from this camera (from its world place, size and colour).
  const auto project = [&](ShapeDisc& d) {
    d.shown = false;
    if (!d.placed) return;
    const auto p = projection.project(d.world);
    if (!p) return;
    const double radius = f * d.radius / p->depth * scale;
    const double x = p->x * scale, y = p->y * scale;
    if (radius > 0.0 && x + radius >= 0 && y + radius >= 0 && x - radius <= w && y - radius <= h) {
      d.shown = true;
      d.depth = p->depth;
      d.disc = Disc{static_cast<float>(x),
                    static_cast<float>(y),
                    static_cast<float>(radius),
                    d.color.r,
                    d.color.g,
                    d.color.b,
                    d.color.a};
    }
  };
  // The batches are scattered over the heap and most are untouched since the last frame. With
  // the snapshot's list of revisions an unchanged batch is known without reading it; the memory
  // of the others is asked for ahead of use (the batch itself, then its shapes), so that the
  // walk does not wait on each in turn.
  const std::vector<uint64_t>* revisions =
      snapshot.revisions && snapshot.revisions->size() == list.size() ? snapshot.revisions.get()
                                                                      : nullptr;
  // An entry's discs that no entry holds any longer: left out of every frame's reckoning until
  // the discs are packed again.
  const auto release = [&](const BatchDiscs& entry) {
    std::fill_n(discs_.begin() + entry.first, entry.count, ShapeDisc{});
    for (uint32_t k = 0; k < entry.count; ++k) touchDisc(entry.first + k, 0, 0);
    unusedDiscs_ += entry.count;
  };
  // The bands' kept orders hold the discs as they were drawn: another camera draws every one
  // where it is now.
  if (!sameView) forgetBandOrders();
  // Batches gone from the end of the list.
  for (size_t i = list.size(); i < batches_.size(); ++i) {
    if (sameView) markEntry(batches_[i]);
    release(batches_[i]);
  }
  if (batches_.size() > list.size()) {
    for (size_t i = list.size(); i < batches_.size(); ++i)
      if (batches_[i].other) --otherEntries_;
    batches_.resize(list.size());
    batchRevisions_.resize(list.size());
  }
  batches_.reserve(list.size());
  batchRevisions_.reserve(list.size());
  // The places whose batch may have changed. A batch drawn last at its place whose revision is
  // the same is unchanged (revisions are unique in the process): its discs as they were, or seen
  // from the new camera (below). The two lists of revisions lie side by side, so only the
  // changed places are visited.
  const size_t count = list.size();
  const size_t known = revisions ? std::min(count, batches_.size()) : 0;
  changedPlaces_.clear();
  for (size_t i = 0; i < known; ++i)
    if ((*revisions)[i] != batchRevisions_[i]) changedPlaces_.push_back(static_cast<uint32_t>(i));
  for (size_t i = known; i < count; ++i) changedPlaces_.push_back(static_cast<uint32_t>(i));
  // The entries and discs of unchanged batches stay where they are; a changed batch's discs are
  // written over its place's old ones (as many: a moved satellite), or else at the end.
  constexpr size_t kBatchAhead = 16, kShapesAhead = 8;
  const size_t changes = changedPlaces_.size();
  for (size_t c = 0; c < changes; ++c) {
    if (c + kBatchAhead < changes) __builtin_prefetch(list[changedPlaces_[c + kBatchAhead]].get());
    if (c + kShapesAhead < changes) {
      const size_t j = changedPlaces_[c + kShapesAhead];
      const globe::Batch& ahead = *list[j];
      if (j >= batches_.size() || batchRevisions_[j] != ahead.revision)
        __builtin_prefetch(ahead.shapes.data());
    }
    const size_t i = changedPlaces_[c];
    const globe::Batch& batch = *list[i];
    const bool had = i < batches_.size();
    if (had && batches_[i].handle == batch.handle && batches_[i].revision == batch.revision)
      continue;
    const BatchDiscs last = had ? batches_[i] : BatchDiscs{};
    const auto shapes = static_cast<uint32_t>(batch.shapes.size());
    BatchDiscs entry{batch.handle, batch.revision, batch.order, last.first, shapes, false, {}};
    const bool old = sameView && had;
    // The same batch with a sphere moved in it: each disc keeps its drawn place until it has
    // moved by a pixel.
    const bool comparable =
        old && last.handle == batch.handle && last.count == shapes && !last.other;
    if (!comparable) {
      changed = true;
      if (old) markEntry(last);
    }
    if (!had || last.count != shapes) {
      if (had) release(last);
      entry.first = static_cast<uint32_t>(discs_.size());
      discs_.resize(discs_.size() + shapes);
    }
    for (size_t k = 0; k < shapes; ++k) {
      ShapeDisc d;
      ShapeDisc& slot = discs_[entry.first + k];
      const auto* sphere = std::get_if<globe::Sphere>(&batch.shapes[k]);
      if (!sphere) {
        entry.other = true;
        entry.batch = list[i];
        changed = true;
        slot = d;
        touchDisc(entry.first + static_cast<uint32_t>(k), batch.order, static_cast<uint32_t>(k));
        continue;
      }
      if (sphere->color.a > 0.0f && std::isfinite(sphere->longitude) &&
          std::isfinite(sphere->latitude) && std::isfinite(sphere->height)) {
        d.placed = true;
        d.world = globe::geoToWorld(sphere->longitude * globe::kDegreesToRadians,
                                    sphere->latitude * globe::kDegreesToRadians, sphere->height);
        d.radius = std::abs(sphere->radius);
        d.color = sphere->color;
      }
      if (sameView) project(d);  // otherwise every disc is projected below
      if (comparable) {
        // `slot` holds the disc as drawn last (written in place: the count is the same).
        const ShapeDisc& o = slot;
        const bool kept =
            o.shown == d.shown &&
            (!d.shown ||
             (std::abs(d.disc.x - o.disc.x) < 1.0f && std::abs(d.disc.y - o.disc.y) < 1.0f &&
              std::abs(d.disc.radius - o.disc.radius) < 0.25f && d.disc.r == o.disc.r &&
              d.disc.g == o.disc.g && d.disc.b == o.disc.b && d.disc.a == o.disc.a));
        if (kept) {
          // Drawn where it was; seen from another camera, from where it is now.
          slot.world = d.world;
          slot.radius = d.radius;
          slot.color = d.color;
          slot.placed = d.placed;
          continue;
        }
        changed = true;
        if (marking) markCells(o);
      }
      if (marking) markCells(d);
      slot = d;
      touchDisc(entry.first + static_cast<uint32_t>(k), batch.order, static_cast<uint32_t>(k));
    }
    if (entry.other) ++otherEntries_;
    if (had) {
      if (batches_[i].other) --otherEntries_;
      batchRevisions_[i] = entry.revision;
      batches_[i] = std::move(entry);
    } else {
      batchRevisions_.push_back(entry.revision);
      batches_.push_back(std::move(entry));
    }
  }
  // Discs no entry holds make up most of them: packed in the entries' order.
  if (unusedDiscs_ > 4096 && unusedDiscs_ * 2 > discs_.size()) {
    nextDiscs_.clear();
    nextDiscs_.reserve(discs_.size() - unusedDiscs_);
    for (BatchDiscs& entry : batches_) {
      const uint32_t first = static_cast<uint32_t>(nextDiscs_.size());
      nextDiscs_.insert(nextDiscs_.end(), discs_.begin() + entry.first,
                        discs_.begin() + entry.first + entry.count);
      entry.first = first;
    }
    std::swap(discs_, nextDiscs_);
    nextDiscs_ = {};
    unusedDiscs_ = 0;
    forgetBandOrders();  // the discs have new places
  }
  // Another camera: every sphere seen from it.
  // Another camera: every sphere seen from it, and the fastest on the screen found on the way
  // (about the view's centre in whole pixels, as the frame's halfPixelSeconds counts).
  fastestKnown_ = !sameView;
  fastestProjected_ = 0;
  if (!sameView) {
    const double focalPixels = f * scale;
    const double centreX = std::max(1, static_cast<int>(std::ceil(w))) / 2.0;
    const double centreY = std::max(1, static_cast<int>(std::ceil(h))) / 2.0;
    std::mutex mutex;
    inPieces(discs_.size(), [&](size_t first, size_t last) {
      double fastest = 0;
      for (size_t k = first; k < last; ++k) {
        project(discs_[k]);
        fastest = std::max(fastest, screenSpeed(discs_[k], focalPixels, centreX, centreY));
      }
      std::lock_guard<std::mutex> lock(mutex);
      fastestProjected_ = std::max(fastestProjected_, fastest);
    });
  }
  haveDiscs_ = true;
  discCamera_ = snapshot.camera;
  discWidth_ = snapshot.width;
  discHeight_ = snapshot.height;
  discScale_ = scale;
  return changed;
}

void GlobeRenderer::touchDisc(uint32_t slot, uint64_t order, uint32_t index) {
  if (!bandsKept_) return;
  // Beyond as many notes as discs, making the orders anew costs less.
  if (touched_.size() >= discs_.size()) {
    forgetBandOrders();
    return;
  }
  if (slot >= touchedMarks_.size()) touchedMarks_.resize(std::max(discs_.size(), slot + size_t{1}));
  touchedMarks_[slot] = 1;
  touched_.push_back(TouchedDisc{slot, index, order});
}

void GlobeRenderer::forgetBandOrders() {
  for (const TouchedDisc& t : touched_) touchedMarks_[t.slot] = 0;
  touched_.clear();
  bandsKept_ = false;
}

void GlobeRenderer::markCells(const ShapeDisc& disc) {
  if (!disc.shown) return;
  const PixelRect box = discBounds(disc.disc);
  if (box.empty()) return;
  const int cx0 = std::max(0, box.x0 / kCellSize), cy0 = std::max(0, box.y0 / kCellSize);
  const int cx1 = std::min(cellsX_ - 1, (box.x1 - 1) / kCellSize);
  const int cy1 = std::min(cellsY_ - 1, (box.y1 - 1) / kCellSize);
  for (int cy = cy0; cy <= cy1; ++cy)
    for (int cx = cx0; cx <= cx1; ++cx) {
      uint8_t& cell = cells_[static_cast<size_t>(cy) * cellsX_ + cx];
      if (!cell) ++cellsMarked_;
      cell = 1;
    }
}

size_t GlobeRenderer::orderDiscs(bool cells) {
  order_.clear();
  size_t shown = 0;
  const auto overMarkedCell = [&](const Disc& disc) {
    const PixelRect box = discBounds(disc);
    if (box.empty()) return false;
    const int cx0 = std::max(0, box.x0 / kCellSize), cy0 = std::max(0, box.y0 / kCellSize);
    const int cx1 = std::min(cellsX_ - 1, (box.x1 - 1) / kCellSize);
    const int cy1 = std::min(cellsY_ - 1, (box.y1 - 1) / kCellSize);
    for (int cy = cy0; cy <= cy1; ++cy)
      for (int cx = cx0; cx <= cx1; ++cx)
        if (cells_[static_cast<size_t>(cy) * cellsX_ + cx]) return true;
    return false;
  };
  for (const BatchDiscs& entry : batches_) {
    for (uint32_t k = 0; k < entry.count; ++k) {
      const ShapeDisc& d = discs_[entry.first + k];
      if (!d.shown) continue;
      ++shown;
      noteFastest(d);
      if (cells && !overMarkedCell(d.disc)) continue;
      order_.push_back(DrawnDisc{d.depth, entry.order, k, entry.first + k, d.disc});
    }
  }
  sortDrawn(order_, orderKeys_, orderSpare_);
  return shown;
}

void GlobeRenderer::sortDrawn(std::vector<DrawnDisc>& discs, std::vector<SortKey>& keys,
                              std::vector<DrawnDisc>& spare) {
  const size_t count = discs.size();
  keys.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const double depth = discs[i].depth;
    if (!(depth > 0) || !std::isfinite(depth)) {
      // Not a depth whose bits order as it does (never for a shown disc): compared as it is.
      std::sort(discs.begin(), discs.end(), DrawnBefore{});
      return;
    }
    uint64_t bits;
    std::memcpy(&bits, &depth, sizeof bits);
    keys[i] = SortKey{~bits, static_cast<uint32_t>(i)};
  }
  std::sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
    if (a.far != b.far) return a.far < b.far;
    return DrawnBefore{}(discs[a.at], discs[b.at]);
  });
  spare.resize(count);
  for (size_t i = 0; i < count; ++i) spare[i] = discs[keys[i].at];
  std::swap(discs, spare);
}

size_t GlobeRenderer::drawSpheres(PixelBuffer& target, bool cells) {
  if (discs_.size() < kBandedDiscs) {
    const size_t shown = orderDiscs(false);
    const PixelRect whole{0, 0, target.width, target.height};
    for (const DrawnDisc& item : order_) drawDiscWide(target, item.disc, whole);
    return shown;
  }
  // Bands of rows side by side: each draws, clipped to its rows, the discs that reach into
  // them, in the drawing order (far ones first, then by batch and place), so that every pixel
  // gets what one pass over the whole picture gives it.
  const int bands = workers_ ? (workers_->helpers() + 1) * 2 : 1;
  const auto count = static_cast<size_t>(bands);
  bandOrders_.resize(count);
  bandKeys_.resize(count);
  bandSpares_.resize(count);
  bandFastest_.assign(count, 0.0);
  bandNear_.resize(count);
  for (auto& near : bandNear_) near.clear();
  bandShown_.assign(count, 0);
  const auto bandTop = [&](int band) { return target.height * band / bands; };
  // The bands a disc reaches into: a shown disc is finite; the margin holds every pixel it may
  // touch (the clip keeps it to the band's rows).
  const auto reaches = [&](const Disc& disc, int band) {
    const float top = disc.y - disc.radius - 2.0f, bottom = disc.y + disc.radius + 2.0f;
    return static_cast<float>(bandTop(band)) <= bottom &&
           static_cast<float>(bandTop(band + 1)) >= top;
  };
  const auto runBands = [&](const std::function<void(int)>& job) {
    if (workers_)
      workers_->run(bands, job);
    else
      for (int band = 0; band < bands; ++band) job(band);
  };
  const auto drawBand = [&](int band) {
    const PixelRect clip{0, bandTop(band), target.width, bandTop(band + 1)};
    if (cells) {
      for (const DrawnDisc& item : bandOrders_[static_cast<size_t>(band)])
        drawInCells(target, item.disc, clip.y0, clip.y1);
    } else {
      for (const DrawnDisc& item : bandOrders_[static_cast<size_t>(band)])
        drawDiscWide(target, item.disc, clip);
    }
  };
  const bool kept = bandsKept_ && bandCount_ == bands && bandHeight_ == target.height;
  if (!kept) {
    // One walk over the discs hands each to the bands it reaches into; each band sorts and draws
    // its own.
    forgetBandOrders();
    touchedMarks_.assign(discs_.size(), 0);
    for (auto& order : bandOrders_) order.clear();
    size_t shown = 0;
    for (const BatchDiscs& entry : batches_)
      for (uint32_t k = 0; k < entry.count; ++k) {
        const ShapeDisc& d = discs_[entry.first + k];
        if (!d.shown) continue;
        ++shown;
        noteFastest(d);
        const float top = d.disc.y - d.disc.radius - 2.0f;
        int band = std::clamp(static_cast<int>(top / static_cast<float>(target.height) * bands), 0,
                              bands - 1);
        while (band > 0 && static_cast<float>(bandTop(band)) >= top) --band;
        for (; band < bands && static_cast<float>(bandTop(band)) <= d.disc.y + d.disc.radius + 2.0f;
             ++band)
          if (reaches(d.disc, band))
            bandOrders_[static_cast<size_t>(band)].push_back(
                DrawnDisc{d.depth, entry.order, k, entry.first + k, d.disc});
      }
    runBands([&](int band) {
      const auto b = static_cast<size_t>(band);
      sortDrawn(bandOrders_[b], bandKeys_[b], bandSpares_[b]);
      drawBand(band);
    });
    bandsKept_ = true;
    bandCount_ = bands;
    bandHeight_ = target.height;
    return shown;
  }
  // The view held still since the bands' orders were made: most discs keep their place in them.
  // The discs written since, as they are now (the last note of each), in drawing order.
  freshDiscs_.clear();
  if (touchedMarks_.size() < discs_.size()) touchedMarks_.resize(discs_.size(), 0);
  for (size_t i = touched_.size(); i-- > 0;) {
    const TouchedDisc& t = touched_[i];
    uint8_t& mark = touchedMarks_[t.slot];
    if (mark != 1) continue;
    mark = 2;
    const ShapeDisc& d = discs_[t.slot];
    if (d.shown) freshDiscs_.push_back(DrawnDisc{d.depth, t.order, t.index, t.slot, d.disc});
  }
  sortDrawn(freshDiscs_, freshKeys_, freshSpare_);
  runBands([&](int band) {
    const auto b = static_cast<size_t>(band);
    // Each band takes out its discs that were written and merges in those that reach into it.
    std::vector<DrawnDisc>& order = bandOrders_[b];
    std::vector<DrawnDisc>& merged = bandSpares_[b];
    merged.clear();
    auto old = order.begin();
    const auto takeOld = [&](const DrawnDisc* before) {
      for (; old != order.end() && (!before || DrawnBefore{}(*old, *before)); ++old)
        if (!touchedMarks_[old->slot]) merged.push_back(*old);
    };
    for (const DrawnDisc& fresh : freshDiscs_) {
      if (!reaches(fresh.disc, band)) continue;
      takeOld(&fresh);
      merged.push_back(fresh);
    }
    takeOld(nullptr);
    std::swap(order, merged);
    drawBand(band);
    // The fastest disc on the screen, each band looking at a piece of the discs.
    const size_t first = discs_.size() * b / count, last = discs_.size() * (b + 1) / count;
    size_t shown = 0;
    for (size_t k = first; k < last; ++k) {
      const ShapeDisc& d = discs_[k];
      if (!d.shown) continue;
      ++shown;
      noteFastest(d, bandFastest_[b], bandNear_[b]);
    }
    bandShown_[b] = shown;
  });
  for (const TouchedDisc& t : touched_) touchedMarks_[t.slot] = 0;
  touched_.clear();
  size_t shown = 0;
  for (size_t b = 0; b < count; ++b) {
    shown += bandShown_[b];
    addFastest(bandFastest_[b], bandNear_[b]);
  }
  return shown;
}

double GlobeRenderer::screenSpeed(const ShapeDisc& d, double focalPixels, double centreX,
                                  double centreY) {
  // A point at depth z and distance r (pixels) from the view's centre that moves at speed v
  // crosses the screen at most f v / z sqrt(1 + (r / f)^2) pixels a second: the largest stretch
  // of x = f X / Z, y = f Y / Z.
  if (!d.shown || !(d.depth > 0)) return 0;
  const double r = std::hypot(d.disc.x - centreX, d.disc.y - centreY) / focalPixels;
  return focalPixels * fastestShapeSpeedAt(d.world.length()) / d.depth * std::sqrt(1 + r * r);
}

// Figures within this fraction of the largest are measured exactly: the figure's rounding is a
// few parts in 1e16, so the disc screenSpeed finds fastest is always among them.
constexpr double kNearFastest = 1 - 1e-9;

void GlobeRenderer::startFastest(double focalPixels, double centreX, double centreY) {
  speedFocal_ = focalPixels;
  speedCentreX_ = centreX;
  speedCentreY_ = centreY;
  fastestFigure_ = 0;
  fastestNear_.clear();
}

void GlobeRenderer::noteFastest(const ShapeDisc& d) {
  noteFastest(d, fastestFigure_, fastestNear_);
}

void GlobeRenderer::noteFastest(const ShapeDisc& d, double& fastest,
                                std::vector<std::pair<double, const ShapeDisc*>>& near) const {
  // screenSpeed squared is k (f^2 + dx^2 + dy^2) / (depth^2 max(1, |world|)) for a k every disc
  // shares; squared again, |world| comes without its root.
  if (fastestKnown_ || !d.shown || !(d.depth > 0)) return;
  const double dx = d.disc.x - speedCentreX_, dy = d.disc.y - speedCentreY_;
  const double spread = (speedFocal_ * speedFocal_ + dx * dx + dy * dy) / (d.depth * d.depth);
  const double figure = spread * spread / std::max(1.0, d.world.dot(d.world));
  if (figure < fastest * kNearFastest) return;
  fastest = std::max(fastest, figure);
  near.emplace_back(figure, &d);
}

void GlobeRenderer::addFastest(double fastest,
                               const std::vector<std::pair<double, const ShapeDisc*>>& near) {
  // A piece's list holds every disc of it within reach of its own largest figure, so of the
  // largest of all.
  fastestFigure_ = std::max(fastestFigure_, fastest);
  for (const auto& item : near)
    if (item.first >= fastestFigure_ * kNearFastest) fastestNear_.push_back(item);
}

double GlobeRenderer::halfPixelSeconds() {
  // The fastest disc: found while they were projected after a camera move, or else measured
  // among the few whose figure came near the largest.
  double pixelsPerSecond = fastestProjected_;
  if (!fastestKnown_)
    for (const auto& [figure, disc] : fastestNear_)
      if (figure >= fastestFigure_ * kNearFastest)
        pixelsPerSecond = std::max(pixelsPerSecond,
                                   screenSpeed(*disc, speedFocal_, speedCentreX_, speedCentreY_));
  return pixelsPerSecond > 0 ? 0.5 / pixelsPerSecond : std::numeric_limits<double>::infinity();
}

const PixelBuffer& GlobeRenderer::background() const {
  return backgroundIsEarth_ ? earth_->pixels : background_;
}

PixelRect GlobeRenderer::cellRect(int cx, int cy, const PixelBuffer& target) {
  return PixelRect{cx * kCellSize, cy * kCellSize, std::min(target.width, (cx + 1) * kCellSize),
                   std::min(target.height, (cy + 1) * kCellSize)};
}

size_t GlobeRenderer::startCells(PixelBuffer& target) {
  const PixelBuffer& last = lastFrame_->pixels;
  const PixelBuffer& under = background();
  std::memcpy(target.pixels.data(), last.pixels.data(), last.pixels.size() * sizeof(uint32_t));
  size_t redrawn = 0;
  for (int cy = 0; cy < cellsY_; ++cy)
    for (int cx = 0; cx < cellsX_; ++cx) {
      if (!cells_[static_cast<size_t>(cy) * cellsX_ + cx]) continue;
      const PixelRect r = cellRect(cx, cy, target);
      if (r.empty()) continue;
      for (int y = r.y0; y < r.y1; ++y)
        std::memcpy(target.row(y) + r.x0, under.row(y) + r.x0,
                    static_cast<size_t>(r.x1 - r.x0) * sizeof(uint32_t));
      ++redrawn;
    }
  return redrawn;
}

void GlobeRenderer::drawInCells(PixelBuffer& target, const Disc& disc, int top, int bottom) {
  PixelRect box = discBounds(disc);
  box.y0 = std::max(box.y0, top);
  box.y1 = std::min(box.y1, bottom);
  if (box.empty()) return;
  const int cx0 = std::max(0, box.x0 / kCellSize), cy0 = std::max(0, box.y0 / kCellSize);
  const int cx1 = std::min(cellsX_ - 1, (box.x1 - 1) / kCellSize);
  const int cy1 = std::min(cellsY_ - 1, (box.y1 - 1) / kCellSize);
  for (int cy = cy0; cy <= cy1; ++cy)
    for (int cx = cx0; cx <= cx1; ++cx)
      if (cells_[static_cast<size_t>(cy) * cellsX_ + cx]) {
        PixelRect r = cellRect(cx, cy, target);
        r.y0 = std::max(r.y0, top);
        r.y1 = std::min(r.y1, bottom);
        if (!r.empty()) drawDiscWide(target, disc, r);
      }
}

bool GlobeRenderer::cellsChanged(const PixelBuffer& target) const {
  // Only the cells drawn again may differ from the last picture.
  const PixelBuffer& last = lastFrame_->pixels;
  for (int cy = 0; cy < cellsY_; ++cy)
    for (int cx = 0; cx < cellsX_; ++cx) {
      if (!cells_[static_cast<size_t>(cy) * cellsX_ + cx]) continue;
      const PixelRect r = cellRect(cx, cy, target);
      for (int y = r.y0; y < r.y1; ++y)
        if (std::memcmp(target.row(y) + r.x0, last.row(y) + r.x0,
                        static_cast<size_t>(r.x1 - r.x0) * sizeof(uint32_t)) != 0)
          return true;
    }
  return false;
}

size_t GlobeRenderer::redrawCells(PixelBuffer& target, bool& changed) {
  const size_t redrawn = startCells(target);
  for (const DrawnDisc& item : order_) drawInCells(target, item.disc, 0, target.height);
  changed = cellsChanged(target);
  return redrawn;
}

std::shared_ptr<GlobeFrame> GlobeRenderer::takeFrame(int width, int height) {
  // A frame nobody holds any more is drawn into again: no allocation, no page faults.
  for (auto& pooled : pool_) {
    if (pooled.use_count() != 1 || pooled->pixels.width != width || pooled->pixels.height != height)
      continue;
    // The last other holder's reads of these pixels happen before we write them.
    std::atomic_thread_fence(std::memory_order_acquire);
    PixelBuffer pixels = std::move(pooled->pixels);
    *pooled = GlobeFrame{};
    pooled->pixels = std::move(pixels);
    return pooled;
  }
  auto frame = std::make_shared<GlobeFrame>();
  // Not cleared: the Earth's composition writes every pixel.
  frame->pixels = PixelBuffer(width, height, /*clear=*/false);
  if (pool_.size() >= kFramePool) pool_.erase(pool_.begin());
  pool_.push_back(frame);
  return frame;
}

std::shared_ptr<const GlobeFrame> GlobeRenderer::render(const globe::Snapshot& snapshot,
                                                        double scale) {
  return draw(snapshot, scale, /*always=*/true);
}

std::shared_ptr<const GlobeFrame> GlobeRenderer::renderIfChanged(const globe::Snapshot& snapshot,
                                                                 double scale) {
  if (isCurrent(snapshot, scale)) return nullptr;
  return draw(snapshot, scale, /*always=*/false);
}

std::shared_ptr<const GlobeFrame> GlobeRenderer::draw(const globe::Snapshot& snapshot, double scale,
                                                      bool always) {
  const double started = steadySeconds();
  tiles_.setRemoteFetch(snapshot.remoteTiles);
  const int width = std::max(1, static_cast<int>(std::ceil(snapshot.width * scale)));
  const int height = std::max(1, static_cast<int>(std::ceil(snapshot.height * scale)));
  // A frame of this size, telling what it was drawn for.
  const auto newFrame = [&] {
    auto frame = takeFrame(width, height);
    frame->scale = scale;
    frame->camera = snapshot.camera;
    frame->viewWidth = snapshot.width;
    frame->viewHeight = snapshot.height;
    frame->shapesGeneration = snapshot.shapesGeneration;
    frame->layersGeneration = snapshot.layersGeneration;
    return frame;
  };
  if (!(snapshot.width > 0) || !(snapshot.height > 0) || !(scale > 0)) {
    auto frame = newFrame();
    std::fill_n(frame->pixels.pixels.data(), frame->pixels.pixels.size(), 0u);
    lastFrame_ = frame;
    return frame;
  }

  const bool moving = haveLast_ && snapshot.camera != lastCamera_;
  const double earthScale = moving ? std::max(0.25, scale * movingFraction_) : scale;
  bool redraw = !earth_ || earth_->camera != snapshot.camera || earth_->width != snapshot.width ||
                earth_->height != snapshot.height ||
                earth_->layersGeneration != snapshot.layersGeneration || earth_->scale != scale ||
                earth_->earthScale != earthScale;
  if (tiles_.takeArrivals() > 0) redraw = true;  // finer tiles came in: draw them
  if (!redraw && missingTileDue(started)) {
    // Ask again for the tiles that were missing; draw again only when one has arrived.
    for (const auto& m : earth_->missing)
      if (tiles_.missingDue(m.source, m.z, m.x, m.y, started) &&
          tiles_.tile(m.source, m.z, m.x, m.y, started))
        redraw = true;
    earth_->nextRecheck = started + tiles_.missingRecheckSeconds();
  }
  const bool shapesChanged = updateDiscs(snapshot, scale);
  const bool viewChanged = !haveLast_ || moving || scale != lastScale_ ||
                           snapshot.width != lastWidth_ || snapshot.height != lastHeight_;
  lastCamera_ = snapshot.camera;
  haveLast_ = true;
  lastShapes_ = snapshot.shapesGeneration;
  lastLayers_ = snapshot.layersGeneration;
  lastScale_ = scale;
  lastWidth_ = snapshot.width;
  lastHeight_ = snapshot.height;
  // Only spheres moved, none by a pixel: the last frame still shows it all.
  if (!always && !redraw && !shapesChanged && !viewChanged) return nullptr;

  auto frame = newFrame();
  if (redraw) {
    // Moving: nearest texels (fast); still: bilinear (smooth when close to the ground).
    drawEarth(snapshot, earthScale, /*smooth=*/earthScale >= scale);
    earth_->scale = scale;
    earth_->reduced = earthScale < scale;
    frame->earthRedrawn = true;
  }
  frame->earthReduced = earth_->reduced;
  frame->zoom = earth_->zoom;

  // What lies under the discs is drawn again when the Earth, the view or a line or sticker
  // batch changed; otherwise the last picture is kept and only the marked cells are drawn again.
  std::vector<std::shared_ptr<const globe::Batch>> others;
  if (otherEntries_ > 0)
    for (const BatchDiscs& entry : batches_)
      if (entry.other) others.push_back(entry.batch);
  PixelBuffer& out = frame->pixels;
  const bool sameSize =
      lastFrame_ && lastFrame_->pixels.width == width && lastFrame_->pixels.height == height;
  const bool backgroundKept =
      sameSize && haveBackground_ && !redraw && !viewChanged && others == backgroundBatches_;
  // Most of the picture changed: drawing it whole costs less than cell by cell.
  const bool partial = backgroundKept && cellRedraw_ && cellsMarked_ * 2 < cells_.size();
  bool changed = true;
  startFastest(snapshot.projection().focalLength() * scale, width / 2.0, height / 2.0);
  if (partial && discs_.size() >= kBandedDiscs) {
    // Many discs: drawn over the cells in bands, from the bands' kept orders.
    frame->cellsRedrawn = startCells(out);
    frame->spheresDrawn = drawSpheres(out, /*cells=*/true);
    changed = cellsChanged(out);
  } else if (partial) {
    frame->spheresDrawn = orderDiscs(/*cells=*/true);
    frame->cellsRedrawn = redrawCells(out, changed);
  } else {
    if (backgroundKept) {
      const PixelBuffer& under = background();
      std::memcpy(out.pixels.data(), under.pixels.data(), under.pixels.size() * sizeof(uint32_t));
    } else {
      // While the camera moves the next frame draws it all again: the Earth, the stickers and
      // the lines go straight into the frame. Otherwise they are kept for the frames where
      // only spheres move (the Earth's own pixels when nothing lies on it).
      const bool keep = !moving;
      backgroundIsEarth_ = keep && others.empty() && earth_->pixels.width == width &&
                           earth_->pixels.height == height;
      PixelBuffer& under = keep && !backgroundIsEarth_ ? background_ : out;
      if (&under == &background_ && (under.width != width || under.height != height))
        background_ = PixelBuffer(width, height, /*clear=*/false);  // composeEarth writes it all
      composeEarth(under);
      if (!others.empty()) {
        std::vector<const globe::Batch*> batches;
        for (const auto& batch : others) batches.push_back(batch.get());
        const globe::Projection projection = snapshot.projection();
        drawStickers(batches, projection, under, scale);
        drawPolylines(batches, projection, under, scale);
      }
      if (&under == &background_)
        std::memcpy(out.pixels.data(), under.pixels.data(), under.pixels.size() * sizeof(uint32_t));
      haveBackground_ = keep;
      backgroundBatches_ = std::move(others);
    }
    frame->spheresDrawn = drawSpheres(out, /*cells=*/false);
    changed = !sameSize || std::memcmp(out.pixels.data(), lastFrame_->pixels.pixels.data(),
                                       out.pixels.size() * sizeof(uint32_t)) != 0;
  }
  cellsMarked_ = 0;
  frame->pictureChanged = changed;
  frame->halfPixelSeconds = halfPixelSeconds();
  lastFrame_ = frame;
  frame->renderSeconds = steadySeconds() - started;
  return frame;
}
}  // namespace window
