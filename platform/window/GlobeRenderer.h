// Draws what a globe view shows (its Snapshot) into pixels: the Earth textured from the imagery
// layers, stickers, polylines and the spheres, in the one camera convention of globe::Projection,
// so a sphere is drawn exactly where the globe's hit test looks for it.
//
// Promises:
// - The Earth is a sphere seen in perspective, textured from the top-most layer that has a tile
//   (a coarser tile of the same layer stands in for a missing one); without any tile it is plain
//   ocean blue. Beyond the web-mercator edge (about ±85°) the polar caps take the colour of the
//   imagery's edge. Its limb is anti-aliased; outside it the frame is transparent.
// - The drawn Earth is kept while the camera, the view size, the scale and the layers stay the
//   same; it is drawn again when one changes, when a tile decoded in the background has arrived
//   (setAsyncTiles), or when a tile that was missing has arrived
//   (asked again every kMissingRecheckSeconds, and at once when a remote tile has arrived; remote
//   sources' tiles are fetched through the snapshot's RemoteTileFetch). While the camera moves the
//   Earth is drawn at a lower resolution (movingEarthScale) from the nearest texels, and at full
//   resolution with bilinear filtering once it holds still.
// - Spheres: one disc each, radius Projection::focalLength() * radius / depth points (as the hit
//   test counts), in their colour and opacity, shaded, far ones first; a sphere whose centre is
//   hidden by the Earth or behind the eye is not drawn. Discs go straight into the pixels
//   (DiscRasteriser), never through a path per sphere. While the camera, the view's size and the
//   scale hold still, a sphere that moved (moveSphere) keeps the disc it was last drawn with until
//   its centre has moved by a pixel or more, or its size, colour or visibility changed; only the
//   spheres of batches that changed since the last frame are projected again, and only those
//   batches are read (Snapshot::revisions tells the others) and their discs written, where they
//   were (an unchanged batch's discs are neither read nor copied). A camera move
//   projects every sphere again, from the world place kept since its batch last changed (the
//   batch's shapes are read only when it changed). Discs are drawn far ones first; discs at the
//   same depth in the order their batches were added.
// - setBands(n): the Earth's drawing and scaling, the discs and the projection after a camera move
//   are done in bands on n threads; the picture is the same, pixel for pixel. While the view
//   holds still, a picture of many discs keeps each band's drawing order from frame to frame
//   (drawn whole or cell by cell): the discs written since are taken out and merged in where they
//   belong now, and each band draws its discs into the changed cells within its rows.
// - A frame where only spheres changed (the camera, the view's size, the scale, the Earth, the
//   polylines and the stickers as before) starts from the last picture and draws again only the
//   screen cells (kCellSize pixels square) a changed disc left or entered, each from the Earth,
//   the lines and stickers under it and every disc over it; the picture is the same, pixel for
//   pixel, as one drawn whole (setCellRedraw(false) draws every frame whole).
// - Each frame tells whether its pixels differ from the frame drawn before it
//   (GlobeFrame::pictureChanged; such a frame compares only the cells it drew again). A frame's
//   pixels are where the next one may start from: they are not written once handed out.
// - Each frame tells how soon a sphere on it may have moved half a pixel on the screen
//   (GlobeFrame::halfPixelSeconds): from each shown sphere's depth, place on the screen and
//   distance from the Earth, for anything moving no faster than the escape speed where it is
//   (fastestShapeSpeedAt: every satellite in orbit).
// - Polylines: straight segments between consecutive points that can be seen, width in points.
// - Stickers: the image (named resource or pixels) laid on its longitude/latitude rectangle;
//   one whose centre is hidden is not drawn.
// Limits: not thread-safe; one renderer belongs to one thread at a time (GlobeRenderThread).
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/globe/GlobeView.h"
#include "platform/window/BandWorkers.h"
#include "platform/window/DiscRasteriser.h"
#include "platform/window/PixelBuffer.h"
#include "platform/window/TileCache.h"

