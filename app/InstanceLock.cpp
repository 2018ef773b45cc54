// The data directory's single-instance lock (flock on "orbelune.lock").
#include "app/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/Files.h"
#include "platform/system/Console.h"

namespace app {

InstanceLock::~InstanceLock() {
  release();
}

std::string InstanceLock::lockPath(const std::string& directory) {
  return directory + "/orbelune.lock";
}

// A repeat call while the lock is held returns Acquired without reopening. The directory is
// created if it is missing.
InstanceLock::Result InstanceLock::acquire(const std::string& directory) {
  if (fd_ >= 0) return Result::Acquired;
  platform::files::ensureDirectory(directory);
  const std::string path = lockPath(directory);
  // O_CLOEXEC keeps the descriptor out of launched programs. Mode 0600 applies only when the file
  // is created.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    platform::consoleError("cannot open " + path + ": " + std::strerror(errno));
    return Result::Failed;
  }
  // Non-blocking, so a lock held by another process returns HeldElsewhere at once. errno is saved
  // before close can overwrite it.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return Result::HeldElsewhere;
    platform::consoleError("cannot lock " + path + ": " + std::strerror(error));
    return Result::Failed;
  }
  fd_ = fd;
  return Result::Acquired;
}

void InstanceLock::release() {
  // Does nothing when the lock is not held, so release and the destructor can both run. The lock
  // file itself stays in place.
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace app
