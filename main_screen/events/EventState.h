// The conjunction events' state on the main screen (event cache and event card), at its initial
// values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/SharedTypes.h"
#include "platform/ar/Scene.h"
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
