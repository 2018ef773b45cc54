// The conjunction events' state on the main screen (event cache and event card), at its initial
// values.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/SharedTypes.h"
#include "platform/ar/SceneGraph.h"
#include "platform/globe/GlobeView.h"

struct EventState {
  std::vector<CdmEvent> eventCache;
  // Event on the event card; "-1" when none.
  std::string cdmEventIdStore = "-1";
  int64_t lastGoToCdmID = -1;
  std::vector<globe::Sphere> cdmShapeSphere;
  std::vector<globe::Handle> cdmComponentObject;
  std::vector<std::shared_ptr<platform::ar::Node>> cdmNodes;
  std::vector<std::shared_ptr<platform::ar::Node>> cdmNodeBin;
  std::vector<globe::Polyline> cdmSatPathLine;
  std::vector<globe::Handle> cdmSatPathComponentObject;
  std::vector<int64_t> cdmSatPathRenderId;
  // The event each event track piece and AR segment belongs to (its cache index; -1 for a
  // segment of the satellite card's track), parallel to `cdmSatPathComponentObject` and
  // `cdmNodeBin`.
  std::vector<int64_t> cdmSatPathEvent;
  std::vector<int64_t> cdmNodeBinEvent;

  // One placement of an event point at a time: the evaluation waiting for its answer, by cache
  // index, with the strongest opening flag asked for meanwhile.
  struct PendingPlacement {
    uint64_t ticket = 0;
    int flag = 0;
  };
  std::map<size_t, PendingPlacement> cdmPendingPlacement;
  uint64_t lastPlacementTicket = 0;
  // The current drawing of each event's tracks, by cache index: a track of an older drawing
  // stops at its next step and adds nothing more.
  std::map<size_t, uint64_t> cdmTrackDrawing;
  uint64_t lastTrackDrawing = 0;
  // The current countdown chain of each event, by cache index; an older chain ends.
  std::map<size_t, uint64_t> cdmCountdownChain;
  uint64_t lastCountdownChain = 0;

  // Whether a track drawn for event `eventIndex` as drawing `drawing` may go on.
  bool isCurrentEventTrack(int64_t eventIndex, uint64_t drawing) const {
    if (eventIndex < 0) return true;
    const auto it = cdmTrackDrawing.find(static_cast<size_t>(eventIndex));
    return it != cdmTrackDrawing.end() && it->second == drawing;
  }
  // Every event object went from the globe: pending placements and tracks being drawn end.
  void forgetEventObjects() {
    cdmPendingPlacement.clear();
    cdmTrackDrawing.clear();
    cdmSatPathEvent.clear();
    cdmNodeBinEvent.clear();
  }

  // An event sphere's tag: its event's place in the cache as -1, -2, ..., never taken for a row.
  static constexpr int64_t sphereTagOfEvent(size_t index) {
    return -1 - static_cast<int64_t>(index);
  }
  // The event's place named by an event sphere's tag (a negative tag).
  static constexpr size_t eventIndexOfSphereTag(int64_t tag) {
    return static_cast<size_t>(-1 - tag);
  }
  // A sphere not placed yet for the event at `index`, tagged as the event's.
  static globe::Sphere unplacedSphere(size_t index) {
    globe::Sphere sphere;
    sphere.tag = sphereTagOfEvent(index);
    return sphere;
  }

  static constexpr double cdmPopupHeightOn = 196;
  static constexpr double cdmPopupHeightOff = 0;
};
