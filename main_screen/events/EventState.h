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

  static constexpr double cdmPopupHeightOn = 196;
  static constexpr double cdmPopupHeightOff = 0;
};