namespace window {

// The fastest a sphere moves over the ground, Earth radii per second: the escape speed at the
// ground (11.2 km/s), above the speed of anything in orbit around the Earth.
inline constexpr double kFastestShapeSpeed = 11.2 / globe::kEarthRadiusKm;
// The same for a sphere `radius` Earth radii from the Earth's centre: the escape speed there
// (it falls with the square root of the distance).
inline double fastestShapeSpeedAt(double radius) {
  return kFastestShapeSpeed / std::sqrt(std::max(1.0, radius));
}

struct GlobeFrame {
  PixelBuffer pixels;  // the view's size times scale
  double scale = 1;
  globe::CameraState camera;
  double viewWidth = 0, viewHeight = 0;  // points
  uint64_t shapesGeneration = 0;
  uint64_t layersGeneration = 0;
  bool earthRedrawn = false;  // the Earth was drawn for this frame (not kept)
  bool earthReduced = false;  // the Earth was drawn at the moving resolution
  int zoom = 0;               // the tile zoom the Earth was drawn from
  size_t spheresDrawn = 0;
  size_t cellsRedrawn = 0;  // screen cells drawn again over the last picture; 0: drawn whole
  // Its pixels differ from those of the frame the renderer drew before it (true for the first).
  bool pictureChanged = true;
  // Seconds in which a shown sphere moving at fastestShapeSpeedAt() may cross half a pixel,
  // while the camera holds still; infinity when no sphere is shown.
  double halfPixelSeconds = std::numeric_limits<double>::infinity();
  double renderSeconds = 0;
};

class GlobeRenderer {
 public:
  explicit GlobeRenderer(size_t tileCapacity = 320);
  ~GlobeRenderer();
  GlobeRenderer(const GlobeRenderer&) = delete;
  GlobeRenderer& operator=(const GlobeRenderer&) = delete;

  // The snapshot at `scale` pixels per point.
  std::shared_ptr<const GlobeFrame> render(const globe::Snapshot& snapshot, double scale);
  // True when render() would give the same picture as the last frame (nothing changed, the Earth
  // is at full resolution and no missing tile is due to be asked for again).
  bool isCurrent(const globe::Snapshot& snapshot, double scale) const;
  // render(), or null when the picture would be the one of the last frame: nothing changed, or
  // only spheres moved by less than a pixel (their discs stay where they were drawn).
  std::shared_ptr<const GlobeFrame> renderIfChanged(const globe::Snapshot& snapshot, double scale);

  // Square screen cells (pixels a side) that a frame where only spheres moved draws again.
  static constexpr int kCellSize = 32;
  // Whether such a frame draws only the cells its changed discs touch (true by default).
  void setCellRedraw(bool on) { cellRedraw_ = on; }

  // Threads that draw a frame's discs, project its spheres and scale its Earth side by side, the
  // caller's included (1 by default); the picture is the same, pixel for pixel, at any number.
  void setBands(int threads);

  // The Earth's resolution while the camera moves, as a fraction of the full one (0.5: half).
  void setMovingEarthScale(double fraction) { movingFraction_ = fraction; }
  // Finer tiles decoded on the tile cache's worker (a coarser one is drawn until they arrive,
  // then the Earth is drawn again); off by default (snapshots and tests want every tile at once).
  void setAsyncTiles(bool async) { tiles_.setAsync(async); }
  // How often tiles that were missing are asked for again (kMissingRecheckSeconds by default).
  void setMissingRecheckSeconds(double seconds) { tiles_.setMissingRecheckSeconds(seconds); }
  const TileCache& tiles() const { return tiles_; }
  // The monotonic time at which tiles that were missing are due to be asked for again (infinity:
  // none is missing).
  double nextMissingRecheck() const;
  // Bytes held by the kept Earth and the tiles.
  size_t memoryBytes() const;

