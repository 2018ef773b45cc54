// One running app per data directory: the first start takes an advisory lock on a file in the
// data directory and keeps it while it runs; a later start that finds the lock taken knows that
// an app is running there and hands its link over (LinkHandOver.h) instead of starting.
//
// Promises: the lock is released when the holder releases it, is destroyed or its process ends
// (even by a crash), so a stale lock never blocks a start.
// Limits: advisory (flock); a directory on a network file system may not honour it.
#pragma once

#include <string>

namespace app {

class InstanceLock {
 public:
  InstanceLock() = default;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  enum class Result { Acquired, HeldElsewhere, Failed };
  // Takes the lock of the directory: HeldElsewhere when another start holds it, Failed when the
  // lock file cannot be made (the reason goes to the console).
  Result acquire(const std::string& directory);
  void release();
  bool held() const { return fd_ >= 0; }

  static std::string lockPath(const std::string& directory);

 private:
  int fd_ = -1;
};

}  // namespace app
