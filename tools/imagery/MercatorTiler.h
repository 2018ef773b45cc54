// Resamples an equirectangular world image (longitude -180..180 left to right, latitude 90..-90
// top to bottom) into 256-pixel web-mercator tiles, addressed {z}/{x}/{y} with rows counted from
// the top (north). Sampling is bilinear; where a tile pixel covers several source pixels (low
// zoom levels) it averages a grid of bilinear samples, so small zoom levels do not shimmer.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/imagery/Jpeg.h"

namespace imagery {

inline constexpr int kTileSize = 256;

class MercatorTiler {
 public:
  explicit MercatorTiler(const RgbImage& world);
  // The RGB pixels (256 * 256 * 3) of tile (z, x, y). Safe to call from several threads.
  std::vector<uint8_t> tile(int z, int x, int y) const;

 private:
  struct Tap {
    int i0, i1;
    float w1;  // weight of i1; i0 gets 1 - w1
  };
  Tap columnTap(double longitudeDegrees) const;
  Tap rowTap(double latitudeDegrees) const;

  const RgbImage& world_;
};

}  // namespace imagery