 private:
  struct Earth;
  struct Imagery;
  // One shape of the last frame's batches, in the snapshot's batch order: a sphere's disc and
  // depth, or nothing (a shape that is no sphere, a sphere not drawn).
  struct ShapeDisc {
    // The sphere as last seen (`placed`: a sphere with a finite centre and some opacity), so that
    // a camera move projects it again without reading its batch.
    globe::Vec3 world;
    double radius = 0;  // Earth radii
    globe::Color color;
    bool placed = false;
    // Its disc as last drawn.
    bool shown = false;
    double depth = 0;
    Disc disc;
  };
  // A batch of the last frame. Only batches with polylines or stickers are held (they are drawn
  // from it again); the others are known by handle and revision, so that the globe may change
  // them in place once the snapshot is gone.
  struct BatchDiscs {
    globe::Handle handle;
    uint64_t revision = 0;
    uint64_t order = 0;
    uint32_t first = 0;  // its shapes' discs in discs_
    uint32_t count = 0;
    bool other = false;                         // it holds polylines or stickers
    std::shared_ptr<const globe::Batch> batch;  // when `other`
  };
  // A shown disc in drawing order: far ones first, then by the batch's add order and place. The
  // disc travels with its key, so that drawing in this order reads memory in turn.
  struct DrawnDisc {
    double depth = 0;
    uint64_t order = 0;
    uint32_t index = 0;
    uint32_t slot = 0;  // its place in discs_
    Disc disc;
  };
  // A disc written since the bands' orders were last brought up to date: its place in discs_, and
  // the add order and place in the batch of the batch that wrote it.
  struct TouchedDisc {
    uint32_t slot = 0;
    uint32_t index = 0;
    uint64_t order = 0;
  };
  // The drawing order (a type of its own, so that the sort inlines it).
  struct DrawnBefore {
    bool operator()(const DrawnDisc& a, const DrawnDisc& b) const {
      if (a.depth != b.depth) return a.depth > b.depth;
      if (a.order != b.order) return a.order < b.order;
      return a.index < b.index;
    }
  };
  // A drawn disc's place in the drawing order as a number (far ones first: a positive depth's
  // bits, flipped), and where the disc is; equal numbers fall back to DrawnBefore.
  struct SortKey {
    uint64_t far = 0;
    uint32_t at = 0;
  };
  // Puts `discs` in DrawnBefore's order by sorting their small keys (`keys` and `spare` are room
  // kept between frames).
  static void sortDrawn(std::vector<DrawnDisc>& discs, std::vector<SortKey>& keys,
                        std::vector<DrawnDisc>& spare);
  std::shared_ptr<const GlobeFrame> draw(const globe::Snapshot& snapshot, double scale,
                                         bool always);
  // Brings discs_ up to the snapshot; true when a disc, a polyline or a sticker changed. While the
  // view holds still, marks the cells of every disc that changed, where it was and where it is.
  bool updateDiscs(const globe::Snapshot& snapshot, double scale);
  void markCells(const ShapeDisc& disc);
  // Notes that discs_[slot] was written (by a batch of add order `order`, at `index` in it), for
  // the bands' kept orders; forgets those orders when they are not worth bringing up to date.
  void touchDisc(uint32_t slot, uint64_t order, uint32_t index);
  void forgetBandOrders();
  // The last frame's picture into `target`, its marked cells drawn again from background() and
  // the discs over them (order_, from orderDiscs(true)); the number of cells. `changed`: whether
  // a pixel differs from the last frame's.
  size_t redrawCells(PixelBuffer& target, bool& changed);
  // Its steps: the last picture with the marked cells' background (the number of cells); a disc
  // drawn into the marked cells it reaches within rows [top, bottom); whether a marked cell's
  // pixels differ from the last picture's.
  size_t startCells(PixelBuffer& target);
  void drawInCells(PixelBuffer& target, const Disc& disc, int top, int bottom);
  bool cellsChanged(const PixelBuffer& target) const;
  static PixelRect cellRect(int cx, int cy, const PixelBuffer& target);
  // What lies under the discs of the last picture.
  const PixelBuffer& background() const;
  void drawEarth(const globe::Snapshot& snapshot, double earthScale, bool smooth);
  void composeEarth(PixelBuffer& target);
  void drawStickers(const std::vector<const globe::Batch*>& batches,
                    const globe::Projection& projection, PixelBuffer& target, double scale);
  void drawPolylines(const std::vector<const globe::Batch*>& batches,
                     const globe::Projection& projection, PixelBuffer& target, double scale);
  // The shown discs in drawing order into order_; with `cells`, only those over a marked cell.
  // The number of shown discs.
  size_t orderDiscs(bool cells);
  // The shown discs into `target`, far ones first (only into the marked cells with `cells`);
  // from kBandedDiscs discs on in bands, each from its kept order. The number of shown discs.
  size_t drawSpheres(PixelBuffer& target, bool cells);
  static constexpr size_t kBandedDiscs = 4096;
  // The fastest disc on the screen, found on the walk that orders the shown discs for drawing:
  // startFastest() before it, noteFastest() for each shown disc, then halfPixelSeconds() gives
  // GlobeFrame::halfPixelSeconds of the discs now in discs_.
  void startFastest(double focalPixels, double centreX, double centreY);
  void noteFastest(const ShapeDisc& d);
  // noteFastest into a figure and list of its own (pieces of the discs side by side), and those
  // put together.
  void noteFastest(const ShapeDisc& d, double& fastest,
                   std::vector<std::pair<double, const ShapeDisc*>>& near) const;
  void addFastest(double fastest, const std::vector<std::pair<double, const ShapeDisc*>>& near);
  double halfPixelSeconds();
  // Pixels a second a disc may cross the screen at (0: not shown).
  static double screenSpeed(const ShapeDisc& d, double focalPixels, double centreX, double centreY);
  // Runs job(first, last) over [0, count) in pieces on the band workers.
  void inPieces(size_t count, const std::function<void(size_t, size_t)>& job);
  bool missingTileDue(double now) const;
  std::shared_ptr<GlobeFrame> takeFrame(int width, int height);
  static constexpr size_t kFramePool = 3;

