// Camera flights: to a satellite when its card opens, to the observer (go-to-me), and the
// geostationary overview; and the clearing of track and event objects when a card closes (the
// host removes what the card and the events drew).
// Follow-up moves run only while the flight token `goToCount` is still theirs.
#include <cmath>
#include <random>

#include "common/Geometry.h"
#include "common/ObserverPlace.h"
#include "main_screen/globe/GlobeCamera.h"
#include "main_screen/propagation/GlobePositions.h"
#include "platform/json/Json.h"

using globefx::kSatellitePi;

namespace {

// Fades a view to an alpha over a duration.
void fadeTo(const std::shared_ptr<ui::View>& view, double alpha, double duration) {
  if (!view) return;
  ui::animate(duration, [&] { view->setAlpha(alpha); });
}

// Camera and position angles arrive in radians, while flyTo and distanceBetween take degrees, as
// the calls below use them.
double degreesFromSatellite(double radians) {
  return radians * 180.0 / kSatellitePi;
}

// What the go-to-me button says when no observer is known.
constexpr const char* kCannotFlyToObserver = "THE GLOBE CANNOT FLY TO IT";

}  // namespace

void GlobeCamera::flyToSatellite(int64_t row) {
  catalogue_.stopHighlights();
  if (!theViewC) return;
  highlightSatellite(row);

  const globe::CameraState camera = theViewC->camera();
  const double h = camera.height;
  // Each flight takes a new token. A follow-up scheduled by an earlier flight compares its token
  // and does nothing once a newer flight has started.
  goToCount += 1;
  const int64_t token = goToCount;
  // For a row that is out of range or has no full position, the satellite is still highlighted,
  // but the camera does not move.
  if (row < 0 || row >= static_cast<int64_t>(catalogue_.posList().size()) ||
      !globefx::hasFullPosition(catalogue_.posList()[row])) {
    // Nothing to fly to; the token still moved on, so no older follow-up runs.
    lastGoToSatID = row;
    return;
  }
  const auto& position = catalogue_.posList()[row];
  const double satLat = *globefx::positionNumber(position[0]);
  const double satLon = *globefx::positionNumber(position[1]);
  const double heightKm = *globefx::positionNumber(position[2]);
  // "K" gives the distance in kilometres between the point under the camera and the point under
  // the satellite.
  const double d =
      distanceBetween(degreesFromSatellite(camera.latitude), degreesFromSatellite(camera.longitude),
                      degreesFromSatellite(satLat), degreesFromSatellite(satLon), "K");

  // A camera that is high (above 0.5) or near (under 1,600 km) takes one direct flight. Otherwise
  // it first goes to the midpoint. For example, a camera at 0.3 that is 5,000 km away climbs to
  // 1.2 over the midpoint and then descends.
  if (h > 0.5 || d < 1600) {
    const double targetLon = degreesFromSatellite(satLon);
    const double targetLat = degreesFromSatellite(satLat);
    // A repeat tap on the same satellite within 50 km zooms in two short steps. Heights are in
    // Earth radii: a satellite at 400 km gives 400/6371 ≈ 0.063, so the camera goes to about 0.313
    // and then settles at about 0.263.
    if (d < 50 && row == lastGoToSatID) {
      theViewC->flyTo(targetLon, targetLat, heightKm / 6371.0 + 0.25, camera.heading,
                      animateTime * 0.3);
      later(animateTime * 0.3, [row, token, targetLon, targetLat](GlobeCamera& self) {
        if (self.goToCount == token) self.settleSatelliteZoom(row, token, targetLon, targetLat);
      });
    } else {
      theViewC->flyTo(targetLon, targetLat, heightKm / 6371.0 + 0.2, camera.heading, animateTime);
    }
  } else {
    // Far and low: up to the midpoint first, then down to the satellite.
    const std::string cameraLat = json::formatDouble(camera.latitude);
    const std::string cameraLon = json::formatDouble(camera.longitude);
    // The midpoint helpers take text, which is why the camera angles were formatted with
    // json::formatDouble. An unparsable midpoint falls back to 0.
    const std::string midLat = midpointLatitude(cameraLat, cameraLon, position[0], position[1]);
    const std::string midLon = midpointLongitude(cameraLat, cameraLon, position[0], position[1]);
    theViewC->flyTo(degreesFromSatellite(globefx::positionNumber(midLon).value_or(0)),
                    degreesFromSatellite(globefx::positionNumber(midLat).value_or(0)), 1.2,
                    camera.heading, animateTime * 0.75);
    later(animateTime * 0.75, [row, token](GlobeCamera& self) {
      if (self.goToCount == token) self.finishSatelliteFlight(row, token);
    });
  }
  lastGoToSatID = row;
}

void GlobeCamera::settleSatelliteZoom(int64_t row, int64_t token, double longitude,
                                      double latitude) {
  // The position is read afresh and the row is bounds-checked again, because the satellite moved
  // during the first leg and the catalogue may have changed since then.
  if (!theViewC || row >= static_cast<int64_t>(catalogue_.posList().size())) return;
  const auto height = globefx::positionNumber(catalogue_.posList()[row][2]);
  if (!height || !globefx::hasPosition(catalogue_.posList()[row])) return;
  theViewC->flyTo(longitude, latitude, *height / 6371.0 + 0.2, theViewC->camera().heading,
                  animateTime * 0.3);
}

