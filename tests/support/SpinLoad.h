// A loaded machine on demand: threads that keep the cores busy while the object lives, or for at
// most `seconds` when given (a program test's and a benchmark's induced load).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace orbtest {

class SpinLoad {
 public:
  explicit SpinLoad(unsigned threads, double seconds = 0) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(seconds));
    for (unsigned i = 0; i < threads; ++i)
      threads_.emplace_back([this, until, limited = seconds > 0] {
        volatile uint64_t x = 0;
        while (!stop_.load(std::memory_order_relaxed)) {
          x = x + 1;
          if (limited && (x & 0xfffff) == 0 && std::chrono::steady_clock::now() >= until) return;
        }
      });
  }
  ~SpinLoad() {
    stop_ = true;
    for (auto& t : threads_) t.join();
  }
  SpinLoad(const SpinLoad&) = delete;
  SpinLoad& operator=(const SpinLoad&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

}  // namespace orbtest
