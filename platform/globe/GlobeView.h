// The interactive 3D globe view: what is on the globe (shapes in batches, imagery layers), the
// camera, and the user's taps and gestures. The window draws it from snapshot(); tests read it.
//
// Promises:
// - Main thread only, except Snapshot, which is immutable and may be read on any thread.
// - add() and remove() cost O(1) per batch (plus the batch's shapes); a handle that was removed,
//   or never added, is ignored by remove(), hide() and show().
// - moveSphere() changes one sphere of a batch in place: the handle, the batch's place in the add
//   order and its hidden state stay, the batch's revision is new. Snapshots taken before keep
//   what they showed (a batch a snapshot or any other holder still holds is copied, never
//   changed; one only the globe holds changes where it is, without a copy).
// - The sphere of a one-sphere batch is only noted by moveSphere() (its latest place wins) and
//   put into the batch when the batch is next read: by snapshot(), batch(), forEachBatch() or a
//   tap. So a globe nobody draws costs a step no more than the note, and every reader sees each
//   sphere at its latest place; shapesGeneration() changes with every move, as before.
// - Every camera angle is in radians (Camera.h gives the convention that the hit test, the
//   screen-point conversion and the renderer share); flyTo() takes its target in degrees.
// - setCamera() applies at once. animateTo() moves the camera in steps on the main queue
//   (every kAnimationStep seconds) and lands exactly on the target when its duration is over.
//   A newer animateTo(), setCamera() or user gesture supersedes a running move: the older move's
//   steps stop and its completion runs with false on the main queue; a move that lands runs its
//   completion with true.
// - Delegate calls run on the main thread: move started (user flag) when the camera starts to
//   move (a program move that supersedes another does not report it again), move ended when it
//   comes to rest, a tap on the Earth that hits no object (longitude and latitude in radians), an
//   object selected. Taps and gestures call the delegate from inside userTap()/userDrag()/...;
//   program moves report the start from inside animateTo() and the end from their last step.
// - A tap hit-tests the visible selectable spheres and polylines: a sphere counts within its
//   drawn radius (Projection::focalLength() * radius / the centre's depth, the size the renderer
//   draws it at) plus kTapTolerance points of its centre, a polyline within half its width plus
//   kTapTolerance of a segment; the nearest wins, the earlier added on a tie; shapes whose centre
//   (or segment end) is hidden by the Earth or behind the eye are never hit. A tap that hits
//   nothing but the Earth reports its ground point; a tap beside the Earth reports nothing.
// - A move still running when the view is destroyed never completes.
// - A layer whose source could not be made is not added (console line), never a crash.
//
// - Tiles of remote sources are fetched by the view's one RemoteTileFetch, which every snapshot
//   carries for the renderer (it fetches only the tiles the renderer asks for).
//
// Limits: no tiles are drawn here. An animated move eases in and out, goes the short
// way round in longitude and heading and changes the height evenly in scale. User gestures clamp
// the camera latitude to ±kMaxUserLatitude, the height to kMinUserHeight..kMaxUserHeight and the
// tilt to ±π; setCamera() and animateTo() take any finite values (a non-finite field keeps the
// current value).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/globe/Camera.h"
#include "platform/globe/Shapes.h"
#include "platform/globe/TileSource.h"

