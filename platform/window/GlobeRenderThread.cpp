#include "platform/window/GlobeRenderThread.h"

#include <algorithm>
#include <chrono>

namespace window {

GlobeRenderThread::GlobeRenderThread(bool asyncTiles) {
  renderer_.setAsyncTiles(asyncTiles);
  thread_ = std::thread([this] { run(); });
}

GlobeRenderThread::~GlobeRenderThread() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void GlobeRenderThread::submit(std::shared_ptr<const globe::Snapshot> snapshot, double scale) {
  if (!snapshot) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_ = std::move(snapshot);
    pendingScale_ = scale;
  }
  wake_.notify_one();
}

std::shared_ptr<const GlobeFrame> GlobeRenderThread::latest() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return latest_;
}

uint64_t GlobeRenderThread::framesDrawn() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return framesDrawn_;
}

bool GlobeRenderThread::waitUntilIdle(double seconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  return idle_.wait_for(lock, std::chrono::duration<double>(seconds),
                        [this] { return !pending_ && !busy_; });
}

void GlobeRenderThread::setMinimumInterval(double seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  minimumInterval_ = std::max(0.0, seconds);
}

void GlobeRenderThread::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || pending_; });
    if (stop_) return;
    // Not sooner than the frame rate allows; newer snapshots replace the waiting one meanwhile.
    const double due = lastStart_ + minimumInterval_ - steadySeconds();
    if (due > 0) {
      wake_.wait_for(lock, std::chrono::duration<double>(due), [this] { return stop_; });
      if (stop_) return;
    }
    lastStart_ = steadySeconds();
    auto snapshot = std::move(pending_);
    pending_.reset();
    const double scale = pendingScale_;
    busy_ = true;
    lock.unlock();
    std::shared_ptr<const GlobeFrame> frame;
    if (!renderer_.isCurrent(*snapshot, scale)) frame = renderer_.render(*snapshot, scale);
    lock.lock();
    if (frame) {
      latest_ = std::move(frame);
      ++framesDrawn_;
    }
    busy_ = false;
    if (!pending_) idle_.notify_all();
  }
}

}  // namespace window
