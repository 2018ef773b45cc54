// The globe model: batches and handles, snapshots, hit testing, camera moves and gestures, layers.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <random>
#include <set>

#include "platform/globe/GlobeView.h"
#include "platform/globe/RemoteTileSource.h"
#include "support/TestEnv.h"

namespace {

using namespace globe;
constexpr double kPi = std::numbers::pi;

struct Recorder : GlobeDelegate {
  std::vector<std::string> events;
  std::vector<Selection> selections;
  std::vector<GeoCoord> taps;
  void globeDidStartMoving(bool user) override { events.push_back(user ? "start:user" : "start"); }
  void globeDidStopMoving() override { events.push_back("stop"); }
  void globeDidTap(double lon, double lat) override {
    events.push_back("tap");
    taps.push_back({lon, lat});
  }
  void globeDidSelect(const Selection& s) override {
    events.push_back("select");
    selections.push_back(s);
  }
};

Sphere sphere(double lonDeg, double latDeg, int64_t tag, bool selectable = true,
              double radius = 0.006, double height = 0.0) {
  Sphere s;
  s.longitude = lonDeg;
  s.latitude = latDeg;
  s.radius = radius;
  s.height = height;
  s.selectable = selectable;
  s.tag = tag;
  return s;
}

class GlobeViewTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    view.setDelegate(&recorder);
  }
  // The screen point of a point given in degrees.
  ScreenPoint at(double lonDeg, double latDeg, double height = 0) {
    return view.screenPoint(lonDeg * kPi / 180, latDeg * kPi / 180, height);
  }
  GlobeView view;
  Recorder recorder;
};

// --- Batches, handles, counts -------------------------------------------------------------------

TEST_F(GlobeViewTest, AddRemoveHideShowKeepTheCounts) {
  Polyline line;
  line.points = {{0, 0, 0}, {0.1, 0.1, 0}};
  Sticker pin;
  pin.image = "locationpin";
  const Handle a = view.add({sphere(0, 0, 1), sphere(1, 1, 2), line});
  const Handle b = view.add({pin});
  const Handle c = view.add({sphere(2, 2, 3)});
  EXPECT_TRUE(view.add({}).empty());
  EXPECT_FALSE(a.empty());
  EXPECT_NE(a, b);

  auto expect = [&](size_t batches, size_t hidden, size_t spheres, size_t visibleSpheres,
                    size_t visibleLines, size_t visibleStickers) {
    const auto& n = view.counts();
    EXPECT_EQ(n.batches, batches);
    EXPECT_EQ(n.hiddenBatches, hidden);
    EXPECT_EQ(n.spheres, spheres);
    EXPECT_EQ(n.visibleSpheres, visibleSpheres);
    EXPECT_EQ(n.visiblePolylines, visibleLines);
    EXPECT_EQ(n.visibleStickers, visibleStickers);
    EXPECT_EQ(view.snapshot()->batches->size(), batches - hidden);
  };
  expect(3, 0, 3, 3, 1, 1);
  view.hide({a, b});
  view.hide({a});  // already hidden: no change
  expect(3, 2, 3, 1, 0, 0);
  EXPECT_TRUE(view.isHidden(a));
  view.show({a});
  expect(3, 1, 3, 3, 1, 0);
  view.remove(b);  // hidden when removed
  expect(2, 0, 3, 3, 1, 0);
  view.remove(a);
  expect(1, 0, 1, 1, 0, 0);

  // A removed handle stays dead, even once its slot holds a new batch.
  const Handle d = view.add({sphere(3, 3, 4)});
  EXPECT_FALSE(view.contains(a));
  view.remove(a);
  view.hide({a, Handle{}, Handle{12345}});
  EXPECT_TRUE(view.contains(d));
  EXPECT_FALSE(view.isHidden(d));
  EXPECT_EQ(std::get<Sphere>(view.batch(d)->shapes[0]).tag, 4);
  EXPECT_EQ(view.batch(a), nullptr);
  expect(2, 0, 2, 2, 0, 0);
  view.remove(c);
  view.remove(d);
  expect(0, 0, 0, 0, 0, 0);
}

