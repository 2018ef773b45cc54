// Tile address check shared by the tile sources.
#include "platform/globe/TileSource.h"

namespace globe {

bool validTile(int z, int x, int y) {
  if (z < 0 || z > 30) return false;
  const long long n = 1LL << z;
  return x >= 0 && y >= 0 && x < n && y < n;
}

}  // namespace globe
