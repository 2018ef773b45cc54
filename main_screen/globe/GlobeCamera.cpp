// The globe's outlets, the wiring of its buttons and its delayed steps.
#include "main_screen/globe/GlobeCamera.h"

#include "common/WirePress.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/OutletLists.h"

// Every outlet of the globe: X(field).
// clang-format off
#define ORB_GLOBE_OUTLETS(X)                                                                       \
  X(GoToMe) X(GoToMeHeight) X(Geostationary) X(GeostationaryBottom) X(altitudeJoystickView)        \
  X(positionJoystickView) X(orientationJoystickView)
// clang-format on

GlobeCamera::GlobeCamera(SatelliteCatalogue& catalogue, GlobeRoles roles, GlobeHost& host)
    : catalogue_(catalogue), roles_(roles), host_(host) {}

ORB_OUTLET_FUNCTIONS(GlobeCamera, ORB_GLOBE_OUTLETS)

void GlobeCamera::bindOutlets(ui::Scene& scene) {
  // The outlets are bound before the buttons are wired, because wirePress is handed the GoToMe and
  // Geostationary pointers as they stand at that moment.
  ORB_BIND_OUTLETS(ORB_GLOBE_OUTLETS)
  wirePress(GoToMe, weakSelf(), &GlobeCamera::GoToMeAction);
  wirePress(Geostationary, weakSelf(), &GlobeCamera::GeostationaryAction);
}

void GlobeCamera::setGlobe(std::shared_ptr<globe::GlobeView> view) {
  theViewC = std::move(view);
}

void GlobeCamera::addImageryLayers(std::shared_ptr<const globe::TileSource> shipped,
                                   std::shared_ptr<const globe::TileSource> remote) {
  if (!theViewC) return;
  if (shipped) theViewC->addLayer(std::move(shipped));
  // Cleared first, so when no remote source is given layer2 keeps no earlier layer's id or source,
  // and a later map switch adds a layer instead of replacing one.
  layer2 = {};
  if (remote) layer2 = {theViewC->addLayer(remote), remote};
}

void GlobeCamera::withoutFlightTime(const std::function<void()>& step) {
  // Flights read animateTime through flightSeconds, so those started inside step take no time; the
  // saved value is put back afterwards, overwriting any change step made to it.
  const double keep = animateTime;
  animateTime = 0;
  step();
  animateTime = keep;
}

void GlobeCamera::later(double seconds, std::function<void(GlobeCamera&)> step) {
  platform::mainQueue().asyncAfter(seconds, whileAlive(weakSelf(), std::move(step)));
}