void GlobeCamera::finishSatelliteFlight(int64_t row, int64_t token) {
  // The second leg aims at where the satellite is now, not where it was when the flight began.
  if (!theViewC || row >= static_cast<int64_t>(catalogue_.posList().size()) ||
      !globefx::hasFullPosition(catalogue_.posList()[row]))
    return;
  const auto& position = catalogue_.posList()[row];
  theViewC->flyTo(degreesFromSatellite(*globefx::positionNumber(position[1])),
                  degreesFromSatellite(*globefx::positionNumber(position[0])),
                  *globefx::positionNumber(position[2]) / 6371.0 + 0.2, theViewC->camera().heading,
                  animateTime * 0.75);
}

void GlobeCamera::flyDownToObserver() {
  if (!theViewC) return;
  const auto [latitude, longitude] = roles_.observer.observer();
  // A height of 0 takes the camera down to the surface. No token is used, and the observer is not
  // checked.
  theViewC->flyTo(longitude, latitude, 0, theViewC->camera().heading, animateTime);
}

void GlobeCamera::GoToMeAction() {
  const auto observer = roles_.observer.observer();
  if (!observerKnown(observer.first, observer.second)) {
    // Nowhere to fly: the screen says why (a tour waiting for this press still moves on).
    roles_.observer.sayNoObserver(kCannotFlyToObserver);
    roles_.guides.goToMePressed();
    return;
  }
  // The joystick and gesture ids are captured before the flight. finishGoToMe resets the tilt only
  // if neither id has changed since.
  const int64_t posToken = lastPosSetId;
  const int64_t tiltToken = lastTiltSetId;
  if (GoToMe) GoToMe->setEnabled(false);
  GeoBool = 1;
  fadeTo(GoToMe, 0.5, 0.2);
  // The finish is scheduled before the view check, so the button is re-enabled and GeoBool cleared
  // even when there is no view.
  later(animateTime,
        [posToken, tiltToken](GlobeCamera& self) { self.finishGoToMe(posToken, tiltToken); });

  if (!theViewC) return;
  const globe::CameraState camera = theViewC->camera();
  const double h = camera.height;
  roles_.guides.goToMePressed();
  const double d =
      distanceBetween(degreesFromSatellite(camera.latitude), degreesFromSatellite(camera.longitude),
                      observer.first, observer.second, "K");
  // The button toggles the height. A camera within 10 km of the observer and within 0.1 of 1.2
  // (for example at 1.15) drops to 0.0005. From anywhere else, including 0.0005, it goes to 1.2.
  const double height = (d < 10 && std::fabs(h - 1.2) < 0.1) ? 0.0005 : 1.2;
  theViewC->flyTo(observer.second, observer.first, height, camera.heading, animateTime);
}

void GlobeCamera::finishGoToMe(int64_t posToken, int64_t tiltToken) {
  if (GoToMe) GoToMe->setEnabled(true);
  GeoBool = 0;
  fadeTo(GoToMe, 1, 0.2);
  // Tilt and heading go back to 0 unless a joystick or a gesture moved the camera since.
  if (host_.globeJoysticksOn() && lastPosSetId == posToken && lastTiltSetId == tiltToken)
    animateCameraTilt(0, 0, animateTime);
}

void GlobeCamera::GeostationaryAction() {
  // GoToMeAction also sets GeoBool, so this press is ignored while either flight is still running.
  if (GeoBool == 1) return;
  GeoBool = 1;
  if (GoToMe) GoToMe->setEnabled(false);
  fadeTo(Geostationary, 0.5, 0.2);
  // The flight takes 2 × animateTime, and the controls come back 0.1 s after it ends.
  later(2 * animateTime + 0.1, [](GlobeCamera& self) { self.finishGeostationaryView(); });

  if (!theViewC) return;
  const globe::CameraState camera = theViewC->camera();
  double latitude = -90;
  double longitude = 45;
  // A camera in the northern hemisphere flies to latitude -90, longitude 45. A camera in the
  // south, or with an unknown (NaN) latitude, flies to 89.99 at a random longitude.
  if (camera.latitude < 0 || std::isnan(camera.latitude)) {
    latitude = 89.99;
    if (randomLongitude) {
      longitude = randomLongitude();
    } else {
      // The engine is seeded once per process. A randomLongitude hook, when one is set, replaces
      // it.
      static std::mt19937 engine{std::random_device{}()};
      longitude =
          std::uniform_real_distribution<double>(-180.0, std::nextafter(180.0, 181.0))(engine);
    }
  }
  theViewC->flyTo(longitude, latitude, 8.5, camera.heading, 2 * animateTime);
}

void GlobeCamera::finishGeostationaryView() {
  GeoBool = 0;
  if (GoToMe) GoToMe->setEnabled(true);
  fadeTo(Geostationary, 1, 0.2);
}

void GlobeCamera::clearPathObjects(int alsoEvents) {
  // Only the value 1 also removes the event objects. Any other value removes just the drawn paths.
  if (alsoEvents == 1) roles_.eventCard.removeAllEventObjects(theViewC.get());
  roles_.card.removeDrawnPaths(theViewC.get());
}
