// Shapes in slots with a free list, the camera and its animated moves, hit testing and layers.
#include "platform/globe/GlobeView.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/dispatch/Dispatch.h"
#include "platform/globe/RemoteTileFetch.h"
#include "platform/globe/RemoteTileSource.h"
#include "platform/system/Console.h"

namespace globe {

namespace {

constexpr double kPi = std::numbers::pi;
// Marks a listSlots_ entry whose slot has left the list.
constexpr uint32_t kNoSlot = std::numeric_limits<uint32_t>::max();

// A batch revision no batch of any globe had before.
uint64_t nextRevision() {
  // Shared by every GlobeView so revisions never collide between globes. Relaxed ordering is
  // enough because only uniqueness matters.
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// The generation goes in the high 32 bits and slot + 1 in the low 32, so a default Handle (id 0)
// never matches a slot. Example: slot 3 at generation 2 gives (2 << 32) | 4.
Handle makeHandle(uint32_t slot, uint32_t generation) {
  return Handle{(static_cast<uint64_t>(generation) << 32) | (static_cast<uint64_t>(slot) + 1)};
}

// The way from `from` to `to` the short way round, in (-π, π].
double angleDelta(double from, double to) {
  // std::remainder gives [-π, π], and -π is moved to π. Example: going from 170° to -170° gives
  // -340° before the remainder and 20° after it.
  double d = std::remainder(to - from, 2.0 * kPi);
  if (d <= -kPi) d += 2.0 * kPi;
  return d;
}

double smoothStep(double t) {
  // Eases in and out: 0 → 0, 0.5 → 0.5, 1 → 1, with zero slope at both ends.
  return t * t * (3.0 - 2.0 * t);
}

// Distance from p to the segment a-b on screen.
double segmentDistance(double px, double py, const ProjectedPoint& a, const ProjectedPoint& b) {
  const double vx = b.x - a.x, vy = b.y - a.y;
  const double len2 = vx * vx + vy * vy;
  // A zero-length segment (a == b) measures the distance to a.
  double t = len2 > 0.0 ? ((px - a.x) * vx + (py - a.y) * vy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (a.x + t * vx), py - (a.y + t * vy));
}

}  // namespace

// The token ties queued animation steps to this animation. A step carrying an older token does
// nothing.
struct GlobeView::Animation {
  uint64_t token = 0;
  CameraState start;
  CameraState target;
  double startTime = 0.0;
  double duration = 0.0;
  Completion completion;
};

// Queued callbacks hold a weak_ptr to self_, so once the view is destroyed their lock() fails and
// they do nothing.
GlobeView::GlobeView(double width, double height)
    : width_(width), height_(height), self_(std::make_shared<GlobeView*>(this)) {}

GlobeView::~GlobeView() = default;

void GlobeView::setViewSize(double width, double height) {
  // Zero, negative, NaN or infinite sizes are ignored and the old size is kept.
  if (!(width > 0.0) || !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height)) return;
  width_ = width;
  height_ = height;
}

// --- Shapes -------------------------------------------------------------------------------------

GlobeView::Slot* GlobeView::find(Handle handle) {
  // The low 32 bits are slot + 1, so 0 or a value past the end is no slot. A freed slot (no batch)
  // or a generation mismatch means the handle outlived its batch.
  const uint64_t index = (handle.id & 0xffffffffu);
  if (index == 0 || index > slots_.size()) return nullptr;
  Slot& slot = slots_[index - 1];
  if (!slot.batch || slot.generation != static_cast<uint32_t>(handle.id >> 32)) return nullptr;
  return &slot;
}

const GlobeView::Slot* GlobeView::find(Handle handle) const {
  return const_cast<GlobeView*>(this)->find(handle);
}

// With visibleOnly set, only the visible counters change (used by hide/show). Otherwise the totals
// always change, and the visible counters change only for a shown slot.
void GlobeView::countSlot(const Slot& slot, int sign, bool visibleOnly) {
  auto apply = [sign](size_t& counter, uint32_t n) {
    counter = sign > 0 ? counter + n : counter - n;
  };
  if (!visibleOnly) {
    apply(counts_.spheres, slot.spheres);
    apply(counts_.polylines, slot.polylines);
    apply(counts_.stickers, slot.stickers);
  }
  if (!slot.hidden || visibleOnly) {
    apply(counts_.visibleSpheres, slot.spheres);
    apply(counts_.visiblePolylines, slot.polylines);
    apply(counts_.visibleStickers, slot.stickers);
  }
}

Handle GlobeView::add(std::vector<Shape> shapes) {
  // An empty batch gets the default handle, which find() rejects.
  if (shapes.empty()) return {};
  uint32_t index;
  // A reused slot keeps the generation that remove() bumped, so handles to its earlier batch stay
  // dead.
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  auto batch = std::make_shared<Batch>();
  batch->handle = makeHandle(index, slot.generation);
  batch->order = nextOrder_++;
  batch->revision = nextRevision();
  // Any shape that is neither a Sphere nor a Polyline counts as a sticker.
  slot.spheres = slot.polylines = slot.stickers = 0;
  for (const auto& shape : shapes) {
    if (std::holds_alternative<Sphere>(shape))
      ++slot.spheres;
    else if (std::holds_alternative<Polyline>(shape))
      ++slot.polylines;
    else
      ++slot.stickers;
  }
  batch->shapes = std::move(shapes);
  slot.batch = std::move(batch);
  slot.hidden = false;
  // The slot's position in dense_, used by remove() to take it out in constant time.
  slot.denseIndex = static_cast<uint32_t>(dense_.size());
  dense_.push_back(index);
  ++counts_.batches;
  countSlot(slot, +1, false);
  listLater(index);
  // Changing the generation makes the next snapshot() bring the list up to date.
  ++shapesGeneration_;
  return slot.batch->handle;
}

void GlobeView::remove(Handle handle) {
  Slot* slot = find(handle);
  if (!slot) return;
  const uint32_t index = static_cast<uint32_t>((handle.id & 0xffffffffu) - 1);
  countSlot(*slot, -1, false);
  --counts_.batches;
  if (slot->hasPending) {
    slot->hasPending = false;
    --pendingCount_;
  }
  if (slot->hidden) --counts_.hiddenBatches;
  listDrop(*slot);
  // Swap-remove from the dense list.
  const uint32_t last = dense_.back();
  dense_[slot->denseIndex] = last;
  slots_[last].denseIndex = slot->denseIndex;
  dense_.pop_back();
  slot->batch.reset();
  slot->hidden = false;
  // Bumping the generation makes every outstanding handle to this slot fail find(). On wrap-around
  // the generation becomes 1 rather than 0.
  if (++slot->generation == 0) slot->generation = 1;
  freeSlots_.push_back(index);
  ++shapesGeneration_;
}

bool GlobeView::moveSphere(Handle handle, size_t index, const Sphere& sphere) {
  Slot* slot = find(handle);
  if (!slot) return false;
  // Only a batch holding exactly one sphere, moved at index 0, takes this deferred path. Every
  // other move is checked and applied at once.
  if (index == 0 && slot->spheres == 1 && slot->polylines == 0 && slot->stickers == 0) {
    // A satellite's batch moves at every step: note the place and leave the batch until it is
    // read, so that steps nobody sees touch neither the batch nor its shapes.
    slot->pending = sphere;
    if (!slot->hasPending) {
      slot->hasPending = true;
      ++pendingCount_;
    }
    // The slot's index, derived from its address in slots_.
    listLater(static_cast<uint32_t>(slot - slots_.data()));
    ++shapesGeneration_;
    return true;
  }
  // An index past the end, or a shape that is not a Sphere, leaves everything unchanged.
  if (index >= slot->batch->shapes.size() ||
      !std::holds_alternative<Sphere>(slot->batch->shapes[index]))
    return false;
  placePending(*slot);
  placeSphere(*slot, index, sphere);
  listLater(static_cast<uint32_t>(slot - slots_.data()));
  ++shapesGeneration_;
  return true;
}

void GlobeView::placeSphere(Slot& slot, size_t index, const Sphere& sphere) {
  // While no snapshot holds the list, its entry is the globe's own second hold on the batch.
  std::shared_ptr<const Batch>* entry =
      slot.listIndex >= 0 && listOwned() ? &(*list_)[static_cast<size_t>(slot.listIndex)] : nullptr;
  // Counts the holds the globe itself has: the slot's, plus the owned list entry's when it points
  // to this same batch.
  const long own = entry && entry->get() == slot.batch.get() ? 2 : 1;
  // Only the globe holds the batch: no snapshot can see it, so it changes in place (no count of
  // holders changes). Otherwise the snapshots keep the old batch and the slot takes a copy.
  if (slot.batch.use_count() == own) {
    // Readers see the batch as const; while no other holder exists it is changed in place through
    // const_cast.
    Batch& batch = const_cast<Batch&>(*slot.batch);
    std::get<Sphere>(batch.shapes[index]) = sphere;
    // A fresh revision tells readers of the revisions vector that this entry's content changed.
    batch.revision = nextRevision();
  } else {
    auto copy = std::make_shared<Batch>(*slot.batch);
    std::get<Sphere>(copy->shapes[index]) = sphere;
    copy->revision = nextRevision();
    slot.batch = std::move(copy);
    // The owned list entry follows the copy so the next snapshot sees the new batch.
    if (entry) *entry = slot.batch;
  }
  if (entry) (*listRevisions_)[static_cast<size_t>(slot.listIndex)] = slot.batch->revision;
}

void GlobeView::placePending(Slot& slot) const {
  if (!slot.hasPending) return;
  slot.hasPending = false;
  // Called from const readers, so the pending move is applied lazily when its batch is actually
  // read.
  --pendingCount_;
  // What the readers see is the last move's batch, as if every move had been put in at once.
  const_cast<GlobeView*>(this)->placeSphere(slot, 0, slot.pending);
}

void GlobeView::placeAllPending() const {
  // Skips the walk over dense_ when no move is waiting.
  if (pendingCount_ == 0) return;
  for (uint32_t index : dense_) placePending(const_cast<Slot&>(slots_[index]));
}

void GlobeView::setHidden(const std::vector<Handle>& handles, bool hidden) {
  for (Handle handle : handles) {
    Slot* slot = find(handle);
    // Unknown handles and slots already in the wanted state are skipped, so the counters stay
    // balanced.
    if (!slot || slot->hidden == hidden) continue;
    // Visible counts are subtracted before the flag is set and added after it is cleared.
    if (hidden) countSlot(*slot, -1, true);
    slot->hidden = hidden;
    if (!hidden) countSlot(*slot, +1, true);
    if (hidden) {
      ++counts_.hiddenBatches;
      // Hiding drops the list entry right away; showing only queues the slot, and its entry is
      // added at the next list update.
      listDrop(*slot);
    } else {
      --counts_.hiddenBatches;
      listLater(static_cast<uint32_t>(slot - slots_.data()));
    }
    ++shapesGeneration_;
  }
}

void GlobeView::hide(const std::vector<Handle>& handles) {
  setHidden(handles, true);
}
void GlobeView::show(const std::vector<Handle>& handles) {
  setHidden(handles, false);
}

bool GlobeView::contains(Handle handle) const {
  return find(handle) != nullptr;
}

bool GlobeView::isHidden(Handle handle) const {
  const Slot* slot = find(handle);
  return slot && slot->hidden;
}

std::shared_ptr<const Batch> GlobeView::batch(Handle handle) const {
  const Slot* slot = find(handle);
  if (!slot) return nullptr;
  // Applies a pending move first, so the caller sees the latest position.
  placePending(const_cast<Slot&>(*slot));
  return slot->batch;
}

void GlobeView::forEachBatch(const std::function<void(const Batch&, bool)>& visit) const {
  placeAllPending();
  // Hidden batches are visited too, with the flag set.
  for (uint32_t index : dense_) visit(*slots_[index].batch, slots_[index].hidden);
}

void GlobeView::listLater(uint32_t index) {
  Slot& slot = slots_[index];
  // Without a list there is nothing to patch, since buildList() reads every slot. The listStale
  // flag keeps a slot from being queued twice.
  if (!list_ || slot.listStale) return;
  slot.listStale = true;
  listStale_.push_back(index);
}

void GlobeView::listDrop(Slot& slot) {
  // Only marks the entry as vacated; updateList() closes the gap later.
  if (slot.listIndex < 0) return;
  listSlots_[static_cast<size_t>(slot.listIndex)] = kNoSlot;
  listVacated_.push_back(static_cast<uint32_t>(slot.listIndex));
  slot.listIndex = -1;
}

bool GlobeView::listOwned() const {
  // True only when no snapshot shares either vector. Snapshots hold copies of these shared_ptrs.
  if (!list_ || list_.use_count() != 1 || listRevisions_.use_count() != 1) return false;
  // The last snapshot that held them let go on another thread: what it read comes before what
  // changes here.
  std::atomic_thread_fence(std::memory_order_acquire);
  return true;
}

void GlobeView::buildList() const {
  list_ = std::make_shared<ShapeList>();
  listRevisions_ = std::make_shared<std::vector<uint64_t>>();
  listSlots_.clear();
  // Room for exactly the shown batches.
  list_->reserve(dense_.size() - counts_.hiddenBatches);
  listRevisions_->reserve(list_->capacity());
  listSlots_.reserve(list_->capacity());
  for (uint32_t index : dense_) {
    Slot& slot = const_cast<Slot&>(slots_[index]);
    // Every slot's list state is reset here; hidden slots stay at listIndex -1.
    slot.listStale = false;
    slot.listIndex = -1;
    if (slot.hidden) continue;
    // A waiting move is applied before the batch enters the list.
    placePending(slot);
    slot.listIndex = static_cast<int32_t>(list_->size());
    list_->push_back(slot.batch);
    listRevisions_->push_back(slot.batch->revision);
    listSlots_.push_back(index);
  }
  listStale_.clear();
  listVacated_.clear();
}

void GlobeView::updateList() const {
  // A snapshot still holds the list (one drawn from it, or kept): it keeps what it showed, and
  // the globe goes on with a copy.
  if (!listOwned()) {
    // The copy shares the same batches (it copies pointers), so snapshots keep their entries
    // unchanged.
    list_ = std::make_shared<ShapeList>(*list_);
    listRevisions_ = std::make_shared<std::vector<uint64_t>>(*listRevisions_);
  }
  ShapeList& list = *list_;
  std::vector<uint64_t>& revisions = *listRevisions_;
  // The slots, their batches, the batches' shapes and their entries lie scattered over memory (a
  // hundred thousand moved satellites at the largest catalogues): each is asked for ahead of its
  // turn, so that the walk does not wait on each in turn.
  constexpr size_t kSlotAhead = 16, kBatchAhead = 8, kShapesAhead = 4;
  const size_t stale = listStale_.size();
  for (size_t k = 0; k < stale; ++k) {
    if (k + kSlotAhead < stale) {
      const Slot& ahead = slots_[listStale_[k + kSlotAhead]];
      __builtin_prefetch(&ahead);
      __builtin_prefetch(&ahead.pending);
    }
    if (k + kBatchAhead < stale) {
      const Slot& ahead = slots_[listStale_[k + kBatchAhead]];
      __builtin_prefetch(ahead.batch.get(), 1);
      if (ahead.listIndex >= 0) {
        __builtin_prefetch(&list[static_cast<size_t>(ahead.listIndex)], 1);
        __builtin_prefetch(&revisions[static_cast<size_t>(ahead.listIndex)], 1);
      }
    }
    if (k + kShapesAhead < stale)
      if (const Batch* ahead = slots_[listStale_[k + kShapesAhead]].batch.get())
        __builtin_prefetch(ahead->shapes.data(), 1);
    const uint32_t index = listStale_[k];
    Slot& slot = const_cast<Slot&>(slots_[index]);
    slot.listStale = false;
    // A slot removed (batch reset) or hidden after being queued has no entry to write.
    if (!slot.batch || slot.hidden) continue;  // left the list already
    placePending(slot);
    if (slot.listIndex < 0) {
      // A new entry, in the place of one that left if there is one.
      if (listVacated_.empty()) {
        slot.listIndex = static_cast<int32_t>(list.size());
        list.emplace_back();
        revisions.emplace_back();
        listSlots_.emplace_back();
      } else {
        slot.listIndex = static_cast<int32_t>(listVacated_.back());
        listVacated_.pop_back();
      }
      listSlots_[static_cast<size_t>(slot.listIndex)] = index;
    }
    const auto at = static_cast<size_t>(slot.listIndex);
    // Assigning only on change avoids touching the shared_ptr's reference count for an unchanged
    // batch.
    if (list[at] != slot.batch) list[at] = slot.batch;
    revisions[at] = slot.batch->revision;
  }
  listStale_.clear();
  // The entries left over: the last entry takes each one's place, the furthest first, so that
  // the last is never one of them.
  std::sort(listVacated_.begin(), listVacated_.end(), std::greater<>());
  for (uint32_t at : listVacated_) {
    const size_t last = list.size() - 1;
    if (at != last) {
      list[at] = std::move(list[last]);
      revisions[at] = revisions[last];
      listSlots_[at] = listSlots_[last];
      // The slot whose entry moved must learn its new index.
      const_cast<Slot&>(slots_[listSlots_[at]]).listIndex = static_cast<int32_t>(at);
    }
    list.pop_back();
    revisions.pop_back();
    listSlots_.pop_back();
  }
  listVacated_.clear();
}

std::shared_ptr<const Snapshot> GlobeView::snapshot() const {
  // The list is built on the first snapshot and patched only when shapes changed since the last
  // one. The snapshot then shares list_, so the next patch first copies it.
  if (!list_)
    buildList();
  else if (listGeneration_ != shapesGeneration_)
    updateList();
  listGeneration_ = shapesGeneration_;
  auto snap = std::make_shared<Snapshot>();
  snap->shapesGeneration = shapesGeneration_;
  snap->layersGeneration = layersGeneration_;
  snap->batches = list_;
  snap->revisions = listRevisions_;
  snap->layers = layers_;
  snap->camera = camera_;
  snap->width = width_;
  snap->height = height_;
  snap->remoteTiles = remoteTiles_;
  return snap;
}

// --- Camera -------------------------------------------------------------------------------------

CameraState GlobeView::sanitized(const CameraState& wanted) const {
  // Each non-finite field keeps the current camera's value, and the height is raised to at least
  // kMinHeight.
  auto pick = [](double value, double fallback) { return std::isfinite(value) ? value : fallback; };
  CameraState c;
  c.longitude = pick(wanted.longitude, camera_.longitude);
  c.latitude = pick(wanted.latitude, camera_.latitude);
  c.height = std::max(pick(wanted.height, camera_.height), kMinHeight);
  c.heading = pick(wanted.heading, camera_.heading);
  c.tilt = pick(wanted.tilt, camera_.tilt);
  return c;
}

void GlobeView::stopAnimation() {
  if (!animation_) return;
  // The interrupted completion receives false, posted to the main queue rather than called here.
  // Bumping the token voids the step already scheduled.
  if (auto completion = std::move(animation_->completion))
    platform::mainQueue().async([completion = std::move(completion)] { completion(false); });
  animation_.reset();
  ++animationToken_;
}

void GlobeView::setCamera(const CameraState& camera) {
  // The stop is announced only when an animation was actually cut short.
  const bool wasAnimating = animation_ != nullptr;
  stopAnimation();
  camera_ = sanitized(camera);
  if (wasAnimating) {
    moving_ = false;
    if (delegate_) delegate_->globeDidStopMoving();
  }
}

void GlobeView::animateTo(const CameraState& target, double duration, Completion completion) {
  const bool wasMoving = animation_ != nullptr;
  stopAnimation();
  auto animation = std::make_unique<Animation>();
  animation->token = ++animationToken_;
  animation->start = camera_;
  animation->target = sanitized(target);
  animation->startTime = platform::clock().monotonic();
  // A NaN, infinite or negative duration becomes 0. The first step then finds t = 1 and lands on
  // the target at once.
  animation->duration = std::isfinite(duration) ? std::max(duration, 0.0) : 0.0;
  animation->completion = std::move(completion);
  const uint64_t token = animation->token;
  animation_ = std::move(animation);
  moving_ = true;
  std::weak_ptr<GlobeView*> weak = self_;
  platform::mainQueue().asyncAfter(std::min(kAnimationStep, animation_->duration), [weak, token] {
    if (auto self = weak.lock()) (*self)->animationStep(token);
  });
  // Replacing a running animation does not announce a second start. false marks the move as not
  // made by the user.
  if (!wasMoving && delegate_) delegate_->globeDidStartMoving(false);
}

void GlobeView::flyTo(double longitudeDegrees, double latitudeDegrees, double height,
                      double heading, double duration, Completion completion) {
  CameraState target = camera_;
  // Only the position is given in degrees; height and heading are taken as passed, and the current
  // tilt is kept.
  target.longitude = longitudeDegrees * kDegreesToRadians;
  target.latitude = latitudeDegrees * kDegreesToRadians;
  target.height = height;
  target.heading = heading;
  animateTo(target, duration, std::move(completion));
}

void GlobeView::animationStep(uint64_t token) {
  // Steps of a stopped or replaced animation arrive with an old token and are ignored.
  if (!animation_ || animation_->token != token) return;
  Animation& a = *animation_;
  const double elapsed = platform::clock().monotonic() - a.startTime;
  const double t = a.duration > 0.0 ? elapsed / a.duration : 1.0;
  if (t >= 1.0 - 1e-9) {
    // The camera lands exactly on the target, not on start plus the short-way delta. A longitude
    // or heading therefore keeps the value it was given.
    camera_ = a.target;
    Completion completion = std::move(a.completion);
    animation_.reset();
    ++animationToken_;
    moving_ = false;
    if (delegate_) delegate_->globeDidStopMoving();
    // The completion runs after the state is cleared, so it may start a new animation.
    if (completion) completion(true);
    return;
  }
  const double e = smoothStep(std::clamp(t, 0.0, 1.0));
  CameraState c;
  c.longitude = a.start.longitude + angleDelta(a.start.longitude, a.target.longitude) * e;
  c.latitude = a.start.latitude + (a.target.latitude - a.start.latitude) * e;
  c.heading = a.start.heading + angleDelta(a.start.heading, a.target.heading) * e;
  c.tilt = a.start.tilt + (a.target.tilt - a.start.tilt) * e;
  // Height changes evenly in scale, so long zooms do not rush at the end.
  c.height = a.start.height * std::pow(a.target.height / a.start.height, e);
  camera_ = c;
  std::weak_ptr<GlobeView*> weak = self_;
  const double remaining = a.duration - elapsed;
  // The next step is scheduled no later than the animation's remaining time.
  platform::mainQueue().asyncAfter(std::min(kAnimationStep, std::max(remaining, 0.0)),
                                   [weak, token] {
                                     if (auto self = weak.lock()) (*self)->animationStep(token);
                                   });
}

ScreenPoint GlobeView::screenPoint(double longitude, double latitude, double height) const {
  return projection().screenPoint(longitude, latitude, height);
}

std::optional<GeoCoord> GlobeView::geoPoint(double x, double y) const {
  return projection().groundPoint(x, y);
}

// --- User input ---------------------------------------------------------------------------------

void GlobeView::userMove(const CameraState& camera) {
  // Any animation stops. Each user move is announced as a start (true) immediately followed by a
  // stop.
  stopAnimation();
  moving_ = false;
  if (delegate_) delegate_->globeDidStartMoving(true);
  CameraState c = sanitized(camera);
  // User input cannot reach the poles exactly, leave the height limits, or tilt past ±π.
  c.latitude = std::clamp(c.latitude, -kMaxUserLatitude, kMaxUserLatitude);
  c.height = std::clamp(c.height, kMinUserHeight, kMaxUserHeight);
  c.tilt = std::clamp(c.tilt, -kPi, kPi);
  camera_ = c;
  if (delegate_) delegate_->globeDidStopMoving();
}

void GlobeView::userDrag(ScreenPoint from, ScreenPoint to) {
  if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) ||
      !std::isfinite(to.y))
    return;
  CameraState c = camera_;
  const Projection p = projection();
  const auto a = p.groundPoint(from.x, from.y);
  const auto b = p.groundPoint(to.x, to.y);
  if (a && b) {
    // Shifts the camera by a − b so the ground point under `from` ends under `to`. Example: if
    // `from` shows longitude 10° and `to` shows 12°, the camera moves 2° west.
    c.longitude += angleDelta(b->longitude, a->longitude);
    c.latitude += a->latitude - b->latitude;
  } else {
    // Off the Earth: move by the screen distance at the camera's scale.
    const double scale = std::min(c.height, 2.0) / p.focalLength();
    const double dx = (to.x - from.x) * scale, dy = (to.y - from.y) * scale;
    // Screen right is east·cos(heading) − north·sin(heading); screen up is north·cos + east·sin.
    const double east = -dx * std::cos(c.heading) + dy * std::sin(c.heading);
    const double north = dx * std::sin(c.heading) + dy * std::cos(c.heading);
    c.latitude += north;
    // Turns an eastward distance into longitude. The 0.01 floor stops the longitude from blowing
    // up near the poles.
    c.longitude += east / std::max(std::cos(c.latitude), 0.01);
  }
  userMove(c);
}