TEST_F(GlobeViewTest, ManySpheresComeAndGoInAnyOrder) {
  // The chains' pattern at scale: one batch per sphere, added and removed in random order.
  std::mt19937 rng(11);
  std::vector<Handle> live;
  for (int i = 0; i < 25000; ++i) live.push_back(view.add({sphere(i % 360 - 180, 0, i)}));
  for (int round = 0; round < 3; ++round) {
    std::shuffle(live.begin(), live.end(), rng);
    for (int i = 0; i < 10000; ++i) view.remove(live[i]);
    for (int i = 0; i < 10000; ++i) live[i] = view.add({sphere(0, 0, -i)});
  }
  std::shuffle(live.begin(), live.end(), rng);
  std::vector<Handle> hidden(live.begin(), live.begin() + 5000);
  view.hide(hidden);
  EXPECT_EQ(view.counts().batches, 25000u);
  EXPECT_EQ(view.counts().visibleSpheres, 20000u);
  auto snap = view.snapshot();
  ASSERT_EQ(snap->batches->size(), 20000u);
  std::vector<Handle> seen;
  for (const auto& batch : *snap->batches) seen.push_back(batch->handle);
  std::sort(seen.begin(), seen.end());
  std::vector<Handle> expected(live.begin() + 5000, live.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(seen, expected);
  for (Handle h : live) view.remove(h);
  EXPECT_EQ(view.counts().batches, 0u);
  EXPECT_EQ(view.counts().spheres, 0u);
  EXPECT_TRUE(view.snapshot()->batches->empty());
}

TEST_F(GlobeViewTest, SnapshotsAreImmutableAndSharedWhileNothingChanges) {
  const Handle a = view.add({sphere(10, 10, 1)});
  auto first = view.snapshot();
  auto again = view.snapshot();
  EXPECT_EQ(first->batches, again->batches);  // no copy while the shapes stay the same
  EXPECT_EQ(first->shapesGeneration, again->shapesGeneration);

  view.remove(a);
  view.add({sphere(20, 20, 2)});
  view.setCamera(CameraState{1, 1, 2, 0, 0});
  auto later = view.snapshot();
  ASSERT_EQ(first->batches->size(), 1u);
  EXPECT_EQ(std::get<Sphere>(first->batches->at(0)->shapes[0]).tag, 1);
  EXPECT_EQ(first->camera, CameraState{});
  EXPECT_NE(later->shapesGeneration, first->shapesGeneration);
  EXPECT_EQ(std::get<Sphere>(later->batches->at(0)->shapes[0]).tag, 2);
  EXPECT_EQ(later->camera.height, 2.0);
  // The snapshot's projection is the view's.
  const auto p = later->projection().screenPoint(1.1, 1.0);
  const auto q = view.screenPoint(1.1, 1.0);
  EXPECT_EQ(p.x, q.x);
  EXPECT_EQ(p.y, q.y);
}

TEST_F(GlobeViewTest, MoveSphereKeepsTheHandleAndLeavesEarlierSnapshotsAsTheyWere) {
  const Handle first = view.add({sphere(10, 10, 1)});
  Polyline line;
  line.points = {{0, 0, 0}, {0.1, 0.1, 0}};
  const Handle pair = view.add({sphere(20, 20, 2), line});
  view.hide({pair});
  const uint64_t order = view.batch(pair)->order;

  // Not yet in any snapshot: moved in place.
  const Batch* before = view.batch(first).get();
  ASSERT_TRUE(view.moveSphere(first, 0, sphere(11, 10, 1)));
  EXPECT_EQ(view.batch(first).get(), before);
  auto old = view.snapshot();

  // Held by a snapshot: the snapshot keeps the old place, the view shows the new one.
  ASSERT_TRUE(view.moveSphere(first, 0, sphere(12, 10, 7)));
  ASSERT_TRUE(view.moveSphere(pair, 0, sphere(21, 20, 2)));
  EXPECT_EQ(std::get<Sphere>(old->batches->at(0)->shapes[0]).longitude, 11.0);
  auto now = view.snapshot();
  EXPECT_NE(now->shapesGeneration, old->shapesGeneration);
  ASSERT_EQ(now->batches->size(), 1u);  // the hidden pair stays hidden
  const Sphere& moved = std::get<Sphere>(now->batches->at(0)->shapes[0]);
  EXPECT_EQ(moved.longitude, 12.0);
  EXPECT_EQ(moved.tag, 7);
  EXPECT_TRUE(view.isHidden(pair));
  EXPECT_EQ(view.batch(pair)->order, order);
  EXPECT_EQ(std::get<Sphere>(view.batch(pair)->shapes[0]).longitude, 21.0);
  EXPECT_EQ(view.counts().spheres, 2u);
  EXPECT_EQ(view.counts().visibleSpheres, 1u);

  // Once no snapshot holds it any more, the batch changes in place again, under a new revision.
  old.reset();
  now.reset();
  const Batch* held = view.batch(first).get();
  const uint64_t revision = view.batch(first)->revision;
  ASSERT_TRUE(view.moveSphere(first, 0, sphere(12, 10, 7)));
  EXPECT_EQ(view.batch(first).get(), held);
  EXPECT_NE(view.batch(first)->revision, revision);

  // A tap finds the sphere where it is now, not where it was.
  const auto there = at(12, 10);
  view.userTap(there.x, there.y);
  ASSERT_EQ(recorder.selections.size(), 1u);
  EXPECT_EQ(recorder.selections[0].handle, first);
  EXPECT_EQ(recorder.selections[0].tag, 7);

  // No sphere there, an index past the end, a removed handle: nothing changes.
  const uint64_t generation = view.snapshot()->shapesGeneration;
  EXPECT_FALSE(view.moveSphere(pair, 1, sphere(0, 0, 3)));
  EXPECT_FALSE(view.moveSphere(pair, 2, sphere(0, 0, 3)));
  view.remove(first);
  EXPECT_FALSE(view.moveSphere(first, 0, sphere(0, 0, 3)));
  view.show({pair});
  EXPECT_EQ(std::get<Sphere>(view.batch(pair)->shapes[0]).longitude, 21.0);
  EXPECT_GT(view.snapshot()->shapesGeneration, generation);
}

// A satellite's sphere moves at every step whether or not anything reads the globe. Each way of
// reading it (a snapshot for the renderer, one batch, every batch, a tap) sees the last move, and
// every move counts as a change of the shapes.
TEST_F(GlobeViewTest, EveryReaderSeesTheLastMoveOfASphere) {
  struct Reader {
    const char* name;
    // The sphere the reader finds for `handle`, which lies near (12°, 10°) after the moves.
    std::function<Sphere(GlobeView&, Recorder&, Handle)> read;
  };
  const std::vector<Reader> readers = {
      {"snapshot",
       [](GlobeView& v, Recorder&, Handle h) {
         for (const auto& batch : *v.snapshot()->batches)
           if (batch->handle == h) return std::get<Sphere>(batch->shapes[0]);
         return Sphere{};
       }},
      {"batch",
       [](GlobeView& v, Recorder&, Handle h) { return std::get<Sphere>(v.batch(h)->shapes[0]); }},
      {"every batch",
       [](GlobeView& v, Recorder&, Handle h) {
         Sphere found;
         v.forEachBatch([&](const Batch& batch, bool) {
           if (batch.handle == h) found = std::get<Sphere>(batch.shapes[0]);
         });
         return found;
       }},
      {"tap",
       [](GlobeView& v, Recorder& r, Handle) {
         const auto p = v.screenPoint(12 * kPi / 180, 10 * kPi / 180);
         v.userTap(p.x, p.y);
         Sphere found;
         if (!r.selections.empty()) found.tag = r.selections.back().tag;
         found.longitude = 12;
         return found;
       }},
  };
  for (const auto& reader : readers) {
    SCOPED_TRACE(reader.name);
    GlobeView globe;
    Recorder taps;
    globe.setDelegate(&taps);
    const Handle other = globe.add({sphere(-30, -30, 100)});
    const Handle moving = globe.add({sphere(10, 10, 1)});
    uint64_t generation = globe.shapesGeneration();
    for (int step = 1; step <= 20; ++step) {
      ASSERT_TRUE(globe.moveSphere(moving, 0, sphere(10 + step * 0.1, 10, step)));
      EXPECT_GT(globe.shapesGeneration(), generation);
      generation = globe.shapesGeneration();
    }
    const Sphere seen = reader.read(globe, taps, moving);
    EXPECT_EQ(seen.longitude, 12.0);
    EXPECT_EQ(seen.tag, 20);
    EXPECT_EQ(std::get<Sphere>(globe.batch(other)->shapes[0]).tag, 100);
    EXPECT_EQ(globe.counts().spheres, 2u);
  }

  // A batch removed after its moves: a new batch in its slot shows its own sphere, and the old
  // handle moves nothing.
  const Handle gone = view.add({sphere(0, 0, 1)});
  ASSERT_TRUE(view.moveSphere(gone, 0, sphere(5, 5, 2)));
  view.remove(gone);
  EXPECT_FALSE(view.moveSphere(gone, 0, sphere(6, 6, 3)));
  const Handle next = view.add({sphere(40, 40, 9)});
  EXPECT_EQ(std::get<Sphere>(view.batch(next)->shapes[0]).tag, 9);
  ASSERT_EQ(view.snapshot()->batches->size(), 1u);
  EXPECT_EQ(std::get<Sphere>(view.snapshot()->batches->at(0)->shapes[0]).longitude, 40.0);
}

// Every snapshot lists each batch's revision in the order of its batches, after moves noted and
// not yet put in, hides, shows, removes and adds; a revision is never given twice, not even by
// another globe.
TEST_F(GlobeViewTest, SnapshotsListTheRevisionsOfTheirBatches) {
  GlobeView other;
  const Handle elsewhere = other.add({sphere(0, 0, 1)});
  std::vector<Handle> handles;
  for (int i = 0; i < 6; ++i) handles.push_back(view.add({sphere(i * 10, 0, i)}));
  std::set<uint64_t> seen;
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"added", [] {}},
      {"moved", [&] { ASSERT_TRUE(view.moveSphere(handles[2], 0, sphere(25, 1, 2))); }},
      {"moved twice, and the other globe's moved",
       [&] {
         ASSERT_TRUE(view.moveSphere(handles[4], 0, sphere(41, 1, 4)));
         ASSERT_TRUE(view.moveSphere(handles[4], 0, sphere(42, 1, 4)));
         ASSERT_TRUE(other.moveSphere(elsewhere, 0, sphere(1, 1, 1)));
         other.snapshot();
       }},
      {"hidden", [&] { view.hide({handles[1]}); }},
      {"removed and another added",
       [&] {
         view.remove(handles[3]);
         handles[3] = view.add({sphere(33, 3, 3)});
       }},
      {"shown again and moved", [&] {
         view.show({handles[1]});
         ASSERT_TRUE(view.moveSphere(handles[1], 0, sphere(11, 2, 1)));
       }}};
  for (const auto& [what, change] : steps) {
    SCOPED_TRACE(what);
    change();
    const auto snapshot = view.snapshot();
    ASSERT_NE(snapshot->revisions, nullptr);
    ASSERT_EQ(snapshot->revisions->size(), snapshot->batches->size());
    for (size_t i = 0; i < snapshot->batches->size(); ++i)
      EXPECT_EQ(snapshot->revisions->at(i), snapshot->batches->at(i)->revision);
    for (const auto& batch : *snapshot->batches) seen.insert(batch->revision);
    for (const auto& batch : *other.snapshot()->batches)
      EXPECT_EQ(seen.count(batch->revision), 0u) << "a revision of the other globe";
  }
  // One per add and per move put in: 6 + 1 + 1 + 1 + 1 (the hidden batch kept its own).
  EXPECT_EQ(seen.size(), 10u);
}

