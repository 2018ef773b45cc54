// The world-tracking session: the camera's attitude from input, and its frames.
#include "platform/ar/TrackingSession.h"

#include <algorithm>
#include <cmath>

namespace platform::ar {

namespace {

// Factor from degrees to radians, used for the heading and the elevation.
constexpr double kDegrees = M_PI / 180.0;

// Non-finite input becomes 0; fmod keeps the sign, so -90 gives -90 + 360 = 270, while 450 gives
// 90.
double wrapHeading(double h) {
  if (!std::isfinite(h)) return 0;
  h = std::fmod(h, 360.0);
  return h < 0 ? h + 360.0 : h;
}

// Elevation that is not finite becomes 0, and field of view that is not finite becomes
// kDefaultFieldOfView; finite values are clamped to their ranges.
Attitude clamped(Attitude a) {
  a.heading = wrapHeading(a.heading);
  a.elevation =
      std::isfinite(a.elevation) ? std::clamp(a.elevation, -kMaxElevation, kMaxElevation) : 0.0;
  a.fieldOfView = std::isfinite(a.fieldOfView)
                      ? std::clamp(a.fieldOfView, kMinFieldOfView, kMaxFieldOfView)
                      : kDefaultFieldOfView;
  return a;
}

}  // namespace

// Worked case: heading 90, elevation 0 gives forward (1,0,0) east and right (0,0,1) south; their
// cross product gives up (0,1,0). The third column is -forward, so the camera looks along its -z.
Matrix4 cameraTransform(double heading, double elevation) {
  const double h = heading * kDegrees, e = elevation * kDegrees;
  // x east, y up, z south: north is -z.
  const Vector3 forward{std::sin(h) * std::cos(e), std::sin(e), -std::cos(h) * std::cos(e)};
  const Vector3 right{std::cos(h), 0, std::sin(h)};
  const Vector3 up = right.cross(forward);
  return Matrix4::fromColumns(right, up, -forward, {});
}

void TrackingSession::run(const WorldTrackingConfiguration& configuration) {
  std::function<void()> observer;
  {
    std::lock_guard lock(mutex_);
    configuration_ = configuration;
    running_ = true;
    ++runCount_;
    // The observer is copied under the lock and called after it is released, so it may call back
    // into the session without deadlocking.
    observer = runningObserver_;
  }
  if (observer) observer();
}

void TrackingSession::pause() {
  std::function<void()> observer;
  {
    std::lock_guard lock(mutex_);
    running_ = false;
    observer = runningObserver_;
  }
  if (observer) observer();
}

void TrackingSession::setRunningObserver(std::function<void()> observer) {
  std::lock_guard lock(mutex_);
  runningObserver_ = std::move(observer);
}

void TrackingSession::setCameraObserver(std::function<void()> observer) {
  std::lock_guard lock(mutex_);
  cameraObserver_ = std::move(observer);
}

bool TrackingSession::isRunning() const {
  std::lock_guard lock(mutex_);
  return running_;
}

WorldTrackingConfiguration TrackingSession::configuration() const {
  std::lock_guard lock(mutex_);
  return configuration_;
}

int TrackingSession::runCount() const {
  std::lock_guard lock(mutex_);
  return runCount_;
}

Attitude TrackingSession::attitude() const {
  std::lock_guard lock(mutex_);
  return attitude_;
}

// The caller's lock must be held. The attitude is compared after clamping, so a turn held at
// kMaxElevation or a zoom at a limit changes nothing and calls no observer. When it does change,
// the lock is released before the call.
void TrackingSession::change(Attitude attitude, std::unique_lock<std::mutex>& lock) {
  attitude = clamped(attitude);
  if (attitude == attitude_) return;
  attitude_ = attitude;
  const std::function<void()> observer = cameraObserver_;
  lock.unlock();
  if (observer) observer();
}

void TrackingSession::setAttitude(Attitude attitude) {
  std::unique_lock lock(mutex_);
  change(attitude, lock);
}

void TrackingSession::turn(double headingDegrees, double elevationDegrees) {
  std::unique_lock lock(mutex_);
  // Reading and writing under one lock makes concurrent turns add up rather than overwrite each
  // other.
  Attitude a = attitude_;
  a.heading += headingDegrees;
  a.elevation += elevationDegrees;
  change(a, lock);
}

void TrackingSession::zoom(double factor) {
  // Zero, negative, NaN and infinite factors are ignored before locking.
  if (!(factor > 0) || !std::isfinite(factor)) return;
  std::unique_lock lock(mutex_);
  Attitude a = attitude_;
  a.fieldOfView *= factor;
  change(a, lock);
}

Camera TrackingSession::camera() const {
  std::lock_guard lock(mutex_);
  return {cameraTransform(attitude_.heading, attitude_.elevation), attitude_.fieldOfView};
}

std::optional<Frame> TrackingSession::currentFrame() const {
  std::lock_guard lock(mutex_);
  return currentFrame_;
}

std::optional<Frame> TrackingSession::makeFrame(double time) {
  std::lock_guard lock(mutex_);
  // While paused, no frame is made and the previous currentFrame_ stays.
  if (!running_) return std::nullopt;
  currentFrame_ =
      Frame{time, {cameraTransform(attitude_.heading, attitude_.elevation), attitude_.fieldOfView}};
  return currentFrame_;
}

}  // namespace platform::ar
