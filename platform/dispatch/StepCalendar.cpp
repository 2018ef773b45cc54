#include "platform/dispatch/StepCalendar.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Heap order: the later step sinks (std heaps keep the greatest at the front).
struct Later {
  bool operator()(const TimedStep& a, const TimedStep& b) const {
    return a.deadline != b.deadline ? a.deadline > b.deadline : a.seq > b.seq;
  }
};

void heapPush(std::vector<TimedStep>& heap, const TimedStep& step) {
  heap.push_back(step);
  std::push_heap(heap.begin(), heap.end(), Later{});
}

void heapPop(std::vector<TimedStep>& heap) {
  std::pop_heap(heap.begin(), heap.end(), Later{});
  heap.pop_back();
}

}  // namespace

bool StepCalendar::bucketOf(double deadline, int64_t& index) {
  const double bucket = std::floor(deadline / kBucketSeconds);
  // Well inside int64_t, so that differences of two indices never overflow.
  if (!(std::fabs(bucket) < 4.0e18)) return false;
  index = static_cast<int64_t>(bucket);
  return true;
}

void StepCalendar::push(const TimedStep& step) {
  ++size_;
  int64_t index = 0;
  if (!bucketOf(step.deadline, index)) {
    heapPush(far_, step);
    return;
  }
  if (buckets_.empty()) {
    first_ = index;
    buckets_.emplace_back();
  } else if (index < first_) {
    // Before the front bucket: buckets go in front while the span allows.
    const int64_t span = first_ + static_cast<int64_t>(buckets_.size()) - index;
    if (span > static_cast<int64_t>(kSpanBuckets)) {
      heapPush(far_, step);
      return;
    }
    buckets_.insert(buckets_.begin(), static_cast<size_t>(first_ - index), {});
    first_ = index;
  } else if (index - first_ >= static_cast<int64_t>(buckets_.size())) {
    if (index - first_ >= static_cast<int64_t>(kSpanBuckets)) {
      heapPush(far_, step);
      return;
    }
    buckets_.resize(static_cast<size_t>(index - first_) + 1);
  }
  std::vector<TimedStep>& bucket = buckets_[static_cast<size_t>(index - first_)];
  if (bucket.capacity() == 0 && !spare_.empty()) {
    bucket.swap(spare_.back());
    spare_.pop_back();
  }
  heapPush(bucket, step);
}

bool StepCalendar::farFirst() const {
  if (far_.empty()) return false;
  if (buckets_.empty()) return true;
  return Later{}(buckets_.front().front(), far_.front());
}

const TimedStep& StepCalendar::top() const {
  return farFirst() ? far_.front() : buckets_.front().front();
}

void StepCalendar::pop() {
  if (size_ == 0) return;
  --size_;
  if (farFirst()) {
    heapPop(far_);
    return;
  }
  heapPop(buckets_.front());
  // The next step's bucket comes to the front; empty buckets between go, their storage kept for
  // later ones.
  while (!buckets_.empty() && buckets_.front().empty()) {
    if (buckets_.front().capacity() > 0 && spare_.size() < kSpareBuckets)
      spare_.push_back(std::move(buckets_.front()));
    buckets_.pop_front();
    ++first_;
  }
}

void StepCalendar::clear() {
  buckets_.clear();
  far_.clear();
  first_ = 0;
  size_ = 0;
}

}  // namespace platform
