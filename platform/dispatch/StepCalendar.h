// The steps of a main-queue timetable that fell due before the steps already waiting in order:
// a calendar of short buckets (a sixty-fourth of a second each, over a minute and a bit), each a
// small heap, with one heap for the rest.
//
// Promises:
// - top() is the step of the smallest (deadline, seq) held, as a heap over all of them gives it.
// - push() and pop() cost about a heap of one bucket's steps: thousands of chains stepping every
//   few seconds at deadlines in no order spread over a few hundred buckets, each dozens of steps,
//   where one heap of all of them would move each pop down twenty levels.
// - Deadlines outside the buckets' span (far ahead, behind, not finite) keep their order too.
// - A bucket that empties keeps its storage for a later one (up to kSpareBuckets of them): steps
//   coming at a steady pace cost no allocation.
// Limits: main thread only, as the queue that owns it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace platform {

struct TimedStep {
  double deadline;
  uint64_t seq;
  uint64_t key;
};

class StepCalendar {
 public:
  // Seconds one bucket covers, and how many buckets the calendar spans at most.
  static constexpr double kBucketSeconds = 1.0 / 64.0;
  static constexpr size_t kSpanBuckets = 4096;
  // Emptied buckets' storage kept for new ones.
  static constexpr size_t kSpareBuckets = 64;

  void push(const TimedStep& step);
  // The first step; only when not empty().
  const TimedStep& top() const;
  void pop();
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  void clear();

 private:
  // The bucket a deadline falls in; false when it lies outside what a bucket index can hold.
  static bool bucketOf(double deadline, int64_t& index);
  bool farFirst() const;

  // buckets_[i] holds the steps of bucket first_ + i, a heap (the earliest at its front); the
  // front bucket is never empty while buckets_ is not.
  std::deque<std::vector<TimedStep>> buckets_;
  int64_t first_ = 0;
  std::vector<TimedStep> far_;                 // a heap of the steps outside the buckets' span
  std::vector<std::vector<TimedStep>> spare_;  // emptied buckets, their storage kept
  size_t size_ = 0;
};

}  // namespace platform
