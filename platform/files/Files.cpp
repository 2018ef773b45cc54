// Data and resources directories, and whole-file reads and atomic writes.
#include "platform/files/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <vector>

#include "platform/dispatch/Dispatch.h"

namespace fs = std::filesystem;

namespace platform::files {

namespace {
// Guards gDataDir and gResourcesDir, which any thread may set or read; an empty value means not
// chosen yet, and the getters fill it on first use.
std::mutex gMutex;
std::string gDataDir;
std::string gResourcesDir;

// A set, non-empty XDG_DATA_HOME wins, else HOME's .local/share, else /tmp; an empty variable
// counts as unset.
std::string defaultDataDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return (fs::path(xdg) / "orbelune").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home && *home ? home : "/tmp") / ".local/share/orbelune").string();
}

// Follows /proc/self/exe to the program's own folder; on failure returns an empty string, which
// resourcesDirectory() takes as a signal to skip the candidates beside the program.
std::string programDirectory() {
  std::error_code ec;
  auto exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}
}  // namespace

void setDataDirectory(const std::string& path) {
  std::lock_guard<std::mutex> lock(gMutex);
  gDataDir = path;
}

// The directory is chosen under the lock but created outside it, so creating it never holds other
// callers; a failure to create it is not reported here and the path is returned anyway.
std::string dataDirectory() {
  std::string dir;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    if (gDataDir.empty()) gDataDir = defaultDataDirectory();
    dir = gDataDir;
  }
  ensureDirectory(dir);
  return dir;
}

// Made again on every call, so a subdirectory deleted while the program runs comes back on the
// next call.
std::string documentsDirectory() {
  auto dir = (fs::path(dataDirectory()) / "Documents").string();
  ensureDirectory(dir);
  return dir;
}

std::string cachesDirectory() {
  auto dir = (fs::path(dataDirectory()) / "Caches").string();
  ensureDirectory(dir);
  return dir;
}

void setResourcesDirectory(const std::string& path) {
  std::lock_guard<std::mutex> lock(gMutex);
  gResourcesDir = path;
}

// The first answer is kept for good, since each return stores it: a set path, then ORB_RESOURCES,
// then the first candidate holding a scenes folder, then a built-in fallback. The whole search
// runs under gMutex.
std::string resourcesDirectory() {
  std::lock_guard<std::mutex> lock(gMutex);
  if (!gResourcesDir.empty()) return gResourcesDir;
  if (const char* env = std::getenv("ORB_RESOURCES"); env && *env) return gResourcesDir = env;
  const auto exeDir = programDirectory();
  // Beside the program (a build), one folder up, or where cmake --install puts them.
  for (const auto& candidate :
       {fs::path(exeDir) / "resources", fs::path(exeDir) / ".." / "resources",
        fs::path(exeDir) / ".." / "share" / "orbelune"}) {
    std::error_code ec;
    if (!exeDir.empty() && fs::is_directory(candidate / "scenes", ec))
      return gResourcesDir = fs::weakly_canonical(candidate, ec).string();
  }
#ifdef ORB_BUILD_RESOURCES
  return gResourcesDir = ORB_BUILD_RESOURCES;
#else
  // A relative path, so it is resolved against the working directory at each use.
  return gResourcesDir = "resources";
#endif
}

std::string resourcePath(const std::string& name) {
  return (fs::path(resourcesDirectory()) / name).string();
}

bool ensureDirectory(const std::string& path) {
  return !directoryProblem(path);
}

// Returns nullopt once the path is a directory, whether it already was or was just made; checking
// again after create_directories means one made meanwhile by another process still counts as
// success.
std::optional<std::string> directoryProblem(const std::string& path) {
  if (path.empty()) return std::string("no directory given");
  std::error_code ec;
  if (fs::is_directory(path, ec)) return std::nullopt;
  fs::create_directories(path, ec);
  if (fs::is_directory(path, ec)) return std::nullopt;
  if (ec) return ec.message();
  // create_directories can refuse without a code when a part of the path is a regular file.
  return std::string(std::strerror(ENOTDIR));
}

