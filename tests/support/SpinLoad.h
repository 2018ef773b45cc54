// A loaded machine on demand: threads that keep the cores busy while the object lives (a program
// test's and a benchmark's induced load).
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace orbtest {

class SpinLoad {
 public:
  explicit SpinLoad(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i)
      threads_.emplace_back([this] {
        volatile uint64_t x = 0;
        while (!stop_.load(std::memory_order_relaxed)) x = x + 1;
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
