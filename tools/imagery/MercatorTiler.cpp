// Web-mercator tile resampling of an equirectangular image.
#include "tools/imagery/MercatorTiler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace imagery {

// Keeps a reference, so the image must outlive the tiler. tile() only reads it, which lets several
// threads share one tiler.
MercatorTiler::MercatorTiler(const RgbImage& world) : world_(world) {}

MercatorTiler::Tap MercatorTiler::columnTap(double longitudeDegrees) const {
  // Pixel centres sit at half-pixel positions; columns wrap around the antimeridian.
  const double u = (longitudeDegrees + 180.0) / 360.0 * world_.width - 0.5;
  // Example at width 2048 and longitude -180: u = -0.5 and floor is -1, so i0 wraps to 2047 and i1
  // to 0, each weighted 0.5.
  const double fl = std::floor(u);
  const int w = world_.width;
  int i0 = static_cast<int>(fl) % w;
  if (i0 < 0) i0 += w;
  return Tap{i0, (i0 + 1) % w, static_cast<float>(u - fl)};
}

MercatorTiler::Tap MercatorTiler::rowTap(double latitudeDegrees) const {
  // Rows clamp at the poles.
  const double v = (90.0 - latitudeDegrees) / 180.0 * world_.height - 0.5;
  // At latitude 90, v = -0.5 clamps to 0 with weight 0; at -90 both taps fall on the last row.
  const double clamped = std::clamp(v, 0.0, static_cast<double>(world_.height - 1));
  const int i0 = std::min(static_cast<int>(std::floor(clamped)), world_.height - 1);
  const int i1 = std::min(i0 + 1, world_.height - 1);
  return Tap{i0, i1, static_cast<float>(clamped - i0)};
}

std::vector<uint8_t> MercatorTiler::tile(int z, int x, int y) const {
  // The whole world at zoom z is 256 × 2^z pixels wide, for example 2048 at z = 3.
  const double worldPixels = static_cast<double>(kTileSize) * std::ldexp(1.0, z);
  // Samples per tile pixel and axis: enough to cover every source pixel the tile pixel spans.
  const int samples = std::max(1, static_cast<int>(std::ceil(world_.width / worldPixels - 1e-9)));
  const int span = kTileSize * samples;

  // Mercator x depends only on longitude and y only on latitude, so one tap list per axis serves
  // every pixel of the tile.
  std::vector<Tap> columns(span);
  std::vector<Tap> rows(span);
  for (int i = 0; i < span; ++i) {
    // Sample positions are spread evenly inside each tile pixel, at (i + 0.5) / samples.
    const double gx = x * kTileSize + (i + 0.5) / samples;
    columns[i] = columnTap(gx / worldPixels * 360.0 - 180.0);
    const double gy = y * kTileSize + (i + 0.5) / samples;
    // Inverse mercator: gy = 0 gives about 85.05°, and the middle of the world gives 0.
    const double latitude =
        std::atan(std::sinh(std::numbers::pi * (1.0 - 2.0 * gy / worldPixels))) * 180.0 /
        std::numbers::pi;
    rows[i] = rowTap(latitude);
  }

  // Channel k blended between columns c.i0/c.i1 of two source rows, then between the rows.
  const auto bilinear = [](const uint8_t* row0, const uint8_t* row1, const Tap& c, float rowWeight,
                           int k) {
    const uint8_t* a = row0 + c.i0 * 3;
    const uint8_t* b = row0 + c.i1 * 3;
    const uint8_t* d = row1 + c.i0 * 3;
    const uint8_t* e = row1 + c.i1 * 3;
    const float top = a[k] + (b[k] - a[k]) * c.w1;
    const float bottom = d[k] + (e[k] - d[k]) * c.w1;
    return top + (bottom - top) * rowWeight;
  };
  const uint8_t* src = world_.pixels.data();
  const size_t stride = static_cast<size_t>(world_.width) * 3;
  std::vector<uint8_t> out(static_cast<size_t>(kTileSize) * kTileSize * 3);
  std::vector<float> line(static_cast<size_t>(kTileSize) * 3);
  if (samples == 1) {
    // One bilinear sample a pixel (zoom 3 and up): straight into the tile.
    for (int py = 0; py < kTileSize; ++py) {
      const Tap& r = rows[py];
      const uint8_t* row0 = src + r.i0 * stride;
      const uint8_t* row1 = src + r.i1 * stride;
      uint8_t* dst = &out[static_cast<size_t>(py) * kTileSize * 3];
      for (int px = 0; px < kTileSize; ++px) {
        // No clamp is needed here: a blend of bytes is at most 255, and 255.5 truncates to 255.
        for (int k = 0; k < 3; ++k)
          dst[px * 3 + k] = static_cast<uint8_t>(bilinear(row0, row1, columns[px], r.w1, k) + 0.5f);
      }
    }
    return out;
  }
  // For each tile row, line sums samples × samples bilinear values per pixel, and norm scales the
  // sum down to their mean.
  const float norm = 1.0f / static_cast<float>(samples * samples);
  for (int py = 0; py < kTileSize; ++py) {
    std::fill(line.begin(), line.end(), 0.0f);
    for (int sy = 0; sy < samples; ++sy) {
      const Tap& r = rows[py * samples + sy];
      const uint8_t* row0 = src + r.i0 * stride;
      const uint8_t* row1 = src + r.i1 * stride;
      for (int px = 0; px < kTileSize; ++px) {
        float* acc = &line[px * 3];
        for (int sx = 0; sx < samples; ++sx) {
          const Tap& c = columns[px * samples + sx];
          for (int k = 0; k < 3; ++k) acc[k] += bilinear(row0, row1, c, r.w1, k);
        }
      }
    }
    uint8_t* dst = &out[static_cast<size_t>(py) * kTileSize * 3];
    for (int i = 0; i < kTileSize * 3; ++i)
      dst[i] = static_cast<uint8_t>(std::clamp(line[i] * norm + 0.5f, 0.0f, 255.0f));
  }
  return out;
}

}  // namespace imagery
