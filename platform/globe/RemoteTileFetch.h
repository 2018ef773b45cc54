// Fetching of a remote tile source's tiles over HTTP, for the renderer of the globe.
//
// Promises:
// - tile() answers at once from what is already held: the source's disk cache when it has one,
//   else the fetcher's memory cache. A tile that is not held is fetched (once: a tile already in
//   flight is not asked for again) and `arrived` runs on the main queue when it is stored.
// - A fetched tile is kept only when the reply is HTTP 200 and its bytes start like a PNG or JPEG
//   image; an error page, an empty body or a transport failure is dropped and that tile is not
//   asked for again for kRetryAfter seconds of the app's clock. Without a network the globe thus
//   shows no remote tiles and asks for each tile at most once a minute. The first transport
//   failure of each source (its service cannot be reached) is said once, in a notice titled
//   kTilesUnreachableTitle (platform/system/Notices.h); the layers below keep showing.
// - Sources with a cache directory get each tile written there (DIR/z/x/y.EXT, through a
//   temporary file, so a failed write never leaves a broken tile); sources without one keep
//   the newest kMemoryTiles tiles in memory.
// - At most kMaxInFlight fetches run at once; a tile asked for beyond that is simply not fetched
//   this time (the renderer asks again on a later frame).
// - held() and the counts are safe from any thread. tile() reads the app's clock for the retry
//   time: call it on the main thread, or on a renderer's thread while the app runs on the system
//   clock (a test's manual clock is the main thread's alone). Replies that arrive after the
//   fetcher is gone are dropped.
//
// Limits: no expiry of cached tiles, no cancellation, no HTTP caching headers.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/globe/RemoteTileSource.h"

namespace net {
class UrlSession;
}

namespace globe {

inline constexpr const char* kTilesUnreachableTitle = "MAP TILES UNAVAILABLE";

class RemoteTileFetch {
 public:
  static constexpr size_t kMaxInFlight = 8;
  static constexpr size_t kMemoryTiles = 256;
  static constexpr double kRetryAfter = 60.0;  // seconds

  // The app's session unless another is given (not owned; it must outlive the fetcher).
  explicit RemoteTileFetch(net::UrlSession* session = nullptr);
  ~RemoteTileFetch();
  RemoteTileFetch(const RemoteTileFetch&) = delete;
  RemoteTileFetch& operator=(const RemoteTileFetch&) = delete;

  // The tile's bytes when held; otherwise starts its fetch (see above) and gives nullopt.
  std::optional<std::string> tile(const std::shared_ptr<const RemoteTileSource>& source, int z,
                                  int x, int y, std::function<void()> arrived = {});
  // The tile's bytes when held, without fetching.
  std::optional<std::string> held(const RemoteTileSource& source, int z, int x, int y) const;

  size_t inFlight() const;
  // Fetches completed so far: stored, and refused or failed.
  size_t stored() const;
  size_t failed() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace globe
