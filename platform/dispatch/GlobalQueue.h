// A few worker threads for work that must leave the main thread.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// A few worker threads for work that must leave the main thread (image downloads, the start of
// location updates). Results go back through mainQueue().async().
class GlobalQueue {
 public:
  explicit GlobalQueue(int threads = 3);
  ~GlobalQueue();
  void async(std::function<void()> task);

 private:
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable signal_;
  std::vector<std::function<void()>> tasks_;
  bool stop_ = false;
};

GlobalQueue& globalQueue();

}  // namespace platform
