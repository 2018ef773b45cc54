// Camera flights: to a satellite when its card opens, to the observer (go-to-me), and the
// geostationary overview; and the clearing of track and event objects when a card closes.
// Follow-up moves run only while the flight token `goToCount` is still theirs.
#include <cmath>
#include <random>

#include "common/Geometry.h"
#include "main_screen/ViewController.h"
#include "main_screen/propagation/GlobePositions.h"
#include "platform/json/Json.h"

using globefx::kSatellitePi;

namespace {

// Fades a view to an alpha over a duration.
void fadeTo(const std::shared_ptr<ui::View>& view, double alpha, double duration) {
  if (!view) return;
  ui::animate(duration, [&] { view->setAlpha(alpha); });
}

double degreesFromSatellite(double radians) {
  return radians * 180.0 / kSatellitePi;
}

}  // namespace

void ViewController::flyToSatellite(int64_t row) {
  for (auto& stop : catalogue.highlightStop) stop = 1;
  if (!theViewC) return;
  highlightSatellite(row);

  const globe::CameraState camera = theViewC->camera();
  const double h = camera.height;
  goToCount += 1;
  const int64_t token = goToCount;
  if (row < 0 || row >= static_cast<int64_t>(catalogue.posList.size()) ||
      !globefx::hasFullPosition(catalogue.posList[row])) {
    // Nothing to fly to; the token still moved on, so no older follow-up runs.
    lastGoToSatID = row;
    return;
  }
  const auto& position = catalogue.posList[row];
  const double satLat = *globefx::numberText(position[0]);
  const double satLon = *globefx::numberText(position[1]);
  const double heightKm = *globefx::numberText(position[2]);
  const double d =
      distanceBetween(degreesFromSatellite(camera.latitude), degreesFromSatellite(camera.longitude),
                      degreesFromSatellite(satLat), degreesFromSatellite(satLon), "K");

  if (h > 0.5 || d < 1600) {
    const double targetLon = degreesFromSatellite(satLon);
    const double targetLat = degreesFromSatellite(satLat);
    if (d < 50 && row == lastGoToSatID) {
      theViewC->flyTo(targetLon, targetLat, heightKm / 6371.0 + 0.25, camera.heading,
                      animateTime * 0.3);
      later(animateTime * 0.3, [row, token, targetLon, targetLat](ViewController& self) {
        if (self.goToCount == token) self.settleSatelliteZoom(row, token, targetLon, targetLat);
      });
    } else {
      theViewC->flyTo(targetLon, targetLat, heightKm / 6371.0 + 0.2, camera.heading, animateTime);
    }
  } else {
    // Far and low: up to the midpoint first, then down to the satellite.
    const std::string cameraLat = json::formatDouble(camera.latitude);
    const std::string cameraLon = json::formatDouble(camera.longitude);
    const std::string midLat = midpointLatitude(cameraLat, cameraLon, position[0], position[1]);
    const std::string midLon = midpointLongitude(cameraLat, cameraLon, position[0], position[1]);
    theViewC->flyTo(degreesFromSatellite(globefx::numberText(midLon).value_or(0)),
                    degreesFromSatellite(globefx::numberText(midLat).value_or(0)), 1.2,
                    camera.heading, animateTime * 0.75);
    later(animateTime * 0.75, [row, token](ViewController& self) {
      if (self.goToCount == token) self.finishSatelliteFlight(row, token);
    });
  }
  lastGoToSatID = row;
}

void ViewController::settleSatelliteZoom(int64_t row, int64_t token, double longitude,
                                         double latitude) {
  if (!theViewC || row >= static_cast<int64_t>(catalogue.posList.size())) return;
  const auto height = globefx::numberText(catalogue.posList[row][2]);
  if (!height || !globefx::hasPosition(catalogue.posList[row])) return;
  theViewC->flyTo(longitude, latitude, *height / 6371.0 + 0.2, theViewC->camera().heading,
                  animateTime * 0.3);
}

void ViewController::finishSatelliteFlight(int64_t row, int64_t token) {
  if (!theViewC || row >= static_cast<int64_t>(catalogue.posList.size()) ||
      !globefx::hasFullPosition(catalogue.posList[row]))
    return;
  const auto& position = catalogue.posList[row];
  theViewC->flyTo(degreesFromSatellite(*globefx::numberText(position[1])),
                  degreesFromSatellite(*globefx::numberText(position[0])),
                  *globefx::numberText(position[2]) / 6371.0 + 0.2, theViewC->camera().heading,
                  animateTime * 0.75);
}

