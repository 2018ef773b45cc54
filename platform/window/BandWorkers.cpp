/*
 * Shares a job's numbered pieces between helper threads and the caller of run(). run() publishes
 * the job under the mutex and bumps the generation, waking helpers in work(); each thread then
 * claims piece numbers from next_ in drain() and runs them unlocked. running_ counts pieces in
 * flight, and run() returns once none run and none remain.
 */
#include "platform/window/BandWorkers.h"

namespace window {

BandWorkers::BandWorkers(int helpers) {
  for (int i = 0; i < helpers; ++i) threads_.emplace_back([this] { work(); });
}

BandWorkers::~BandWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  start_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void BandWorkers::drain(std::unique_lock<std::mutex>& lock) {
  while (job_ && next_ < pieces_) {
    const int piece = next_++;
    const auto* job = job_;
    ++running_;
    // Unlocked so other threads can claim pieces meanwhile.
    lock.unlock();
    (*job)(piece);
    lock.lock();
    --running_;
  }
  if (running_ == 0 && next_ >= pieces_) done_.notify_all();
}

void BandWorkers::run(int pieces, const std::function<void(int)>& job) {
  if (pieces <= 0) return;
  if (threads_.empty() || pieces == 1) {
    for (int piece = 0; piece < pieces; ++piece) job(piece);
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  job_ = &job;
  pieces_ = pieces;
  next_ = 0;
  ++generation_;
  start_.notify_all();
  drain(lock);
  done_.wait(lock, [this] { return running_ == 0 && next_ >= pieces_; });
  job_ = nullptr;
}

void BandWorkers::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  uint64_t seen = generation_;
  for (;;) {
    start_.wait(lock, [&] { return stop_ || generation_ != seen; });
    if (stop_) return;
    seen = generation_;
    drain(lock);
  }
}

}  // namespace window