void GlobeView::userZoom(double scale) {
  if (!(scale > 0.0) || !std::isfinite(scale)) return;
  CameraState c = camera_;
  // A scale of 2 halves the height, zooming in.
  c.height = camera_.height / scale;
  userMove(c);
}

void GlobeView::userRotate(double headingDelta, double tiltDelta) {
  if (!std::isfinite(headingDelta) || !std::isfinite(tiltDelta)) return;
  CameraState c = camera_;
  c.heading += headingDelta;
  c.tilt += tiltDelta;
  userMove(c);
}

std::optional<Selection> GlobeView::hitTest(double x, double y) const {
  placeAllPending();
  const Projection p = projection();
  std::optional<Selection> best;
  double bestDistance = std::numeric_limits<double>::infinity();
  uint64_t bestOrder = 0;
  auto consider = [&](double distance, const Batch& batch, size_t index, ShapeKind kind,
                      int64_t tag) {
    // On equal distance, the batch added earlier (lower order) wins.
    if (distance < bestDistance || (distance == bestDistance && batch.order < bestOrder)) {
      bestDistance = distance;
      bestOrder = batch.order;
      best = Selection{batch.handle, index, kind, tag};
    }
  };
  // The batches lie scattered over the heap (a hundred thousand of them at the largest
  // catalogues): each batch's memory, then its shapes', is asked for ahead of its turn, so that
  // the walk does not wait on each in turn.
  constexpr size_t kBatchAhead = 16, kShapesAhead = 8;
  const size_t count = dense_.size();
  for (size_t k = 0; k < count; ++k) {
    if (k + kBatchAhead < count) __builtin_prefetch(slots_[dense_[k + kBatchAhead]].batch.get());
    if (k + kShapesAhead < count) {
      if (const Batch* ahead = slots_[dense_[k + kShapesAhead]].batch.get())
        __builtin_prefetch(ahead->shapes.data());
    }
    const Slot& slot = slots_[dense_[k]];
    if (slot.hidden) continue;
    const Batch& batch = *slot.batch;
    for (size_t i = 0; i < batch.shapes.size(); ++i) {
      if (const auto* sphere = std::get_if<Sphere>(&batch.shapes[i])) {
        if (!sphere->selectable) continue;
        // Sphere positions are converted from degrees, while polyline points are passed to
        // project() unchanged.
        const auto c = p.project(sphere->longitude * kDegreesToRadians,
                                 sphere->latitude * kDegreesToRadians, sphere->height);
        if (!c) continue;
        const double distance = std::hypot(x - c->x, y - c->y);
        // The sphere's on-screen radius plus kTapTolerance. Example: focal 346, radius 0.01 and
        // depth 1 give 3.46 points plus the tolerance.
        const double reach = p.focalLength() * std::abs(sphere->radius) / c->depth + kTapTolerance;
        if (distance <= reach) consider(distance, batch, i, ShapeKind::sphere, sphere->tag);
      } else if (const auto* line = std::get_if<Polyline>(&batch.shapes[i])) {
        if (!line->selectable) continue;
        const double reach = std::abs(line->width) / 2.0 + kTapTolerance;
        std::optional<ProjectedPoint> previous;
        double nearest = std::numeric_limits<double>::infinity();
        for (const auto& point : line->points) {
          auto current = p.project(point.longitude, point.latitude, point.height);
          // A segment with an end behind the eye or hidden by the Earth is skipped. A one-point
          // line is measured as a point.
          if (previous && current)
            nearest = std::min(nearest, segmentDistance(x, y, *previous, *current));
          else if (current && line->points.size() == 1)
            nearest = std::hypot(x - current->x, y - current->y);
          previous = current;
        }
        if (nearest <= reach) consider(nearest, batch, i, ShapeKind::polyline, line->tag);
      }
    }
  }
  return best;
}