// The list of batches snapshots share is kept and brought up to date between snapshots. Through
// random adds, removes, moves (of one-sphere batches and of a sphere in a batch of two), hides
// and shows: every snapshot lists exactly the visible batches, each as it is now; a snapshot kept
// meanwhile keeps what it listed; and while none is kept the next one shares the same list, with
// only the entries of batches that changed (or that took a leaving one's place) changed.
TEST_F(GlobeViewTest, TheSharedListChangesOnlyWhereBatchesChanged) {
  std::mt19937 rng(5);
  struct Entry {
    Handle handle;
    uint64_t revision;
    double longitude;
  };
  const auto entries = [](const Snapshot& snapshot) {
    std::vector<Entry> list;
    for (const auto& batch : *snapshot.batches)
      list.push_back(
          {batch->handle, batch->revision, std::get<Sphere>(batch->shapes[0]).longitude});
    return list;
  };
  std::map<Handle, double> shown, hidden;  // each batch's first sphere's longitude
  std::vector<Handle> pairs;               // batches of two spheres
  const auto add = [&] {
    const double longitude = std::uniform_real_distribution<double>(-180, 180)(rng);
    const bool pair = rng() % 5 == 0;
    std::vector<Shape> shapes{sphere(longitude, 0, 0)};
    if (pair) shapes.push_back(sphere(longitude, 10, 0));
    const Handle h = view.add(std::move(shapes));
    shown[h] = longitude;
    if (pair) pairs.push_back(h);
  };
  for (int i = 0; i < 300; ++i) add();
  std::vector<std::pair<std::shared_ptr<const Snapshot>, std::vector<Entry>>> kept;
  const ShapeList* last = nullptr;
  std::vector<Entry> lastEntries;
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    size_t touched = 0;  // changes that may change an entry of the list
    const int changes = static_cast<int>(rng() % 40);
    for (int c = 0; c < changes; ++c) {
      const auto pick = [&](std::map<Handle, double>& from) {
        auto it = from.begin();
        std::advance(it, rng() % from.size());
        return it;
      };
      switch (rng() % 6) {
        case 0:
          add();
          ++touched;
          break;
        case 1:
          if (!shown.empty()) {
            const auto it = pick(shown);
            view.remove(it->first);
            shown.erase(it);
            touched += 2;  // the last entry takes its place
          } else if (!hidden.empty()) {
            const auto it = pick(hidden);
            view.remove(it->first);
            hidden.erase(it);
          }
          break;
        case 2:
          if (!shown.empty()) {
            const auto it = pick(shown);
            view.hide({it->first});
            hidden.insert(*it);
            shown.erase(it);
            touched += 2;
          }
          break;
        case 3:
          if (!hidden.empty()) {
            const auto it = pick(hidden);
            view.show({it->first});
            shown.insert(*it);
            hidden.erase(it);
            ++touched;
          }
          break;
        default:
          if (!shown.empty()) {
            const auto it = pick(shown);
            it->second += 0.5;
            ASSERT_TRUE(view.moveSphere(it->first, 0, sphere(it->second, 0, 0)));
            ++touched;
          }
          // The second sphere of a pair moves too: its batch changes, not its first sphere.
          if (!pairs.empty() && rng() % 2 == 0) {
            const Handle h = pairs[rng() % pairs.size()];
            if (view.contains(h)) {
              EXPECT_TRUE(view.moveSphere(h, 1, sphere(0, 20, 0)));
              ++touched;
            }
          }
      }
    }
    const bool held = std::any_of(kept.begin(), kept.end(),
                                  [&](const auto& k) { return k.first->batches.get() == last; });
    const auto snapshot = view.snapshot();
    const std::vector<Entry> now = entries(*snapshot);
    // Exactly the visible batches, as they are now.
    ASSERT_EQ(now.size(), shown.size());
    ASSERT_EQ(snapshot->revisions->size(), now.size());
    for (size_t i = 0; i < now.size(); ++i) {
      ASSERT_EQ(shown.count(now[i].handle), 1u);
      EXPECT_EQ(now[i].longitude, shown[now[i].handle]);
      EXPECT_EQ(snapshot->revisions->at(i), now[i].revision);
      EXPECT_EQ(view.batch(now[i].handle)->revision, now[i].revision);
    }
    // The same list, changed only where batches changed.
    if (last && !held) {
      EXPECT_EQ(snapshot->batches.get(), last);
      size_t differ = 0;
      for (size_t i = 0; i < std::min(now.size(), lastEntries.size()); ++i)
        if (now[i].handle != lastEntries[i].handle || now[i].revision != lastEntries[i].revision)
          ++differ;
      EXPECT_LE(differ, touched);
    }
    // Kept snapshots keep what they listed.
    for (const auto& [old, listed] : kept) {
      const auto again = entries(*old);
      ASSERT_EQ(again.size(), listed.size());
      for (size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].handle, listed[i].handle);
        EXPECT_EQ(again[i].revision, listed[i].revision);
        EXPECT_EQ(again[i].longitude, listed[i].longitude);
      }
    }
    if (rng() % 8 == 0) kept.emplace_back(snapshot, now);
    if (kept.size() > 3 || (!kept.empty() && rng() % 6 == 0)) kept.erase(kept.begin());
    last = snapshot->batches.get();
    lastEntries = now;
  }
}

