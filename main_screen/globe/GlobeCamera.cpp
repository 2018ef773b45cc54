// The globe's outlets, the wiring of its buttons and its delayed steps.
#include "main_screen/globe/GlobeCamera.h"

#include "platform/dispatch/Dispatch.h"

// Every outlet of the globe: X(field).
#define ORB_GLOBE_OUTLETS                                                         \
  X(GoToMe)                                                                       \
  X(GoToMeHeight) X(Geostationary) X(GeostationaryBottom) X(altitudeJoystickView) \
      X(positionJoystickView) X(orientationJoystickView)

GlobeCamera::GlobeCamera(SatelliteCatalogue& catalogue, GlobeHost& host)
    : catalogue_(catalogue), host_(host) {}

const std::vector<std::string>& GlobeCamera::outletNames() {
  static const std::vector<std::string> names = {
#define X(field) #field,
      ORB_GLOBE_OUTLETS
#undef X
  };
  return names;
}

std::optional<bool> GlobeCamera::isOutletBound(const std::string& name) const {
#define X(field) \
  if (name == #field) return field != nullptr;
  ORB_GLOBE_OUTLETS
#undef X
  return std::nullopt;
}

void GlobeCamera::bindOutlets(ui::Scene& scene) {
#define X(field) field = scene.outlet<decltype(field)::element_type>(#field);
  ORB_GLOBE_OUTLETS
#undef X
  if (GoToMe) GoToMe->addAction(whileAlive([](GlobeCamera& self) { self.GoToMeAction(); }));
  if (Geostationary)
    Geostationary->addAction(whileAlive([](GlobeCamera& self) { self.GeostationaryAction(); }));
}

void GlobeCamera::later(double seconds, std::function<void(GlobeCamera&)> step) {
  platform::mainQueue().asyncAfter(seconds, whileAlive(std::move(step)));
}