void GlobeView::userTap(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  // A selectable shape takes priority over the ground beneath it.
  if (auto selection = hitTest(x, y)) {
    if (delegate_) delegate_->globeDidSelect(*selection);
    return;
  }
  if (auto ground = geoPoint(x, y))
    if (delegate_) delegate_->globeDidTap(ground->longitude, ground->latitude);
}

// --- Layers -------------------------------------------------------------------------------------

LayerId GlobeView::addLayer(std::shared_ptr<const TileSource> source) {
  // 0 is returned in place of a layer id.
  if (!source) {
    platform::consoleError("globe: no tile source, the imagery layer is not added");
    return 0;
  }
  const LayerId id = nextLayer_++;
  // The first remote source creates one RemoteTileFetch, which the view keeps and hands to every
  // later snapshot.
  noteSource(*source);
  layers_.push_back(ImageryLayer{id, std::move(source)});
  ++layersGeneration_;
  return id;
}

bool GlobeView::replaceSource(LayerId layer, std::shared_ptr<const TileSource> source) {
  auto it = std::find_if(layers_.begin(), layers_.end(),
                         [layer](const ImageryLayer& l) { return l.id == layer; });
  if (it == layers_.end() || !source) {
    platform::consoleError("globe: the imagery layer keeps its tiles (no layer or no source)");
    return false;
  }
  noteSource(*source);
  it->source = std::move(source);
  ++layersGeneration_;
  return true;
}

void GlobeView::noteSource(const TileSource& source) {
  if (!remoteTiles_ && dynamic_cast<const RemoteTileSource*>(&source))
    remoteTiles_ = std::make_shared<RemoteTileFetch>();
}

}  // namespace globe