// --- Hit testing --------------------------------------------------------------------------------

TEST_F(GlobeViewTest, TapSelectsTheNearestSelectableSphere) {
  // Camera over (0, 0) at 1.2; spheres around (10°, 5°).
  view.add({sphere(10, 5, 1)});
  view.add({sphere(12, 5, 2)});
  const auto a = at(10, 5), b = at(12, 5);
  ASSERT_GT(b.x - a.x, 8.0);
  view.userTap(b.x - 3, b.y);  // within reach of both, nearer to tag 2
  ASSERT_EQ(recorder.selections.size(), 1u);
  EXPECT_EQ(recorder.selections[0].tag, 2);
  EXPECT_EQ(recorder.selections[0].kind, ShapeKind::sphere);
  EXPECT_EQ(recorder.events, std::vector<std::string>{"select"});
}

TEST_F(GlobeViewTest, TieGoesToTheEarlierAddedEvenInAReusedSlot) {
  const Handle spare = view.add({sphere(-30, 0, 9)});
  const Handle first = view.add({sphere(20, -10, 1)});
  view.remove(spare);                                   // frees the first slot
  const Handle later = view.add({sphere(20, -10, 2)});  // reuses it
  const auto p = at(20, -10);
  view.userTap(p.x + 2, p.y);
  ASSERT_EQ(recorder.selections.size(), 1u);
  EXPECT_EQ(recorder.selections[0].handle, first);
  EXPECT_EQ(recorder.selections[0].tag, 1);
  view.remove(first);
  view.userTap(p.x + 2, p.y);
  EXPECT_EQ(recorder.selections.back().handle, later);
}

