// The globe's own drawing thread: the main thread hands it the newest globe snapshot each frame
// and takes the last finished frame, so drawing the Earth and the spheres never holds the main
// queue back.
//
// Promises:
// - Only the newest submitted snapshot is drawn; older ones still waiting are skipped.
// - A snapshot that would give the same picture as the last frame is not drawn again
//   (GlobeRenderer::renderIfChanged: nothing changed, or spheres moved by less than a pixel), so
//   a still globe costs nothing.
// - Frames start at most kGlobeFramesPerSecond times a second (settable) while the camera, the
//   view's size or the scale changes. While they hold still (only shapes move: each satellite
//   crosses a pixel every few seconds, but among thousands some disc crosses one at almost every
//   frame, so the rate is what bounds the cost) a frame starts once a sphere may have moved half
//   a pixel since the last one (GlobeFrame::halfPixelSeconds: about once a second over the whole
//   Earth, more close to the satellites), at least kGlobeSlowestStillFramesPerSecond times a
//   second and at most kGlobeStillFramesPerSecond (setStillInterval sets a fixed time instead):
//   snapshots
//   handed over in between are folded into the next frame, so the globe leaves the main thread
//   its share of a small machine's cores. While the camera moves, frames keep
//   to the rate's grid (frameSlot): one that starts a moment late does not put the next one off,
//   so the rate holds on average; after a pause or a frame late by a whole interval the grid
//   starts anew (no burst makes up for lost time). A still globe's frames count from their start.
// - picturesChanged() counts the frames whose pixels differ from the frame before
//   (GlobeFrame::pictureChanged): a frame that came out the same (a sphere moved less than a
//   pixel) is no reason to show it again. The picture listener is called (on the globe's
//   thread) after each such frame, so a window that sleeps until something changes wakes for it.
// - A frame is drawn on up to kGlobeBandThreads threads (half the machine's cores), the same
//   picture as on one.
// - latest() never blocks on drawing; it gives the last finished frame or null.
// - The destructor stops the thread and waits for the frame being drawn.
#pragma once

#include <condition_variable>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/window/GlobeRenderer.h"

namespace window {

// The window's full rate: a drag shows a new globe at every window frame.
inline constexpr double kGlobeFramesPerSecond = 60.0;
// The still rate's bounds: at most kGlobeStillFramesPerSecond (each still frame goes over every
// sphere), at least kGlobeSlowestStillFramesPerSecond (over the whole Earth spheres cross half a
// pixel in about a second).
inline constexpr double kGlobeStillFramesPerSecond = 2.0;
inline constexpr double kGlobeSlowestStillFramesPerSecond = 1.0;
// How long before a frame is due secondsUntilReady() says the thread is ready (the snapshot waits
// there at most that long).
inline constexpr double kGlobeEarlyHandOver = 0.006;
// Most threads one frame is drawn on (GlobeRenderer::setBands).
inline constexpr int kGlobeBandThreads = 4;

class GlobeRenderThread {
 public:
  // `asyncTiles`: finer tiles are decoded in the background (GlobeRenderer::setAsyncTiles).
  explicit GlobeRenderThread(bool asyncTiles = true);
  ~GlobeRenderThread();
  GlobeRenderThread(const GlobeRenderThread&) = delete;
  GlobeRenderThread& operator=(const GlobeRenderThread&) = delete;

  void submit(std::shared_ptr<const globe::Snapshot> snapshot, double scale);
  // Seconds until a snapshot of this camera, view size (points) and scale would start a frame at
  // once; 0 when it would now (the thread draws nothing and the frame interval has passed, or
  // passes within kGlobeEarlyHandOver; or a waiting snapshot shows another camera, view size or
  // scale: the newer one takes its place). A
  // caller that submits only then holds no snapshot while the thread waits, so the globe's
  // batches are not kept from changing in place meanwhile.
  double secondsUntilReady(const globe::CameraState& camera, double width, double height,
                           double scale) const;
  std::shared_ptr<const GlobeFrame> latest() const;
  // The monotonic time at which the last snapshot handed over would give another picture by
  // itself, with nothing on the globe changed: at once when the Earth was drawn at the moving
  // resolution or finer tiles have arrived, soon while tiles are being decoded, when tiles that
  // were missing are due to be asked for again; infinity when never.
  double redrawDue() const;
  // Waits (real time, bounded) until the newest submitted snapshot has been handled; false on
  // time-out.
  bool waitUntilIdle(double seconds);
  // Frames drawn so far.
  uint64_t framesDrawn() const;
  // Frames drawn so far whose pixels differ from the frame before them.
  uint64_t picturesChanged() const;
  // The shortest time between the starts of two frames (seconds; 0: none).
  void setMinimumInterval(double seconds);
  // A fixed time between frame starts while the camera, the size and the scale hold still, in
  // place of the time a sphere takes to move half a pixel.
  void setStillInterval(double seconds);
  // Called on the globe's thread after each frame whose pixels differ from the one before (null:
  // none). It must not call into this thread.
  void setPictureListener(std::function<void()> listener);

 private:
  void run();
  // The time between frame starts while the camera holds still (the lock held).
  double stillInterval() const;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::shared_ptr<const globe::Snapshot> pending_;
  double pendingScale_ = 1;
  bool busy_ = false;
  double minimumInterval_ = 1.0 / kGlobeFramesPerSecond;
  double recheckAt_ =
      std::numeric_limits<double>::infinity();  // the renderer's nextMissingRecheck() after the
                                                // last frame
  double stillInterval_ = -1;                   // below 0: from the last frame's halfPixelSeconds
  std::function<void()> pictureListener_;
  uint64_t picturesChanged_ = 0;
  double lastStart_ = -1e9;
  bool stop_ = false;
  std::shared_ptr<const GlobeFrame> latest_;
  uint64_t framesDrawn_ = 0;
  GlobeRenderer renderer_;
  std::thread thread_;
};

}  // namespace window
