// Tiles from a web map tile service given by a URL template with {z}, {x} and {y} placeholders
// (rows counted from the top), with an optional disk cache.
//
// Promises: make() refuses (null and a console line) a template that is not http(s) or lacks a
// placeholder, an extension that is not 1 to 8 letters or digits, and a zoom range outside
// 0..24; tileUrl() and cachePath() only ever put integers of a valid tile into the text, so no
// outside value can change the URL's host or the path's directory.
// Limits: fetching over HTTP is not done here yet; tile() returns only what the cache holds.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/globe/TileSource.h"

namespace globe {

class RemoteTileSource final : public TileSource {
 public:
  static std::shared_ptr<RemoteTileSource> make(const std::string& urlTemplate,
                                                const std::string& extension, int minZoom,
                                                int maxZoom);

  // Tiles are cached under this directory (created when a tile is stored); empty: no cache.
  // Set it before the source is shared with a layer.
  void setCacheDirectory(const std::string& directory);
  const std::string& cacheDirectory() const { return cacheDirectory_; }

  // The tile's address: the template with {z}, {x}, {y} replaced; empty for an invalid tile.
  std::string tileUrl(int z, int x, int y) const;
  // DIR/z/x/y.EXT under the cache directory; nullopt without a cache or for an invalid tile.
  std::optional<std::string> cachePath(int z, int x, int y) const;

  // The cached tile, when the cache holds one.
  std::optional<std::string> tile(int z, int x, int y) const override;
  int minZoom() const override { return minZoom_; }
  int maxZoom() const override { return maxZoom_; }
  std::string describe() const override { return urlTemplate_; }
  const std::string& urlTemplate() const { return urlTemplate_; }
  const std::string& extension() const { return extension_; }

 private:
  RemoteTileSource(std::string urlTemplate, std::string extension, int minZoom, int maxZoom)
      : urlTemplate_(std::move(urlTemplate)),
        extension_(std::move(extension)),
        minZoom_(minZoom),
        maxZoom_(maxZoom) {}
  bool inRange(int z, int x, int y) const;

  std::string urlTemplate_;
  std::string extension_;
  int minZoom_;
  int maxZoom_;
  std::string cacheDirectory_;
};

}  // namespace globe