TEST_F(GlobeViewTest, HiddenUnselectableAndOccludedShapesAreNotHit) {
  const Handle hidden = view.add({sphere(0, 0, 1)});
  view.hide({hidden});
  view.add({sphere(0, 0, 2, /*selectable=*/false)});
  // A satellite on the far side, 0.06 above the surface behind the centre of the view's Earth.
  view.add({sphere(180, 0, 3, true, 0.05, 0.06)});
  const auto centre = at(0, 0);
  view.userTap(centre.x, centre.y);
  EXPECT_TRUE(recorder.selections.empty());
  ASSERT_EQ(recorder.taps.size(), 1u);  // falls through to a tap on the Earth
  EXPECT_NEAR(recorder.taps[0].longitude, 0.0, 1e-9);
  EXPECT_NEAR(recorder.taps[0].latitude, 0.0, 1e-9);

  // Shown again, the first sphere is hit; a tap past its reach is a plain tap with its lon/lat.
  view.show({hidden});
  view.userTap(centre.x, centre.y);
  ASSERT_EQ(recorder.selections.size(), 1u);
  EXPECT_EQ(recorder.selections[0].tag, 1);
  const auto east = at(20, 30);
  view.userTap(east.x, east.y);
  ASSERT_EQ(recorder.taps.size(), 2u);
  EXPECT_NEAR(recorder.taps[1].longitude, 20 * kPi / 180, 1e-9);
  EXPECT_NEAR(recorder.taps[1].latitude, 30 * kPi / 180, 1e-9);

  // Off the Earth with nothing there: no report at all.
  view.setCamera(CameraState{0, 0, 8.5, 0, 0});
  const size_t before = recorder.events.size();
  view.userTap(2, 2);
  EXPECT_EQ(recorder.events.size(), before);
}

