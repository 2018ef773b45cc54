// URL template substitution and the tile cache layout.
#include "platform/globe/RemoteTileSource.h"

#include <cctype>

#include "platform/files/Files.h"
#include "platform/net/UrlSession.h"
#include "platform/system/Console.h"

namespace globe {

namespace {

// The search resumes just past the inserted text, so a replacement that itself contains `from` is
// not expanded again and the loop always ends; "{z}/{z}" with "3" gives "3/3".
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// rfind starting at position 0 can only match at index 0, so this is a prefix test that does not
// scan the rest of the text.
bool startsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace

std::shared_ptr<RemoteTileSource> RemoteTileSource::make(const std::string& urlTemplate,
                                                         const std::string& extension, int minZoom,
                                                         int maxZoom) {
  // The chained checks keep the first failure among scheme, placeholders, extension length and
  // zoom range; the two loops below may overwrite that reason, which changes only the console
  // text, since any non-empty reason refuses the source.
  std::string reason;
  if (!startsWith(urlTemplate, "http://") && !startsWith(urlTemplate, "https://"))
    reason = "not an http(s) address";
  else if (urlTemplate.find("{z}") == std::string::npos ||
           urlTemplate.find("{x}") == std::string::npos ||
           urlTemplate.find("{y}") == std::string::npos)
    reason = "{z}, {x} or {y} missing";
  else if (extension.empty() || extension.size() > 8)
    reason = "bad extension";
  else if (minZoom < 0 || maxZoom > 24 || minZoom > maxZoom)
    reason = "bad zoom range";
  // Only letters and digits are allowed, so the extension can never add a separator or a dot to a
  // cache path.
  for (char c : extension)
    if (!std::isalnum(static_cast<unsigned char>(c))) reason = "bad extension";
  // Any byte up to and including the space (blanks, tabs, newlines, control codes) refuses the
  // template; bytes above 127 pass because of the unsigned cast.
  for (char c : urlTemplate)
    if (static_cast<unsigned char>(c) <= ' ') reason = "blank or control character";
  if (!reason.empty()) {
    platform::consoleError("tile source " + urlTemplate + " cannot be made: " + reason);
    return nullptr;
  }
  // The constructor is private, so the object is made with new here instead of make_shared.
  return std::shared_ptr<RemoteTileSource>(
      new RemoteTileSource(urlTemplate, extension, minZoom, maxZoom));
}

void RemoteTileSource::setCacheDirectory(const std::string& directory) {
  // Trailing slashes are stripped, keeping a lone "/", so cachePath adds exactly one separator:
  // "tiles//" becomes "tiles".
  cacheDirectory_ = directory;
  while (cacheDirectory_.size() > 1 && cacheDirectory_.back() == '/') cacheDirectory_.pop_back();
}

bool RemoteTileSource::inRange(int z, int x, int y) const {
  // validTile bounds x and y to the 2^z grid; the zoom range comes from make().
  return validTile(z, x, y) && z >= minZoom_ && z <= maxZoom_;
}

std::string RemoteTileSource::tileUrl(int z, int x, int y) const {
  // An out-of-range tile gets an empty URL, leaving the caller nothing to fetch.
  if (!inRange(z, x, y)) return {};
  std::string url = urlTemplate_;
  replaceAll(url, "{z}", std::to_string(z));
  replaceAll(url, "{x}", std::to_string(x));
  replaceAll(url, "{y}", std::to_string(y));
  return url;
}

std::optional<std::string> RemoteTileSource::cachePath(int z, int x, int y) const {
  // Without a cache directory the disk is never touched.
  if (cacheDirectory_.empty() || !inRange(z, x, y)) return std::nullopt;
  return cacheDirectory_ + "/" + std::to_string(z) + "/" + std::to_string(x) + "/" +
         std::to_string(y) + "." + extension_;
}

std::optional<std::string> RemoteTileSource::tile(int z, int x, int y) const {
  const auto path = cachePath(z, x, y);
  if (!path) return std::nullopt;
  // A cached tile is a download the session took whole, so no larger than its cap.
  auto bytes = platform::files::readFile(*path, nullptr, net::kResourceMaxBytes);
  // An empty file counts as not held, the same as a missing or unreadable one.
  if (!bytes || bytes->empty()) return std::nullopt;
  return bytes;
}

}  // namespace globe
