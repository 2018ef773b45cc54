// A few threads that share one job over numbered pieces (bands of a picture): run() hands the
// pieces out one at a time to its threads and the calling thread, and returns once every piece
// is done.
//
// Promises:
// - Each piece runs exactly once per run(), on some thread; run() returns after the last one has
//   finished, and what the pieces wrote is visible to the caller then.
// - With no helper threads (or one piece) every piece runs on the caller, in order.
// - The destructor stops the threads; it must not be called while run() is running.
// Limits: one run() at a time (the owner's thread); a piece must not call run().
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace window {

class BandWorkers {
 public:
  // `helpers`: threads besides the caller's.
  explicit BandWorkers(int helpers = 0);
  ~BandWorkers();
  BandWorkers(const BandWorkers&) = delete;
  BandWorkers& operator=(const BandWorkers&) = delete;

  int helpers() const { return static_cast<int>(threads_.size()); }
  void run(int pieces, const std::function<void(int piece)>& job);

 private:
  void work();
  // Takes and runs pieces of the current job until none is left (the lock held on entry and exit).
  void drain(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable start_, done_;
  const std::function<void(int)>* job_ = nullptr;
  int pieces_ = 0, next_ = 0, running_ = 0;
  uint64_t generation_ = 0;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace window
