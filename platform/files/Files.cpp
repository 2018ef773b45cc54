// Data and resources directories, and whole-file reads and atomic writes.
#include "platform/files/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace platform::files {

namespace {
std::mutex gMutex;
std::string gDataDir;
std::string gResourcesDir;

std::string defaultDataDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return (fs::path(xdg) / "orbelune").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home && *home ? home : "/tmp") / ".local/share/orbelune").string();
}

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

std::string resourcesDirectory() {
  std::lock_guard<std::mutex> lock(gMutex);
  if (!gResourcesDir.empty()) return gResourcesDir;
  if (const char* env = std::getenv("ORB_RESOURCES"); env && *env) return gResourcesDir = env;
  const auto exeDir = programDirectory();
  for (const auto& candidate : {fs::path(exeDir) / "resources", fs::path(exeDir) / ".." / "resources"}) {
    std::error_code ec;
    if (!exeDir.empty() && fs::is_directory(candidate / "scenes", ec))
      return gResourcesDir = fs::weakly_canonical(candidate, ec).string();
  }
#ifdef ORB_BUILD_RESOURCES
  return gResourcesDir = ORB_BUILD_RESOURCES;
#else
  return gResourcesDir = "resources";
#endif
}

std::string resourcePath(const std::string& name) {
  return (fs::path(resourcesDirectory()) / name).string();
}

bool ensureDirectory(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec);
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return out.str();
}

std::optional<std::string> writeFileAtomically(const std::string& path, const std::string& bytes) {
  static std::mt19937_64 rng{std::random_device{}()};
  static std::mutex rngMutex;
  uint64_t suffix;
  {
    std::lock_guard<std::mutex> lock(rngMutex);
    suffix = rng();
  }
  const std::string tmp = path + ".tmp-" + std::to_string(suffix);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return std::string(std::strerror(errno));
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string err = std::strerror(errno);
      ::close(fd);
      ::unlink(tmp.c_str());
      return err;
    }
    written += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    std::string err = std::strerror(errno);
    ::unlink(tmp.c_str());
    return err;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    std::string err = std::strerror(errno);
    ::unlink(tmp.c_str());
    return err;
  }
  return std::nullopt;
}

bool fileExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

std::string makeTemporaryDirectory(const std::string& prefix) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) return {};
  return std::string(buf.data());
}

}  // namespace platform::files
