// A source of map tiles for an imagery layer: web-mercator tiles addressed by zoom z, column x
// (west to east) and row y counted from the top (north), as in {z}/{x}/{y} tile services.
// Implementations are safe to call from any thread (the renderer reads tiles on its own).
#pragma once

#include <optional>
#include <string>

namespace globe {

class TileSource {
 public:
  virtual ~TileSource() = default;
  // The tile's encoded image bytes (JPEG or PNG); nullopt when the source has no such tile.
  virtual std::optional<std::string> tile(int z, int x, int y) const = 0;
  virtual int minZoom() const = 0;
  virtual int maxZoom() const = 0;
  // A short description for log lines (a file name, a URL template).
  virtual std::string describe() const = 0;
};

// True when z is in 0..30 and x and y lie in the 2^z by 2^z grid.
bool validTile(int z, int x, int y);

}  // namespace globe