namespace globe {

inline constexpr double kAnimationStep = 1.0 / 30.0;  // seconds
inline constexpr double kTapTolerance = 6.0;          // points
inline constexpr double kMinUserHeight = 0.0002;      // Earth radii (about 1.3 km)
inline constexpr double kMaxUserHeight = 20.0;
inline constexpr double kMaxUserLatitude = 89.9 * kDegreesToRadians;

enum class ShapeKind { sphere, polyline, sticker };

// The object a tap selected.
struct Selection {
  Handle handle;
  size_t index = 0;  // the shape's place in its batch
  ShapeKind kind = ShapeKind::sphere;
  int64_t tag = 0;
};

// Implemented by the screen that shows the globe.
class GlobeDelegate {
 public:
  virtual ~GlobeDelegate() = default;
  virtual void globeDidStartMoving(bool userMotion) {}
  virtual void globeDidStopMoving() {}
  // A tap on the Earth that hit no object; radians.
  virtual void globeDidTap(double longitude, double latitude) {}
  virtual void globeDidSelect(const Selection& selection) {}
};

using LayerId = uint64_t;  // 0: no layer

struct ImageryLayer {
  LayerId id = 0;
  std::shared_ptr<const TileSource> source;
};

using ShapeList = std::vector<std::shared_ptr<const Batch>>;

class RemoteTileFetch;

// An immutable copy of what the globe shows, for a renderer on another thread.
struct Snapshot {
  uint64_t shapesGeneration = 0;             // changes whenever the visible shapes change
  uint64_t layersGeneration = 0;             // changes whenever the layers or their sources change
  std::shared_ptr<const ShapeList> batches;  // visible batches, in no particular order
  // Each batch's revision, in the order of `batches` (null: read them from the batches), so
  // that a reader can tell the batches that changed without reading every batch.
  std::shared_ptr<const std::vector<uint64_t>> revisions;
  std::vector<ImageryLayer> layers;  // bottom first
  CameraState camera;
  double width = 0.0;
  double height = 0.0;
  // Fetches the tiles of the layers' remote sources (null when no layer has one).
  std::shared_ptr<RemoteTileFetch> remoteTiles;
  Projection projection() const { return Projection(camera, width, height); }
};

struct ShapeCounts {
  size_t batches = 0, hiddenBatches = 0;
  size_t spheres = 0, polylines = 0, stickers = 0;  // in every batch
  size_t visibleSpheres = 0, visiblePolylines = 0, visibleStickers = 0;
};

class GlobeView {
 public:
  using Completion = std::function<void(bool finished)>;

  // `width` and `height`: the view's size in points.
  explicit GlobeView(double width = 390.0, double height = 844.0);
  ~GlobeView();
  GlobeView(const GlobeView&) = delete;
  GlobeView& operator=(const GlobeView&) = delete;

  // Not owned; null for none.
  void setDelegate(GlobeDelegate* delegate) { delegate_ = delegate; }
  void setViewSize(double width, double height);
  double width() const { return width_; }
  double height() const { return height_; }

  // Shapes. An empty batch adds nothing and gives the empty handle.
  Handle add(std::vector<Shape> shapes);
  void remove(Handle handle);
  // Puts `sphere` in place of the sphere at `index` of the batch. False, and nothing changes, when
  // the handle is not on the globe or the shape at `index` is not a sphere.
  bool moveSphere(Handle handle, size_t index, const Sphere& sphere);
  void hide(const std::vector<Handle>& handles);
  void show(const std::vector<Handle>& handles);
  bool contains(Handle handle) const;
  bool isHidden(Handle handle) const;
  // The batch a handle names; null when it is not on the globe.
  std::shared_ptr<const Batch> batch(Handle handle) const;
  const ShapeCounts& counts() const { return counts_; }
  // Calls `visit` for every batch on the globe, hidden ones included, in no particular order.
  void forEachBatch(const std::function<void(const Batch&, bool hidden)>& visit) const;

  // What to draw now. Cheap while nothing changed (the same shape list is shared); otherwise it
  // costs the batches added, removed, hidden, shown or moved since the last snapshot (the list is
  // kept and brought up to date, in place once no snapshot holds it; the batches keep their
  // places in it but for those that take a leaving one's place).
  std::shared_ptr<const Snapshot> snapshot() const;
  // What snapshot() would give as Snapshot::shapesGeneration and layersGeneration.
  uint64_t shapesGeneration() const { return shapesGeneration_; }
  uint64_t layersGeneration() const { return layersGeneration_; }

  // Camera.
  const CameraState& camera() const { return camera_; }
  void setCamera(const CameraState& camera);
  void animateTo(const CameraState& target, double duration, Completion completion = {});
  // animateTo() a point given in degrees at a height and heading, keeping the current tilt.
  void flyTo(double longitudeDegrees, double latitudeDegrees, double height, double heading,
             double duration, Completion completion = {});
  bool isMoving() const { return moving_; }
  Projection projection() const { return Projection(camera_, width_, height_); }
  // Screen point of a geographic point (radians); x 0 when it cannot be shown (Camera.h).
  ScreenPoint screenPoint(double longitude, double latitude, double height = 0.0) const;
  // The Earth's surface under a screen point (radians); nullopt off the Earth.
  std::optional<GeoCoord> geoPoint(double x, double y) const;

