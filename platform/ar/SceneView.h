// The AR scene view: a view of custom kind "arScene" that shows a SceneGraph through the
// world-tracking TrackingSession's camera, answers projections and hit tests at view points, and
// calls a per-frame callback (the renderer's updateAtTime) on a render thread of its own while its
// session runs. The window draws it from snapshots (platform/window/ArSceneDrawing.h) over a dark
// sky with the horizon and compass marks, and routes drags, arrow keys and the wheel to its
// session.
//
// Use: the screen puts it over its AR container, shows its scene (a SceneGraph copy shares the
// tree, so make_shared<SceneGraph>(screenScene) will do) and wires the callback, which captures
// only what outlives the view (a Published value held by shared_ptr, a weak owner):
//   auto view = std::make_shared<platform::ar::SceneView>(container->bounds(), scene);
//   container->addSubview(view);
//   view->setRendererUpdate([weak](double time) { /* reads a Published snapshot only */ });
//   view->session().run(configuration);
//
// Promises:
// - The render thread starts with the view and stops in its destructor (or stopRendering()),
//   which waits for a frame being rendered. After setRendererUpdate(...) returns (on any thread
//   but the render thread), the old callback is not running and does not run again. No frame
//   starts after the session's pause() returns.
// - A frame: the session makes its current frame (camera as input set it, the frame's time), then
//   the callback runs with that time. Frames run only while the session runs.
// - Frame pacing: only while the session runs and the view is shown on screen; while the session
//   is paused, or the window says the view cannot be seen (setShownOnScreen(false): covered by
//   another screen or an opaque view, hidden, the window hidden or minimised), the render thread
//   sleeps. A view no window draws counts as shown. On the system clock frames come on demand:
//   one when the picture may have changed (the camera turned or zoomed, the session ran, the view
//   is seen again, a new callback, or the main thread asked with setNeedsFrame() after
//   publishing what the callback reads), at most kRenderFramesPerSecond a second and on that
//   rate's grid while changes keep coming (real time, the clock's monotonic time); otherwise the
//   render thread sleeps. setContinuousRendering(true) renders continuously at that rate
//   instead. On a manual clock (tests) only the frames asked for with requestFrames(n), each with
//   the clock's time when asked (setRendersOnDemand(true) adds frames on demand there too);
//   waitForFrames bounds the wait.
// - The render callback must never wait for the main thread (the destructor and
//   setRendererUpdate wait for it), nor hold the view strongly (the view holds the callback).
// - The render callback must not touch the scene graph: it reads what the main thread published
//   (Snapshot.h) and writes node poses through writePose(), which the main thread applies with
//   applyPoses() (snapshot() does it first).
// - Pacing the window's drawing: pictureChanges() moves with everything that may change what the
//   view shows (the trees, a pose written, the camera), so the window draws an untouched view
//   only after it moved, and then once a node drawn may have moved half a pixel
//   (drawArScene gives that time from each node's Node::fastestTurn).
// - projectPoint, hitTest and pointOfView use the session's camera as input set it now and the
//   view's bounds; nodes are evaluated with their constraints (look-at, billboard).
// - hitTest: every node with geometry that is shown (not hidden in its tree, opacity above 0),
//   in front of the camera, whose drawn shape covers the point: a sphere's disc, a cylinder's
//   segment with its radius (at least kMinHitPoints wide), a text's box. Nearest first (by the
//   distance from the camera to the node's surface along the line of sight).
// Limits: the tree, projections and hit tests are main thread only, like every view.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/ar/Projection.h"
#include "platform/ar/SceneGraph.h"
#include "platform/ar/Snapshot.h"
#include "platform/ar/TrackingSession.h"
#include "platform/ui/View.h"

namespace platform::ar {

inline constexpr const char* kArSceneCustomKind = "arScene";
inline constexpr double kRenderFramesPerSecond = 60.0;
// The thinnest a cylinder counts as for hit tests, in points.
inline constexpr double kMinHitPoints = 4.0;

struct HitTestResult {
  std::shared_ptr<Node> node;
  Vector3 worldCoordinates;  // where the line of sight meets the node (approximately)
  double distance = 0;       // from the camera, metres
};

class SceneView : public ui::View {
 public:
  using RendererUpdate = std::function<void(double time)>;

  // A view of `frame` showing `scene` (a new one when null).
  explicit SceneView(ui::Rect frame, std::shared_ptr<SceneGraph> scene = nullptr);
  ~SceneView() override;

  ui::ViewKind kind() const override { return ui::ViewKind::Custom; }
  std::string customKind() const override { return kArSceneCustomKind; }

  const std::shared_ptr<SceneGraph>& scene() const { return scene_; }
  void setScene(std::shared_ptr<SceneGraph> scene);
  TrackingSession& session();
  const TrackingSession& session() const;

  // The camera as a node (main thread): its transform is the camera's now; no geometry.
  std::shared_ptr<Node> pointOfView();
  // The projection of the session's camera over this view's bounds now.
  ViewProjection projection() const;
  // A world point into view coordinates: x, y in points, z the depth (Projection.h).
  Vector3 projectPoint(Vector3 world) const;
  std::vector<HitTestResult> hitTest(ui::Point point);

  // The per-frame callback (renderer:updateAtTime:), or none.
  void setRendererUpdate(RendererUpdate update);
  // Any thread (the render callback): the pose the main thread gives `node` at applyPoses().
  void writePose(const std::shared_ptr<Node>& node, NodePose pose);
  // Main thread: applies the poses written since the last call; returns how many.
  size_t applyPoses();