  TileCache tiles_;
  std::unique_ptr<Earth> earth_;
  double movingFraction_ = 0.5;
  globe::CameraState lastCamera_;
  bool haveLast_ = false;
  uint64_t lastShapes_ = 0, lastLayers_ = 0;
  double lastScale_ = 0, lastWidth_ = 0, lastHeight_ = 0;
  std::map<std::string, std::shared_ptr<const PixelBuffer>> namedImages_;
  std::vector<std::shared_ptr<GlobeFrame>> pool_;
  // The discs of the last frame and what they were projected for: an entry per batch, at its
  // place in the snapshot's list, and the discs the entries hold (unusedDiscs_ of them held by
  // none, until they are packed again); nextDiscs_ is room for packing them.
  std::vector<BatchDiscs> batches_;
  // Each entry's revision, side by side; the entries that hold polylines or stickers; room for
  // the places whose batch changed.
  std::vector<uint64_t> batchRevisions_;
  size_t otherEntries_ = 0;
  std::vector<uint32_t> changedPlaces_;
  std::vector<ShapeDisc> discs_, nextDiscs_;
  size_t unusedDiscs_ = 0;
  bool haveDiscs_ = false;
  globe::CameraState discCamera_;
  // The largest screenSpeed of the discs, when the last updateDiscs projected them all.
  bool fastestKnown_ = false;
  double fastestProjected_ = 0;
  // Otherwise the discs whose speed figure (screenSpeed to the fourth power times a factor they
  // share, worked out without roots) comes within rounding of the largest one's, for
  // halfPixelSeconds() to measure exactly; and what screenSpeed measures against.
  double speedFocal_ = 0, speedCentreX_ = 0, speedCentreY_ = 0;
  double fastestFigure_ = 0;
  std::vector<std::pair<double, const ShapeDisc*>> fastestNear_;
  double discScale_ = 0, discWidth_ = 0, discHeight_ = 0;
  std::vector<DrawnDisc> order_;
  std::unique_ptr<BandWorkers> workers_;
  // One per band of the picture. While the view holds still they are kept from frame to frame
  // (bandsKept_: for bandCount_ bands of bandHeight_ rows and the discs' places in discs_), and
  // the discs written since (touched_, each marked in touchedMarks_) are put in again.
  std::vector<std::vector<DrawnDisc>> bandOrders_;
  bool bandsKept_ = false;
  int bandCount_ = 0, bandHeight_ = 0;
  std::vector<TouchedDisc> touched_;
  std::vector<uint8_t> touchedMarks_;
  std::vector<DrawnDisc> freshDiscs_;
  std::vector<SortKey> freshKeys_;
  std::vector<DrawnDisc> freshSpare_;
  std::vector<double> bandFastest_;
  std::vector<std::vector<std::pair<double, const ShapeDisc*>>> bandNear_;
  std::vector<size_t> bandShown_;
  // Room for sortDrawn: for order_, and for each band.
  std::vector<SortKey> orderKeys_;
  std::vector<DrawnDisc> orderSpare_;
  std::vector<std::vector<SortKey>> bandKeys_;
  std::vector<std::vector<DrawnDisc>> bandSpares_;
  // The last frame (its pixels are where a frame that draws only cells starts from) and what
  // lies under its discs (the Earth, the stickers and the polylines: background_, or the Earth's
  // own pixels when nothing lies on it; none after a frame drawn while the camera moved), with the
  // line and sticker batches it was drawn with.
  bool cellRedraw_ = true;
  std::shared_ptr<const GlobeFrame> lastFrame_;
  PixelBuffer background_;
  bool haveBackground_ = false, backgroundIsEarth_ = false;
  std::vector<std::shared_ptr<const globe::Batch>> backgroundBatches_;
  // Marked cells, cellsX_ by cellsY_, row by row.
  std::vector<uint8_t> cells_;
  int cellsX_ = 0, cellsY_ = 0;
  size_t cellsMarked_ = 0;
};

}  // namespace window