TEST_F(GlobeViewTest, ReachGrowsWithTheDrawnRadius) {
  // A big, close sphere counts over its drawn disc, not only a few points around its centre.
  view.add({sphere(0, 0, 1, true, 0.05)});
  const double drawn =
      Projection(view.camera(), view.width(), view.height()).focalLength() * 0.05 / 1.2;
  const auto c = at(0, 0);
  view.userTap(c.x + drawn + kTapTolerance - 0.5, c.y);
  EXPECT_EQ(recorder.selections.size(), 1u);
  view.userTap(c.x + drawn + kTapTolerance + 0.5, c.y);
  EXPECT_EQ(recorder.selections.size(), 1u);
  EXPECT_EQ(recorder.taps.size(), 1u);
}

TEST_F(GlobeViewTest, TapSelectsATrackPiece) {
  Polyline track;
  track.points = {{-0.2, 0.1, 0.06}, {0.2, 0.1, 0.06}};
  track.width = 8;
  track.selectable = true;
  track.tag = 77;
  Polyline other = track;
  other.selectable = false;
  other.tag = 78;
  const Handle h = view.add({other, track});
  const auto mid = view.screenPoint(0.0, 0.1, 0.06);
  view.userTap(mid.x, mid.y + 5);
  ASSERT_EQ(recorder.selections.size(), 1u);
  EXPECT_EQ(recorder.selections[0].handle, h);
  EXPECT_EQ(recorder.selections[0].index, 1u);
  EXPECT_EQ(recorder.selections[0].kind, ShapeKind::polyline);
  EXPECT_EQ(recorder.selections[0].tag, 77);
}

// --- Camera moves -------------------------------------------------------------------------------

