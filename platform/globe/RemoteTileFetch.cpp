// Remote tiles over HTTP with the disk cache or a small memory cache.
#include "platform/globe/RemoteTileFetch.h"

#include <filesystem>
#include <list>
#include <mutex>
#include <set>
#include <unordered_map>

#include "platform/dispatch/Dispatch.h"
#include "platform/files/Files.h"
#include "platform/net/UrlSession.h"
#include "platform/system/Console.h"
#include "platform/system/Notices.h"

namespace globe {

namespace {

// The host (and port) of a tile template, as the user may know the service.
std::string hostOf(const std::string& urlTemplate) {
  const size_t scheme = urlTemplate.find("://");
  const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  return urlTemplate.substr(start, urlTemplate.find('/', start) - start);
}

// Compares the start of the bytes with the png and jpeg signatures only. A body in another format,
// or an error page served with status 200, fails the check and counts as a failed fetch.
bool looksLikeImage(const std::string& bytes) {
  static const std::string png("\x89PNG\r\n\x1a\n", 8);
  static const std::string jpeg("\xff\xd8\xff", 3);
  return bytes.compare(0, png.size(), png) == 0 || bytes.compare(0, jpeg.size(), jpeg) == 0;
}

}  // namespace

// Shared through state_ so that request callbacks can hold a weak_ptr. Once the RemoteTileFetch is
// destroyed its State goes with it, and late responses are dropped without touching it. The fields
// below are read and written under mutex.
struct RemoteTileFetch::State {
  net::UrlSession* session = nullptr;
  mutable std::mutex mutex;
  std::set<std::string> inFlight;                    // tile URLs
  std::unordered_map<std::string, double> failedAt;  // tile URL -> monotonic time
  // Memory cache of tiles of sources without a disk cache, newest first.
  mutable std::list<std::pair<std::string, std::string>> recent;
  mutable std::unordered_map<std::string, std::list<std::pair<std::string, std::string>>::iterator>
      byUrl;
  size_t stored = 0;
  size_t failed = 0;
  std::set<std::string> unreachable;  // templates of sources already said to be out of reach

  // The caller holds mutex. A hit moves the entry to the front; splice keeps the iterator stored
  // in byUrl valid. The list is mutable so that this lookup can stay const.
  std::optional<std::string> memoryTile(const std::string& url) const {
    auto it = byUrl.find(url);
    if (it == byUrl.end()) return std::nullopt;
    recent.splice(recent.begin(), recent, it->second);
    return it->second->second;
  }
  // Replaces any entry for the url, puts the new one first, then drops the oldest entries until at
  // most kMemoryTiles remain.
  void remember(const std::string& url, std::string bytes) {
    if (auto it = byUrl.find(url); it != byUrl.end()) {
      recent.erase(it->second);
      byUrl.erase(it);
    }
    recent.emplace_front(url, std::move(bytes));
    byUrl[url] = recent.begin();
    while (recent.size() > kMemoryTiles) {
      byUrl.erase(recent.back().first);
      recent.pop_back();
    }
  }
};

RemoteTileFetch::RemoteTileFetch(net::UrlSession* session) : state_(std::make_shared<State>()) {
  state_->session = session;
}

RemoteTileFetch::~RemoteTileFetch() = default;

// Checks only the disk cache (source.tile) and the memory cache, never the network. A source that
// gives no URL for the tile has nothing held. The mutex is taken only for the memory cache.
std::optional<std::string> RemoteTileFetch::held(const RemoteTileSource& source, int z, int x,
                                                 int y) const {
  const std::string url = source.tileUrl(z, x, y);
  if (url.empty()) return std::nullopt;
  if (auto bytes = source.tile(z, x, y)) return bytes;  // the disk cache
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->memoryTile(url);
}

// Gives the tile when it is held; otherwise it may start one request and gives nullopt. No request
// starts when the URL is already in flight, when kMaxInFlight requests are running, or when the
// URL failed less than kRetryAfter ago. In those cases arrived is never called, and the caller
// must ask again. arrived runs on the main queue only after a good tile is stored, when tile()
// will return it.
std::optional<std::string> RemoteTileFetch::tile(
    const std::shared_ptr<const RemoteTileSource>& source, int z, int x, int y,
    std::function<void()> arrived) {
  if (!source) return std::nullopt;
  if (auto bytes = held(*source, z, x, y)) return bytes;
  const std::string url = source->tileUrl(z, x, y);
  if (url.empty()) return std::nullopt;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->inFlight.count(url) || state_->inFlight.size() >= kMaxInFlight) return std::nullopt;
    if (auto it = state_->failedAt.find(url); it != state_->failedAt.end()) {
      if (platform::clock().monotonic() - it->second < kRetryAfter) return std::nullopt;
      state_->failedAt.erase(it);
    }
    state_->inFlight.insert(url);
  }
  // A null session given at construction means the shared one.
  net::UrlSession& session = state_->session ? *state_->session : net::UrlSession::shared();
  std::weak_ptr<State> weak = state_;
  session.getResource(url, [weak, source, z, x, y, url,
                            arrived = std::move(arrived)](net::Response response) mutable {
    // Skips the disk write when the fetch is already gone. The main-queue step checks again,
    // because the fetch may go in between.
    if (weak.expired()) return;
    bool good = response.ok() && response.status == 200 && looksLikeImage(response.data);
    // Only a transport failure counts as out of reach; an HTTP error status or a non-image body is
    // just a failed tile.
    const bool unreachable = !response.ok();
    bool onDisk = false;
    if (good) {
      // The tile is written to disk here, before the hop to the main queue. A failed write leaves
      // onDisk false, so the bytes go to the memory cache instead.
      if (const auto path = source->cachePath(z, x, y)) {
        const std::string directory = std::filesystem::path(*path).parent_path().string();
        if (platform::files::ensureDirectory(directory)) {
          const auto error = platform::files::writeFileAtomically(*path, response.data);
          onDisk = !error;
          if (error) platform::consoleError("tile cache: " + *error);
        } else {
          platform::consoleError("tile cache: cannot make " + directory);
        }
      }
    }
    platform::mainQueue().async([weak, url, good, onDisk, unreachable, source,
                                 bytes = std::move(response.data),
                                 arrived = std::move(arrived)]() mutable {
      auto state = weak.lock();
      if (!state) return;
      bool sayUnreachable = false;
      {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->inFlight.erase(url);
        if (good) {
          // Tiles on disk are not also kept in memory; stored counts both kinds.
          if (!onDisk) state->remember(url, std::move(bytes));
          ++state->stored;
        } else {
          // The failure time starts the kRetryAfter wait for this URL in tile().
          state->failedAt[url] = platform::clock().monotonic();
          ++state->failed;
          // insert's second is true only the first time a template is added, so the notice is
          // posted once per source template for the life of the State.
          sayUnreachable = unreachable && state->unreachable.insert(source->urlTemplate()).second;
        }
      }
      if (sayUnreachable)
        platform::postNotice(kTilesUnreachableTitle,
                             "THE MAP SERVICE " + hostOf(source->urlTemplate()) +
                                 " COULD NOT BE REACHED; THE GLOBE SHOWS ITS BUILT-IN IMAGERY");
      // arrived runs outside the lock, so it may call tile() again without blocking on the mutex.
      if (good && arrived) arrived();
    });
  });
  return std::nullopt;
}

size_t RemoteTileFetch::inFlight() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->inFlight.size();
}

size_t RemoteTileFetch::stored() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->stored;
}

size_t RemoteTileFetch::failed() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->failed;
}

}  // namespace globe