  // Main thread: applies the poses, then evaluates the scene as it is shown now. Only what changed
  // since the last snapshot is evaluated again: a node whose position, orientation, scale and
  // parent are as they were, under a parent that did not move and without constraints, keeps
  // its world transform. With changes noted (setChangesNoted), a snapshot after only noted
  // changes walks no tree: the last one is given again with the noted nodes evaluated anew, and
  // says so (SceneSnapshot::basedOn and changedItems).
  std::shared_ptr<const SceneSnapshot> snapshot();
  // Main thread: the owner promises that every change to a node after it was added to the scene
  // is counted (countSceneChange) or noted here (nodeChanged). Off by default: a snapshot walks
  // the whole tree.
  void setChangesNoted(bool noted) { changesNoted_ = noted; }
  // Main thread: `node`'s place or look was written (counts a scene change). While changes are
  // noted, a snapshot evaluates only such nodes again when they are all that changed: shown
  // leaves under the root with geometry, without constraints, drawn in the last snapshot.
  void nodeChanged(const Node& node);

  // Frames asked for on a manual clock: `count` more, each at the clock's time now; none while
  // the session is paused.
  void requestFrames(int count = 1);
  // Waits (real time, at most `seconds`) until `total` frames have been rendered in all; false
  // on time-out.
  bool waitForFrames(uint64_t total, double seconds);
  uint64_t framesRendered() const;
  // How many times the render loop has gone round (for tests and measurements): it goes round
  // for frames and requests, never while the session is paused.
  uint64_t renderLoopPasses() const;
  // Renders continuously, or (false) as the clock's default has it: on demand on the system
  // clock, only frames asked for on a manual clock.
  void setContinuousRendering(bool continuous);
  // Frames on demand (the default on the system clock), or only those asked for.
  void setRendersOnDemand(bool onDemand);
  // Any thread: the picture may change (the callback has something new to
  // read); on demand, a frame comes at the next slot.
  void setNeedsFrame();
  // What may have changed the picture, as a count that moves with each change: the scene's trees
  // (sceneChanges()), poses the render callback wrote, the camera turned or zoomed. Any thread.
  // The window draws the view again only when it moved since the view was last drawn.
  uint64_t pictureChanges() const;
  // Whether the window shows any of the view now (the window sets it after each frame it draws,
  // and false while it is hidden or minimised); true until told otherwise.
  void setShownOnScreen(bool shown);
  bool isShownOnScreen() const;
  // Stops the render thread (the destructor does it too); frames are not rendered afterwards.
  void stopRendering();
  // Whether the calling thread is this view's render thread.
  bool isRenderThread() const;

 private:
  // What the render thread shares with the view; the thread holds it too, so a view released
  // from inside its own callback leaves the thread a live state to finish the frame with.
  struct Loop;
  static void renderLoop(const std::shared_ptr<Loop>& loop);
  // One shown node of the last snapshot's walk, with what its world transform was made from:
  // the place relative to its parent, the turn and scale (kPlainPose: none and one, as most
  // nodes have them; otherwise an entry of the walk's poses) and where its world stands (the
  // snapshot's item; a node without geometry has none and is evaluated again, as cheap as
  // copying it).
  static constexpr uint32_t kPlainPose = UINT32_MAX;
  struct Walked {
    const Node* node = nullptr;
    const Node* parent = nullptr;
    Vector3 position;
    uint32_t item = 0;  // its item's index in the snapshot (drawn nodes)
    uint32_t pose = kPlainPose;
    bool constrained = false;
    bool drawn = false;  // has an item
  };
  struct Pose {
    Quaternion orientation;
    Vector3 scale;
  };
  struct Walk;
  void walk(const std::shared_ptr<Node>& node, const Node* parent, const Matrix4& parentWorld,
            bool parentKept, double opacity, Walk& state);

  std::shared_ptr<SceneGraph> scene_;
  std::shared_ptr<Node> pointOfView_;
  PoseSlots poses_;
  size_t lastItemCount_ = 0;              // drawables last time: the next walk's reserve
  std::vector<Walked> walked_, walking_;  // the last snapshot's walk; the next one's storage
  std::vector<Pose> walkedPoses_, walkingPoses_;  // their turned or scaled nodes' poses
  std::shared_ptr<SceneSnapshot> lastSnapshot_;   // its items' storage is reused when let go
  // Noted changes (setChangesNoted): what the last snapshot saw, and what was noted since.
  bool changesNoted_ = false;
  bool walkConstrained_ = true;  // the last walk met a constrained node (evaluated each time)
  double rootOpacity_ = 1;       // the root's opacity in the last walk
  uint64_t changesSeen_ = 0;     // sceneChanges() at the last snapshot
  uint64_t notesSince_ = 0;      // nodeChanged() calls since
  std::vector<const Node*> noted_;
  bool notedOverflow_ = false;  // more noted than worth keeping: the next snapshot walks
  // The last walk's items by node, made when needed: an open-addressed table of item indices
  // (kNoItem where empty), its size a power of two.
  static constexpr uint32_t kNoItem = UINT32_MAX;
  std::vector<uint32_t> itemTable_;
  int itemShift_ = 64;
  std::vector<size_t> notedItems_;  // each noted node's item (updateNoted)
  // The index of `node`'s item in `items` (the last snapshot's), or kNoItem.
  uint32_t itemOf(const Node* node, const std::vector<DrawItem>& items);
  // The last snapshot with the noted nodes evaluated anew; false (nothing done) when a walk is
  // needed instead.
  bool updateNoted(std::shared_ptr<SceneSnapshot>& snap);
  std::shared_ptr<Loop> loop_;
  std::thread thread_;
};

}  // namespace platform::ar