TEST_F(GlobeViewTest, AnimateToLandsOnItsTargetAndReportsStartAndEnd) {
  const CameraState target{0.5, -0.3, 0.4, 1.0, 0.2};
  std::vector<bool> done;
  view.animateTo(target, 1.5, [&](bool finished) { done.push_back(finished); });
  EXPECT_EQ(recorder.events, std::vector<std::string>{"start"});
  EXPECT_TRUE(view.isMoving());
  advance(0.75);
  const CameraState mid = view.camera();
  EXPECT_GT(mid.longitude, 0.05);
  EXPECT_LT(mid.longitude, 0.45);
  EXPECT_GT(mid.height, 0.4);
  EXPECT_LT(mid.height, 1.2);
  EXPECT_TRUE(done.empty());
  advance(0.74);
  EXPECT_TRUE(done.empty());
  advance(0.02);
  EXPECT_EQ(view.camera(), target);
  EXPECT_EQ(done, std::vector<bool>{true});
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"start", "stop"}));
  EXPECT_FALSE(view.isMoving());
  advance(5);
  EXPECT_EQ(done.size(), 1u);
  EXPECT_EQ(queue().pendingCount(), 0u);
}

TEST_F(GlobeViewTest, ANewerMoveSupersedesTheOlder) {
  std::vector<std::string> done;
  view.animateTo({1, 0, 1, 0, 0}, 1.0, [&](bool f) { done.push_back(f ? "A done" : "A dropped"); });
  advance(0.3);
  const CameraState b{-0.5, 0.2, 0.3, 0, 0};
  view.animateTo(b, 1.0, [&](bool f) { done.push_back(f ? "B done" : "B dropped"); });
  advance(0);
  EXPECT_EQ(done, std::vector<std::string>{"A dropped"});
  advance(1.01);
  EXPECT_EQ(view.camera(), b);
  EXPECT_EQ(done, (std::vector<std::string>{"A dropped", "B done"}));
  // One start and one end: the camera never came to rest in between.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"start", "stop"}));
}

TEST_F(GlobeViewTest, SetCameraAndUserGesturesStopAMove) {
  std::vector<bool> done;
  view.animateTo({1, 1, 2, 0, 0}, 1.0, [&](bool f) { done.push_back(f); });
  advance(0.2);
  const CameraState set{-1, 0.5, 0.7, 0.1, 0};
  view.setCamera(set);
  EXPECT_EQ(view.camera(), set);
  advance(2);
  EXPECT_EQ(view.camera(), set);
  EXPECT_EQ(done, std::vector<bool>{false});
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"start", "stop"}));

  recorder.events.clear();
  view.animateTo({1, 1, 2, 0, 0}, 1.0, [&](bool f) { done.push_back(f); });
  advance(0.2);
  view.userZoom(2.0);
  const CameraState afterZoom = view.camera();
  advance(2);
  EXPECT_EQ(view.camera(), afterZoom);
  EXPECT_EQ(done, (std::vector<bool>{false, false}));
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"start", "start:user", "stop"}));
}

TEST_F(GlobeViewTest, MovesTakeTheShortWayAndKeepBadFieldsUnchanged) {
  view.setCamera({170 * kPi / 180, 0, 1.2, 0, 0.3});
  view.flyTo(-170, 10, 0.5, 0.2, 1.0);
  advance(0.5);
  EXPECT_GT(std::abs(std::remainder(view.camera().longitude, 2 * kPi)), 170 * kPi / 180);
  advance(0.6);
  EXPECT_EQ(view.camera(), (CameraState{-170 * kPi / 180, 10 * kPi / 180, 0.5, 0.2, 0.3}));

  view.animateTo({NAN, 0.1, INFINITY, 0, 0}, 0.0);
  advance(0);
  EXPECT_DOUBLE_EQ(view.camera().longitude, -170 * kPi / 180);
  EXPECT_DOUBLE_EQ(view.camera().height, 0.5);
  EXPECT_DOUBLE_EQ(view.camera().latitude, 0.1);
}

TEST_F(GlobeViewTest, PendingStepsOutliveTheView) {
  auto temporary = std::make_unique<GlobeView>();
  bool called = false;
  temporary->animateTo({1, 1, 1, 0, 0}, 1.0, [&](bool) { called = true; });
  temporary.reset();
  advance(2);
  EXPECT_FALSE(called);
}

// --- Gestures -----------------------------------------------------------------------------------