  // The user's input, in the view's points.
  void userTap(double x, double y);
  // Drags the Earth so that the ground under `from` ends up under `to`.
  void userDrag(ScreenPoint from, ScreenPoint to);
  // A pinch: scale > 1 moves closer (height / scale).
  void userZoom(double scale);
  // Turns the view: heading and tilt change by the given radians.
  void userRotate(double headingDelta, double tiltDelta);

  // Imagery layers, drawn in the order added. A null source adds no layer and gives 0.
  LayerId addLayer(std::shared_ptr<const TileSource> source);
  // False (and the old source kept) for a null source or an unknown layer.
  bool replaceSource(LayerId layer, std::shared_ptr<const TileSource> source);
  const std::vector<ImageryLayer>& layers() const { return layers_; }

 private:
  struct Slot {
    std::shared_ptr<const Batch> batch;  // null when the slot is free
    uint32_t generation = 1;
    uint32_t denseIndex = 0;
    bool hidden = false;
    bool hasPending = false;  // `pending` is the batch's one sphere, not yet put in the batch
    bool listStale = false;   // in listStale_: its entry in list_ is to be brought up to date
    int32_t listIndex = -1;   // its entry in list_; -1: none
    uint32_t spheres = 0, polylines = 0, stickers = 0;
    Sphere pending;
  };
  struct Animation;

  Slot* find(Handle handle);
  const Slot* find(Handle handle) const;
  void countSlot(const Slot& slot, int sign, bool visibleOnly);
  // Puts `sphere` at `index` of the slot's batch: in place when only the globe holds the batch,
  // else into a copy the slot takes. The batch gets a new revision.
  void placeSphere(Slot& slot, size_t index, const Sphere& sphere);
  // The list of visible batches that snapshots share (list_): built by the first snapshot, then
  // kept, and brought up to date by the next snapshot for only the slots that changed meanwhile.
  // A slot whose entry is to be brought up to date (added, shown or moved).
  void listLater(uint32_t index);
  // A slot that leaves the list (removed or hidden): its entry is taken out by the next snapshot.
  void listDrop(Slot& slot);
  // Whether no snapshot holds the list, so that it may change where it is.
  bool listOwned() const;
  void buildList() const;
  void updateList() const;
  // Puts a noted sphere into its batch; the readers below call these before they look.
  void placePending(Slot& slot) const;
  void placeAllPending() const;
  void setHidden(const std::vector<Handle>& handles, bool hidden);
  CameraState sanitized(const CameraState& wanted) const;
  void stopAnimation();
  void animationStep(uint64_t token);
  void userMove(const CameraState& camera);
  std::optional<Selection> hitTest(double x, double y) const;
  // Makes the view's one RemoteTileFetch when the first remote source arrives.
  void noteSource(const TileSource& source);

  double width_, height_;
  GlobeDelegate* delegate_ = nullptr;
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<uint32_t> dense_;  // slots in use
  uint64_t nextOrder_ = 1;
  mutable size_t pendingCount_ = 0;  // slots with a noted sphere
  uint64_t shapesGeneration_ = 1;
  ShapeCounts counts_;
  // The visible batches snapshots share, their revisions and their slots, entry by entry; null
  // until the first snapshot.
  mutable std::shared_ptr<ShapeList> list_;
  mutable std::shared_ptr<std::vector<uint64_t>> listRevisions_;
  mutable std::vector<uint32_t> listSlots_;
  mutable std::vector<uint32_t> listStale_;    // slots (Slot::listStale)
  mutable std::vector<uint32_t> listVacated_;  // entries of slots that left the list
  mutable uint64_t listGeneration_ = 0;        // shapesGeneration_ that list_ shows

  CameraState camera_;
  bool moving_ = false;
  std::unique_ptr<Animation> animation_;
  uint64_t animationToken_ = 0;
  // Lets pending animation steps find out that the view is gone.
  std::shared_ptr<GlobeView*> self_;

  std::vector<ImageryLayer> layers_;
  std::shared_ptr<RemoteTileFetch> remoteTiles_;  // made with the first remote source
  LayerId nextLayer_ = 1;
  uint64_t layersGeneration_ = 1;
};

}  // namespace globe
