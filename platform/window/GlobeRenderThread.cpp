#include "platform/window/GlobeRenderThread.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "platform/window/FramePacing.h"

namespace window {

namespace {

// Whether `snapshot` at `scale` shows the same camera, size and scale as `frame`.
bool holdsStill(const globe::Snapshot& snapshot, double scale, const GlobeFrame& frame) {
  return snapshot.camera == frame.camera && snapshot.width == frame.viewWidth &&
         snapshot.height == frame.viewHeight && scale == frame.scale;
}

}  // namespace

GlobeRenderThread::GlobeRenderThread(bool asyncTiles) {
  renderer_.setAsyncTiles(asyncTiles);
  // Half the machine's cores, at most kGlobeBandThreads: a frame of many thousands of discs
  // keeps up with the camera without taking the whole machine.
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  renderer_.setBands(std::clamp(cores / 2, 1, kGlobeBandThreads));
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

double GlobeRenderThread::secondsUntilReady(const globe::CameraState& camera, double width,
                                            double height, double scale) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (busy_) return minimumInterval_;
  const bool still = latest_ && camera == latest_->camera && width == latest_->viewWidth &&
                     height == latest_->viewHeight && scale == latest_->scale;
  const double interval = still ? stillInterval() : minimumInterval_;
  const double due = lastStart_ + interval - steadySeconds();
  if (pending_) {
    // A snapshot waits for its frame, due within kGlobeEarlyHandOver. A newer camera takes its
    // place (the frame shows where the camera is now); with the same camera, view and scale it
    // starts as it is: another snapshot for a few milliseconds' steps would list the globe's
    // batches anew (the waiting one holds their list).
    const bool same = camera == pending_->camera && width == pending_->width &&
                      height == pending_->height && scale == pendingScale_;
    return same ? std::max(due, kGlobeEarlyHandOver / 4) : 0;
  }
  // Due within a part of a window frame: handed over now, the thread starts on it when due.
  // Otherwise a window frame that comes a moment early would put the hand-over off by a whole
  // frame, and 30 frames a second would start only every 50 ms.
  return due <= kGlobeEarlyHandOver ? 0 : due;
}

std::shared_ptr<const GlobeFrame> GlobeRenderThread::latest() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return latest_;
}

double GlobeRenderThread::redrawDue() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!latest_) return std::numeric_limits<double>::infinity();
  const double now = steadySeconds();
  if (latest_->earthReduced || renderer_.tiles().hasArrivals()) return now;
  if (!renderer_.tiles().idle()) return now + 1.0 / kGlobeStillFramesPerSecond;  // soon
  return recheckAt_;
}

uint64_t GlobeRenderThread::framesDrawn() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return framesDrawn_;
}

uint64_t GlobeRenderThread::picturesChanged() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return picturesChanged_;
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

void GlobeRenderThread::setStillInterval(double seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  stillInterval_ = std::max(0.0, seconds);
}

void GlobeRenderThread::setPictureListener(std::function<void()> listener) {
  std::lock_guard<std::mutex> lock(mutex_);
  pictureListener_ = std::move(listener);
}

double GlobeRenderThread::stillInterval() const {
  if (stillInterval_ >= 0) return std::max(stillInterval_, minimumInterval_);
  const double halfPixel = latest_ ? latest_->halfPixelSeconds : 0;
  return std::max(minimumInterval_, std::clamp(halfPixel, 1.0 / kGlobeStillFramesPerSecond,
                                               1.0 / kGlobeSlowestStillFramesPerSecond));
}

void GlobeRenderThread::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || pending_; });
    if (stop_) return;
    // Not sooner than the frame rate allows; newer snapshots replace the waiting one meanwhile
    // (and a camera that starts to move shortens a still globe's wait).
    double interval = 0;
    bool still = false;
    for (;;) {
      still = latest_ && holdsStill(*pending_, pendingScale_, *latest_);
      interval = still ? stillInterval() : minimumInterval_;
      const double due = lastStart_ + interval - steadySeconds();
      if (due <= 0) break;
      const auto waiting = pending_;
      wake_.wait_for(lock, std::chrono::duration<double>(due),
                     [&] { return stop_ || pending_ != waiting; });
      if (stop_) return;
    }
    // While the camera moves, on the rate's grid: a frame that started a moment late (the window
    // hands snapshots over at its own frames) does not put the next one off. A still globe's
    // frames count from their own start: nobody watches that rate, and it bounds their cost.
    lastStart_ = still ? steadySeconds() : frameSlot(lastStart_, interval, steadySeconds());
    auto snapshot = std::move(pending_);
    pending_.reset();
    const double scale = pendingScale_;
    busy_ = true;
    lock.unlock();
    std::shared_ptr<const GlobeFrame> frame = renderer_.renderIfChanged(*snapshot, scale);
    // Let the snapshot go before saying the thread is idle: once it is, the globe's batches are
    // held by the globe alone again.
    snapshot.reset();
    const double recheckAt = renderer_.nextMissingRecheck();
    lock.lock();
    recheckAt_ = recheckAt;
    if (frame) {
      // The renderer's frames follow one another here: it tells whether the pixels changed.
      const bool changed = !latest_ || frame->pictureChanged;
      latest_ = std::move(frame);
      ++framesDrawn_;
      if (changed) {
        ++picturesChanged_;
        if (pictureListener_) pictureListener_();
      }
    }
    busy_ = false;
    if (!pending_) idle_.notify_all();
  }
}

}  // namespace window