// Type and size are checked on the opened descriptor, so they describe the file actually read.
// Failure returns nullopt with the reason in *error when error is given.
std::optional<std::string> readFile(const std::string& path, std::string* error, size_t maxBytes) {
  auto fail = [&](const std::string& reason) -> std::optional<std::string> {
    if (error) *error = reason;
    return std::nullopt;
  };
  // Not blocking: opening a named pipe would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int code = errno;
    ::close(fd);
    return fail(std::strerror(code));
  }
  // Devices, sockets and pipes are refused here, after an open that cannot block on them.
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return fail(S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a regular file");
  }
  // Example: with maxBytes 1000, a file of 2000 bytes fails before any read; the stat size only
  // presizes the string, and the loop still counts bytes as they arrive.
  const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
  if (static_cast<uint64_t>(info.st_size) > maxBytes) {
    ::close(fd);
    return fail(tooLarge);
  }
  std::string bytes;
  bytes.reserve(static_cast<size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int code = errno;
      ::close(fd);
      return fail(std::strerror(code));
    }
    // A file that grows while it is read is held to the same bound.
    if (static_cast<size_t>(n) > maxBytes - bytes.size()) {
      ::close(fd);
      return fail(tooLarge);
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

namespace {

// Test hooks: a nonzero errno makes every later write or fsync of a temporary fail with that code
// until failWritesForTests stores 0.
std::atomic<int> gFailWriteWith{0};
std::atomic<int> gFailSyncWith{0};
constexpr const char* kTemporaryMark = ".tmp-";

// Writes `bytes` to a fresh temporary file beside `path`; its name, or the error text.
struct Temporary {
  std::string path;
  std::optional<std::string> error;
};

// The name is path, ".tmp-" and a random 64-bit number in decimal, the shape isUnfinishedSave()
// recognises; the one generator is shared by all threads, hence its mutex.
std::string temporaryName(const std::string& path) {
  static std::mt19937_64 rng{std::random_device{}()};
  static std::mutex rngMutex;
  std::lock_guard<std::mutex> lock(rngMutex);
  return path + kTemporaryMark + std::to_string(rng());
}

// O_EXCL makes a name clash fail instead of overwriting another save's file, and fsync puts the
// bytes on disk before any rename can expose them. Each failure after the open unlinks the
// temporary.
Temporary writeTemporary(const std::string& path, const std::string& bytes) {
  Temporary result{temporaryName(path), std::nullopt};
  const int fd = ::open(result.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    result.error = std::strerror(errno);
    return result;
  }
  auto fail = [&](int error) {
    ::close(fd);
    ::unlink(result.path.c_str());
    result.error = std::strerror(error);
    return result;
  };
  size_t written = 0;
  // write may take fewer bytes than asked, so it loops until all are written; EINTR only retries.
  while (written < bytes.size()) {
    if (const int injected = gFailWriteWith.load()) return fail(injected);
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    written += static_cast<size_t>(n);
  }
  if (const int injected = gFailSyncWith.load()) return fail(injected);
  if (::fsync(fd) != 0) return fail(errno);
  // The descriptor is released whatever close says; its error still fails the save.
  if (::close(fd) != 0) {
    result.error = std::strerror(errno);
    ::unlink(result.path.c_str());
  }
  return result;
}

// rename replaces path in one step; on failure the temporary is removed so no .tmp- file is left,
// and the error text is returned.
std::optional<std::string> renameInto(const std::string& temporary, const std::string& path) {
  if (::rename(temporary.c_str(), path.c_str()) == 0) return std::nullopt;
  std::string error = std::strerror(errno);
  ::unlink(temporary.c_str());
  return error;
}

// Example: "a.json.tmp-123" matches; "a.json.tmp-", ".tmp-12" (mark at the start) and "a.tmp-1x"
// do not. rfind tests the last mark, so only the name's ending decides.
bool isUnfinishedSave(const std::string& name) {
  const size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string::npos || mark == 0) return false;
  const size_t digits = mark + std::strlen(kTemporaryMark);
  if (digits == name.size()) return false;
  for (size_t i = digits; i < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

}  // namespace

// nullopt means success; on an error path keeps its old content.
std::optional<std::string> writeFileAtomically(const std::string& path, const std::string& bytes) {
  auto temporary = writeTemporary(path, bytes);
  if (temporary.error) return temporary.error;
  return renameInto(temporary.path, path);
}

// The hard link keeps the old content under a second name while the new bytes wait in their
// temporary, so path is replaced only after previous already holds the old file.
std::optional<std::string> writeFileKeepingPrevious(const std::string& path,
                                                    const std::string& bytes,
                                                    const std::string& previous,
                                                    std::string* previousProblem) {
  auto temporary = writeTemporary(path, bytes);
  if (temporary.error) return temporary.error;
  // The old file becomes the previous copy under a temporary name first, so `previous` always
  // holds one whole file.
  if (fileExists(path)) {
    const std::string link = temporaryName(previous);
    // A failed link ends the save before path changes, removing the new temporary.
    if (::link(path.c_str(), link.c_str()) != 0) {
      std::string error = std::strerror(errno);
      ::unlink(temporary.path.c_str());
      return error;
    }
    if (::rename(link.c_str(), previous.c_str()) != 0) {
      // Something no save made holds the previous copy's place (a directory): it is moved aside
      // as a damaged file is, else this save keeps no previous copy. Either way the save goes on.
      const std::string reason = std::strerror(errno);
      const auto aside = moveAside(previous);
      std::string what = displayPath(previous) + ": " + reason + "; ";
      if (aside && ::rename(link.c_str(), previous.c_str()) == 0) {
        what += "moved it to " + displayPath(*aside);
      } else {
        ::unlink(link.c_str());
        what += "saved " + displayPath(path) + " without a previous copy";
      }
      if (previousProblem) *previousProblem = std::move(what);
    }
  }
  return renameInto(temporary.path, path);
}

// Example: "a.json" at time 1000.7 moves to "a.json.damaged-1000", or "a.json.damaged-1000-1" up
// to "-99" when taken. Returns nullopt when the rename fails or all 100 names exist.
std::optional<std::string> moveAside(const std::string& path) {
  const std::string base =
      path + ".damaged-" + std::to_string(static_cast<long long>(std::floor(platform::now())));
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string target = attempt == 0 ? base : base + "-" + std::to_string(attempt);
    if (fileExists(target)) continue;
    if (std::rename(path.c_str(), target.c_str()) == 0) return target;
    return std::nullopt;
  }
  return std::nullopt;
}

// Walks the tree, skipping directories it may not read; an iteration error ends the walk quietly.
// Only regular files with the temporary name shape go, and only actual removals count.
size_t removeUnfinishedSaves(const std::string& directory) {
  size_t removed = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(
           directory, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code entryError;
    if (!it->is_regular_file(entryError)) continue;
    if (!isUnfinishedSave(it->path().filename().string())) continue;
    if (fs::remove(it->path(), entryError)) ++removed;
  }
  return removed;
}

// Example: data directory "/d/" and path "/d/x/y" give "x/y"; "/dx" stays whole, as the next
// character must be '/'. Reads gDataDir without choosing a default, so before any dataDirectory()
// call paths come back unchanged.
std::string displayPath(const std::string& path) {
  std::string base;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    base = gDataDir;
  }
  if (base.empty()) return path;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (path.size() > base.size() + 1 && path.compare(0, base.size(), base) == 0 &&
      path[base.size()] == '/')
    return path.substr(base.size() + 1);
  return path;
}

void failWritesForTests(WriteStep step, int error) {
  (step == WriteStep::write ? gFailWriteWith : gFailSyncWith).store(error);
}

// Any error, such as a parent that may not be searched, reads as false.
bool fileExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// mkdtemp rewrites the XXXXXX in place, so it gets a writable copy ending in NUL; an empty string
// means it failed.
std::string makeTemporaryDirectory(const std::string& prefix) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) return {};
  return std::string(buf.data());
}

}  // namespace platform::files