void ViewController::GoToMeAction() {
  const int64_t posToken = lastPosSetId;
  const int64_t tiltToken = lastTiltSetId;
  if (GoToMe) GoToMe->setEnabled(false);
  GeoBool = 1;
  fadeTo(GoToMe, 0.5, 0.2);
  later(animateTime,
        [posToken, tiltToken](ViewController& self) { self.finishGoToMe(posToken, tiltToken); });

  if (!theViewC) return;
  const globe::CameraState camera = theViewC->camera();
  const double h = camera.height;
  if (tutorials.TutorialModeOn == 2) tutorials.tutorialGoToMeStep();
  const double d =
      distanceBetween(degreesFromSatellite(camera.latitude), degreesFromSatellite(camera.longitude),
                      location.myLat, location.myLong, "K");
  const double height = (d < 10 && std::fabs(h - 1.2) < 0.1) ? 0.0005 : 1.2;
  theViewC->flyTo(location.myLong, location.myLat, height, camera.heading, animateTime);
}

void ViewController::finishGoToMe(int64_t posToken, int64_t tiltToken) {
  if (GoToMe) GoToMe->setEnabled(true);
  GeoBool = 0;
  fadeTo(GoToMe, 1, 0.2);
  // Tilt and heading go back to 0 unless a joystick or a gesture moved the camera since.
  if (joysticksEnabled && lastPosSetId == posToken && lastTiltSetId == tiltToken)
    animateCameraTilt(0, 0, animateTime);
}

void ViewController::GeostationaryAction() {
  if (GeoBool == 1) return;
  GeoBool = 1;
  if (GoToMe) GoToMe->setEnabled(false);
  fadeTo(Geostationary, 0.5, 0.2);
  later(2 * animateTime + 0.1, [](ViewController& self) { self.finishGeostationaryView(); });

  if (!theViewC) return;
  const globe::CameraState camera = theViewC->camera();
  double latitude = -90;
  double longitude = 45;
  if (camera.latitude < 0 || std::isnan(camera.latitude)) {
    latitude = 89.99;
    if (randomLongitude) {
      longitude = randomLongitude();
    } else {
      static std::mt19937 engine{std::random_device{}()};
      longitude =
          std::uniform_real_distribution<double>(-180.0, std::nextafter(180.0, 181.0))(engine);
    }
  }
  theViewC->flyTo(longitude, latitude, 8.5, camera.heading, 2 * animateTime);
}

void ViewController::finishGeostationaryView() {
  GeoBool = 0;
  if (GoToMe) GoToMe->setEnabled(true);
  fadeTo(Geostationary, 1, 0.2);
}

void ViewController::HeaderAction() {}

void ViewController::clearPathObjects(int alsoEvents) {
  auto removeAll = [this](const std::vector<globe::Handle>& handles) {
    if (!theViewC) return;
    for (const auto& handle : handles) theViewC->remove(handle);
  };
  auto detachAll = [](const std::vector<std::shared_ptr<platform::ar::Node>>& nodes) {
    for (const auto& node : nodes)
      if (node) node->removeFromParent();
  };
  if (alsoEvents == 1) {
    detachAll(events.cdmNodes);
    detachAll(events.cdmNodeBin);
    events.cdmNodeBin.clear();
    removeAll(events.cdmComponentObject);
    // Fresh spheres without a position: the event display places them again.
    for (size_t w = 0; w < events.cdmShapeSphere.size(); ++w)
      events.cdmShapeSphere[w] = EventState::unplacedSphere(w);
    removeAll(events.cdmSatPathComponentObject);
    events.cdmSatPathComponentObject.clear();
    events.cdmSatPathRenderId.clear();
    events.cdmSatPathLine.clear();
    events.forgetEventObjects();
  }
  removeAll(card.satPathComponentObject);
  detachAll(card.nodeBin);
  card.nodeBin.clear();
  card.satPathComponentObject.clear();
  card.satPathRenderId.clear();
  card.satPathLine.clear();
}
