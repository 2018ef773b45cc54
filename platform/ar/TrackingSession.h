// The world-tracking session: where the AR view looks. On a desktop there is no camera and no
// motion sensor, so the camera stands at the scene's origin and its attitude (compass heading
// and elevation, and the field of view) comes from input: the window turns it with drags and the
// arrow keys and zooms with the wheel; tests set it.
//
// Promises:
// - The scene frame is aligned to gravity and heading whatever the configuration says (x east,
//   y up, z south, metres); the configuration's alignment is kept as it was asked for.
// - Heading is in degrees clockwise from north (0 north, 90 east), wrapped into [0, 360);
//   elevation in degrees above the horizon, kept within +-kMaxElevation; the vertical field of
//   view in degrees, kept within [kMinFieldOfView, kMaxFieldOfView].
// - The camera looks along its -z axis with +y up on the screen and +x to the right, as the
//   scene kit's cameras do; its transform's third column is its z axis.
// - Every member is safe to call from any thread (one mutex); currentFrame() is a copy.
// - There is no current frame until the view has rendered one since the session first ran;
//   after a pause the last frame stays.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/ar/Math.h"

namespace platform::ar {

inline constexpr double kMaxElevation = 89.0;
inline constexpr double kMinFieldOfView = 10.0;
inline constexpr double kMaxFieldOfView = 120.0;
inline constexpr double kDefaultFieldOfView = 60.0;

enum class WorldAlignment { gravity, gravityAndHeading, camera };

struct WorldTrackingConfiguration {
  WorldAlignment worldAlignment = WorldAlignment::gravity;
};

// The camera's pose and lens for one frame.
struct Camera {
  Matrix4 transform;  // world transform: columns right, up, backward (z), position
  double fieldOfView = kDefaultFieldOfView;  // vertical, degrees
};

struct Frame {
  double timestamp = 0;  // the clock's monotonic time the frame was rendered at
  Camera camera;
};

// The camera's attitude as input sets it.
struct Attitude {
  double heading = 0;    // degrees clockwise from north
  double elevation = 0;  // degrees above the horizon
  double fieldOfView = kDefaultFieldOfView;
  bool operator==(const Attitude&) const = default;
};

// The camera transform looking along `heading` and `elevation` from the origin.
Matrix4 cameraTransform(double heading, double elevation);

class TrackingSession {
 public:
  TrackingSession() = default;
  TrackingSession(const TrackingSession&) = delete;
  TrackingSession& operator=(const TrackingSession&) = delete;

  // Starts (or goes on) tracking with `configuration`; tracking and anchors are kept.
  void run(const WorldTrackingConfiguration& configuration);
  void pause();
  bool isRunning() const;
  // The configuration of the last run (the default before any).
  WorldTrackingConfiguration configuration() const;
  // How many times run() was called.
  int runCount() const;

  Attitude attitude() const;
  void setAttitude(Attitude attitude);
  // Turns by the given degrees (heading clockwise, elevation up).
  void turn(double headingDegrees, double elevationDegrees);
  // Multiplies the field of view by `factor` (below 1 zooms in).
  void zoom(double factor);
  // The camera as the attitude gives it now.
  Camera camera() const;

  std::optional<Frame> currentFrame() const;
  // The view's render loop: a frame at `time` with the present camera; no effect while paused.
  // Returns the frame made, if any.
  std::optional<Frame> makeFrame(double time);
  // Called (on the calling thread, off the session's lock) after each run() and pause(): the
  // view's render loop sleeps while the session is paused and wakes here.
  void setRunningObserver(std::function<void()> observer);
  // Called (on the calling thread, off the session's lock) after each change of the attitude
  // (setAttitude, turn, zoom) that moved the camera or its lens: the view's render loop renders
  // a frame for it.
  void setCameraObserver(std::function<void()> observer);

 private:
  mutable std::mutex mutex_;
  bool running_ = false;
  int runCount_ = 0;
  WorldTrackingConfiguration configuration_;
  Attitude attitude_;
  std::optional<Frame> currentFrame_;
  std::function<void()> runningObserver_;
  std::function<void()> cameraObserver_;
  // Sets the attitude; the camera observer when it changed.
  void change(Attitude attitude, std::unique_lock<std::mutex>& lock);
};

}  // namespace platform::ar