TEST_F(GlobeViewTest, DragMovesTheGroundUnderThePointer) {
  const ScreenPoint from{195, 422};
  const ScreenPoint to{295, 380};
  const auto grabbed = view.geoPoint(from.x, from.y);
  view.userDrag(from, to);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"start:user", "stop"}));
  EXPECT_LT(view.camera().longitude, 0.0);  // dragged right: the camera went west
  const auto now = view.screenPoint(grabbed->longitude, grabbed->latitude);
  EXPECT_NEAR(now.x, to.x, 8);
  EXPECT_NEAR(now.y, to.y, 8);

  // Latitude stops short of the poles.
  for (int i = 0; i < 40; ++i) view.userDrag({195, 200}, {195, 700});
  EXPECT_NEAR(view.camera().latitude, kMaxUserLatitude, 1e-12);
}

TEST_F(GlobeViewTest, ZoomAndRotateChangeTheCameraWithinLimits) {
  view.userZoom(2.0);
  EXPECT_DOUBLE_EQ(view.camera().height, 0.6);
  view.userZoom(1e9);
  EXPECT_DOUBLE_EQ(view.camera().height, kMinUserHeight);
  view.userZoom(0.0);  // ignored
  view.userZoom(1e-9);
  EXPECT_DOUBLE_EQ(view.camera().height, kMaxUserHeight);
  view.userRotate(0.5, 0.25);
  EXPECT_DOUBLE_EQ(view.camera().heading, 0.5);
  EXPECT_DOUBLE_EQ(view.camera().tilt, 0.25);
  view.userRotate(0, 10);
  EXPECT_DOUBLE_EQ(view.camera().tilt, kPi);
  EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "start:user"), 5);
}

// --- Layers -------------------------------------------------------------------------------------

TEST_F(GlobeViewTest, LayersKeepTheirOrderAndAFailingSourceAddsNone) {
  EXPECT_EQ(view.addLayer(nullptr), 0u);
  EXPECT_TRUE(view.layers().empty());
  EXPECT_TRUE(platform::consoleContains("imagery layer is not added"));

  auto base = RemoteTileSource::make("https://base.test/{z}/{x}/{y}", "jpg", 0, 5);
  auto street = RemoteTileSource::make("https://street.test/{z}/{y}/{x}", "png", 0, 18);
  auto imagery = RemoteTileSource::make("https://imagery.test/{z}/{y}/{x}", "png", 0, 18);
  const LayerId first = view.addLayer(base);
  const LayerId second = view.addLayer(street);
  ASSERT_EQ(view.layers().size(), 2u);
  EXPECT_EQ(view.layers()[0].id, first);
  EXPECT_EQ(view.layers()[1].id, second);
  const auto before = view.snapshot()->layersGeneration;

  EXPECT_TRUE(view.replaceSource(second, imagery));
  EXPECT_EQ(view.layers()[1].source, imagery);
  EXPECT_NE(view.snapshot()->layersGeneration, before);
  EXPECT_FALSE(view.replaceSource(second, nullptr));
  EXPECT_EQ(view.layers()[1].source, imagery);
  EXPECT_FALSE(view.replaceSource(999, street));
  EXPECT_EQ(view.snapshot()->layers.size(), 2u);
}

// A source with no tiles that is not fetched over the network.
struct LocalSource : TileSource {
  std::optional<std::string> tile(int, int, int) const override { return std::nullopt; }
  int minZoom() const override { return 0; }
  int maxZoom() const override { return 5; }
  std::string describe() const override { return "local"; }
};

TEST_F(GlobeViewTest, SnapshotsCarryOneRemoteFetchOnceARemoteSourceIsShown) {
  const LayerId layer = view.addLayer(std::make_shared<LocalSource>());
  EXPECT_EQ(view.snapshot()->remoteTiles, nullptr);

  // A remote source that replaces a local one brings the fetcher, and every later snapshot
  // shares it (its in-flight and retry bookkeeping must not restart each frame).
  auto remote = RemoteTileSource::make("https://base.test/{z}/{x}/{y}", "png", 0, 5);
  ASSERT_TRUE(view.replaceSource(layer, remote));
  const auto fetch = view.snapshot()->remoteTiles;
  ASSERT_NE(fetch, nullptr);
  view.addLayer(RemoteTileSource::make("https://street.test/{z}/{y}/{x}", "png", 0, 18));
  EXPECT_EQ(view.snapshot()->remoteTiles, fetch);
  EXPECT_EQ(view.snapshot()->remoteTiles, fetch);
}

}  // namespace
